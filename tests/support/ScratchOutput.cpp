#include "tests/support/ScratchOutput.h"

#include <stdexcept>

ScratchOutput::ScratchOutput() : file_(std::tmpfile()) {
    if (file_ == nullptr) throw std::runtime_error("cannot create a temporary output file");
}

ScratchOutput::~ScratchOutput() { std::fclose(file_); }

std::string ScratchOutput::Contents() const {
    std::fflush(file_);
    std::rewind(file_);
    std::string text;
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, file_)) > 0) text.append(buffer, n);
    std::fseek(file_, 0, SEEK_END);
    return text;
}

std::string ScratchOutput::Take() {
    std::string text = Contents();
    text.erase(0, taken_);
    taken_ += text.size();
    return text;
}
