#include "logtools/rinex/RinexInputFile.h"

#include <cstdio>
#include <filesystem>

RinexInputFile RinexInputFile::Open(const std::string& path) {
    RinexInputFile input;
    input.size = std::filesystem::file_size(path, input.sizeError);
    if (input.sizeError) {
        input.refusal = Refusal::kNoSize;
        input.size = 0;
    } else if (input.size == 0) {
        input.refusal = Refusal::kEmpty;
    } else {
        input.file.reset(std::fopen(path.c_str(), "rb"));
        if (!input.file) input.refusal = Refusal::kNotOpened;
    }
    return input;
}

std::string RinexOutputDirectory(const std::string& folder) {
    if (!folder.empty() && folder.back() == '/') return folder;
    return folder + '/';
}
