#pragma once
// The user-defined correction satellite: Save, Delete and Retrieve as receiver commands, and the
// receiver's "[DEFINEHRSAT]" reply mirrored in the two edits and the defined flag. Save takes only
// whole decimal numbers in range and sends the numbers it parsed, never the typed text.

#include <cstdint>
#include <string>

class UserSatelliteForm {
  public:
    static constexpr unsigned kMinSatelliteId = 320;
    static constexpr unsigned kMaxSatelliteId = 680;
    static constexpr unsigned kMinFrequency = 1525000;
    static constexpr unsigned kMaxFrequency = 1560000;
    static constexpr const char* kAlreadyDefined = "A User-Defined Satellite has already been defined. ";
    static constexpr const char* kNothingToDelete = "No User-Defined Satellite is available to Delete.";
    static constexpr const char* kQuery = "[DEFINEHRSAT]\r\n";
    static constexpr const char* kDeleteAndQuery = "[DEFINEHRSAT]DELETE\r\n[DEFINEHRSAT]\r\n";

    // What a button does: a command to send, or a refusal to show in a message box; the edits
    // are emptied when clearEdits is set.
    struct Outcome {
        std::string command;
        std::string refusal;
        bool clearEdits = false;
    };

    // The edits' texts after a reply changed them.
    struct Edits {
        std::string satelliteId;
        std::string frequency;
    };

    Outcome Save(const std::string& satelliteIdText, const std::string& frequencyText) const;
    Outcome Delete() const;
    Outcome Retrieve() const;

    // One "[DEFINEHRSAT]" reply line. Returns true when it changed the edits (then in edits)
    // and the flag; other replies change nothing.
    bool ApplyDefineReply(const std::string& reply, Edits* edits);

    bool IsUserSatelliteDefined() const { return defined_; }

    static std::string SatelliteIdRefusal();
    static std::string FrequencyRefusal();

  private:
    bool defined_ = false;
};
