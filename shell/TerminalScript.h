#pragma once
// A script file of receiver commands as the terminal runs it: its lines in file order, and how
// many times the whole file is run.

#include <string>
#include <vector>

struct TerminalScript {
    struct Line {
        std::string shown;  // the line as the output shows it: no flag characters, no CR
        int delayMs = 0;    // above 0: wait this long before showing the line
        bool send = false;  // send shown with CR LF, then show it
    };

    std::vector<Line> lines;
    int passes = 1;
};
