/*
 * Tests for QtPrompter. OpenDocument must check that a file exists and pass it to QDesktopServices
 * as a file URL. The fixture registers a UrlRecorder as the handler for "file" URLs, so nothing
 * really opens and each URL can be checked. Ask shows a modal QMessageBox. The parameterised test
 * polls for that box from a timer inside the modal loop, takes a snapshot of its text, title,
 * buttons, icon and format, then presses a button or Esc. It then checks how PromptButtons and
 * PromptIcon map to Qt buttons and icons, and how the press maps to a PromptAnswer.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <string>

#include "platform/qt/QtPrompter.h"
#include "tests/platformqt/UrlRecorder.h"

namespace {

// The constructor routes "file" URLs to desktop's Open slot, and the destructor removes the route
// so no later test reaches a destroyed recorder.
class QtPrompterOpenTest : public ::testing::Test {
  protected:
    QtPrompterOpenTest() { QDesktopServices::setUrlHandler("file", &desktop, "Open"); }
    ~QtPrompterOpenTest() override { QDesktopServices::unsetUrlHandler("file"); }

    UrlRecorder desktop;
    QTemporaryDir folder;
    QtPrompter prompter;
};

}  // namespace

// A missing file, a folder and an empty path are all refused, and the empty recorder shows the
// desktop was never asked.
TEST_F(QtPrompterOpenTest, MissingFileOrFolderIsRefusedWithoutAskingTheDesktop) {
    ASSERT_TRUE(folder.isValid());
    EXPECT_FALSE(prompter.OpenDocument(folder.filePath("absent.pdf").toStdString()));
    EXPECT_FALSE(prompter.OpenDocument(folder.path().toStdString()));
    EXPECT_FALSE(prompter.OpenDocument(""));
    EXPECT_TRUE(desktop.opened.empty());
}

TEST_F(QtPrompterOpenTest, ExistingFileGoesToTheDesktopAsAFileUrlWhateverItsName) {
    ASSERT_TRUE(folder.isValid());
    // The name holds shell metacharacters and quotes; getting back exactly this local path shows
    // it travelled as a URL, unaltered.
    const QString path = folder.filePath("KM-7510 User Guide; rm -rf $HOME & 'x'.pdf");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();

    EXPECT_TRUE(prompter.OpenDocument(path.toStdString()));
    ASSERT_EQ(desktop.opened.size(), 1u);
    EXPECT_TRUE(desktop.opened[0].isLocalFile());
    EXPECT_EQ(desktop.opened[0].toLocalFile(), path);
}

// The path is made relative to the current directory; the desktop must receive the absolute file.
TEST_F(QtPrompterOpenTest, RelativePathIsOpenedAsTheAbsoluteFile) {
    ASSERT_TRUE(folder.isValid());
    const QString name = "manual.pdf";
    QFile file(folder.filePath(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    const QString relative = QDir::current().relativeFilePath(folder.filePath(name));

    EXPECT_TRUE(prompter.OpenDocument(relative.toStdString()));
    ASSERT_EQ(desktop.opened.size(), 1u);
    EXPECT_EQ(desktop.opened[0].toLocalFile(), QFileInfo(folder.filePath(name)).absoluteFilePath());
}

namespace {

// One row of the table: the prompt request, the Qt buttons and icon the box must show, which
// button to press, and the answer expected.
struct AskCase {
    PromptButtons buttons;
    PromptIcon icon;
    QMessageBox::StandardButtons expectedButtons;
    QMessageBox::Icon expectedIcon;
    QMessageBox::StandardButton press;  // NoButton: close with Esc
    PromptAnswer expected;
};

// Lets gtest print a case by its buttons and press when a check fails.
void PrintTo(const AskCase& c, std::ostream* out) {
    *out << "buttons " << int(c.buttons) << ", press " << int(c.press);
}

class QtPrompterAskTest : public ::testing::TestWithParam<AskCase> {};

// What the poll saw in the box; found stays false if no box ever appeared.
struct SeenBox {
    bool found = false;
    QString text;
    QString caption;
    QMessageBox::StandardButtons buttons;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    Qt::TextFormat format = Qt::AutoText;
};

}  // namespace

// Ask blocks in a modal loop, so the test acts from a timer that fires every 10 ms inside that
// loop. After 10 seconds with no box it ends the loop so the test fails instead of hanging.
TEST_P(QtPrompterAskTest, ShowsTheBoxAndAnswersWithTheButtonPressed) {
    const AskCase& c = GetParam();
    SeenBox seen;
    QElapsedTimer waited;
    waited.start();
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr) {
            if (waited.elapsed() > 10000) QApplication::exit(1);  // stops a hang only
            return;
        }
        // Stopping the poll first keeps it from firing again at another modal widget.
        poll.stop();
        seen = {true,        box->text(),      box->windowTitle(), box->standardButtons(),
                box->icon(), box->textFormat()};
        // With NoButton the box is closed by Esc, which the table expects to give Cancel when
        // Cancel is offered and No for Yes/No.
        if (c.press == QMessageBox::NoButton) {
            QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            QApplication::sendEvent(box, &escape);
        } else {
            box->button(c.press)->click();
        }
    });
    poll.start(10);

    // The text contains HTML tags, so a box that rendered markup would show a different format.
    const PromptAnswer answer = QtPrompter().Ask("<b>5 satellites</b>", "Tessaview", c.buttons, c.icon);
    ASSERT_TRUE(seen.found);
    EXPECT_EQ(answer, c.expected);
    EXPECT_EQ(seen.text, "<b>5 satellites</b>");
    EXPECT_EQ(seen.format, Qt::PlainText) << "receiver text is never markup";
    EXPECT_EQ(seen.caption, "Tessaview");
    EXPECT_EQ(seen.buttons, c.expectedButtons);
    EXPECT_EQ(seen.icon, c.expectedIcon);
}

// Error is expected to map to Critical and None to NoIcon; the last two rows cover Esc with and
// without a Cancel button.
INSTANTIATE_TEST_SUITE_P(
    Buttons, QtPrompterAskTest,
    ::testing::Values(AskCase{PromptButtons::Ok, PromptIcon::Warning, QMessageBox::Ok, QMessageBox::Warning,
                              QMessageBox::Ok, PromptAnswer::Ok},
                      AskCase{PromptButtons::OkCancel, PromptIcon::Question,
                              QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Question,
                              QMessageBox::Cancel, PromptAnswer::Cancel},
                      AskCase{PromptButtons::YesNo, PromptIcon::Error, QMessageBox::Yes | QMessageBox::No,
                              QMessageBox::Critical, QMessageBox::No, PromptAnswer::No},
                      AskCase{PromptButtons::YesNoCancel, PromptIcon::Information,
                              QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
                              QMessageBox::Information, QMessageBox::Yes, PromptAnswer::Yes},
                      AskCase{PromptButtons::YesNoCancel, PromptIcon::None,
                              QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::NoIcon,
                              QMessageBox::NoButton, PromptAnswer::Cancel},
                      AskCase{PromptButtons::YesNo, PromptIcon::Question, QMessageBox::Yes | QMessageBox::No,
                              QMessageBox::Question, QMessageBox::NoButton, PromptAnswer::No}));
