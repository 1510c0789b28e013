#include "views/FirmwareVersionTable.h"

#include "views/FirmwareComponent.h"

FirmwareVersionTable::FirmwareVersionTable()
    : rows_{{{FirmwareComponent::COMPONENT_NAV, "Navigation:", {}},
             {FirmwareComponent::COMPONENT_BOOT1, "Boot 1:", {}},
             {FirmwareComponent::COMPONENT_BOOT2, "Boot 2:", {}},
             {FirmwareComponent::COMPONENT_PIOBOOT, "PIO Boot:", {}},
             {FirmwareComponent::COMPONENT_PIOAPP, "PIO App:", {}},
             {FirmwareComponent::COMPONENT_BLUETOOTH, "Bluetooth:", {}}}} {}

bool FirmwareVersionTable::Apply(const VersionLine& line) {
    for (Row& row : rows_) {
        if (line.component != row.component) continue;
        row.version = line.version;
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
