// The almanac dialog against the simulated receiver: the saved file holds exactly the frame the
// receiver sent, and injecting it back is acknowledged.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "receiversetup/qt/CConfigureAlm1BDlg.h"
#include "platform/qt/DialogControl.h"
#include "tests/supportqt/ReceiverDialogFixture.h"

namespace {

using AlmanacDlg = CConfigureAlm1BDlg;

class AlmanacDialogTest : public ReceiverDialogFixture {
  protected:
    void SetUp() override {
        ReceiverDialogFixture::SetUp();
        dialog = std::make_unique<AlmanacDlg>(services, session, &window);
        path = dir.filePath(QStringLiteral("receiver.alm"));
    }
    void TearDown() override {
        dialog.reset();
        ReceiverDialogFixture::TearDown();
    }
    template <typename Widget>
    Widget* Get(int id) const {
        return FindControl<Widget>(*dialog, id);
    }
    std::string FileBytes() const {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) return {};
        return file.readAll().toStdString();
    }
    bool Asked(const std::string& text) const {
        for (const auto& question : prompter.questions)
            if (question.text == text) return true;
        return false;
    }

    AlmanacSession session{services};
    std::unique_ptr<AlmanacDlg> dialog;
    QString path;
};

TEST_F(AlmanacDialogTest, SavedFrameEqualsTheReceiversAndInjectingItBackIsAcknowledged) {
    Connect();
    dialog->show();
    EXPECT_TRUE(Get<QPushButton>(AlmanacDlg::kSave)->isEnabled());
    EXPECT_FALSE(Get<QPushButton>(AlmanacDlg::kInject)->isEnabled());
    Get<QLineEdit>(AlmanacDlg::kFileName)->setText(path);
    Get<QPushButton>(AlmanacDlg::kSave)->click();
    EXPECT_EQ(dialog->Operation(), ALM_SAVE);
    ASSERT_TRUE(DrainUntil([&] { return dialog->Operation() == ALM_NONE; }));
    EXPECT_TRUE(Asked("Saving GPS Almanac data completed!"));
    EXPECT_FALSE(dialog->isVisible());

    const std::string sent = receiver.SentBytes();
    const size_t start = sent.find("[ALM1B]");
    ASSERT_NE(start, std::string::npos);
    const std::string saved = FileBytes();
    ASSERT_GT(saved.size(), 14u);
    EXPECT_EQ(saved, sent.substr(start, saved.size()));
    EXPECT_EQ(saved.substr(saved.size() - 2), "\r\n");

    dialog->show();
    Get<QCheckBox>(AlmanacDlg::kCloseWhenCompleted)->setChecked(false);
    Get<QRadioButton>(AlmanacDlg::kInjectOption)->click();
    EXPECT_FALSE(Get<QPushButton>(AlmanacDlg::kSave)->isEnabled());
    Get<QPushButton>(AlmanacDlg::kInject)->click();
    EXPECT_EQ(dialog->Operation(), ALM_INJECT);
    ASSERT_TRUE(receiver.Protocol().WaitForReceived(saved.size(), kWaitMs));
    EXPECT_NE(receiver.Protocol().ReceivedBytes().find(saved), std::string::npos);
    ASSERT_TRUE(DrainUntil([&] { return dialog->Operation() == ALM_NONE; }));
    EXPECT_TRUE(Asked("Injecting GPS Almanac data completed!"));
    EXPECT_TRUE(dialog->isVisible());
    SavePicture(*dialog, QStringLiteral("dialogs3-almanac.png"));
}

TEST_F(AlmanacDialogTest, SavingOverAnExistingFileAfterNoSendsAndWritesNothing) {
    Connect();
    dialog->show();
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("old");
    }
    Get<QLineEdit>(AlmanacDlg::kFileName)->setText(path);
    prompter.QueueAnswer(PromptAnswer::No);
    Get<QPushButton>(AlmanacDlg::kSave)->click();
    EXPECT_TRUE(Asked("File already exists. Do you want to overwrite it?"));
    EXPECT_EQ(dialog->Operation(), ALM_NONE);
    Deliver();
    EXPECT_TRUE(receiver.Protocol().Lines().empty());
    EXPECT_EQ(FileBytes(), "old");
}

TEST_F(AlmanacDialogTest, AFileThatCannotBeCreatedIsReportedNotCompleted) {
    Connect();
    dialog->show();
    path = dir.filePath(QStringLiteral("no-such-folder/receiver.alm"));
    Get<QLineEdit>(AlmanacDlg::kFileName)->setText(path);
    Get<QPushButton>(AlmanacDlg::kSave)->click();
    ASSERT_TRUE(DrainUntil([&] { return dialog->Operation() == ALM_NONE; }));
    EXPECT_FALSE(Asked("Saving GPS Almanac data completed!"));
    ASSERT_EQ(prompter.questions.size(), 1u);
    EXPECT_EQ(prompter.questions[0].text.rfind("Saving GPS Almanac data failed: ", 0), 0u);
    EXPECT_TRUE(dialog->isVisible());
}

// Closing the dialog stops nothing: a save asked for in it is written while it is hidden.
TEST_F(AlmanacDialogTest, ASaveGoesOnWhileTheDialogIsClosed) {
    Connect();
    dialog->show();
    Get<QCheckBox>(AlmanacDlg::kCloseWhenCompleted)->setChecked(false);
    Get<QLineEdit>(AlmanacDlg::kFileName)->setText(path);
    Get<QPushButton>(AlmanacDlg::kSave)->click();
    ASSERT_EQ(session.Operation(), ALM_SAVE);
    Get<QPushButton>(AlmanacDlg::kCancel)->click();
    ASSERT_FALSE(dialog->isVisible());
    ASSERT_TRUE(DrainUntil([&] { return session.Operation() == ALM_NONE; }));
    EXPECT_TRUE(Asked("Saving GPS Almanac data completed!"));
    EXPECT_EQ(FileBytes().rfind("[ALM1B]", 0), 0u);
}

}  // namespace
