#include "streamshare/qt/CGpsdShareBox.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>
#include <QVBoxLayout>

#include "gpsd/GpsdShareControl.h"
#include "platform/qt/DialogControl.h"
#include "streamshare/ShareStatusText.h"
#include "streamshare/StreamShareProfile.h"

CGpsdShareBox::CGpsdShareBox(GpsdShareControl& gpsd, QWidget* parent)
    : QGroupBox(QStringLiteral("gpsd clients (JSON on gpsd's protocol)"), parent), gpsd_(gpsd) {
    port_ = NameControl(new QSpinBox(this), kGpsdPortSpin);
    port_->setRange(1, 65535);
    allInterfaces_ =
        NameControl(new QCheckBox(QStringLiteral("All interfaces (otherwise this computer only)"), this),
                    kGpsdAllInterfaces);
    start_ = NameControl(new QPushButton(QStringLiteral("Start"), this), kGpsdStart);
    stop_ = NameControl(new QPushButton(QStringLiteral("Stop"), this), kGpsdStop);
    status_ = NameControl(new QLabel(this), kGpsdStatusLine);
    // Addresses come from the network: never read as markup.
    status_->setTextFormat(Qt::PlainText);
    status_->setWordWrap(true);
    for (QPushButton* button : {start_, stop_}) button->setAutoDefault(false);
    connect(start_, &QPushButton::clicked, this, [this] { OnStart(); });
    connect(stop_, &QPushButton::clicked, this, [this] { OnStop(); });
    statusTimer_ = new QTimer(this);
    statusTimer_->setInterval(kStatusPeriodMs);
    connect(statusTimer_, &QTimer::timeout, this, [this] { ShowStatus(); });

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("gpsd port:"), port_);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(start_);
    buttons->addWidget(stop_);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(allInterfaces_);
    layout->addLayout(buttons);
    layout->addWidget(status_);

    // A server started elsewhere (the command line) shows its own choices.
    ShowChoices(gpsd_.IsRunning() ? gpsd_.Settings() : GpsdServerSettings{});
    ShowRunning();
}

void CGpsdShareBox::ShowChoices(const GpsdServerSettings& settings) {
    port_->setValue(settings.port);
    allInterfaces_->setChecked(settings.address != kShareLocalAddress);
}

GpsdServerSettings CGpsdShareBox::Choices() const {
    GpsdServerSettings settings;
    settings.port = port_->value();
    settings.address = allInterfaces_->isChecked() ? kShareAllInterfaces : kShareLocalAddress;
    return settings;
}

void CGpsdShareBox::OnStart() {
    std::string error;
    const bool started = gpsd_.Start(Choices(), &error);
    ShowRunning();
    if (!started) status_->setText(QString::fromStdString(error));
}

void CGpsdShareBox::OnStop() {
    gpsd_.Stop();
    ShowRunning();
}

void CGpsdShareBox::ShowRunning() {
    const bool running = gpsd_.IsRunning();
    start_->setEnabled(!running);
    stop_->setEnabled(running);
    port_->setEnabled(!running);
    allInterfaces_->setEnabled(!running);
    if (running) {
        statusTimer_->start();
    } else {
        statusTimer_->stop();
    }
    ShowStatus();
}

void CGpsdShareBox::ShowStatus() {
    status_->setText(QString::fromStdString(ShareStatusText(gpsd_.Status())));
}
