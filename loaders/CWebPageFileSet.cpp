#include "loaders/CWebPageFileSet.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <memory>
#include <set>
#include <system_error>

#include "message/Crc.h"
#include "platform/UniqueFile.h"

namespace fs = std::filesystem;

namespace {

bool IsAscii(const std::string& text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}
}  // namespace

std::string CWebPageFileSet::NormalisePath(const std::string& path) {
    std::string p = path;
    std::replace(p.begin(), p.end(), '\\', '/');
    for (char& c : p) c = char(std::toupper(static_cast<unsigned char>(c)));
    const size_t first = p.find_first_not_of(' ');
    p = first == std::string::npos ? std::string() : p.substr(first, p.find_last_not_of(' ') - first + 1);
    std::string prefix;
    if (p.rfind("//", 0) == 0) {
        prefix = "\\\\";
        p.erase(0, 2);
    }
    for (size_t at; (at = p.find("//")) != std::string::npos;) p.erase(at, 1);
    return prefix + p;
}

bool CWebPageFileSet::Open(const std::string& folder) {
    files_.clear();
    position_ = 0;
    loaded_ = false;
    const std::string normalised = NormalisePath(folder + "/");
    const size_t qzt = normalised.rfind("/QZT/");
    const size_t oem = normalised.rfind("/OEM/");
    const size_t i = std::max(qzt == std::string::npos || qzt == 0 ? 0 : qzt,
                              oem == std::string::npos || oem == 0 ? 0 : oem);
    if (i == 0) {
        error_ = "Please specify either an QZT or an OEM directory!";
        return false;
    }
    std::string trimmed = folder;
    while (trimmed.size() > 1 && trimmed.back() == '/') trimmed.pop_back();
    if (!List(fs::path(trimmed), normalised.substr(0, normalised.size() - 1))) {
        files_.clear();
        return false;
    }
    if (files_.empty()) {
        error_ = "Directory is not found or is empty!";
        return false;
    }
    base_ = normalised.substr(0, i);
    return true;
}

bool CWebPageFileSet::List(const fs::path& folder, const std::string& normalisedFolder) {
    std::error_code ec;
    std::vector<fs::directory_entry> entries;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        entries.push_back(*it);
    // Listing order is the file system's; sorting makes the upload order the same every time.
    std::sort(entries.begin(), entries.end(), [](const fs::directory_entry& a, const fs::directory_entry& b) {
        return a.path().filename() < b.path().filename();
    });
    std::set<std::string> targets;
    for (const Entry& e : files_) targets.insert(e.normalised);
    for (const fs::directory_entry& entry : entries) {
        const std::string name = entry.path().filename().string();
        if (name.empty() || name[0] == '.') continue;
        const std::string normalised = NormalisePath(normalisedFolder + "/" + name);
        if (!IsAscii(name)) {
            error_ = "File name is not ASCII: " + entry.path().string();
            return false;
        }
        std::error_code typeError;
        // A link to a folder is not followed: it could lead back up the tree.
        if (entry.is_symlink(typeError) && entry.is_directory(typeError)) continue;
        if (entry.is_directory(typeError)) {
            if (!List(entry.path(), normalised)) return false;
            continue;
        }
        // Sockets, pipes and devices are not pages.
        if (!entry.is_regular_file(typeError)) continue;
        if (!targets.insert(normalised).second) {
            error_ = "Two files have the same name on the receiver: " + entry.path().string();
            return false;
        }
        files_.push_back({entry.path(), normalised});
    }
    return true;
}

int CWebPageFileSet::NextFile() {
    if (files_.empty()) {
        error_ = "No file found in the list.";
        return kEmptyList;
    }
    if (position_ >= files_.size()) {
        error_ = "Reached the end of file list.";
        return kEndOfList;
    }
    const Entry& entry = files_[position_];
    const std::string name = entry.normalised.substr(entry.normalised.rfind('/') + 1);
    UniqueFile file(std::fopen(entry.path.c_str(), "rb"));
    if (!file) {
        error_ = "Could not open file: " + name;
        return kCannotRead;
    }
    const off_t size = fseeko(file.get(), 0, SEEK_END) == 0 ? ftello(file.get()) : -1;
    if (size < 0) {
        error_ = "Could not open file: " + name;
        return kCannotRead;
    }
    if (size == 0) {
        error_ = "File is empty or unavailable: " + name;
        return kEmptyFile;
    }
    if (size > off_t(sizeLimit_)) {
        error_ = "File is too large: " + name;
        return kTooLarge;
    }
    const std::string target = "A:/WEB" + entry.normalised.substr(base_.size());
    if (target.size() > kMaxTargetName) {
        error_ = "File name is too long: " + name;
        return kCannotRead;
    }
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    std::rewind(file.get());
    // The whole file or nothing: a short read would upload zeros under a matching CRC.
    if (std::fread(bytes.data(), 1, bytes.size(), file.get()) != bytes.size()) {
        error_ = "Could not read file: " + name;
        return kCannotRead;
    }
    buffer_ = std::move(bytes);
    current_ = {name, entry.path.string(), target,
                0,    uint32_t(size),      CalcCrc16(buffer_.data(), buffer_.size())};
    loaded_ = true;
    ++position_;
    return kLoaded;
}

bool CWebPageFileSet::HasMoreFiles() {
    if (files_.empty()) {
        error_ = "Reached the end of file list.";
        return false;
    }
    return position_ < files_.size();
}

int CWebPageFileSet::ReadChunk(uint8_t* destination, int maximum) {
    if (!loaded_ || maximum <= 0) return 0;
    const uint32_t n = std::min<uint32_t>(uint32_t(maximum), current_.size - current_.sent);
    std::copy_n(buffer_.begin() + current_.sent, n, destination);
    current_.sent += n;
    return int(n);
}

int CWebPageFileSet::GetProgress() const { return files_.empty() ? 0 : int(position_ * 100 / files_.size()); }
