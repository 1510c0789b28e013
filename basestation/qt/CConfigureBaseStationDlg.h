#pragma once
// "Base Station" (Receiver Setup): where the base stands (typed as latitude, longitude and
// height or as ECEF X, Y, Z, or surveyed in with its progress), its messages and rates, and its outputs (our
// caster with its users file, pushes to up to four casters, each with its own messages and rates if asked) with their live
// status. The session is the program's and runs with the window closed; the window shows it and forwards the
// user's actions. The choices are kept in the profile store, the pushes' passwords only in the keyring; a
// password pasted into an address moves to its masked field.

#include <QDialog>
#include <array>
#include <string>

#include "basestation/BaseCasterControl.h"
#include "basestation/BasePushControl.h"
#include "basestation/BaseStationObserver.h"
#include "basestation/BaseStationProfile.h"

class BaseStationSession;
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
        kPositionText = 2730,
        kOutputs,
        kNote,
        kPositionForm,
        kCasterUsersFile,
        kCasterUsers,
        kCasterUserName,
        kCasterUserPassword,
        kCasterAddUser,
        kCasterRemoveUser,
        kSurveyMean,
        kPushAdd,
        kPushRemove,
        // Each push's controls: PushControl(row, part).
        kPushControls = 2800,
    };
    enum PushPart {
        kPushUrl,
        kPushPassword,
        kPushVersion,
        kPushMsm,
        kPushStation,
        kPushStart,
        kPushStop,
        kPushParts
    };
    static constexpr int PushControl(int row, PushPart part) {
        return kPushControls + row * kPushParts + part;
    }

    // Everything given outlives the window. Created hidden.
    CConfigureBaseStationDlg(BaseStationSession& session, BaseCasterControl& caster, BasePushControl& pushes,
                             SecretStore& secrets, ProfileStore& profile, QWidget* parent);
    ~CConfigureBaseStationDlg() override;

    QWidget* Control(int id) const;

    void OnUsePosition();
    void OnStartSurvey();
    void OnUseSurvey();
    void OnApplyMessages();
    void OnStartCaster();
    // The users file's: a user with the password typed (a fresh salted hash, never the password),
    // and the user picked taken out.
    void OnAddCasterUser();
    void OnRemoveCasterUser();
    void OnStartPush(int row);
    void OnAddPush();
    void OnRemovePush();

  private:
    void OnBaseStationChanged(const BaseStationState& state) override;
    void ShowChoices();
    // Relabels the three coordinates for the form picked and shows the values typed in it.
    void OnPositionForm();
    void ShowPosition(const GeodeticPosition& position);
    BasePositionForm PickedForm() const;
    // The position typed in the form shown; empty when it is none.
    std::optional<BasePosition> TypedPosition() const;
    void StartPush(int row, const std::string& password);
    // The push's address as typed, a pasted password moved to its masked field.
    void TakePastedPassword(int row);
    void ShowPushRows();
    void Keep();
    void Note(const QString& text);
    // A "Browse..." button that puts the picked file's path into field.
    QPushButton* BrowseFor(QLineEdit* field, const QString& title);
    // The users of the file named, in the list; a file that cannot be read says why in the note.
    void ShowCasterUsers();
    std::string CasterUsersFile() const;

    BaseStationSession& session_;
    BaseCasterControl& caster_;
    BasePushControl& pushes_;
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
    QLineEdit* casterUsersFile_ = nullptr;
    QComboBox* casterUsers_ = nullptr;
    QLineEdit* casterUserName_ = nullptr;
    QLineEdit* casterUserPassword_ = nullptr;
    struct PushRow {
        QLineEdit* url = nullptr;
        QLineEdit* password = nullptr;
        QComboBox* version = nullptr;
        QComboBox* msm = nullptr;
        QSpinBox* station = nullptr;
        QPushButton* start = nullptr;
        QPushButton* stop = nullptr;
    };
    std::array<PushRow, BasePushTarget::kMaxTargets> pushRows_;
    int shownPushes_ = 1;
    QPushButton* addPush_ = nullptr;
    QPushButton* removePush_ = nullptr;
    QTableWidget* outputs_ = nullptr;
    QLabel* note_ = nullptr;
};
