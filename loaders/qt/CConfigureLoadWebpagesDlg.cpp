#include "loaders/qt/CConfigureLoadWebpagesDlg.h"

#include <QFileDialog>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QToolButton>
#include <QVBoxLayout>
#include <exception>

#include "loaders/WebPageLoaderEngine.h"
#include "loaders/qt/CLoaderProgressDlg.h"
#include "message/MessageId.h"
#include "platform/Prompter.h"
#include "platform/qt/DialogControl.h"

CConfigureLoadWebpagesDlg::CConfigureLoadWebpagesDlg(const ReceiverWindowServices& services,
                                                     LoaderSession& session,
                                                     const ReceiverPortSettings& receiverPort, const Clock& clock,
                                                     QWidget* parent)
    : CConfigureBaseDlg(kTemplateId, services, parent),
      clock_(clock),
      session_(session),
      receiverPort_(receiverPort) {
    setWindowTitle(QStringLiteral("Load Receiver Webpages"));
    auto* hint =
        new QLabel(QStringLiteral("Please select QZT or OEM directory containing the webpages:"), this);
    NameControl(hint, kHintLabel);
    auto* label = new QLabel(QStringLiteral("Directory:"), this);
    NameControl(label, kDirectoryLabel);
    folder_ = new QLineEdit(this);
    NameControl(folder_, kFolderEdit);
    auto* browse = new QToolButton(this);
    browse->setText(QStringLiteral("..."));
    connect(browse, &QToolButton::clicked, this, [this] {
        const QString folder = QFileDialog::getExistingDirectory(this, QString(), folder_->text());
        if (!folder.isEmpty()) folder_->setText(folder);
    });
    auto* load = new QPushButton(QStringLiteral("&Load"), this);
    NameControl(load, kLoadButton);
    connect(load, &QPushButton::clicked, this, [this] { OnLoad(); });
    auto* close = new QPushButton(QStringLiteral("&Close"), this);
    NameControl(close, kCloseButton);
    close->setAutoDefault(false);
    connect(close, &QPushButton::clicked, this, [this] { hide(); });

    auto* folderRow = new QHBoxLayout;
    folderRow->addWidget(label);
    folderRow->addWidget(folder_, 1);
    folderRow->addWidget(browse);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(load);
    buttons->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(hint);
    layout->addLayout(folderRow);
    layout->addLayout(buttons);
    resize(460, 120);

    AddReplyKeyword("[PING]");
    AddReplyKeyword("[PIOPING]");
}

QWidget* CConfigureLoadWebpagesDlg::Control(int id) const { return FindControl(*this, id); }

void CConfigureLoadWebpagesDlg::showEvent(QShowEvent* event) {
    CConfigureBaseDlg::showEvent(event);
    if (event->spontaneous()) return;
    SendCommand("[PING]\r\n");
    SendCommand("[PIOPING]\r\n");
    probe_.Shown(clock_.NowMs());
    StartTimer(kTimerPeriodMs);
}

void CConfigureLoadWebpagesDlg::hideEvent(QHideEvent* event) {
    CConfigureBaseDlg::hideEvent(event);
    if (event->spontaneous()) return;
    StopTimer();
}

void CConfigureLoadWebpagesDlg::OnUpdate(const ReceiverUpdate& update) {
    if (update.id != MessageId::kPing && update.id != MessageId::kPortPing) return;
    const std::string_view name = update.name;
    const std::string line(update.Bytes());
    probe_.OnReply(line.size() > name.size() ? line.substr(name.size()) : std::string());
}

void CConfigureLoadWebpagesDlg::OnTimer(unsigned id) {
    if (id != kTemplateId) {
        CConfigureBaseDlg::OnTimer(id);
        return;
    }
    const LoaderPortProbe::TickResult result = probe_.OnTick(clock_.NowMs());
    if (result == LoaderPortProbe::TickResult::kEarly) return;
    StopTimer();
    if (result != LoaderPortProbe::TickResult::kSilent) return;
    Prompts().Ask("No response from receiver!", windowTitle().toStdString(), PromptButtons::Ok,
                  PromptIcon::Error);
    hide();
}

void CConfigureLoadWebpagesDlg::OnLoad() {
    const std::string folder = folder_->text().toStdString();
    if (folder.empty()) {
        Prompts().Ask("Please select either QZT or OEM directory\n", "Warning", PromptButtons::Ok,
                      PromptIcon::Warning);
        return;
    }
    try {
        WebPageLoaderEngine::Port port;
        port.name = receiverPort_.portName;
        port.parityLetter = receiverPort_.ParityLetter();
        CLoaderProgressDlg progress(Services(), session_,
            [&](LoaderHost& host) {
                return std::make_unique<EngineLoaderRun<WebPageLoaderEngine>>(folder, probe_.ReceiverPortId(),
                                                                              port, host, Link(), clock_);
            },
            this);
        if (progress.exec() == QDialog::Accepted) hide();
    } catch (const std::exception&) {
        Prompts().Ask("Can not create Load Progress dialog!\n", "Error!", PromptButtons::Ok,
                      PromptIcon::Warning);
    }
}
