#include "streamshare/qt/CStreamShareDlg.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "platform/ProfileStore.h"
#include "platform/qt/DialogControl.h"
#include "streamshare/ShareStatusText.h"
#include "streamshare/StreamShareProfile.h"
#include "streamshare/StreamShareSession.h"
#include "streamshare/qt/CGpsdShareBox.h"

CStreamShareDlg::CStreamShareDlg(StreamShareSession& session, ProfileStore& profile, QWidget* parent)
    : QDialog(parent), session_(session), profile_(profile) {
    setWindowTitle(QStringLiteral("Share"));
    // Room for the status line of a few clients on one or two lines.
    setMinimumWidth(fontMetrics().averageCharWidth() * 64);
    port_ = NameControl(new QSpinBox(this), kPortSpin);
    port_->setRange(1, 65535);
    allInterfaces_ = NameControl(
        new QCheckBox(QStringLiteral("All interfaces (otherwise this computer only)"), this), kAllInterfaces);
    nmeaOnly_ = NameControl(new QCheckBox(QStringLiteral("NMEA only"), this), kNmeaOnly);
    rtcm3Only_ = NameControl(new QCheckBox(QStringLiteral("RTCM 3 only"), this), kRtcm3Only);
    // One filter at a time.
    connect(nmeaOnly_, &QCheckBox::toggled, this, [this](bool on) {
        if (on) rtcm3Only_->setChecked(false);
    });
    connect(rtcm3Only_, &QCheckBox::toggled, this, [this](bool on) {
        if (on) nmeaOnly_->setChecked(false);
    });
    clientsMaySend_ =
        NameControl(new QCheckBox(QStringLiteral("Clients may send commands"), this), kClientsMaySend);
    start_ = NameControl(new QPushButton(QStringLiteral("Start"), this), kStart);
    stop_ = NameControl(new QPushButton(QStringLiteral("Stop"), this), kStop);
    status_ = NameControl(new QLabel(this), kStatusLine);
    // Addresses come from the network: never read as markup.
    status_->setTextFormat(Qt::PlainText);
    status_->setWordWrap(true);
    clients_ = NameControl(new QListWidget(this), kClientList);
    clients_->setMaximumHeight(fontMetrics().height() * 5);
    auto* close = new QPushButton(QStringLiteral("&Close"), this);
    for (QPushButton* button : {start_, stop_, close}) button->setAutoDefault(false);
    connect(start_, &QPushButton::clicked, this, [this] { OnStart(); });
    connect(stop_, &QPushButton::clicked, this, [this] { OnStop(); });
    connect(close, &QPushButton::clicked, this, &QDialog::hide);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("TCP port:"), port_);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(start_);
    buttons->addWidget(stop_);
    buttons->addStretch();
    buttons->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(allInterfaces_);
    layout->addWidget(nmeaOnly_);
    layout->addWidget(rtcm3Only_);
    layout->addWidget(clientsMaySend_);
    layout->addLayout(buttons);
    layout->addWidget(status_);
    layout->addWidget(new QLabel(QStringLiteral("Clients:"), this));
    layout->addWidget(clients_);

    // A server started elsewhere (the command line) shows its own choices.
    ShowChoices(session_.IsRunning() ? session_.Settings() : LoadShareSettings(profile_));
    session_.AddObserver(this);
    ShowShareRunning(session_.IsRunning());
    ShowShareStatus(session_.Status());
}

CStreamShareDlg::~CStreamShareDlg() { session_.RemoveObserver(this); }

QWidget* CStreamShareDlg::Control(int id) const { return FindControl(*this, id); }

void CStreamShareDlg::AddGpsdChoice(GpsdShareControl& gpsd) {
    if (gpsdBox_ != nullptr) return;
    gpsdBox_ = new CGpsdShareBox(gpsd, this);
    layout()->addWidget(gpsdBox_);
}

void CStreamShareDlg::ShowChoices(const StreamShareSettings& settings) {
    port_->setValue(settings.port);
    allInterfaces_->setChecked(settings.address != kShareLocalAddress);
    nmeaOnly_->setChecked(settings.nmeaOnly);
    rtcm3Only_->setChecked(settings.rtcm3Only && !settings.nmeaOnly);
    clientsMaySend_->setChecked(settings.clientsMaySend);
}

StreamShareSettings CStreamShareDlg::Choices() const {
    StreamShareSettings settings;
    settings.port = port_->value();
    settings.address = allInterfaces_->isChecked() ? kShareAllInterfaces : kShareLocalAddress;
    settings.nmeaOnly = nmeaOnly_->isChecked();
    settings.rtcm3Only = rtcm3Only_->isChecked();
    settings.clientsMaySend = clientsMaySend_->isChecked();
    return settings;
}

void CStreamShareDlg::OnStart() {
    const StreamShareSettings settings = Choices();
    std::string error;
    if (!session_.Start(settings, &error)) {
        status_->setText(QString::fromStdString(error));
        return;
    }
    // Only choices the server listens with are offered next time.
    if (!SaveShareSettings(profile_, settings)) {
        status_->setText(status_->text() +
                         QStringLiteral("\nThese choices could not be kept in the profile."));
    }
}

void CStreamShareDlg::OnStop() { session_.Stop(); }

void CStreamShareDlg::ShowShareRunning(bool running) {
    start_->setEnabled(!running);
    stop_->setEnabled(running);
    for (QWidget* choice : std::initializer_list<QWidget*>{port_, allInterfaces_, nmeaOnly_, rtcm3Only_, clientsMaySend_})
        choice->setEnabled(!running);
}

void CStreamShareDlg::ShowShareStatus(const StreamShareStatus& status) {
    status_->setText(QString::fromStdString(ShareStatusText(status)));
    clients_->clear();
    for (const StreamShareClientStatus& client : status.clients) {
        clients_->addItem(
            QString::fromStdString(client.peer + "   " + ShareByteCountText(client.bytesSent) + " sent"));
    }
}
