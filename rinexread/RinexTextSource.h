#pragma once
// A file's lines read through a fixed buffer: plain or gzipped (zlib tells the two apart by their
// first bytes), CR LF or LF.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "rinexread/RinexLineInput.h"

class RinexTextSource : public RinexLineInput {
  public:
    // The longest line taken; RINEX lines are 80 characters, Compact RINEX's a few hundred.
    static constexpr size_t kMaxLineLength = 64 * 1024;

    // Null with the reason in error when the file cannot be opened.
    static std::unique_ptr<RinexTextSource> Open(const std::string& path, std::string& error);
    ~RinexTextSource() override;

    bool Next(std::string_view& line) override;
    long LineNumber() const override { return lineNumber_; }
    const std::string& Error() const override { return error_; }

  private:
    explicit RinexTextSource(void* file);
    bool Refill();

    void* file_;  // gzFile
    std::vector<char> buffer_;
    size_t begin_ = 0;
    size_t end_ = 0;
    bool atEnd_ = false;
    long lineNumber_ = 0;
    std::string error_;
};
