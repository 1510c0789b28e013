#include "loaders/qt/CConfigureLoadFirmwareDlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "loaders/BootLoaderEngine.h"
#include "loaders/ReceiverPortId.h"
#include "platform/Prompter.h"
#include "platform/qt/DialogControl.h"

namespace {

const char* const kBaudRates[] = {"1200", "2400", "4800", "9600", "19200", "38400", "57600", "115200"};
const char* const kTargets[] = {"RED5", "GNSS", "PIO"};
const char* const kBufferSizes[] = {"Auto", "Long", "Short"};
const char* const kBootLoaders[] = {"Auto", "Boot1", "Boot2"};
const char* const kWindowSizes[] = {"1", "2", "3"};
const char* const kPing = "[PING]\r\n";
const char* const kPioPing = "[PIOPING]\r\n";

template <size_t N>
QComboBox* MakeList(QWidget* parent, int id, const char* const (&items)[N], const char* selected) {
    auto* list = new QComboBox(parent);
    NameControl(list, id);
    for (const char* item : items) list->addItem(QString::fromLatin1(item));
    list->setCurrentText(QString::fromLatin1(selected));
    return list;
}

}  // namespace

const char* const CConfigureLoadFirmwareDlg::kForceLoadQuestion =
    "The COM Port seems to have been correctly connected, but it appears not to have responded with a "
    "PING.\r\n"
    "If your task is to load firmware into a non-responseive unit, this is where to continue.\r\n"
    "answer YES, and if you are connected to the receiver's COM port #2 - check the stencil above the "
    "cable,\r\n"
    "you may downline load the PIO APP image right now to revive a non-responsive unit. Make sure the "
    "power\r\n"
    "is OFF, set the unit to VERIDON PIO, the baud rate to 57600 baud, and press the LOAD button. After "
    "the\r\n"
    "downline load starts, quickly turn the power ON to the unit, and the downline load will start.\r\n"
    "\r\n\r\nIf you have another reason for being here, answer NO and try something else.\r\n";

CConfigureLoadFirmwareDlg::CConfigureLoadFirmwareDlg(const ReceiverWindowServices& services,
                                                     LoaderSession& session,
                                                     const ReceiverPortSettings& receiverPort,
                                                     const Clock& clock, QWidget* parent)
    : CLoaderProbeDlg(kTemplateId, services, session, receiverPort, clock, PortWordTable::kFirmware, parent) {
    setWindowTitle(QStringLiteral("Load Receiver Firmware"));
    BuildControls();
}

void CConfigureLoadFirmwareDlg::BuildControls() {
    file_ = new QLineEdit(this);
    NameControl(file_, kFileEdit);
    auto* browse = new QToolButton(this);
    browse->setText(QStringLiteral("..."));
    connect(browse, &QToolButton::clicked, this, [this] {
        const QString path = QFileDialog::getOpenFileName(this, QString(), file_->text());
        if (!path.isEmpty()) file_->setText(path);
    });
    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(file_, 1);
    fileRow->addWidget(browse);

    baud_ = MakeList(this, kBaudList, kBaudRates, "115200");
    target_ = MakeList(this, kTargetList, kTargets, "RED5");
    buffer_ = MakeList(this, kBufferList, kBufferSizes, "Auto");
    boot_ = MakeList(this, kBootList, kBootLoaders, "Auto");
    window_ = MakeList(this, kWindowList, kWindowSizes, "3");
    connect(target_, &QComboBox::currentIndexChanged, this, [this] { OnTargetChanged(); });

    forceLoadBox_ = new QCheckBox(QStringLiteral("Check To Force-Load a Non-Responsive Unit"), this);
    NameControl(forceLoadBox_, kForceLoad);

    auto* group = new QGroupBox(QStringLiteral("Target Firmware"), this);
    auto* form = new QFormLayout(group);
    form->addRow(QStringLiteral("File"), fileRow);
    form->addRow(QStringLiteral("Baud Rate"), baud_);
    form->addRow(QStringLiteral("Target"), target_);
    form->addRow(QStringLiteral("Buffer Size"), buffer_);
    form->addRow(QStringLiteral("Bootloader"), boot_);
    form->addRow(forceLoadBox_);

    windowLabel_ = new QLabel(QStringLiteral("Window Size"), this);
    NameControl(windowLabel_, kWindowLabel);
    options_ = new QPushButton(QStringLiteral("Options..."), this);
    NameControl(options_, kOptionsButton);
    options_->setAutoDefault(false);
    connect(options_, &QPushButton::clicked, this, [this] { OnOptions(); });
    auto* load = new QPushButton(QStringLiteral("&Load"), this);
    NameControl(load, kLoadButton);
    connect(load, &QPushButton::clicked, this, [this] { OnLoad(); });

    auto* windowRow = new QHBoxLayout;
    windowRow->addWidget(windowLabel_);
    windowRow->addWidget(window_);
    windowRow->addStretch();
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(options_);
    buttons->addStretch();
    buttons->addWidget(load);
    buttons->addWidget(MakeCloseButton());
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addLayout(windowRow);
    layout->addLayout(buttons);

    // The window size stays 3 unless something shows the Options button.
    HideOptions();
}

QWidget* CConfigureLoadFirmwareDlg::Control(int id) const { return FindControl(*this, id); }

void CConfigureLoadFirmwareDlg::SendPings() {
    SendCommand(kPing);
    const QString target = target_->currentText();
    if (target == QLatin1String("GNSS") || target == QLatin1String("PIO")) SendCommand(kPioPing);
}

void CConfigureLoadFirmwareDlg::OnTargetChanged() {
    SendPings();
    buffer_->setCurrentText(target_->currentText() == QLatin1String("RED5") ? QStringLiteral("Auto")
                                                                            : QStringLiteral("Long"));
}

void CConfigureLoadFirmwareDlg::OnPortReply(uint8_t portId) {
    if (target_->currentIndex() < 0) {
        baud_->setCurrentText(QStringLiteral("57600"));
        baud_->setEnabled(false);
    } else {
        baud_->setEnabled(FirmwareBaudSelectable(target_->currentText().toStdString(), portId));
    }
    forceLoadBox_->setChecked(forceLoad_);
    forceLoadBox_->setEnabled(true);
}

void CConfigureLoadFirmwareDlg::OnSilent() {
    const bool yes = Prompts().Ask(kForceLoadQuestion, windowTitle().toStdString(), PromptButtons::YesNo,
                                   PromptIcon::Question) == PromptAnswer::Yes;
    if (!yes) {
        HideOptions();
        hide();
    }
    // Either answer arms the force-load path on the receiver's port 2; No also puts the dialog away.
    probe_.AssumePort(2);
    forceLoad_ = true;
    forceLoadBox_->setChecked(true);
    forceLoadBox_->setEnabled(false);
}

FirmwareLoadOptions CConfigureLoadFirmwareDlg::LoadOptions() const {
    FirmwareLoadOptions options;
    options.path = file_->text().toStdString();
    options.targetText = target_->currentText().toStdString();
    options.receiverPortId = probe_.ReceiverPortId();
    options.chosenBaud = baud_->currentText().toInt();
    options.bufferChoice = buffer_->currentIndex();
    options.bootChoice = boot_->currentIndex();
    options.windowSize = window_->currentIndex() + 1;
    options.forceLoad = forceLoadBox_->isChecked();
    options.portName = receiverPort_.portName;
    options.parityLetter = receiverPort_.ParityLetter();
    return options;
}

void CConfigureLoadFirmwareDlg::OnLoad() {
    std::string missing;
    if (file_->text().isEmpty()) missing += "Please select loading software\n";
    if (baud_->currentText().isEmpty()) missing += "Please select baud rate\n";
    if (target_->currentText().isEmpty()) missing += "Please select target\n";
    if (!missing.empty()) {
        Prompts().Ask(missing, "Warning", PromptButtons::Ok, PromptIcon::Warning);
        return;
    }
    const FirmwareLoadOptions options = LoadOptions();
    forceLoad_ = options.forceLoad;
    RunLoad(
        [&](LoaderHost& host) {
            return std::make_unique<EngineLoaderRun<BootLoaderEngine>>(options, host, clock_);
        },
        {"[PIOPING]"});
}

void CConfigureLoadFirmwareDlg::OnOptions() {
    moreOptions_ = !moreOptions_;
    options_->setText(moreOptions_ ? QStringLiteral("Less Option") : QStringLiteral("More Option"));
    windowLabel_->setVisible(moreOptions_);
    window_->setVisible(moreOptions_);
}

void CConfigureLoadFirmwareDlg::HideOptions() {
    options_->hide();
    windowLabel_->hide();
    window_->hide();
}

void CConfigureLoadFirmwareDlg::OnCloseClicked() {
    HideOptions();
    hide();
}
