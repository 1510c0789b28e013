#pragma once
// "Base Station" (Receiver Setup): where the base stands (typed as latitude, longitude and
// height or as ECEF X, Y, Z, or surveyed in with its progress), its messages and rates, and its outputs (our
// caster, a push to a caster) with their live status. The session is the program's and runs with the window
// closed; the window shows it and forwards the user's actions. The choices are kept in the profile store, the
// NTRIP server's password only in the keyring.

#include <QDialog>
#include <string>

#include "basestation/BaseCasterControl.h"
#include "basestation/BaseStationObserver.h"
#include "basestation/BaseStationProfile.h"

class BaseStationSession;
class NtripServerSession;
class ProfileStore;
class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QSpinBox;
class QTableWidget;
class SecretStore;

class CConfigureBaseStationDlg : public QDialog, private BaseStationObserver {
    Q_OBJECT

  public:
    enum ControlId {
        kLatitude = 2701,
        kLongitude,
        kHeight,
        kAntennaHeight,
        kUsePosition,
        kClearPosition,
        kSurveyMinutes,
        kSurveySigma,
        kSurveyStart,
        kSurveyStop,
        kSurveyProgress,
        kSurveyText,
        kUseSurvey,
        kMsm,
        kStationInterval,
        kStationId,
        kApplyMessages,
        kCasterAllInterfaces,
        kCasterCertificate,
        kCasterKey,
        kCasterPort,
        kCasterMount,
        kCasterStart,
        kCasterStop,
        kServerUrl,
        kServerPassword,
        kServerVersion,
        kServerStart,
        kServerStop,
        kPositionText,
        kOutputs,
        kNote,
        kPositionForm,
        kSurveyMean,
    };

    // Everything given outlives the window. Created hidden.
    CConfigureBaseStationDlg(BaseStationSession& session, BaseCasterControl& caster,
                             NtripServerSession& server, SecretStore& secrets, ProfileStore& profile,
                             QWidget* parent);
    ~CConfigureBaseStationDlg() override;

    QWidget* Control(int id) const;

    void OnUsePosition();
    void OnStartSurvey();
    void OnUseSurvey();
    void OnApplyMessages();
    void OnStartCaster();
    void OnStartServer();

  private:
    void OnBaseStationChanged(const BaseStationState& state) override;
    void ShowChoices();
    // Relabels the three coordinates for the form picked and shows the values typed in it.
    void OnPositionForm();
    void ShowPosition(const GeodeticPosition& position);
    BasePositionForm PickedForm() const;
    // The position typed in the form shown; empty when it is none.
    std::optional<BasePosition> TypedPosition() const;
    void StartServer(const std::string& password);
    void Keep();
    void Note(const QString& text);
    // A "Browse..." button that puts the picked file's path into field.
    QPushButton* BrowseFor(QLineEdit* field, const QString& title);

    BaseStationSession& session_;
    BaseCasterControl& caster_;
    NtripServerSession& server_;
    SecretStore& secrets_;
    ProfileStore& profile_;
    BaseStationChoices choices_;
    QComboBox* positionForm_ = nullptr;
    BasePositionForm shownForm_ = BasePositionForm::kGeodetic;
    QLabel* coordinateLabels_[3] = {};
    QLineEdit* latitude_ = nullptr;
    QLineEdit* longitude_ = nullptr;
    QLineEdit* height_ = nullptr;
    QDoubleSpinBox* antennaHeight_ = nullptr;
    QLabel* positionText_ = nullptr;
    QSpinBox* surveyMinutes_ = nullptr;
    QDoubleSpinBox* surveySigma_ = nullptr;
    QCheckBox* kinds_[4] = {};
    QPushButton* surveyStart_ = nullptr;
    QPushButton* surveyStop_ = nullptr;
    QProgressBar* surveyProgress_ = nullptr;
    QLabel* surveyText_ = nullptr;
    QLabel* surveyMean_ = nullptr;
    QPushButton* useSurvey_ = nullptr;
    QComboBox* msm_ = nullptr;
    QSpinBox* stationInterval_ = nullptr;
    QLabel* ephemerides_ = nullptr;
    QSpinBox* stationId_ = nullptr;
    QCheckBox* casterAllInterfaces_ = nullptr;
    QSpinBox* casterPort_ = nullptr;
    QLineEdit* casterMount_ = nullptr;
    QLineEdit* casterCertificate_ = nullptr;
    QLineEdit* casterKey_ = nullptr;
    QLineEdit* serverUrl_ = nullptr;
    QLineEdit* serverPassword_ = nullptr;
    QComboBox* serverVersion_ = nullptr;
    QTableWidget* outputs_ = nullptr;
    QLabel* note_ = nullptr;
};
