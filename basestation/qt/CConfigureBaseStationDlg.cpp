#include "basestation/qt/CConfigureBaseStationDlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <cstdlib>

#include "accounts/HtpasswdFile.h"
#include "accounts/PasswordHash.h"
#include "base/SurveyInText.h"
#include "basestation/BaseStationSession.h"
#include "caster/CasterSettings.h"
#include "ntrip/NtripStatusTexts.h"
#include "ntrip/NtripUrl.h"
#include "platform/ProfileStore.h"
#include "platform/SecretStore.h"
#include "platform/qt/DialogControl.h"
#include "widgets/ElidedLabel.h"

namespace {

const std::pair<SolutionKind, const char*> kKinds[4] = {{SolutionKind::kAutonomous, "Autonomous"},
                                                        {SolutionKind::kDifferential, "Differential"},
                                                        {SolutionKind::kRtkFloat, "RTK float"},
                                                        {SolutionKind::kRtkFixed, "RTK fixed"}};

std::optional<double> NumberOf(const QLineEdit* edit) {
    bool ok = false;
    const double value = edit->text().trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(value)) return std::nullopt;
    return value;
}

QString Text(const std::string& text) { return QString::fromStdString(text); }

// The three coordinates' labels in each form.
const char* const kCoordinateLabels[2][3] = {
    {"Latitude (°):", "Longitude (°):", "Ellipsoidal height (m):"},
    {"ECEF X (m):", "ECEF Y (m):", "ECEF Z (m):"},
};

QString TimeLeftText(std::chrono::milliseconds left) {
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(left).count();
    return QStringLiteral("%1:%2").arg(seconds / 60).arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

}  // namespace

CConfigureBaseStationDlg::CConfigureBaseStationDlg(BaseStationSession& session, BaseCasterControl& caster,
                                                   BasePushControl& pushes, SecretStore& secrets,
                                                   ProfileStore& profile, QWidget* parent)
    : QDialog(parent),
      session_(session),
      caster_(caster),
      pushes_(pushes),
      secrets_(secrets),
      profile_(profile),
      choices_(LoadBaseStationChoices(profile)) {
    setWindowTitle(QStringLiteral("Base Station"));
    auto button = [this](const char* text, int id) {
        auto* made = NameControl(new QPushButton(QString::fromLatin1(text), this), id);
        made->setAutoDefault(false);
        return made;
    };

    // Position
    auto* positionBox = new QGroupBox(QStringLiteral("Base position: the mark"), this);
    positionForm_ = NameControl(new QComboBox(positionBox), kPositionForm);
    positionForm_->addItem(QStringLiteral("Latitude, longitude, height"), int(BasePositionForm::kGeodetic));
    positionForm_->addItem(QStringLiteral("ECEF X, Y, Z"), int(BasePositionForm::kEcef));
    for (QLabel*& label : coordinateLabels_) label = new QLabel(positionBox);
    latitude_ = NameControl(new QLineEdit(positionBox), kLatitude);
    longitude_ = NameControl(new QLineEdit(positionBox), kLongitude);
    height_ = NameControl(new QLineEdit(positionBox), kHeight);
    antennaHeight_ = NameControl(new QDoubleSpinBox(positionBox), kAntennaHeight);
    antennaHeight_->setRange(0, 6.5535);
    antennaHeight_->setDecimals(4);
    antennaHeight_->setSuffix(QStringLiteral(" m"));
    positionText_ = NameControl(new QLabel(positionBox), kPositionText);
    positionText_->setTextFormat(Qt::PlainText);
    auto* usePosition = button("Use this position", kUsePosition);
    auto* clearPosition = button("Clear", kClearPosition);
    // Broken by hand: a label that wraps asks for height its window's size does not count.
    auto* markNote = new QLabel(QStringLiteral("Type the mark, the point on the ground. 1006 carries the\n"
                                               "antenna reference point (the mark raised by the antenna\n"
                                               "height along the vertical) and the height apart."),
                                this);
    auto* positionForm = new QFormLayout;
    positionForm->addRow(QStringLiteral("Typed as:"), positionForm_);
    positionForm->addRow(coordinateLabels_[0], latitude_);
    positionForm->addRow(coordinateLabels_[1], longitude_);
    positionForm->addRow(coordinateLabels_[2], height_);
    positionForm->addRow(QStringLiteral("Antenna height above the mark:"), antennaHeight_);
    auto* positionButtons = new QHBoxLayout;
    positionButtons->addWidget(usePosition);
    positionButtons->addWidget(clearPosition);
    positionButtons->addStretch();
    auto* positionLayout = new QVBoxLayout(positionBox);
    positionLayout->addWidget(markNote);
    positionLayout->addLayout(positionForm);
    positionLayout->addLayout(positionButtons);
    positionLayout->addWidget(positionText_);

    // Survey-in
    auto* surveyBox = new QGroupBox(QStringLiteral("Survey-in"), this);
    surveyMinutes_ = NameControl(new QSpinBox(surveyBox), kSurveyMinutes);
    surveyMinutes_->setRange(1, 1440);
    surveyMinutes_->setSuffix(QStringLiteral(" min"));
    surveySigma_ = NameControl(new QDoubleSpinBox(surveyBox), kSurveySigma);
    surveySigma_->setRange(0.01, 100);
    surveySigma_->setSuffix(QStringLiteral(" m"));
    auto* kindsRow = new QHBoxLayout;
    for (size_t i = 0; i < 4; ++i) {
        kinds_[i] = new QCheckBox(QString::fromLatin1(kKinds[i].second), surveyBox);
        kindsRow->addWidget(kinds_[i]);
    }
    surveyStart_ = button("Start survey", kSurveyStart);
    surveyStop_ = button("Stop", kSurveyStop);
    surveyProgress_ = NameControl(new QProgressBar(surveyBox), kSurveyProgress);
    surveyProgress_->setRange(0, 1000);
    // One line each, cut at the box's edge with the whole text as the tooltip.
    surveyText_ = NameControl(new ElidedLabel(QString(), surveyBox, Qt::ElideRight), kSurveyText);
    surveyMean_ = NameControl(new ElidedLabel(QString(), surveyBox, Qt::ElideRight), kSurveyMean);
    useSurvey_ = button("Use as base position", kUseSurvey);
    auto* surveyForm = new QFormLayout;
    surveyForm->addRow(QStringLiteral("At least:"), surveyMinutes_);
    surveyForm->addRow(QStringLiteral("Until σ below:"), surveySigma_);
    surveyForm->addRow(QStringLiteral("Solutions:"), kindsRow);
    auto* surveyButtons = new QHBoxLayout;
    surveyButtons->addWidget(surveyStart_);
    surveyButtons->addWidget(surveyStop_);
    surveyButtons->addStretch();
    surveyButtons->addWidget(useSurvey_);
    auto* surveyLayout = new QVBoxLayout(surveyBox);
    auto* surveyNote =
        new QLabel(QStringLiteral("The receiver's solutions are its antenna's: the mark is their\n"
                                  "mean less the antenna height. σ is the mean's, with the\n"
                                  "solutions' correlation in time taken into account."),
                   this);
    surveyLayout->addWidget(surveyNote);
    surveyLayout->addLayout(surveyForm);
    surveyLayout->addLayout(surveyButtons);
    surveyLayout->addWidget(surveyProgress_);
    surveyLayout->addWidget(surveyText_);
    surveyLayout->addWidget(surveyMean_);

    // Messages
    auto* messagesBox = new QGroupBox(QStringLiteral("Messages"), this);
    msm_ = NameControl(new QComboBox(messagesBox), kMsm);
    msm_->addItem(QStringLiteral("MSM4"), 4);
    msm_->addItem(QStringLiteral("MSM7"), 7);
    stationInterval_ = NameControl(new QSpinBox(messagesBox), kStationInterval);
    stationInterval_->setRange(1, 600);
    stationInterval_->setSuffix(QStringLiteral(" s"));
    stationId_ = NameControl(new QSpinBox(messagesBox), kStationId);
    stationId_->setRange(0, 4095);
    auto* applyMessages = button("Apply", kApplyMessages);
    auto* messagesForm = new QFormLayout(messagesBox);
    messagesForm->addRow(QStringLiteral("Observations:"), msm_);
    messagesForm->addRow(QStringLiteral("1006, 1033, 1230 every:"), stationInterval_);
    ephemerides_ = new QLabel(messagesBox);
    ephemerides_->setTextFormat(Qt::PlainText);
    messagesForm->addRow(QStringLiteral("Ephemerides:"), ephemerides_);
    messagesForm->addRow(QStringLiteral("Station id:"), stationId_);
    messagesForm->addRow(QString(), applyMessages);

    // Outputs
    auto* outputsBox = new QGroupBox(QStringLiteral("Outputs"), this);
    casterAllInterfaces_ = NameControl(
        new QCheckBox(QStringLiteral("All interfaces (users needed)"), outputsBox), kCasterAllInterfaces);
    casterPort_ = NameControl(new QSpinBox(outputsBox), kCasterPort);
    casterPort_->setRange(1, 65535);
    casterMount_ = NameControl(new QLineEdit(outputsBox), kCasterMount);
    casterCertificate_ = NameControl(new QLineEdit(outputsBox), kCasterCertificate);
    casterCertificate_->setPlaceholderText(QStringLiteral("none: plain TCP"));
    casterKey_ = NameControl(new QLineEdit(outputsBox), kCasterKey);
    casterKey_->setPlaceholderText(QStringLiteral("PEM, no pass phrase"));
    casterUsersFile_ = NameControl(new QLineEdit(outputsBox), kCasterUsersFile);
    casterUsersFile_->setPlaceholderText(QStringLiteral("htpasswd form; none: no users"));
    casterUsers_ = NameControl(new QComboBox(outputsBox), kCasterUsers);
    casterUserName_ = NameControl(new QLineEdit(outputsBox), kCasterUserName);
    casterUserName_->setPlaceholderText(QStringLiteral("new user"));
    casterUserPassword_ = NameControl(new QLineEdit(outputsBox), kCasterUserPassword);
    casterUserPassword_->setEchoMode(QLineEdit::Password);
    casterUserPassword_->setPlaceholderText(QStringLiteral("password"));
    auto* addUser = button("Add user", kCasterAddUser);
    auto* removeUser = button("Remove", kCasterRemoveUser);
    auto* browseUsers = new QPushButton(QStringLiteral("Browse..."), outputsBox);
    browseUsers->setAutoDefault(false);
    auto* casterStart = button("Start caster", kCasterStart);
    auto* casterStop = button("Stop", kCasterStop);
    auto* pushGrid = new QGridLayout;
    const char* const pushHeads[] = {"Push to caster:", "Password:", "NTRIP:", "Messages:", "1006 every:"};
    for (int column = 0; column < 5; ++column)
        pushGrid->addWidget(new QLabel(QString::fromUtf8(pushHeads[column]), outputsBox), 0, column);
    for (int row = 0; row < BasePushTarget::kMaxTargets; ++row) {
        PushRow& push = pushRows_[size_t(row)];
        push.url = NameControl(new QLineEdit(outputsBox), PushControl(row, kPushUrl));
        push.url->setPlaceholderText(QStringLiteral("ntrip://USER@HOST:PORT/MOUNT"));
        push.url->setMinimumWidth(fontMetrics().averageCharWidth() * 42);
        push.password = NameControl(new QLineEdit(outputsBox), PushControl(row, kPushPassword));
        push.password->setEchoMode(QLineEdit::Password);
        push.password->setPlaceholderText(QStringLiteral("from the keyring"));
        push.password->setMaximumWidth(fontMetrics().averageCharWidth() * 18);
        push.version = NameControl(new QComboBox(outputsBox), PushControl(row, kPushVersion));
        push.version->addItem(QStringLiteral("2"), 2);
        push.version->addItem(QStringLiteral("1"), 1);
        push.msm = NameControl(new QComboBox(outputsBox), PushControl(row, kPushMsm));
        push.msm->addItem(QStringLiteral("The base's"), 0);
        push.msm->addItem(QStringLiteral("MSM4"), 4);
        push.msm->addItem(QStringLiteral("MSM7"), 7);
        push.station = NameControl(new QSpinBox(outputsBox), PushControl(row, kPushStation));
        push.station->setRange(0, 600);
        push.station->setSuffix(QStringLiteral(" s"));
        push.station->setSpecialValueText(QStringLiteral("the base's"));
        push.start = button("Start push", PushControl(row, kPushStart));
        push.stop = button("Stop", PushControl(row, kPushStop));
        QWidget* const cells[] = {push.url,     push.password, push.version, push.msm,
                                  push.station, push.start,    push.stop};
        for (int column = 0; column < 7; ++column) pushGrid->addWidget(cells[column], row + 1, column);
        pushGrid->setColumnStretch(0, 1);
        connect(push.url, &QLineEdit::textEdited, this, [this, row] { TakePastedPassword(row); });
        connect(push.start, &QPushButton::clicked, this, [this, row] { OnStartPush(row); });
        connect(push.stop, &QPushButton::clicked, this, [this, row] { pushes_.StopPush(row); });
    }
    addPush_ = button("Add caster", kPushAdd);
    removePush_ = button("Remove last", kPushRemove);
    auto* pushButtons = new QHBoxLayout;
    pushButtons->addWidget(addPush_);
    pushButtons->addWidget(removePush_);
    pushButtons->addStretch();
    outputs_ = NameControl(new QTableWidget(0, 6, outputsBox), kOutputs);
    outputs_->setHorizontalHeaderLabels({QStringLiteral("Output"), QStringLiteral("Where"),
                                         QStringLiteral("Bytes"), QStringLiteral("Rate"),
                                         QStringLiteral("Clients"), QStringLiteral("Last error")});
    outputs_->verticalHeader()->hide();
    outputs_->horizontalHeader()->setStretchLastSection(true);
    outputs_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    outputs_->setMinimumHeight(fontMetrics().height() * 7);
    note_ = NameControl(new ElidedLabel(QString(), this, Qt::ElideRight), kNote);
    auto* outputsGrid = new QGridLayout(outputsBox);
    outputsGrid->addWidget(new QLabel(QStringLiteral("Our caster, port:"), outputsBox), 0, 0);
    outputsGrid->addWidget(casterPort_, 0, 1);
    outputsGrid->addWidget(new QLabel(QStringLiteral("Mountpoint:"), outputsBox), 0, 2);
    outputsGrid->addWidget(casterMount_, 0, 3);
    outputsGrid->addWidget(casterStart, 0, 4);
    outputsGrid->addWidget(casterStop, 0, 5);
    outputsGrid->addWidget(casterAllInterfaces_, 1, 1, 1, 3);
    outputsGrid->addWidget(new QLabel(QStringLiteral("TLS certificate:"), outputsBox), 2, 0);
    outputsGrid->addWidget(casterCertificate_, 2, 1, 1, 3);
    outputsGrid->addWidget(BrowseFor(casterCertificate_, QStringLiteral("The caster's certificate")), 2, 4);
    outputsGrid->addWidget(new QLabel(QStringLiteral("Private key:"), outputsBox), 3, 0);
    outputsGrid->addWidget(casterKey_, 3, 1, 1, 3);
    outputsGrid->addWidget(BrowseFor(casterKey_, QStringLiteral("The certificate's private key")), 3, 4);
    outputsGrid->addWidget(new QLabel(QStringLiteral("Users file:"), outputsBox), 4, 0);
    outputsGrid->addWidget(casterUsersFile_, 4, 1, 1, 3);
    outputsGrid->addWidget(browseUsers, 4, 4);
    outputsGrid->addWidget(new QLabel(QStringLiteral("Users:"), outputsBox), 5, 0);
    outputsGrid->addWidget(casterUsers_, 5, 1);
    outputsGrid->addWidget(casterUserName_, 5, 2);
    outputsGrid->addWidget(casterUserPassword_, 5, 3);
    outputsGrid->addWidget(addUser, 5, 4);
    outputsGrid->addWidget(removeUser, 5, 5);
    outputsGrid->addLayout(pushGrid, 6, 0, 1, 6);
    outputsGrid->addLayout(pushButtons, 7, 0, 1, 6);
    outputsGrid->addWidget(
        new QLabel(QStringLiteral("The TCP share sends these frames when started with \"RTCM 3 only\";\n"
                                  "an .rtcm3 file goes beside the log while logging runs."),
                   this),
        8, 0, 1, 6);
    outputsGrid->addWidget(outputs_, 9, 0, 1, 6);

    auto* close = new QPushButton(QStringLiteral("&Close"), this);
    close->setAutoDefault(false);
    auto* closeRow = new QHBoxLayout;
    closeRow->addWidget(note_, 1);
    closeRow->addWidget(close);
    auto* columns = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    left->addWidget(positionBox);
    left->addWidget(messagesBox);
    left->addStretch();
    columns->addLayout(left);
    auto* right = new QVBoxLayout;
    right->addWidget(surveyBox);
    right->addWidget(outputsBox);
    columns->addLayout(right, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(columns);
    layout->addLayout(closeRow);

    connect(positionForm_, &QComboBox::currentIndexChanged, this, [this] { OnPositionForm(); });
    connect(usePosition, &QPushButton::clicked, this, [this] { OnUsePosition(); });
    connect(clearPosition, &QPushButton::clicked, this, [this] { session_.ClearPosition(); });
    connect(surveyStart_, &QPushButton::clicked, this, [this] { OnStartSurvey(); });
    connect(surveyStop_, &QPushButton::clicked, this, [this] { session_.CancelSurveyIn(); });
    connect(useSurvey_, &QPushButton::clicked, this, [this] { OnUseSurvey(); });
    connect(applyMessages, &QPushButton::clicked, this, [this] { OnApplyMessages(); });
    connect(casterStart, &QPushButton::clicked, this, [this] { OnStartCaster(); });
    connect(casterStop, &QPushButton::clicked, this, [this] { caster_.StopCaster(); });
    connect(addUser, &QPushButton::clicked, this, [this] { OnAddCasterUser(); });
    connect(removeUser, &QPushButton::clicked, this, [this] { OnRemoveCasterUser(); });
    connect(casterUsersFile_, &QLineEdit::editingFinished, this, [this] { ShowCasterUsers(); });
    connect(browseUsers, &QPushButton::clicked, this, [this] {
        // A new file's name may be given too: the first user added makes it.
        const QString file = QFileDialog::getSaveFileName(this, QStringLiteral("The caster's users file"),
                                                          casterUsersFile_->text(), QString(), nullptr,
                                                          QFileDialog::DontConfirmOverwrite);
        if (file.isEmpty()) return;
        casterUsersFile_->setText(file);
        ShowCasterUsers();
    });
    connect(addPush_, &QPushButton::clicked, this, [this] { OnAddPush(); });
    connect(removePush_, &QPushButton::clicked, this, [this] { OnRemovePush(); });
    connect(close, &QPushButton::clicked, this, &QDialog::hide);

    ShowChoices();
    session_.AddObserver(this);
    OnBaseStationChanged(session_.State());
}

CConfigureBaseStationDlg::~CConfigureBaseStationDlg() { session_.RemoveObserver(this); }

QWidget* CConfigureBaseStationDlg::Control(int id) const { return FindControl(*this, id); }

BasePositionForm CConfigureBaseStationDlg::PickedForm() const {
    return BasePositionForm(positionForm_->currentData().toInt());
}

void CConfigureBaseStationDlg::ShowPosition(const GeodeticPosition& position) {
    if (shownForm_ == BasePositionForm::kEcef) {
        const EcefPoint point = Wgs84::ToEcef(position);
        latitude_->setText(QString::number(point.x, 'f', 4));
        longitude_->setText(QString::number(point.y, 'f', 4));
        height_->setText(QString::number(point.z, 'f', 4));
        return;
    }
    latitude_->setText(QString::number(position.latitudeDeg, 'f', 9));
    longitude_->setText(QString::number(position.longitudeDeg, 'f', 9));
    height_->setText(QString::number(position.heightM, 'f', 4));
}

std::optional<BasePosition> CConfigureBaseStationDlg::TypedPosition() const {
    const auto first = NumberOf(latitude_);
    const auto second = NumberOf(longitude_);
    const auto third = NumberOf(height_);
    if (!first || !second || !third) return std::nullopt;
    if (shownForm_ == BasePositionForm::kEcef)
        return BasePosition::FromEcef({*first, *second, *third}, antennaHeight_->value());
    return BasePosition::FromGeodetic({*first, *second, *third}, antennaHeight_->value());
}

void CConfigureBaseStationDlg::OnPositionForm() {
    // What was typed in the form shown, converted; values that are no position stay as typed.
    const std::optional<BasePosition> typed = TypedPosition();
    shownForm_ = PickedForm();
    for (int i = 0; i < 3; ++i)
        coordinateLabels_[i]->setText(QString::fromUtf8(kCoordinateLabels[int(shownForm_)][i]));
    if (typed) ShowPosition(typed->Geodetic());
}

void CConfigureBaseStationDlg::ShowChoices() {
    positionForm_->setCurrentIndex(int(choices_.positionForm));
    OnPositionForm();
    if (choices_.position) ShowPosition(*choices_.position);
    antennaHeight_->setValue(choices_.antennaHeightM);
    surveyMinutes_->setValue(
        int(std::chrono::duration_cast<std::chrono::minutes>(choices_.survey.minimumDuration).count()));
    surveySigma_->setValue(choices_.survey.maximumSigmaM);
    for (size_t i = 0; i < 4; ++i) {
        const auto& kinds = choices_.survey.kinds;
        kinds_[i]->setChecked(std::find(kinds.begin(), kinds.end(), kKinds[i].first) != kinds.end());
    }
    const BaseMessageSettings& messages = session_.MessageSettings();
    msm_->setCurrentIndex(messages.msm == MsmKind::kMsm4 ? 0 : 1);
    stationInterval_->setValue(int(messages.stationInterval.count()));
    ephemerides_->setText(
        QStringLiteral("1019, 1020, 1044 when new and every %1 s").arg(messages.ephemerisInterval.count()));
    stationId_->setValue(messages.stationId);
    casterPort_->setValue(choices_.casterPort);
    casterMount_->setText(Text(choices_.casterMount));
    casterAllInterfaces_->setChecked(choices_.casterAllInterfaces);
    casterCertificate_->setText(Text(choices_.casterCertificateFile));
    casterKey_->setText(Text(choices_.casterKeyFile));
    casterUsersFile_->setText(Text(choices_.casterUsersFile));
    ShowCasterUsers();
    shownPushes_ = std::clamp(int(choices_.pushes.size()), 1, BasePushTarget::kMaxTargets);
    choices_.pushes.resize(size_t(shownPushes_));
    for (int row = 0; row < shownPushes_; ++row) {
        const BasePushChoice& choice = choices_.pushes[size_t(row)];
        PushRow& push = pushRows_[size_t(row)];
        push.url->setText(Text(choice.url));
        push.version->setCurrentIndex(choice.version == 1 ? 1 : 0);
        push.msm->setCurrentIndex(std::max(0, push.msm->findData(choice.msm)));
        push.station->setValue(choice.stationIntervalS);
    }
    ShowPushRows();
}

void CConfigureBaseStationDlg::ShowPushRows() {
    for (int row = 0; row < BasePushTarget::kMaxTargets; ++row) {
        const PushRow& push = pushRows_[size_t(row)];
        for (QWidget* cell : {static_cast<QWidget*>(push.url), static_cast<QWidget*>(push.password),
                              static_cast<QWidget*>(push.version), static_cast<QWidget*>(push.msm),
                              static_cast<QWidget*>(push.station), static_cast<QWidget*>(push.start),
                              static_cast<QWidget*>(push.stop)})
            cell->setVisible(row < shownPushes_);
    }
    addPush_->setEnabled(shownPushes_ < BasePushTarget::kMaxTargets);
    removePush_->setEnabled(shownPushes_ > 1);
}

void CConfigureBaseStationDlg::OnAddPush() {
    if (shownPushes_ >= BasePushTarget::kMaxTargets) return;
    ++shownPushes_;
    choices_.pushes.resize(size_t(shownPushes_));
    ShowPushRows();
    Keep();
}

void CConfigureBaseStationDlg::OnRemovePush() {
    if (shownPushes_ <= 1) return;
    --shownPushes_;
    // A push no longer shown does not run on unseen.
    pushes_.StopPush(shownPushes_);
    PushRow& push = pushRows_[size_t(shownPushes_)];
    push.url->clear();
    push.password->clear();
    choices_.pushes.resize(size_t(shownPushes_));
    ShowPushRows();
    Keep();
}

void CConfigureBaseStationDlg::TakePastedPassword(int row) {
    QLineEdit* const url = pushRows_[size_t(row)].url;
    std::string password;
    std::string without = NtripUrl::WithoutPassword(url->text().toStdString(), password);
    if (password.empty()) return;
    // "ntrip1://:PASSWORD@HOST" leaves no user: no '@' either.
    if (const size_t empty = without.find("://@"); empty != std::string::npos) without.erase(empty + 3, 1);
    url->setText(Text(without));
    pushRows_[size_t(row)].password->setText(Text(password));
}

void CConfigureBaseStationDlg::Note(const QString& text) {
    note_->setText(text);
    note_->setToolTip(text);
}

QPushButton* CConfigureBaseStationDlg::BrowseFor(QLineEdit* field, const QString& title) {
    auto* browse = new QPushButton(QStringLiteral("Browse..."), this);
    browse->setAutoDefault(false);
    connect(browse, &QPushButton::clicked, this, [this, field, title] {
        const QString file = QFileDialog::getOpenFileName(
            this, title, field->text(), QStringLiteral("PEM files (*.pem *.crt *.key);;All files (*)"));
        if (!file.isEmpty()) field->setText(file);
    });
    return browse;
}

void CConfigureBaseStationDlg::Keep() {
    if (!SaveBaseStationChoices(profile_, choices_))
        Note(QStringLiteral("These choices could not be kept in the profile."));
}

void CConfigureBaseStationDlg::OnUsePosition() {
    const std::optional<BasePosition> position = TypedPosition();
    if (!position) {
        Note(shownForm_ == BasePositionForm::kEcef
                 ? QStringLiteral("ECEF X, Y, Z in metres, a point -1000 to 20000 m from the ellipsoid.")
                 : QStringLiteral("Latitude -90 to 90°, longitude -180 to 180°, height -1000 to 20000 m."));
        return;
    }
    Note({});
    session_.UsePosition(*position);
    // Kept geodetic: as typed, or converted from the ECEF point.
    choices_.position =
        shownForm_ == BasePositionForm::kGeodetic
            ? GeodeticPosition{*NumberOf(latitude_), *NumberOf(longitude_), *NumberOf(height_)}
            : position->Geodetic();
    choices_.positionForm = shownForm_;
    choices_.antennaHeightM = antennaHeight_->value();
    Keep();
}

void CConfigureBaseStationDlg::OnStartSurvey() {
    choices_.survey.minimumDuration = std::chrono::minutes(surveyMinutes_->value());
    choices_.survey.maximumSigmaM = surveySigma_->value();
    choices_.survey.kinds.clear();
    for (size_t i = 0; i < 4; ++i)
        if (kinds_[i]->isChecked()) choices_.survey.kinds.push_back(kKinds[i].first);
    if (choices_.survey.kinds.empty()) {
        Note(QStringLiteral("Pick at least one kind of solution."));
        return;
    }
    Note({});
    session_.StartSurveyIn(choices_.survey, antennaHeight_->value());
    Keep();
}

void CConfigureBaseStationDlg::OnUseSurvey() {
    const BaseStationState& state = session_.State();
    if (!state.position || state.origin != BasePositionOrigin::kSurveyIn) return;
    const GeodeticPosition geodetic = state.position->Geodetic();
    choices_.position = geodetic;
    choices_.positionForm = shownForm_;
    choices_.antennaHeightM = state.position->antennaHeightM;
    ShowChoices();
    session_.UsePosition(*state.position);
    Keep();
}

void CConfigureBaseStationDlg::OnApplyMessages() {
    BaseMessageSettings settings = session_.MessageSettings();
    settings.msm = msm_->currentData().toInt() == 4 ? MsmKind::kMsm4 : MsmKind::kMsm7;
    settings.stationInterval = std::chrono::seconds(stationInterval_->value());
    settings.stationId = stationId_->value();
    session_.SetMessageSettings(settings);
    choices_.messages = settings;
    Keep();
}

void CConfigureBaseStationDlg::OnStartCaster() {
    CasterSettings settings;
    settings.address = casterAllInterfaces_->isChecked() ? "0.0.0.0" : "127.0.0.1";
    settings.port = casterPort_->value();
    settings.tlsCertificateFile = casterCertificate_->text().trimmed().toStdString();
    settings.tlsKeyFile = casterKey_->text().trimmed().toStdString();
    settings.usersFile = CasterUsersFile();
    const std::string mount = casterMount_->text().trimmed().toStdString();
    if (!caster_.StartCaster(settings, mount)) {
        Note(Text("The caster could not start: " + caster_.CasterError()));
        return;
    }
    Note({});
    choices_.casterPort = settings.port;
    choices_.casterMount = mount;
    choices_.casterAllInterfaces = casterAllInterfaces_->isChecked();
    choices_.casterCertificateFile = settings.tlsCertificateFile;
    choices_.casterKeyFile = settings.tlsKeyFile;
    choices_.casterUsersFile = settings.usersFile;
    Keep();
}

std::string CConfigureBaseStationDlg::CasterUsersFile() const {
    return casterUsersFile_->text().trimmed().toStdString();
}

void CConfigureBaseStationDlg::ShowCasterUsers() {
    casterUsers_->clear();
    const std::string path = CasterUsersFile();
    if (path.empty() || !std::filesystem::exists(path)) return;
    const HtpasswdFile::Result loaded = HtpasswdFile::Load(path);
    if (!loaded.users) {
        Note(Text("The users file is refused: " + loaded.error));
        return;
    }
    for (const UserAccount& user : *loaded.users) casterUsers_->addItem(Text(user.name));
}

void CConfigureBaseStationDlg::OnAddCasterUser() {
    const std::string path = CasterUsersFile();
    const std::string name = casterUserName_->text().trimmed().toStdString();
    if (path.empty()) {
        Note(QStringLiteral("Name the users file first (\"Browse...\" may name a new one)."));
        return;
    }
    std::string error;
    // SHA-512 crypt: a few milliseconds here, where bcrypt's deliberate slowness would hold the window.
    const bool saved = HtpasswdFile::SetUser(path, name, casterUserPassword_->text().toStdString(),
                                             PasswordHash::Scheme::kSha512, &error);
    casterUserPassword_->clear();
    if (!saved) {
        Note(Text("The user could not be added: " + error));
        return;
    }
    casterUserName_->clear();
    Note(Text("User '" + name + "' is in " + path + "; a running caster takes it at the next login."));
    ShowCasterUsers();
    casterUsers_->setCurrentIndex(casterUsers_->findText(Text(name)));
    choices_.casterUsersFile = path;
    Keep();
}

void CConfigureBaseStationDlg::OnRemoveCasterUser() {
    const std::string path = CasterUsersFile();
    const std::string name = casterUsers_->currentText().toStdString();
    if (path.empty() || name.empty()) {
        Note(QStringLiteral("Pick the user to remove from the list."));
        return;
    }
    std::string error;
    if (!HtpasswdFile::RemoveUser(path, name, &error)) {
        Note(Text("The user could not be removed: " + error));
        return;
    }
    Note(Text("User '" + name + "' is out of " + path + "."));
    ShowCasterUsers();
}

void CConfigureBaseStationDlg::OnStartPush(int row) {
    TakePastedPassword(row);
    PushRow& push = pushRows_[size_t(row)];
    std::string error;
    const std::optional<BasePushTarget> target =
        BasePushTarget::Parse(push.url->text().trimmed().toStdString(), push.version->currentData().toInt(),
                              session_.MessageSettings(), error);
    if (!target) {
        Note(Text("The caster's address: " + error));
        return;
    }
    const NtripCaster& caster = target->server.caster;
    const std::string key = NtripServerSettings::PasswordKey(caster, target->server.mountpoint);
    const std::string typed = push.password->text().toStdString();
    push.password->clear();
    if (!typed.empty() || !caster.password.empty()) {
        StartPush(row, typed.empty() ? caster.password : typed);
        if (!typed.empty())
            secrets_.Write(key, typed, [this](const std::string& failure) {
                if (!failure.empty()) Note(Text("The password was not kept: " + failure));
            });
        return;
    }
    const QPointer<CConfigureBaseStationDlg> self(this);
    secrets_.Read(key, [self, row](const std::optional<std::string>& secret, const std::string&) {
        if (!self) return;
        if (secret) {
            self->StartPush(row, *secret);
        } else {
            const char* variable = std::getenv(NtripServerSettings::kPasswordVariable);
            self->StartPush(row, variable != nullptr ? variable : "");
        }
    });
}

void CConfigureBaseStationDlg::StartPush(int row, const std::string& password) {
    const PushRow& push = pushRows_[size_t(row)];
    std::string error;
    std::optional<BasePushTarget> target =
        BasePushTarget::Parse(push.url->text().trimmed().toStdString(), push.version->currentData().toInt(),
                              session_.MessageSettings(), error);
    if (!target) return;
    target->server.caster.password = password;
    // The row's own messages and rates, over what the address may ask for.
    const int msm = push.msm->currentData().toInt();
    const int stationS = push.station->value();
    if (msm != 0 || stationS != 0) {
        BaseMessageSettings own = target->messages.value_or(session_.MessageSettings());
        if (msm != 0) own.msm = msm == 4 ? MsmKind::kMsm4 : MsmKind::kMsm7;
        if (stationS != 0) own.stationInterval = std::chrono::seconds(stationS);
        target->messages = own;
    }
    if (!pushes_.StartPush(row, *target)) {
        Note(Text("The NTRIP server could not start: " + pushes_.PushStatus(row).lastError));
        return;
    }
    Note({});
    if (choices_.pushes.size() <= size_t(row)) choices_.pushes.resize(size_t(row) + 1);
    BasePushChoice& choice = choices_.pushes[size_t(row)];
    std::string ignored;
    choice.url = NtripUrl::WithoutPassword(push.url->text().trimmed().toStdString(), ignored);
    choice.version = target->server.version;
    // An ntrip1:// address speaks NTRIP 1 whatever was picked: show what runs.
    push.version->setCurrentIndex(choice.version == 1 ? 1 : 0);
    choice.msm = msm;
    choice.stationIntervalS = stationS;
    Keep();
}

void CConfigureBaseStationDlg::OnBaseStationChanged(const BaseStationState& state) {
    if (state.position) {
        const char* origin = state.origin == BasePositionOrigin::kSurveyIn ? "surveyed in" : "typed";
        const GeodeticPosition arp = Wgs84::ToGeodetic(state.position->AntennaReferencePoint());
        positionText_->setText(
            Text("In use (" + std::string(origin) + "): mark " +
                 NtripStatusTexts::PositionText(state.position->Geodetic())) +
            QStringLiteral(", antenna %1 m;\n1006 sends the antenna reference point at %2 m")
                .arg(state.position->antennaHeightM, 0, 'f', 4)
                .arg(arp.heightM, 0, 'f', 3));
    } else {
        positionText_->setText(QStringLiteral("No base position: nothing is sent."));
    }
    surveyStart_->setEnabled(!state.surveying);
    surveyStop_->setEnabled(state.surveying);
    useSurvey_->setEnabled(state.position && state.origin == BasePositionOrigin::kSurveyIn);
    const SurveyInProgress& survey = state.survey;
    if (state.surveying || survey.complete) {
        surveyProgress_->setValue(int(1000 * SurveyInText::Fraction(survey)));
        QString text = Text(SurveyInText::Counts(survey, "σ"));
        const std::string waiting = SurveyInText::Waiting(survey, "σ");
        text += waiting.empty() ? QStringLiteral("; %1 left").arg(TimeLeftText(survey.timeLeft))
                                : QStringLiteral("; ") + Text(waiting);
        QString mean;
        if (survey.mean)
            mean = QStringLiteral("Antenna's mean: ") +
                   Text(NtripStatusTexts::PositionText(Wgs84::ToGeodetic(*survey.mean)));
        if (survey.spreadM) mean += QStringLiteral("; spread %1 m").arg(*survey.spreadM, 0, 'f', 2);
        surveyText_->setText(text);
        surveyText_->setToolTip(text);
        surveyMean_->setText(mean);
        surveyMean_->setToolTip(mean);
    } else {
        surveyProgress_->setValue(0);
        surveyText_->setText(QStringLiteral("No survey under way."));
        surveyMean_->clear();
    }
    // The status comes every second, mostly the same: only the cells whose text changed are set, and
    // the columns fitted again only then.
    bool changed = outputs_->rowCount() != int(state.outputs.size());
    outputs_->setRowCount(int(state.outputs.size()));
    for (int row = 0; row < int(state.outputs.size()); ++row) {
        const BaseOutputStatus& output = state.outputs[size_t(row)];
        QString bytes = Text(NtripStatusTexts::ByteCountText(output.bytes));
        if (output.bytesDropped > 0)
            bytes += QStringLiteral(", %1 dropped")
                         .arg(Text(NtripStatusTexts::ByteCountText(output.bytesDropped)));
        const QString cells[6] = {Text(output.name) + (output.active ? QString() : QStringLiteral(" (off)")),
                                  Text(output.detail),
                                  bytes,
                                  Text(NtripStatusTexts::RateText(output.bytesPerSecond)),
                                  QString::number(output.clients),
                                  Text(output.lastError)};
        for (int column = 0; column < 6; ++column) {
            QTableWidgetItem* item = outputs_->item(row, column);
            if (item == nullptr) {
                outputs_->setItem(row, column, new QTableWidgetItem(cells[column]));
            } else if (item->text() != cells[column]) {
                item->setText(cells[column]);
            } else {
                continue;
            }
            changed = true;
        }
    }
    if (changed) outputs_->resizeColumnsToContents();
}
