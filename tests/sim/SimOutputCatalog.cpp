/*
 * Keeps one row per output name in a sorted map, and each Add method overwrites any row of that
 * name, so a name has only one kind at a time. The kind follows from which row fields are set: a
 * payload without the sentence flag is a frame, the sentence flag a sentence, and an empty payload
 * a text output. The Build methods look the name up on each call and return "" when the row lacks
 * what they need.
 */
#include "tests/sim/SimOutputCatalog.h"

#include <utility>

void SimOutputCatalog::AddFrame(const std::string& name, uint8_t form, PayloadSource payload) {
    rows_[name] = Row{form, std::move(payload), false, LineSource{}};
}

void SimOutputCatalog::AddSentence(const std::string& name, PayloadSource body) {
    rows_[name] = Row{0, std::move(body), true, LineSource{}};
}

void SimOutputCatalog::AddText(const std::string& name, LineSource line) {
    rows_[name] = Row{0, PayloadSource{}, false, std::move(line)};
}

bool SimOutputCatalog::Has(const std::string& name) const { return rows_.count(name) != 0; }

bool SimOutputCatalog::IsFrame(const std::string& name) const {
    const auto row = rows_.find(name);
    // A text output has an empty payload, so the payload test keeps it out even though its
    // sentence flag is false too.
    return row != rows_.end() && row->second.payload && !row->second.sentence;
}

bool SimOutputCatalog::IsSentence(const std::string& name) const {
    const auto row = rows_.find(name);
    return row != rows_.end() && row->second.sentence;
}

std::string SimOutputCatalog::BuildFrame(const std::string& name, FrameHeader header) const {
    const auto row = rows_.find(name);
    if (row == rows_.end() || !row->second.payload) return {};
    // Sentence rows take no header: only the body goes to the sentence builder.
    if (row->second.sentence) return BuildNmeaSentence(row->second.payload());
    // The caller's form is overwritten, so every frame of one output carries the form it was
    // registered with.
    header.form = row->second.form;
    // Qualified with :: so the call goes to the free builder, not to this member.
    return ::BuildFrame("[" + name + "]", header, row->second.payload());
}

std::string SimOutputCatalog::BuildText(const std::string& name) const {
    const auto row = rows_.find(name);
    if (row == rows_.end() || !row->second.line) return {};
    return row->second.line();
}
