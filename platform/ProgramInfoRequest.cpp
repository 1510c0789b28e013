#include "platform/ProgramInfoRequest.h"

ProgramInfoRequest ProgramInfoRequestOf(std::string_view argument) {
    if (argument == "-h" || argument == "--help") return ProgramInfoRequest::kHelp;
    if (argument == "--version") return ProgramInfoRequest::kVersion;
    return ProgramInfoRequest::kNone;
}

ProgramInfoRequest FindProgramInfoRequest(int argc, const char* const argv[]) {
    for (int i = 1; i < argc && argv[i] != nullptr; ++i) {
        const std::string_view argument = argv[i];
        if (argument == "--") break;
        if (const ProgramInfoRequest request = ProgramInfoRequestOf(argument);
            request != ProgramInfoRequest::kNone)
            return request;
    }
    return ProgramInfoRequest::kNone;
}
