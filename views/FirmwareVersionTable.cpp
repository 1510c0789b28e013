#include "views/FirmwareVersionTable.h"

#include "message/TextHelpers.h"
#include "views/FirmwareComponent.h"

FirmwareVersionTable::FirmwareVersionTable()
    : rows_{{{FirmwareComponent::COMPONENT_NAV, "Navigation:", {}},
             {FirmwareComponent::COMPONENT_BOOT1, "Boot 1:", {}},
             {FirmwareComponent::COMPONENT_BOOT2, "Boot 2:", {}},
             {FirmwareComponent::COMPONENT_PIOBOOT, "PIO Boot:", {}},
             {FirmwareComponent::COMPONENT_PIOAPP, "PIO App:", {}},
             {FirmwareComponent::COMPONENT_BLUETOOTH, "Bluetooth:", {}}}} {}

bool FirmwareVersionTable::ApplyLine(const std::string& componentLine) {
    const std::string line = ReplyLineText(componentLine);
    const size_t comma = line.find(',');
    if (comma == std::string::npos) return false;
    const size_t wordStart = line.find_first_not_of(' ');
    const size_t wordEnd = line.find_last_not_of(' ', comma == 0 ? 0 : comma - 1);
    if (wordStart >= comma || wordEnd == std::string::npos) return false;
    const std::string word = line.substr(wordStart, wordEnd - wordStart + 1);
    const size_t versionStart = line.find_first_not_of(' ', comma + 1);
    for (Row& row : rows_) {
        if (word != row.component) continue;
        row.version = versionStart == std::string::npos ? std::string() : line.substr(versionStart);
        return true;
    }
    return false;
}

void FirmwareVersionTable::Clear() {
    for (Row& row : rows_) row.version.clear();
}

std::string FirmwareVersionTable::VersionOf(const std::string& component) const {
    for (const Row& row : rows_)
        if (component == row.component) return row.version;
    return {};
}
