// The connection dialog's settings 0-8 in the profile store across a restart.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "tests/app/ConnectionDialogFixture.h"

namespace {

using Dlg = CConfigureCOMPortDlg;

class ConnectionDialogSettingsTest : public ConnectionDialogFixture {
  protected:
    // A serial-over-network bridge's path: no sysfs entry, but it exists.
    QString BridgePath() const { return dir.filePath(QStringLiteral("bridge0")); }
    void SetUp() override {
        QFile bridge(BridgePath());
        ASSERT_TRUE(bridge.open(QIODevice::WriteOnly));
        ConnectionDialogFixture::SetUp();
    }
    void ChangeEverything() {
        Control<QComboBox>(Dlg::kPortList)->setEditText(BridgePath());
        Control<QComboBox>(Dlg::kBaudList)->setCurrentText(QStringLiteral("19200"));
        Control<QComboBox>(Dlg::kParityList)->setCurrentText(QStringLiteral("Even"));
        Control<QCheckBox>(Dlg::kUseRts)->setChecked(true);
        Control<QCheckBox>(Dlg::kUseDtr)->setChecked(false);
        Control<QLineEdit>(Dlg::kHostEdit)->setText(QStringLiteral("10.1.2.3"));
        Control<QLineEdit>(Dlg::kPortEdit)->setText(QStringLiteral("5017"));
        Control<QRadioButton>(Dlg::kRadioTcp2)->setChecked(true);
    }
    std::string Stored(const char* key) const { return store->GetString("Settings", key, "(none)"); }
};

TEST_F(ConnectionDialogSettingsTest, CloseStoresSettingsZeroToEightAndARestartRestoresThem) {
    dialog->show();
    ChangeEverything();
    Control<QPushButton>(CConfigureBaseDlg::kCloseButtonId)->click();
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(Stored("PORTTYPE"), "COM");
    EXPECT_EQ(Stored("COM_NUMBER"), BridgePath().toStdString());
    EXPECT_EQ(Stored("COM_BAUD"), "19200");
    EXPECT_EQ(Stored("COM_PARITY"), "Even");
    EXPECT_EQ(Stored("COM_USERTS"), "CHECKED");
    EXPECT_EQ(Stored("COM_USEDTR"), "NOTCHECKED");
    EXPECT_EQ(Stored("ETH_IPADDR"), "10.1.2.3");
    EXPECT_EQ(Stored("ETH_PORT"), "5017");
    EXPECT_EQ(Stored("ETH_SOCKET"), "TCP2");

    Restart();
    EXPECT_EQ(Control<QComboBox>(Dlg::kPortList)->currentText(), BridgePath());
    EXPECT_EQ(Control<QComboBox>(Dlg::kBaudList)->currentText(), QStringLiteral("19200"));
    EXPECT_EQ(Control<QComboBox>(Dlg::kParityList)->currentText(), QStringLiteral("Even"));
    EXPECT_TRUE(Control<QCheckBox>(Dlg::kUseRts)->isChecked());
    EXPECT_FALSE(Control<QCheckBox>(Dlg::kUseDtr)->isChecked());
    EXPECT_EQ(Control<QLineEdit>(Dlg::kHostEdit)->text(), QStringLiteral("10.1.2.3"));
    EXPECT_EQ(Control<QLineEdit>(Dlg::kPortEdit)->text(), QStringLiteral("5017"));
    EXPECT_TRUE(Control<QRadioButton>(Dlg::kRadioTcp2)->isChecked());
    EXPECT_TRUE(Control<QRadioButton>(Dlg::kRadioCom)->isChecked());
    EXPECT_EQ(dialog->SelectedSerialPort().portName, BridgePath().toStdString());
}

TEST_F(ConnectionDialogSettingsTest, EscapeHidesAndStoresNothing) {
    dialog->show();
    ChangeEverything();
    dialog->reject();
    EXPECT_FALSE(dialog->isVisible());
    for (const char* key : {"PORTTYPE", "COM_NUMBER", "COM_BAUD", "ETH_IPADDR", "ETH_SOCKET"})
        EXPECT_EQ(Stored(key), "(none)") << key;
}

TEST_F(ConnectionDialogSettingsTest, StoredLinkKindsAndSocketsAreRestoredAndUnknownOnesFallBack) {
    const struct {
        const char* portType;
        const char* socket;
        int linkRadio;
        int socketRadio;
    } cases[] = {
        {"ETHERNET", "UDP1", Dlg::kRadioEthernet, Dlg::kRadioUdp1},
        {"BLUETOOTH", "TCP1", Dlg::kRadioBluetooth, Dlg::kRadioTcp1},
        {"USB", "TCP 2", Dlg::kRadioUsb, Dlg::kRadioUdp2},
        {"SERIAL", "UDP2", Dlg::kRadioCom, Dlg::kRadioUdp2},
    };
    for (const auto& c : cases) {
        store->WriteString("Settings", "PORTTYPE", c.portType);
        store->WriteString("Settings", "ETH_SOCKET", c.socket);
        Restart();
        EXPECT_TRUE(Control<QRadioButton>(c.linkRadio)->isChecked()) << c.portType;
        EXPECT_TRUE(Control<QRadioButton>(c.socketRadio)->isChecked()) << c.socket;
        EXPECT_EQ(configurator.IsBluetoothLink(), c.linkRadio == Dlg::kRadioBluetooth) << c.portType;
        EXPECT_EQ(Control<QLineEdit>(Dlg::kHostEdit)->isEnabled(), c.linkRadio == Dlg::kRadioEthernet);
        EXPECT_EQ(Control<QPushButton>(Dlg::kAutoBaud)->isEnabled(), c.linkRadio == Dlg::kRadioCom);
    }
}

TEST_F(ConnectionDialogSettingsTest, ASavedPortThatIsGoneLeavesBaudAndParityAsTheListHasThem) {
    store->WriteString("Settings", "COM_NUMBER", dir.filePath(QStringLiteral("unplugged0")).toStdString());
    store->WriteString("Settings", "COM_BAUD", "19200");
    store->WriteString("Settings", "COM_PARITY", "Odd");
    store->WriteString("Settings", "COM_USERTS", "CHECKED");
    Restart();
    EXPECT_EQ(Control<QComboBox>(Dlg::kBaudList)->currentText(), QStringLiteral("57600"));
    EXPECT_EQ(Control<QComboBox>(Dlg::kParityList)->currentText(), QStringLiteral("None"));
    EXPECT_FALSE(Control<QCheckBox>(Dlg::kUseRts)->isChecked());
}

}  // namespace
