#include "tests/sim/SimOutputCatalog.h"

#include <utility>

void SimOutputCatalog::AddFrame(const std::string& name, uint8_t form, PayloadSource payload) {
    rows_[name] = {form, std::move(payload)};
}

void SimOutputCatalog::AddText(const std::string& name) { rows_[name] = {}; }

bool SimOutputCatalog::Has(const std::string& name) const { return rows_.count(name) != 0; }

bool SimOutputCatalog::IsFrame(const std::string& name) const {
    const auto row = rows_.find(name);
    return row != rows_.end() && row->second.payload;
}

std::string SimOutputCatalog::BuildFrame(const std::string& name, FrameHeader header) const {
    const auto row = rows_.find(name);
    if (row == rows_.end() || !row->second.payload) return {};
    header.form = row->second.form;
    return ::BuildFrame("[" + name + "]", header, row->second.payload());
}
