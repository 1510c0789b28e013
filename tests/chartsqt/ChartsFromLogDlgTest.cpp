// "Charts from a Log File": a log read on the worker becomes the charts' history; one that cannot
// be read leaves the charts on the live history and says why.
#include <gtest/gtest.h>

#include <QPushButton>
#include <QTemporaryDir>
#include <cstdio>
#include <string>

#include "charts/qt/ChartsFromLogDlg.h"
#include "tests/charts/ChartTestEpochs.h"
#include "tests/supportqt/MessageViewFixture.h"

namespace {

// Fixture for the dialog. Its members are declared so that live comes before source, and source
// before dialog, because each is built from the one before.
class ChartsFromLogDlgTest : public MessageViewFixture {
  protected:
    // Returns false if Read refuses to start. Otherwise it runs the event loop until the dialog
    // stops reading and returns Spin's result.
    bool ReadAndWait(const QString& path) {
        if (!dialog.Read(path)) return false;
        return Spin([&] { return !dialog.IsReading(); });
    }
    // Returns the dialog's push button with exactly this text, or nullptr if there is none.
    QPushButton* Button(const QString& text) {
        for (QPushButton* button : dialog.findChildren<QPushButton*>())
            if (button->text() == text) return button;
        return nullptr;
    }

    ReceiverHistory live;
    ChartHistorySource source{live};
    ChartsFromLogDlg dialog{router.Router(), source, nullptr};
    QTemporaryDir dir;
};

TEST_F(ChartsFromLogDlgTest, AFileThatCannotBeReadLeavesTheChartsLiveAndSaysWhy) {
    live.Append(ChartTestEpoch(kChartTestStart, {{GnssSystem::kGps, 3, 10, 20}}));
    // A missing file still starts a read, which then ends with the charts left on the live
    // history.
    ASSERT_TRUE(ReadAndWait(dir.filePath(QStringLiteral("missing.DAT"))));
    EXPECT_TRUE(source.IsLive());
    EXPECT_TRUE(dialog.StatusText().startsWith(QStringLiteral("missing.DAT was not read: "))) << dialog.StatusText().toStdString();
    // The status must carry text after the prefix, which is the reason.
    EXPECT_GT(dialog.StatusText().size(), QStringLiteral("missing.DAT was not read: ").size()) << "with the reason";
    // The current history is still the live one, with its single epoch.
    EXPECT_EQ(source.Current().Last(), live.Last());
}

TEST_F(ChartsFromLogDlgTest, AFileWithNoReceiverEpochIsRefused) {
    const std::string path = dir.filePath(QStringLiteral("text.DAT")).toStdString();
    // Writes a file that is one line of text and holds no receiver epoch.
    FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    std::fputs("not a receiver log\r\n", file);
    ASSERT_EQ(std::fclose(file), 0);
    ASSERT_TRUE(ReadAndWait(QString::fromStdString(path)));
    EXPECT_TRUE(source.IsLive());
    EXPECT_TRUE(dialog.StatusText().contains(QStringLiteral("was not read"))) << dialog.StatusText().toStdString();
    ASSERT_NE(Button(QStringLiteral("Read")), nullptr);
    EXPECT_TRUE(Button(QStringLiteral("Read"))->isEnabled()) << "a new read may start";
    // Back to Live stays disabled because the charts never left the live history.
    EXPECT_FALSE(Button(QStringLiteral("Back to Live"))->isEnabled());
}

TEST_F(ChartsFromLogDlgTest, AnEmptyPathStartsNothing) {
    // An empty path starts no read at all.
    EXPECT_FALSE(dialog.Read(QString()));
    EXPECT_FALSE(dialog.IsReading());
}

}  // namespace
