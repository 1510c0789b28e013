#pragma once
// What a window may do to the conversion it started while that runs: hold it while the user is
// asked a question, let it go on, or ask it to stop.

class RinexRunControl {
  public:
    virtual ~RinexRunControl() = default;
    // Holds the conversion at its next cancel point until Resume (or Cancel).
    virtual void Suspend() = 0;
    virtual void Resume() = 0;
    // Cooperative: seen at the engine's next cancel point; the result then is RINEX_RESULT_CANCELLED.
    virtual void Cancel() = 0;
};
