// The connection dialog's port list on a machine of the test's own: arrival and removal found as
// the device folder changes or by re-listing, the probe of serial nodes, the list of each link kind.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QRadioButton>
#include <filesystem>

#include "tests/app/ConnectionDialogFixture.h"
#include "tests/supportqt/PumpEvents.h"

namespace {

using Dlg = CConfigureCOMPortDlg;
namespace fs = std::filesystem;

class ConnectionDialogPortListTest : public ConnectionDialogFixture {
  protected:
    fs::path Sys() const { return Machine().sys; }
    fs::path Dev() const { return Machine().dev; }
    // A bound Bluetooth port: its class/tty entry and its node.
    void PlugBluetooth(const std::string& name) {
        fs::create_directories(Sys() / "class" / "tty" / name);
        fs::create_directories(Dev());
        QFile node(QString::fromStdString((Dev() / name).string()));
        ASSERT_TRUE(node.open(QIODevice::WriteOnly));
    }
    void Unplug(const std::string& name) {
        fs::remove_all(Sys() / "class" / "tty" / name);
        fs::remove(Dev() / name);
    }
};

TEST_F(ConnectionDialogPortListTest, ReListingShowsArrivalAndRemoval) {
    Control<QRadioButton>(Dlg::kRadioBluetooth)->click();
    EXPECT_TRUE(PortEntries().isEmpty());
    PlugBluetooth("rfcomm0");
    dialog->CheckPortChanges();
    const QString entry = QString::fromStdString((Dev() / "rfcomm0").string()) + "  (Bluetooth)";
    EXPECT_EQ(PortEntries(), QStringList{entry});
    EXPECT_EQ(Control<QComboBox>(Dlg::kPortList)->currentText(), entry);
    EXPECT_EQ(dialog->SelectedSerialPort().portName, (Dev() / "rfcomm0").string());

    Unplug("rfcomm0");
    dialog->CheckPortChanges();
    EXPECT_TRUE(PortEntries().isEmpty());
}

TEST_F(ConnectionDialogPortListTest, ANodeComingOrGoingInTheDeviceFolderChangesTheListByItself) {
    Control<QRadioButton>(Dlg::kRadioBluetooth)->click();
    EXPECT_TRUE(PortEntries().isEmpty());
    const QString entry = QString::fromStdString((Dev() / "rfcomm3").string()) + "  (Bluetooth)";
    // The folder's watch reports a change as it is made: what is queued then is all it takes,
    // no re-listing period has to pass.
    PlugBluetooth("rfcomm3");
    PumpEvents();
    EXPECT_EQ(PortEntries(), QStringList{entry});

    Unplug("rfcomm3");
    PumpEvents();
    EXPECT_TRUE(PortEntries().isEmpty()) << PortEntries().join(", ").toStdString();
}

TEST_F(ConnectionDialogPortListTest, ThePortListOfEachLinkKindAndTheProbeOfSerialNodes) {
    PlugBluetooth("rfcomm1");
    fs::create_symlink("/dev/null", Dev() / "ttyS3");
    Control<QRadioButton>(Dlg::kRadioCom)->click();
    EXPECT_TRUE(PortEntries().isEmpty()) << "a COM list offers no Bluetooth port";

    // The check boxes take effect at the next rebuild.
    Control<QCheckBox>(Dlg::kPingAllPorts)->setChecked(true);
    EXPECT_TRUE(PortEntries().isEmpty());
    Control<QRadioButton>(Dlg::kRadioCom)->click();
    const QString node = QString::fromStdString((Dev() / "ttyS3").string());
    EXPECT_EQ(PortEntries(), QStringList{node + "  (serial)"});

    Control<QCheckBox>(Dlg::kShowAllPorts)->setChecked(true);
    Control<QRadioButton>(Dlg::kRadioCom)->click();
    EXPECT_EQ(PortEntries().size(), 2);
    // The selection survives the rebuild.
    EXPECT_EQ(dialog->SelectedSerialPort().portName, node.toStdString());
}

TEST_F(ConnectionDialogPortListTest, ATypedPathSurvivesARebuild) {
    PlugBluetooth("rfcomm0");
    Control<QRadioButton>(Dlg::kRadioCom)->click();
    Control<QComboBox>(Dlg::kPortList)->setEditText(QStringLiteral("/dev/pts/42"));
    PlugBluetooth("rfcomm5");
    dialog->CheckPortChanges();
    EXPECT_EQ(dialog->SelectedSerialPort().portName, "/dev/pts/42");
}

}  // namespace
