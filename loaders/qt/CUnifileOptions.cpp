#include "loaders/qt/CUnifileOptions.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "platform/qt/DialogControl.h"

const int CUnifileOptions::kPacketRadioIds[7] = {1523, 1524, 1224, 1225, 1228, 1231, 1233};
const int CUnifileOptions::kTestBoxIds[8] = {1528, 1529, 1530, 1531, 1532, 1533, 1534, 1535};

namespace {

const char* const kTestBoxTexts[8] = {"PING BOOT", "WAIT BAUD",  "PING BAUD",  "WAIT SETUP",
                                      "LOAD DATA", "CHECK CRC", "WAIT ERASE", "WAIT WRITE"};

}  // namespace

CUnifileOptions::CUnifileOptions(const UnifileTraceSettings& settings, QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Dialog"));
    setModal(true);

    auto* packetBox = new QGroupBox(QStringLiteral("Packets"), this);
    auto* packetLayout = new QVBoxLayout(packetBox);
    packets_ = new QButtonGroup(this);
    for (int i = 0; i < 7; ++i) {
        auto* radio = NameControl(new QRadioButton(QString::number(i + 1), packetBox), kPacketRadioIds[i]);
        packets_->addButton(radio, i);
        packetLayout->addWidget(radio);
    }

    auto* debugBox = new QGroupBox(QStringLiteral("Debug Output"), this);
    auto* debugLayout = new QVBoxLayout(debugBox);
    entryExit_ = NameControl(new QCheckBox(QStringLiteral("Entry/Exit"), debugBox), kEntryExit);
    stateMachine_ = NameControl(new QCheckBox(QStringLiteral("State Machine"), debugBox), kStateMachine);
    error_ = NameControl(new QCheckBox(QStringLiteral("Error"), debugBox), kError);
    loadData_ = NameControl(new QCheckBox(QStringLiteral("Load Data"), debugBox), kLoadData);
    user_ = NameControl(new QCheckBox(QStringLiteral("User"), debugBox), kUser);
    for (QCheckBox* box : {entryExit_, stateMachine_, error_, loadData_, user_}) debugLayout->addWidget(box);

    auto* testBox = new QGroupBox(QStringLiteral("Test Recovery Options"), this);
    auto* testLayout = new QGridLayout(testBox);
    for (int i = 0; i < 8; ++i) {
        auto* box = NameControl(new QCheckBox(QString::fromLatin1(kTestBoxTexts[i]), testBox), kTestBoxIds[i]);
        box->setEnabled(false);
        testLayout->addWidget(box, i % 4, i / 4);
    }

    copyToFile_ = NameControl(new QCheckBox(QStringLiteral("Copy Debug Output To File:"), this), kCopyToFile);
    file_ = NameControl(new QLineEdit(this), kFileEdit);
    auto* browse = NameControl(new QPushButton(QStringLiteral("..."), this), kBrowse);
    browse_ = browse;
    connect(copyToFile_, &QCheckBox::clicked, this, [this] { OnCopyToFileClicked(); });
    connect(browse, &QPushButton::clicked, this, [this] { OnBrowse(); });

    auto* restore = NameControl(new QPushButton(QStringLiteral("Restore Defaults"), this), kRestoreDefaults);
    auto* ok = NameControl(new QPushButton(QStringLiteral("OK"), this), kOk);
    auto* cancel = NameControl(new QPushButton(QStringLiteral("Cancel"), this), kCancel);
    ok->setDefault(true);
    connect(restore, &QPushButton::clicked, this, [this] { OnRestoreDefaults(); });
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* groups = new QHBoxLayout;
    groups->addWidget(packetBox);
    groups->addWidget(debugBox);
    groups->addWidget(testBox);
    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(copyToFile_);
    fileRow->addWidget(file_, 1);
    fileRow->addWidget(browse);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(restore);
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(groups);
    layout->addLayout(fileRow);
    layout->addLayout(buttons);

    Show(settings);
}

QWidget* CUnifileOptions::Control(int id) const { return FindControl<QWidget>(*this, id); }

UnifileTraceSettings CUnifileOptions::Settings() const {
    UnifileTraceSettings settings;
    settings.SetPacketRadioIndex(packets_->checkedId());
    settings.entryExit = entryExit_->isChecked();
    settings.error = error_->isChecked();
    settings.stateMachine = stateMachine_->isChecked();
    settings.loadData = loadData_->isChecked();
    settings.user = user_->isChecked();
    settings.copyToFile = copyToFile_->isChecked();
    settings.traceFile = file_->text().toStdString();
    return settings;
}

void CUnifileOptions::OnRestoreDefaults() { Show(UnifileTraceSettings{}); }

void CUnifileOptions::Show(const UnifileTraceSettings& settings) {
    packets_->button(settings.PacketRadioIndex())->setChecked(true);
    entryExit_->setChecked(settings.entryExit);
    error_->setChecked(settings.error);
    stateMachine_->setChecked(settings.stateMachine);
    loadData_->setChecked(settings.loadData);
    user_->setChecked(settings.user);
    copyToFile_->setChecked(settings.copyToFile);
    file_->setText(QString::fromStdString(settings.traceFile));
    OnCopyToFileClicked();
}

void CUnifileOptions::OnCopyToFileClicked() {
    file_->setEnabled(copyToFile_->isChecked());
    browse_->setEnabled(copyToFile_->isChecked());
}

void CUnifileOptions::OnBrowse() {
    // Not modal to the event loop's caller: the chosen name arrives through the signal.
    auto* chooser = new QFileDialog(this, QString(), file_->text(),
                                    QStringLiteral("Log Files (*.log);;All Files (*.*)"));
    chooser->setAttribute(Qt::WA_DeleteOnClose);
    chooser->setAcceptMode(QFileDialog::AcceptSave);
    chooser->setDefaultSuffix(QStringLiteral("log"));
    connect(chooser, &QFileDialog::fileSelected, this, [this](const QString& path) { file_->setText(path); });
    chooser->open();
}
