#include "shell/CTessaviewApp.h"

#include <QCoreApplication>
#include <exception>

#include "flexio/CQZTFlexIOConfigurator.h"
#include "platform/Prompter.h"
#include "shell/CAboutDlg.h"
#include "shell/CMainFrame.h"
#include "shell/CManualFinder.h"
#include "widgets/CShellArtwork.h"

namespace {

constexpr const char* kCaption = "Tessaview";

// Closes every device, so no packet is on its way to a window while the windows are destroyed.
void StopAllDevices(CQZTFlexIOConfigurator& io) {
    if (io.IsPlaybackFileOpen()) io.ClosePlaybackFile();
    if (io.IsEthernetInputOpen()) io.CloseEthernetInput();
    for (int channel = 0; channel < CQZTFlexIOConfigurator::kChannels; ++channel) {
        if (io.IsSerialInputOpen(channel)) io.CloseSerialInput(channel);
        if (io.IsLogFileOpen(channel)) io.CloseLogFile(channel);
    }
}

}  // namespace

CTessaviewApp::CTessaviewApp(ProfileStore& profile, AppState& state, MainFrameParts* parts,
                             CQZTFlexIOConfigurator& io, Prompter& prompter)
    : profile_(profile), state_(state), parts_(parts), io_(io), prompter_(prompter) {}

CTessaviewApp::~CTessaviewApp() = default;

bool CTessaviewApp::InitInstance() {
    bigIcon_ = CShellArtwork::ProgramIcon();
    QCoreApplication::setOrganizationName(QStringLiteral("Korvex Technology"));
    QCoreApplication::setApplicationName(QStringLiteral("Tessaview"));
    mainWnd_ = std::make_unique<CMainFrame>(profile_, state_, io_, prompter_, parts_);
    mainWnd_->SetAppCommands(this);
    if (!mainWnd_->Create()) return false;
    mainWnd_->show();
    return true;
}

int CTessaviewApp::ExitInstance() {
    try {
        StopAllDevices(io_);
        mainWnd_.reset();
    } catch (const std::exception& error) {
        ReportShutdownException(error.what());
    }
    return 0;
}

void CTessaviewApp::ReportShutdownException(const char* text) {
    if (exceptionReported_) return;
    exceptionReported_ = true;
    lastErrorText_ = QStringLiteral("E150: ") + QString::fromLocal8Bit(text);
    prompter_.Ask(lastErrorText_.toStdString(), kCaption, PromptButtons::Ok, PromptIcon::Warning);
}

void CTessaviewApp::OnAppAbout() {
    CAboutDlg about(prompter_, mainWnd_.get());
    about.SetShowLinks(true);
    about.exec();
}

void CTessaviewApp::OnUserGuide() { OpenManualPdf(QString::fromLatin1(kUserGuideNumber)); }

void CTessaviewApp::OnTechnicalReference() { OpenManualPdf(QString::fromLatin1(kTechnicalReferenceNumber)); }

void CTessaviewApp::OpenManualPdf(const QString& documentNumber) {
    const auto folders = CManualFinder::SearchFolders(QCoreApplication::applicationDirPath().toStdString());
    const auto manual = CManualFinder::Find(folders, documentNumber.toStdString());
    if (!manual) {
        prompter_.Ask("Unable to find PDF file starting with " + documentNumber.toStdString(), kCaption,
                      PromptButtons::Ok, PromptIcon::Warning);
        return;
    }
    // A directory or an unreadable entry with the number in its name ends the command silently.
    if (!CManualFinder::IsOpenable(*manual)) return;
    if (!prompter_.OpenDocument(manual->string()))
        prompter_.Ask("Unable to open " + manual->string(), kCaption, PromptButtons::Ok, PromptIcon::Warning);
}
