#pragma once
// The two questions every program answers before it does anything else: --help and --version.

#include <string_view>

enum class ProgramInfoRequest { kNone, kHelp, kVersion };

// The request an argument makes: "-h" or "--help", "--version"; kNone for any other.
ProgramInfoRequest ProgramInfoRequestOf(std::string_view argument);

// The first request among the arguments after argv[0], up to a "--"; kNone when there is none.
ProgramInfoRequest FindProgramInfoRequest(int argc, const char* const argv[]);
