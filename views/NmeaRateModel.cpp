#include "views/NmeaRateModel.h"

#include <vector>

#include "message/TextFields.h"
#include "message/TextHelpers.h"

namespace {

constexpr size_t kListingPrefixLength = 8;  // "[OUTPUT]"

}  // namespace

NmeaRateModel::NmeaRateModel()
    : almanac_(NmeaRateTable::Kind::Almanac), regular_(NmeaRateTable::Kind::Regular) {}

bool NmeaRateModel::TakeSentence(std::string_view sentence) {
    for (NmeaRateTable* table : {&almanac_, &regular_}) {
        const int row = table->FindSentenceRow(sentence);
        if (row < 0) continue;
        return !editing_ && table->ShowSentence(row, sentence);
    }
    return false;
}

bool NmeaRateModel::TakeListingLine(const std::string& line) {
    const std::string text = ReplyLineText(line);
    if (text.size() <= kListingPrefixLength) return false;
    const std::vector<std::string> tokens =
        SplitFields(text.substr(kListingPrefixLength), ",", EmptyFields::kDrop);
    if (tokens.empty()) return false;
    const bool almanac = text.find("ALM", 1) != std::string::npos || text.find("MLA", 1) != std::string::npos;
    NmeaRateTable& table = almanac ? almanac_ : regular_;
    bool named = false;
    for (const NmeaRateTable::Row& row : table.Rows()) named = named || row.commandName == tokens[0];
    table.SetRateOf(tokens[0], tokens.size() > 1 ? tokens[1] : "", tokens.size() > 2 ? tokens[2] : "");
    return named;
}
