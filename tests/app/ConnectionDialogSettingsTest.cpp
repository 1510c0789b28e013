// The connection dialog's settings in the profile store across a restart.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <filesystem>

#include "tests/app/ConnectionDialogFixture.h"
#include "tests/supportqt/WidgetPicture.h"

namespace {

using Dlg = CConfigureCOMPortDlg;
namespace fs = std::filesystem;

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
    fs::path Dev() const { return Machine().dev; }
    // A serial port of the machine: its class/tty entry with a device behind it, and its node.
    void PlugSerial(const std::string& name) {
        const fs::path sys = Machine().sys;
        const fs::path device = sys / "devices" / "pnp0" / name;
        fs::create_directories(device);
        fs::create_directories(sys / "class" / "tty" / name);
        fs::create_directory_symlink(device, sys / "class" / "tty" / name / "device");
        QFile node(QString::fromStdString((Dev() / name).string()));
        ASSERT_TRUE(node.open(QIODevice::WriteOnly));
    }
};

TEST_F(ConnectionDialogSettingsTest, CloseStoresTheSettingsAndARestartRestoresThem) {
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
        EXPECT_EQ(configurator.Link().IsBluetoothLink(), c.linkRadio == Dlg::kRadioBluetooth) << c.portType;
        EXPECT_EQ(Control<QLineEdit>(Dlg::kHostEdit)->isEnabled(), c.linkRadio == Dlg::kRadioEthernet);
        EXPECT_EQ(Control<QPushButton>(Dlg::kAutoBaud)->isEnabled(), c.linkRadio == Dlg::kRadioCom);
    }
}

// The receiver's port, saved with its line settings and unplugged since, beside a serial port
// that is there: the dialog shows the saved one as not present and Close keeps it.
TEST_F(ConnectionDialogSettingsTest, ASavedPortThatIsGoneIsShownAsNotPresentAndCloseKeepsIt) {
    PlugSerial("ttyS0");
    const std::string gone = (Dev() / "ttyS1").string();
    store->WriteString("Settings", "COM_NUMBER", gone);
    store->WriteString("Settings", "COM_BAUD", "115200");
    store->WriteString("Settings", "COM_PARITY", "Odd");
    store->WriteString("Settings", "COM_USERTS", "CHECKED");
    Restart();
    EXPECT_EQ(PortEntries(), (QStringList{QString::fromStdString((Dev() / "ttyS0").string()) + "  (serial)",
                                          QString::fromStdString(gone) + "  (not present)"}));
    EXPECT_EQ(Control<QComboBox>(Dlg::kPortList)->currentText(),
              QString::fromStdString(gone) + "  (not present)");
    EXPECT_EQ(dialog->SelectedSerialPort().portName, gone);
    EXPECT_EQ(Control<QComboBox>(Dlg::kBaudList)->currentText(), QStringLiteral("115200"));
    EXPECT_EQ(Control<QComboBox>(Dlg::kParityList)->currentText(), QStringLiteral("Odd"));
    EXPECT_TRUE(Control<QCheckBox>(Dlg::kUseRts)->isChecked());
    dialog->show();
    SaveWidgetPicture(*dialog, QStringLiteral("connection-port-not-present.png"));

    Control<QPushButton>(CConfigureBaseDlg::kCloseButtonId)->click();
    EXPECT_EQ(Stored("COM_NUMBER"), gone);
    EXPECT_EQ(Stored("COM_BAUD"), "115200");
    EXPECT_EQ(Stored("COM_PARITY"), "Odd");
    EXPECT_EQ(Stored("COM_USERTS"), "CHECKED");

    // Plugged in again, it is listed as it is and stays chosen.
    PlugSerial("ttyS1");
    dialog->CheckPortChanges();
    EXPECT_EQ(Control<QComboBox>(Dlg::kPortList)->currentText(), QString::fromStdString(gone) + "  (serial)");
    EXPECT_EQ(PortEntries().size(), 2);
}

TEST_F(ConnectionDialogSettingsTest, AnAbsentSavedPortDoesNotConnect) {
    const std::string gone = (Dev() / "ttyUSB0").string();
    store->WriteString("Settings", "COM_NUMBER", gone);
    Restart();
    ASSERT_EQ(dialog->SelectedSerialPort().portName, gone);
    Control<QPushButton>(Dlg::kConnect)->click();
    ASSERT_EQ(prompter.questions.size(), 1u);
    EXPECT_EQ(prompter.questions[0].text, "Unable to Connect to port, please consider trying another port. (" + gone +
                                              ": No such file or directory)");
    EXPECT_FALSE(dialog->IsConnected());
    EXPECT_TRUE(dialog->IsIdle());
}

// The first start saves no port of its own ("4"): nothing is shown as not present.
TEST_F(ConnectionDialogSettingsTest, TheDefaultPortIsNoPathAndIsNotListed) {
    PlugSerial("ttyS0");
    Restart();
    EXPECT_EQ(PortEntries(), QStringList{QString::fromStdString((Dev() / "ttyS0").string()) + "  (serial)"});
    EXPECT_EQ(dialog->SelectedSerialPort().portName, (Dev() / "ttyS0").string());
}

TEST_F(ConnectionDialogSettingsTest, CloseKeepsCloseThisWindowWhenConnectedAsTicked) {
    for (const bool ticked : {true, false, true}) {
        Control<QCheckBox>(Dlg::kCloseOnConnect)->setChecked(ticked);
        Control<QPushButton>(CConfigureBaseDlg::kCloseButtonId)->click();
        EXPECT_EQ(Stored("CLOSE_ON"), ticked ? "CHECKED" : "NOTCHECKED");
        Restart();
        EXPECT_EQ(Control<QCheckBox>(Dlg::kCloseOnConnect)->isChecked(), ticked);
    }
}

}  // namespace
