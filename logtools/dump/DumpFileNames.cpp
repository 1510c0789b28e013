#include "logtools/dump/DumpFileNames.h"

#include "message/TextHelpers.h"

namespace {

// Only letters, digits and '_' of a name go into a file name (the ASCII mnemonic is typed freely),
// so the brackets drop out and nothing can add a folder or an extension.
std::string FileNameText(const std::string& text) {
    std::string result;
    for (const char c : text) {
        if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_') result += c;
    }
    return result;
}

}  // namespace

std::filesystem::path MakeDumpFileName(const std::filesystem::path& log, const DumpFileNameParts& parts,
                                       int fileNumber, bool glonass) {
    // Only the file name's own extension goes; a dotted folder or a log without one keeps its path.
    std::filesystem::path stem = log;
    stem.replace_extension();
    std::string name =
        stem.string() + "_" + FileNameText(parts.messageName) + "_" + FileNameText(parts.subId);
    if (parts.timeStart > 0.0) name += FormatString("_TS%.4f", parts.timeStart);
    if (parts.timeEnd > 0.0) name += FormatString("_TE%.4f", parts.timeEnd);
    if (glonass) name += "_GLN";
    if (fileNumber > 0) name += FormatString("(%d)", fileNumber);
    return name + ".txt";
}
