// The "Base Station" window's caster users: a user added with a password lands in the users file
// as a salted hash (never the password, in the file or on screen), the caster then starts on all
// interfaces and lets that user in from another address, and a user removed is out of the file.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

#include "accounts/HtpasswdFile.h"
#include "accounts/PasswordHash.h"
#include "basestation/qt/CConfigureBaseStationDlg.h"
#include "frameapi/CatalogIds.h"
#include "platform/qt/DialogControl.h"
#include "shell/CMainFrame.h"
#include "tests/app/GuideProgramFixture.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/FreeTcpPort.h"
#include "tests/support/TempDirectory.h"
#include "tests/supportqt/MainFrameTestProbe.h"
#include "tests/supportqt/PumpEvents.h"

namespace {

using BaseDialog = CConfigureBaseStationDlg;

class BaseStationCasterUsersTest : public GuideProgramFixture {
  protected:
    void Type(int id, const QString& text) { FindControl<QLineEdit>(*dialog_, id)->setText(text); }
    void Click(int id) { FindControl<QPushButton>(*dialog_, id)->click(); }
    QString Note() const { return FindControl<QLabel>(*dialog_, BaseDialog::kNote)->text(); }
    QStringList Users() const {
        QStringList names;
        const auto* list = FindControl<QComboBox>(*dialog_, BaseDialog::kCasterUsers);
        for (int i = 0; i < list->count(); ++i) names << list->itemText(i);
        return names;
    }
    // The HTTP status curl gets from 127.0.0.2 for the login; empty without curl. A stream that is
    // let in never ends: curl leaves it after a few seconds with the status it got first.
    std::string CurlStatus(int port, const std::string& login) {
        const std::string code = TempPath("code");
        const ChildProcessResult curl =
            RunChildProcess({"curl", "-s", "--max-time", "5", "--interface", "127.0.0.2", "-u", login, "-H",
                             "Ntrip-Version: Ntrip/2.0", "-o", "/dev/null", "-w", "%{http_code}",
                             "http://127.0.0.2:" + std::to_string(port) + "/BASE"},
                            code);
        return curl.started ? ReadFileBytes(code) : "";
    }

    BaseDialog* dialog_ = nullptr;
};

TEST_F(BaseStationCasterUsersTest, AUserAddedInTheWindowLetsRoversInOnAllInterfacesAndARemovedOneIsOut) {
    ConnectThroughDialog();
    frame->OnCommand(CommandId::kToolBaseStation);
    dialog_ = qobject_cast<BaseDialog*>(MainFrameTestProbe(*frame).FindConfigDialog(ToolId::kBaseStation));
    ASSERT_NE(dialog_, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return dialog_->isVisible(); }));
    const std::string usersFile = TempPath("caster-users");

    Type(BaseDialog::kCasterUsersFile, QString::fromStdString(usersFile));
    for (const char* name : {"rover", "mast"}) {
        Type(BaseDialog::kCasterUserName, QString::fromUtf8(name));
        Type(BaseDialog::kCasterUserPassword, QStringLiteral("S3cret pass"));
        Click(BaseDialog::kCasterAddUser);
        EXPECT_EQ(FindControl<QLineEdit>(*dialog_, BaseDialog::kCasterUserPassword)->text(), QString());
        EXPECT_FALSE(Note().contains(QStringLiteral("S3cret"))) << Note().toStdString();
    }
    EXPECT_EQ(Users(), (QStringList{QStringLiteral("rover"), QStringLiteral("mast")}));
    const std::string text = ReadFileBytes(usersFile);
    EXPECT_EQ(text.find("S3cret"), std::string::npos) << text;
    const HtpasswdFile::Result stored = HtpasswdFile::Load(usersFile);
    ASSERT_TRUE(stored.users) << stored.error;
    ASSERT_EQ(stored.users->size(), 2u);
    EXPECT_TRUE(PasswordHash::Matches("S3cret pass", stored.users->front().passwordHash));

    const int port = FreeTcpPort();
    ASSERT_GT(port, 0);
    FindControl<QSpinBox>(*dialog_, BaseDialog::kCasterPort)->setValue(port);
    Type(BaseDialog::kCasterMount, QStringLiteral("BASE"));
    FindControl<QCheckBox>(*dialog_, BaseDialog::kCasterAllInterfaces)->setChecked(true);
    Click(BaseDialog::kCasterStart);
    ASSERT_TRUE(parts.Sessions().Base().CasterRunning()) << Note().toStdString();

    const std::string wrong = CurlStatus(port, "rover:guess");
    if (wrong.empty()) GTEST_SKIP() << "curl is not installed";
    EXPECT_EQ(wrong, "401");
    EXPECT_EQ(CurlStatus(port, "rover:S3cret pass"), "200");

    FindControl<QComboBox>(*dialog_, BaseDialog::kCasterUsers)->setCurrentIndex(0);
    Click(BaseDialog::kCasterRemoveUser);
    EXPECT_EQ(Users(), QStringList{QStringLiteral("mast")});
    EXPECT_EQ(CurlStatus(port, "rover:S3cret pass"), "401");
}

}  // namespace
