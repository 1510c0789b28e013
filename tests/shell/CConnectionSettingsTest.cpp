#include <gtest/gtest.h>

#include <QSettings>
#include <QTemporaryDir>

#include "frameapi/CConnectionSettings.h"
#include "platform/qt/QtProfileStore.h"

namespace {

struct Setting {
    int index;
    const char* placeholder;
    const char* key;
    const char* defaultValue;
};

const Setting kSettings[] = {
    {CONNECT_PORTTYPE, "CONNECT_PORTTYPE   ", "PORTTYPE", "COM"},
    {CONNECT_COM_NUMBER, "CONNECT_COM_NUMBER ", "COM_NUMBER", "4"},
    {CONNECT_COM_BAUD, "CONNECT_COM_BAUD   ", "COM_BAUD", "115200"},
    {CONNECT_COM_PARITY, "CONNECT_COM_PARITY ", "COM_PARITY", "N"},
    {CONNECT_COM_USERTS, "CONNECT_COM_USERTS ", "COM_USERTS", "N"},
    {CONNECT_COM_USEDTR, "CONNECT_COM_USEDTR ", "COM_USEDTR", "N"},
    {CONNECT_ETH_IPADDR, "CONNECT_ETH_IPADDR ", "ETH_IPADDR", "192.168.1.2"},
    {CONNECT_ETH_PORT, "CONNECT_ETH_PORT   ", "ETH_PORT", "4361"},
    {CONNECT_ETH_SOCKET, "CONNECT_ETH_SOCKET ", "ETH_SOCKET", "UDP2"},
    {CONNECT_CLOSE_ON, "CONNECT_CLOSE_ON   ", "CLOSE_ON", "CHECKED"},
};

class ConnectionSettingsTest : public ::testing::Test {
  protected:
    QString IniPath() const { return dir.filePath(QStringLiteral("Tessaview.ini")); }

    QTemporaryDir dir;
};

TEST_F(ConnectionSettingsTest, ValuesHoldTheirPaddedNamesBeforeTheFirstLoad) {
    CConnectionSettings settings;
    for (const Setting& s : kSettings) {
        EXPECT_EQ(settings.Get(s.index), QString::fromLatin1(s.placeholder)) << s.key;
        EXPECT_EQ(settings.Get(s.index).size(), 19) << s.key;
    }
}

TEST_F(ConnectionSettingsTest, AStoreWhereNothingWasSavedGivesTheDefaults) {
    QtProfileStore store(IniPath());
    CConnectionSettings settings;
    settings.Load(store);
    for (const Setting& s : kSettings)
        EXPECT_EQ(settings.Get(s.index), QString::fromLatin1(s.defaultValue)) << s.key;
}

TEST_F(ConnectionSettingsTest, SavedValuesLandUnderTheirKeysInSectionSettingsAndReadBack) {
    {
        QtProfileStore store(IniPath());
        CConnectionSettings settings;
        settings.Load(store);
        for (const Setting& s : kSettings) settings.Set(s.index, QStringLiteral("value-%1").arg(s.index));
        settings.Save(store);
    }
    QSettings ini(IniPath(), QSettings::IniFormat);
    for (const Setting& s : kSettings)
        EXPECT_EQ(ini.value(QStringLiteral("Settings/") + QString::fromLatin1(s.key)).toString(),
                  QStringLiteral("value-%1").arg(s.index))
            << s.key;

    QtProfileStore store(IniPath());
    CConnectionSettings settings;
    settings.Load(store);
    for (const Setting& s : kSettings)
        EXPECT_EQ(settings.Get(s.index), QStringLiteral("value-%1").arg(s.index)) << s.key;
}

TEST_F(ConnectionSettingsTest, AMissingKeyReadsAsItsDefaultNextToStoredOnes) {
    {
        QSettings ini(IniPath(), QSettings::IniFormat);
        ini.setValue(QStringLiteral("Settings/ETH_PORT"), QStringLiteral("5017"));
    }
    QtProfileStore store(IniPath());
    CConnectionSettings settings;
    settings.Load(store);
    EXPECT_EQ(settings.Get(CONNECT_ETH_PORT), QStringLiteral("5017"));
    EXPECT_EQ(settings.Get(CONNECT_ETH_SOCKET), QStringLiteral("UDP2"));
}

TEST_F(ConnectionSettingsTest, ALoadRereadsTheStoreAndDropsUnsavedChanges) {
    QtProfileStore store(IniPath());
    CConnectionSettings settings;
    settings.Load(store);
    settings.Set(CONNECT_COM_BAUD, QStringLiteral("9600"));
    EXPECT_EQ(settings.Get(CONNECT_COM_BAUD), QStringLiteral("9600"));
    settings.Load(store);
    EXPECT_EQ(settings.Get(CONNECT_COM_BAUD), QStringLiteral("115200"));
}

TEST_F(ConnectionSettingsTest, IndicesOutsideTheTableGiveEmptyText) {
    QtProfileStore store(IniPath());
    CConnectionSettings settings;
    settings.Load(store);
    for (int index : {-1, 10}) EXPECT_EQ(settings.Get(index), QString()) << index;
    EXPECT_EQ(settings.Get(CONNECT_PORTTYPE), QStringLiteral("COM"));
}

TEST_F(ConnectionSettingsTest, SettingAnIndexOutsideTheTableChangesNothing) {
    CConnectionSettings settings;
    const CConnectionSettings before = settings;
    settings.Set(-1, QStringLiteral("x"));
    settings.Set(10, QStringLiteral("x"));
    for (int i = 0; i < CConnectionSettings::kCount; ++i) EXPECT_EQ(settings.Get(i), before.Get(i));
}

}  // namespace
