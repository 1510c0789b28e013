#pragma once
// "NTRIP Client" (Receiver Setup): the caster, the mountpoint (typed, or picked from the caster's
// list with the nearest first), the GGA and the position it reports, Start and Stop, and the
// client's live status. The session is the program's and runs with the dialog closed; the dialog
// shows it and forwards the user's actions. The settings are kept in the profile store, the
// password only in the keyring.

#include <QPointer>
#include <QString>
#include <optional>
#include <string>
#include <utility>

#include "ntrip/NtripClientForm.h"
#include "ntrip/NtripMountpointTable.h"
#include "dialogbase/CConfigureBaseDlg.h"
#include "ntrip/NtripClientObserver.h"

class Clock;
class NtripClientSession;
class NtripPositionSource;
class NtripSourcetableFetch;
class NtripStatusPane;
class ProfileStore;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableWidget;
class SecretStore;
struct NtripSourcetableResult;

class CConfigureNtripClientDlg : public CConfigureBaseDlg, private NtripClientObserver {
    Q_OBJECT

  public:
    static constexpr unsigned kTemplateId = 260;
    enum ControlId {
        kHost = 2601,
        kPort = 2602,
        kTls = 2603,
        kUser = 2604,
        kPassword = 2605,
        kRememberPassword = 2606,
        kVersion = 2607,
        kKeyringNote = 2608,
        kGetList = 2610,
        kListNote = 2611,
        kMountpointList = 2612,
        kMountpoint = 2613,
        kSendGga = 2614,
        kGgaInterval = 2615,
        kUseReceiverPosition = 2616,
        kUseTypedPosition = 2617,
        kLatitude = 2618,
        kLongitude = 2619,
        kHeight = 2620,
        kStart = 2630,
        kStop = 2631,
        kStartNote = 2632,
    };

    // The session, the fetch, the keyring, the rover's position, the profile store and the
    // session's clock are the program's and outlive the dialog. Created hidden, filled from the
    // profile store (and the keyring, when the password is remembered).
    CConfigureNtripClientDlg(const ReceiverWindowServices& services, NtripClientSession& session,
                             NtripSourcetableFetch& fetch, SecretStore& secrets,
                             const NtripPositionSource& rover, ProfileStore& profile, const Clock& clock,
                             QWidget* parent);
    ~CConfigureNtripClientDlg() override;

    // "Start": checks the fields, keeps the settings and starts the session; a field at fault or
    // a start the session refuses is said under the buttons.
    void OnStart();
    void OnStop();
    // "Get list": reads the caster's sourcetable.
    void OnGetList();
    // Ticks every second while the dialog is shown: the age of the last data.
    void OnTimer(unsigned id) override;

    NtripStatusPane& StatusPane() const { return *statusPane_; }

  private:
    void BuildCasterGroup(class QVBoxLayout& layout);
    void BuildMountpointGroup(class QVBoxLayout& layout);
    void ShowForm(const NtripClientForm& form);
    NtripClientForm ReadForm() const;
    void FocusField(NtripClientForm::Field field);
    void ShowNote(QLabel* note, const QString& text);
    void ReadRememberedPassword();
    void KeepPassword(const NtripClientProfile& profile, const std::string& password);
    void ShowKeyringFailure(const std::string& error, const char* consequence);
    void OnSourcetable(const NtripSourcetableResult& result);
    void OnMountpointPicked();
    void ClearList();
    // The host and port as shown, which a list read belongs to.
    std::pair<QString, QString> ShownCaster() const;
    void OnCasterChanged();
    void OnPortEdited();
    // An ntrip:// address in the host field fills the fields: pasted, at once; typed, when the
    // field is left.
    void OnHostTyped(const QString& text);
    void OnHostEdited();
    // The status pane is filled only while the dialog is shown, and at once when it shows.
    void OnNtripStatus(const NtripClientStatus& status) override;
    void ShowStatus(NtripClientStatus status);
    // While a client runs, the fields show what it runs with.
    void ShowRunningSettings();
    void ShowButtons(const NtripClientStatus& status);
    void showEvent(QShowEvent* event) override;

    NtripClientSession& session_;
    NtripSourcetableFetch& fetch_;
    SecretStore& secrets_;
    const NtripPositionSource& rover_;
    ProfileStore& profile_;
    // Where the keyring holds the password last remembered, so unticking, or another caster or
    // user, removes it.
    std::optional<std::string> rememberedKey_;
    std::optional<NtripMountpointTable> mountpoints_;
    // The picked mountpoint's stream format; cleared when the mountpoint is typed.
    std::string pickedFormat_;
    // The host and port of the list shown or being read.
    std::optional<std::pair<QString, QString>> listFor_;
    // The host field's text before the user's last edit.
    QString hostBefore_;
    // Set while this dialog starts the session, whose settings it already shows.
    bool startingHere_ = false;

    QLineEdit* host_ = nullptr;
    QLineEdit* port_ = nullptr;
    QCheckBox* tls_ = nullptr;
    QLineEdit* user_ = nullptr;
    QLineEdit* password_ = nullptr;
    QCheckBox* rememberPassword_ = nullptr;
    QComboBox* version_ = nullptr;
    QLabel* keyringNote_ = nullptr;
    QPushButton* getList_ = nullptr;
    QLabel* listNote_ = nullptr;
    QTableWidget* list_ = nullptr;
    QLineEdit* mountpoint_ = nullptr;
    QCheckBox* sendGga_ = nullptr;
    QLineEdit* ggaInterval_ = nullptr;
    QRadioButton* useReceiverPosition_ = nullptr;
    QRadioButton* useTypedPosition_ = nullptr;
    QLineEdit* latitude_ = nullptr;
    QLineEdit* longitude_ = nullptr;
    QLineEdit* height_ = nullptr;
    QPushButton* start_ = nullptr;
    QPushButton* stop_ = nullptr;
    QLabel* startNote_ = nullptr;
    NtripStatusPane* statusPane_ = nullptr;
};
