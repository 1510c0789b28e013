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
#include <cstdlib>

#include "base/SurveyInText.h"
#include "basestation/BaseStationSession.h"
#include "caster/CasterSettings.h"
#include "ntrip/NtripServerSession.h"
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
                                                   NtripServerSession& server, SecretStore& secrets,
                                                   ProfileStore& profile, QWidget* parent)
    : QDialog(parent),
      session_(session),
      caster_(caster),
      server_(server),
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
    positionForm_ = NameControl(new QComboBox(this), kPositionForm);
    positionForm_->addItem(QStringLiteral("Latitude, longitude, height"), int(BasePositionForm::kGeodetic));
    positionForm_->addItem(QStringLiteral("ECEF X, Y, Z"), int(BasePositionForm::kEcef));
    for (QLabel*& label : coordinateLabels_) label = new QLabel(this);
    latitude_ = NameControl(new QLineEdit(this), kLatitude);
    longitude_ = NameControl(new QLineEdit(this), kLongitude);
    height_ = NameControl(new QLineEdit(this), kHeight);
    antennaHeight_ = NameControl(new QDoubleSpinBox(this), kAntennaHeight);
    antennaHeight_->setRange(0, 6.5535);
    antennaHeight_->setDecimals(4);
    antennaHeight_->setSuffix(QStringLiteral(" m"));
    positionText_ = NameControl(new QLabel(this), kPositionText);
    positionText_->setTextFormat(Qt::PlainText);
    auto* usePosition = button("Use this position", kUsePosition);
    auto* clearPosition = button("Clear", kClearPosition);
    auto* positionBox = new QGroupBox(QStringLiteral("Base position: the mark"), this);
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
    surveyMinutes_ = NameControl(new QSpinBox(this), kSurveyMinutes);
    surveyMinutes_->setRange(1, 1440);
    surveyMinutes_->setSuffix(QStringLiteral(" min"));
    surveySigma_ = NameControl(new QDoubleSpinBox(this), kSurveySigma);
    surveySigma_->setRange(0.01, 100);
    surveySigma_->setSuffix(QStringLiteral(" m"));
    auto* kindsRow = new QHBoxLayout;
    for (size_t i = 0; i < 4; ++i) {
        kinds_[i] = new QCheckBox(QString::fromLatin1(kKinds[i].second), this);
        kindsRow->addWidget(kinds_[i]);
    }
    surveyStart_ = button("Start survey", kSurveyStart);
    surveyStop_ = button("Stop", kSurveyStop);
    surveyProgress_ = NameControl(new QProgressBar(this), kSurveyProgress);
    surveyProgress_->setRange(0, 1000);
    // One line each, cut at the box's edge with the whole text as the tooltip.
    surveyText_ = NameControl(new ElidedLabel(QString(), this, Qt::ElideRight), kSurveyText);
    surveyMean_ = NameControl(new ElidedLabel(QString(), this, Qt::ElideRight), kSurveyMean);
    useSurvey_ = button("Use as base position", kUseSurvey);
    auto* surveyBox = new QGroupBox(QStringLiteral("Survey-in"), this);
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
    msm_ = NameControl(new QComboBox(this), kMsm);
    msm_->addItem(QStringLiteral("MSM4"), 4);
    msm_->addItem(QStringLiteral("MSM7"), 7);
    stationInterval_ = NameControl(new QSpinBox(this), kStationInterval);
    stationInterval_->setRange(1, 600);
    stationInterval_->setSuffix(QStringLiteral(" s"));
    stationId_ = NameControl(new QSpinBox(this), kStationId);
    stationId_->setRange(0, 4095);
    auto* applyMessages = button("Apply", kApplyMessages);
    auto* messagesBox = new QGroupBox(QStringLiteral("Messages"), this);
    auto* messagesForm = new QFormLayout(messagesBox);
    messagesForm->addRow(QStringLiteral("Observations:"), msm_);
    messagesForm->addRow(QStringLiteral("1006, 1033, 1230 every:"), stationInterval_);
    ephemerides_ = new QLabel(this);
    ephemerides_->setTextFormat(Qt::PlainText);
    messagesForm->addRow(QStringLiteral("Ephemerides:"), ephemerides_);
    messagesForm->addRow(QStringLiteral("Station id:"), stationId_);
    messagesForm->addRow(QString(), applyMessages);

    // Outputs
    casterAllInterfaces_ = NameControl(new QCheckBox(QStringLiteral("All interfaces (users needed)"), this),
                                       kCasterAllInterfaces);
    casterPort_ = NameControl(new QSpinBox(this), kCasterPort);
    casterPort_->setRange(1, 65535);
    casterMount_ = NameControl(new QLineEdit(this), kCasterMount);
    casterCertificate_ = NameControl(new QLineEdit(this), kCasterCertificate);
    casterCertificate_->setPlaceholderText(QStringLiteral("none: plain TCP"));
    casterKey_ = NameControl(new QLineEdit(this), kCasterKey);
    casterKey_->setPlaceholderText(QStringLiteral("PEM, no pass phrase"));
    auto* casterStart = button("Start caster", kCasterStart);
    auto* casterStop = button("Stop", kCasterStop);
    serverUrl_ = NameControl(new QLineEdit(this), kServerUrl);
    serverUrl_->setPlaceholderText(QStringLiteral("ntrip://USER@HOST:PORT/MOUNT"));
    serverPassword_ = NameControl(new QLineEdit(this), kServerPassword);
    serverPassword_->setEchoMode(QLineEdit::Password);
    serverPassword_->setPlaceholderText(QStringLiteral("from the keyring"));
    serverVersion_ = NameControl(new QComboBox(this), kServerVersion);
    serverVersion_->addItem(QStringLiteral("NTRIP 2"), 2);
    serverVersion_->addItem(QStringLiteral("NTRIP 1"), 1);
    auto* serverStart = button("Start push", kServerStart);
    auto* serverStop = button("Stop", kServerStop);
    outputs_ = NameControl(new QTableWidget(0, 6, this), kOutputs);
    outputs_->setHorizontalHeaderLabels({QStringLiteral("Output"), QStringLiteral("Where"),
                                         QStringLiteral("Bytes"), QStringLiteral("Rate"),
                                         QStringLiteral("Clients"), QStringLiteral("Last error")});
    outputs_->verticalHeader()->hide();
    outputs_->horizontalHeader()->setStretchLastSection(true);
    outputs_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    outputs_->setMinimumHeight(fontMetrics().height() * 7);
    note_ = NameControl(new ElidedLabel(QString(), this, Qt::ElideRight), kNote);
    auto* outputsBox = new QGroupBox(QStringLiteral("Outputs"), this);
    auto* outputsGrid = new QGridLayout(outputsBox);
    outputsGrid->addWidget(new QLabel(QStringLiteral("Our caster, port:"), this), 0, 0);
    outputsGrid->addWidget(casterPort_, 0, 1);
    outputsGrid->addWidget(new QLabel(QStringLiteral("Mountpoint:"), this), 0, 2);
    outputsGrid->addWidget(casterMount_, 0, 3);
    outputsGrid->addWidget(casterStart, 0, 4);
    outputsGrid->addWidget(casterStop, 0, 5);
    outputsGrid->addWidget(casterAllInterfaces_, 1, 1, 1, 3);
    outputsGrid->addWidget(new QLabel(QStringLiteral("TLS certificate:"), this), 2, 0);
    outputsGrid->addWidget(casterCertificate_, 2, 1, 1, 3);
    outputsGrid->addWidget(BrowseFor(casterCertificate_, QStringLiteral("The caster's certificate")), 2, 4);
    outputsGrid->addWidget(new QLabel(QStringLiteral("Private key:"), this), 3, 0);
    outputsGrid->addWidget(casterKey_, 3, 1, 1, 3);
    outputsGrid->addWidget(BrowseFor(casterKey_, QStringLiteral("The certificate's private key")), 3, 4);
    outputsGrid->addWidget(new QLabel(QStringLiteral("Push to caster:"), this), 4, 0);
    outputsGrid->addWidget(serverUrl_, 4, 1, 1, 3);
    outputsGrid->addWidget(serverStart, 4, 4);
    outputsGrid->addWidget(serverStop, 4, 5);
    outputsGrid->addWidget(new QLabel(QStringLiteral("Password:"), this), 5, 0);
    outputsGrid->addWidget(serverPassword_, 5, 1);
    outputsGrid->addWidget(serverVersion_, 5, 2);
    outputsGrid->addWidget(
        new QLabel(QStringLiteral("The TCP share sends these frames when started with \"RTCM 3 only\";\n"
                                  "an .rtcm3 file goes beside the log while logging runs."),
                   this),
        6, 0, 1, 6);
    outputsGrid->addWidget(outputs_, 7, 0, 1, 6);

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
    connect(serverStart, &QPushButton::clicked, this, [this] { OnStartServer(); });
    connect(serverStop, &QPushButton::clicked, this, [this] { server_.Stop(); });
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
    serverUrl_->setText(Text(choices_.serverUrl));
    serverVersion_->setCurrentIndex(choices_.serverVersion == 1 ? 1 : 0);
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
    Keep();
}

void CConfigureBaseStationDlg::OnStartServer() {
    std::string error;
    const std::optional<NtripUrl> url = NtripUrl::Parse(serverUrl_->text().trimmed().toStdString(), error);
    if (!url) {
        Note(Text("The caster's address: " + error));
        return;
    }
    const std::string typed = serverPassword_->text().toStdString();
    serverPassword_->clear();
    if (!typed.empty() || !url->caster.password.empty()) {
        StartServer(typed.empty() ? url->caster.password : typed);
        if (!typed.empty())
            secrets_.Write(NtripServerSettings::PasswordKey(url->caster, url->mountpoint), typed,
                           [this](const std::string& failure) {
                               if (!failure.empty()) Note(Text("The password was not kept: " + failure));
                           });
        return;
    }
    const QPointer<CConfigureBaseStationDlg> self(this);
    secrets_.Read(NtripServerSettings::PasswordKey(url->caster, url->mountpoint),
                  [self](const std::optional<std::string>& secret, const std::string&) {
                      if (!self) return;
                      if (secret) {
                          self->StartServer(*secret);
                      } else {
                          const char* variable = std::getenv(NtripServerSettings::kPasswordVariable);
                          self->StartServer(variable != nullptr ? variable : "");
                      }
                  });
}

void CConfigureBaseStationDlg::StartServer(const std::string& password) {
    std::string error;
    const std::optional<NtripUrl> url = NtripUrl::Parse(serverUrl_->text().trimmed().toStdString(), error);
    if (!url) return;
    NtripServerSettings settings;
    settings.caster = url->caster;
    settings.caster.password = password;
    settings.mountpoint = url->mountpoint;
    settings.version = serverVersion_->currentData().toInt();
    if (!server_.Start(settings)) {
        Note(Text("The NTRIP server could not start: " + server_.Status().lastError));
        return;
    }
    std::string ignored;
    choices_.serverUrl = NtripUrl::WithoutPassword(serverUrl_->text().trimmed().toStdString(), ignored);
    choices_.serverVersion = settings.version;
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
    outputs_->setRowCount(int(state.outputs.size()));
    for (int row = 0; row < int(state.outputs.size()); ++row) {
        const BaseOutputStatus& output = state.outputs[size_t(row)];
        const QString cells[6] = {Text(output.name) + (output.active ? QString() : QStringLiteral(" (off)")),
                                  Text(output.detail),
                                  Text(NtripStatusTexts::ByteCountText(output.bytes)),
                                  Text(NtripStatusTexts::RateText(output.bytesPerSecond)),
                                  QString::number(output.clients),
                                  Text(output.lastError)};
        for (int column = 0; column < 6; ++column)
            outputs_->setItem(row, column, new QTableWidgetItem(cells[column]));
    }
    outputs_->resizeColumnsToContents();
}
