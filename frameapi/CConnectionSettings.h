#pragma once
// The ten connection settings of the connection dialog, kept in section "Settings" of the
// profile store. The main frame holds the program's one copy.

#include <QString>
#include <array>

class ProfileStore;

enum ConnectionSettingIndex {
    CONNECT_PORTTYPE = 0,
    CONNECT_COM_NUMBER = 1,
    CONNECT_COM_BAUD = 2,
    CONNECT_COM_PARITY = 3,
    CONNECT_COM_USERTS = 4,
    CONNECT_COM_USEDTR = 5,
    CONNECT_ETH_IPADDR = 6,
    CONNECT_ETH_PORT = 7,
    CONNECT_ETH_SOCKET = 8,
    CONNECT_CLOSE_ON = 9,
};

class CConnectionSettings {
  public:
    static constexpr int kCount = 10;
    static constexpr const char* kSection = "Settings";

    // Every value starts as its constant's name padded to 19 characters, until the first load.
    CConnectionSettings();

    static const char* Key(int index);
    static const char* Default(int index);

    // "" for an index outside 0-9.
    QString Get(int index) const;
    // An index outside 0-9 changes nothing.
    void Set(int index, const QString& value);

    // Index 0 to 9 in order; a missing key reads as its default, a failed write is ignored.
    void Load(const ProfileStore& store);
    void Save(ProfileStore& store) const;

  private:
    static bool ValidIndex(int index) { return index >= 0 && index < kCount; }

    std::array<QString, kCount> values_;
};
