#pragma once

#include <exception>
#include <string>

class Prompter;

// Reports the first run-time exception an object (a view, a pane) catches in a message box;
// later ones are silent. The flag is never cleared, and the text stays for panes to paint.
class RunTimeExceptionReport {
  public:
    static constexpr const char* kCaption = "Run-Time Exception Detected";

    // The prompter shows the box; it outlives the report.
    explicit RunTimeExceptionReport(Prompter& prompter) : prompter_(prompter) {}

    // number is the guarded function's own: the text becomes "E<number>: <caught text>".
    // Returns true for the first report, the one shown.
    bool Report(int number, const std::string& caughtText);

    // Runs body; an exception it throws is reported under number and ends the body there.
    // Returns false when body threw.
    template <typename Body>
    bool Guard(int number, Body&& body) {
        try {
            body();
            return true;
        } catch (const std::exception& error) {
            Report(number, error.what());
            return false;
        }
    }

    bool IsReported() const { return reported_; }
    const std::string& GetErrorText() const { return errorText_; }

  private:
    Prompter& prompter_;
    bool reported_ = false;
    std::string errorText_;
};
