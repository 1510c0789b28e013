#pragma once
// The service's configuration file: the command line's switches as KEY=value lines (a '#' line
// and a blank line say nothing; exit-on-loss takes yes or no; ntrip-server may have up to four
// lines). Merged into the arguments ahead of them, so a switch given on the command line wins over
// its lines. Qt-free.

#include <optional>
#include <string>
#include <vector>

class ServiceConfigFile {
  public:
    struct Result {
        std::optional<std::vector<std::string>> arguments;  // empty: the file or a line was bad
        std::string error;                                  // why; never a value, which may be secret
    };

    // The arguments after the program's name; --config FILE among them is replaced by the file's
    // switches that the command line does not give.
    static Result Merge(const std::vector<std::string>& arguments);
    // The same with the file's text at hand; name says where it came from in an error.
    static Result MergeText(const std::vector<std::string>& arguments, const std::string& text,
                            const std::string& name);
};
