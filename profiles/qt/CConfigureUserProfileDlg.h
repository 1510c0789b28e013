#pragma once
// "Save/ Load/ Delete User Profile" (template 166): saves the receiver's settings or a stored
// profile to a ".kpf" file, loads such a file back and stores it under a name, uses or deletes
// stored profiles, and shows the list and the profile in use. The tools band owns it; the program
// owns the session it shows, which carries on while the dialog is hidden.

#include "profiles/ProfileSession.h"
#include "dialogbase/CConfigureBaseDlg.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

class CConfigureUserProfileDlg : public CConfigureBaseDlg, private ProfileSessionObserver {
    Q_OBJECT

  public:
    static constexpr unsigned kTemplateId = 166;
    static constexpr int kMinimumWidth = 640;
    enum ControlId {
        kProfileList = 1135,
        kFileName = 1006,
        kShowList = 1030,
        kEditFile = 1176,
        kSaveOption = 1257,
        kSaveCurrent = 1263,
        kRemoveCrc = 1256,
        kSave = 1260,
        kLoadOption = 1258,
        kKeepSettings = 1172,
        kLoad = 1261,
        kUseOption = 1264,
        kUse = 1266,
        kDeleteOption = 1259,
        kDeleteAll = 1180,
        kDelete = 1262,
        kProfileInUse = 1008,
        kRefreshInUse = 1031,
    };

    // The session outlives the dialog. Created hidden.
    CConfigureUserProfileDlg(const ReceiverWindowServices& services, ProfileSession& session,
                             QWidget* parent);
    ~CConfigureUserProfileDlg() override;

    const ProfileSession& Session() const { return session_; }

    void OnSave();
    void OnLoad();
    void OnUse();
    void OnDelete();
    void OnEditProfileFile();

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    void OnProfileState(const ProfileSessionState& state, ProfileStateMask changes) override;
    void OnProfileMessage(const std::string& text) override;
    void ShowMessage(const std::string& text);
    void BuildControls();
    void UpdateOperationControls();
    void Browse();
    // While an operation runs: asks whether to keep waiting; No cancels it. True when busy.
    bool AskWhileBusy(const char* noText);
    std::string FileName() const;
    std::string ProfileName() const;

    ProfileSession& session_;
    QComboBox* profiles_ = nullptr;
    QLineEdit* fileName_ = nullptr;
    QRadioButton* saveOption_ = nullptr;
    QRadioButton* loadOption_ = nullptr;
    QRadioButton* useOption_ = nullptr;
    QRadioButton* deleteOption_ = nullptr;
    QCheckBox* saveCurrent_ = nullptr;
    QCheckBox* removeCrc_ = nullptr;
    QCheckBox* keepSettings_ = nullptr;
    QCheckBox* deleteAll_ = nullptr;
    QPushButton* save_ = nullptr;
    QPushButton* load_ = nullptr;
    QPushButton* use_ = nullptr;
    QPushButton* delete_ = nullptr;
    QLineEdit* inUse_ = nullptr;
};
