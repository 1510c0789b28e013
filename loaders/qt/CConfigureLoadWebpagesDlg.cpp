#include "loaders/qt/CConfigureLoadWebpagesDlg.h"

#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "loaders/WebPageLoaderEngine.h"
#include "platform/Prompter.h"
#include "platform/qt/DialogControl.h"

CConfigureLoadWebpagesDlg::CConfigureLoadWebpagesDlg(const ReceiverWindowServices& services,
                                                     LoaderSession& session,
                                                     const ReceiverPortSettings& receiverPort,
                                                     const Clock& clock, QWidget* parent)
    : CLoaderProbeDlg(kTemplateId, services, session, receiverPort, clock, PortWordTable::kWebPages, parent) {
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
}

QWidget* CConfigureLoadWebpagesDlg::Control(int id) const { return FindControl(*this, id); }

void CConfigureLoadWebpagesDlg::SendPings() {
    SendCommand("[PING]\r\n");
    SendCommand("[PIOPING]\r\n");
}

void CConfigureLoadWebpagesDlg::OnSilent() {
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
    WebPageLoaderEngine::Port port;
    port.name = receiverPort_.portName;
    port.parityLetter = receiverPort_.ParityLetter();
    RunLoad([&](LoaderHost& host) {
        return std::make_unique<EngineLoaderRun<WebPageLoaderEngine>>(folder, probe_.ReceiverPortId(), port,
                                                                      host, Link(), clock_);
    });
}
