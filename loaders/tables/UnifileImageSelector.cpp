#include "loaders/tables/UnifileImageSelector.h"

#include "message/TextHelpers.h"

namespace {

// A build text with neither date nor time would be found in any row that holds a blank.
bool RowHoldsBuild(const std::string& row, const std::string& build, bool buildKnown) {
    return buildKnown && ContainsText(row, build.c_str());
}

}  // namespace

bool UnifileImageSelector::SuitsProduct(int productType, const std::string& d) {
    switch (productType) {
        case 1:
            return (ContainsText(d, "KALDERON") || ContainsText(d, "VERIDON")) && !ContainsText(d, "PIO");
        case 2:
            return ContainsText(d, "KALDERON") || ContainsText(d, "7510") || ContainsText(d, "VERIDON");
        case 3:
            return ContainsText(d, "KALDERON") || ContainsText(d, "7410") || ContainsText(d, "BRASKET");
        default:
            return false;
    }
}

bool UnifileImageSelector::AlreadyInReceiver(const UnifileImageTexts& texts, const UnifileVersionRows& rows) {
    const std::string build = texts.BuildText();
    const bool known = !texts.buildDate.empty() || !texts.buildTime.empty();
    const std::string& rest = texts.productRest;
    if (texts.IsPio())
        return (ContainsText(rest, "BOOT") && RowHoldsBuild(rows.pioBoot, build, known)) ||
               (ContainsText(rest, "APP") && RowHoldsBuild(rows.pioApp, build, known));
    return (ContainsText(rest, "BOOT1") && RowHoldsBuild(rows.boot1, build, known)) ||
           (ContainsText(rest, "BOOT2") && RowHoldsBuild(rows.boot2, build, known)) ||
           (ContainsText(rest, "APP") && RowHoldsBuild(rows.nav, build, known));
}

std::vector<UnifileCheckBox> UnifileImageSelector::Select(UnifileImageTable& table, int productType,
                                                          const UnifileVersionRows& rows) {
    std::vector<UnifileCheckBox> boxes;
    table.listed.fill(-1);
    for (int i = 0; i < table.count; ++i) {
        UnifileImageTexts texts = UnifileImageTexts::From(table.images[i]);
        std::string description = texts.Description();
        if (!SuitsProduct(productType, description)) continue;
        if (int(boxes.size()) == UnifileImageTable::kCheckBoxes) break;
        table.listed[boxes.size()] = i;
        boxes.push_back({i, description, !AlreadyInReceiver(texts, rows)});
    }
    return boxes;
}
