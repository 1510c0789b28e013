#include "shell/TerminalScriptReader.h"
#include "platform/UniqueFile.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <utility>

#include "message/LeadingDecimal.h"
#include "widgets/PacketText.h"

namespace {

struct LineFlags {
    bool comment = false;
    bool delay = false;
    bool repeat = false;
};

void EndLine(const std::string& line, const LineFlags& flags, TerminalScript& script, bool& repeatSeen) {
    TerminalScript::Line step;
    // A comment keeps its CRs in the line; the output shows none.
    step.shown = PacketText::WithoutLineEnds(line);
    if (!line.empty() && !flags.comment) {
        if (flags.delay) {
            step.delayMs = std::max(0, LeadingDecimal::ReadSaturated32(line));
        } else if (flags.repeat) {
            const int32_t count = LeadingDecimal::ReadSaturated32(line);
            if (count > 0 && !repeatSeen) {
                repeatSeen = true;
                script.passes = count;
            }
        } else {
            step.send = true;
        }
    }
    script.lines.push_back(std::move(step));
}

}  // namespace

TerminalScript TerminalScriptReader::Parse(std::string_view content) {
    TerminalScript script;
    bool repeatSeen = false;
    std::string line;
    LineFlags flags;
    for (size_t i = 0;; ++i) {
        const bool atEnd = i >= content.size() || static_cast<unsigned char>(content[i]) == 0xFF;
        const char c = atEnd ? '\0' : content[i];
        if (!atEnd) {
            if (c == '%') {
                flags.comment = true;
                continue;
            }
            if (c == '$') {
                flags.delay = true;
                continue;
            }
            if (c == '#') {
                flags.repeat = true;
                continue;
            }
            if (c == '\r' && !flags.comment) continue;
        }
        if (atEnd || c == '\n' || line.size() >= kMaxLineLength) {
            EndLine(line, flags, script, repeatSeen);
            line.clear();
            flags = {};
            if (atEnd) break;
            continue;
        }
        line += c;
    }
    return script;
}

TerminalScriptReader::FileResult TerminalScriptReader::ReadFile(const std::string& path) {
    FileResult result;
    if (path.empty()) {
        result.errorText = kNoFileNameText;
        return result;
    }
    const std::string openFailed =
        "Could not open file " + path + ". Please select another file name and try again.";
    UniqueFile file(std::fopen(path.c_str(), "rb"));
    if (!file) {
        result.errorText = openFailed;
        return result;
    }
    std::string content;
    char buffer[65536];
    size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, file.get())) > 0) content.append(buffer, got);
    if (std::ferror(file.get())) {
        result.errorText = openFailed;
        return result;
    }
    result.ok = true;
    result.script = Parse(content);
    return result;
}
