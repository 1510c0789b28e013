#include "frameapi/CConnectionSettings.h"

#include "platform/ProfileStore.h"

namespace {

constexpr std::array<const char*, CConnectionSettings::kCount> kPlaceholders = {
    "CONNECT_PORTTYPE   ", "CONNECT_COM_NUMBER ", "CONNECT_COM_BAUD   ", "CONNECT_COM_PARITY ",
    "CONNECT_COM_USERTS ", "CONNECT_COM_USEDTR ", "CONNECT_ETH_IPADDR ", "CONNECT_ETH_PORT   ",
    "CONNECT_ETH_SOCKET ", "CONNECT_CLOSE_ON   ",
};

constexpr std::array<const char*, CConnectionSettings::kCount> kKeys = {
    "PORTTYPE",   "COM_NUMBER", "COM_BAUD", "COM_PARITY", "COM_USERTS",
    "COM_USEDTR", "ETH_IPADDR", "ETH_PORT", "ETH_SOCKET", "CLOSE_ON",
};

// RTS and DTR default to "N", which the connection dialog reads as unchecked.
constexpr std::array<const char*, CConnectionSettings::kCount> kDefaults = {
    "COM", "4", "115200", "N", "N", "N", "192.168.1.2", "4361", "UDP2", "CHECKED",
};

}  // namespace

CConnectionSettings::CConnectionSettings() {
    for (int i = 0; i < kCount; ++i) values_[i] = QString::fromLatin1(kPlaceholders[i]);
}

const char* CConnectionSettings::Key(int index) { return ValidIndex(index) ? kKeys[index] : ""; }

const char* CConnectionSettings::Default(int index) { return ValidIndex(index) ? kDefaults[index] : ""; }

QString CConnectionSettings::Get(int index) const { return ValidIndex(index) ? values_[index] : QString(); }

void CConnectionSettings::Set(int index, const QString& value) {
    if (ValidIndex(index)) values_[index] = value;
}

void CConnectionSettings::Load(const ProfileStore& store) {
    for (int i = 0; i < kCount; ++i)
        values_[i] = QString::fromStdString(store.GetString(kSection, kKeys[i], kDefaults[i]));
}

void CConnectionSettings::Save(ProfileStore& store) const {
    for (int i = 0; i < kCount; ++i) store.WriteString(kSection, kKeys[i], values_[i].toStdString());
}
