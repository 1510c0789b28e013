/*
 * Lays out the profile dialog's controls and turns each click into one ProfileSession call. The
 * session reports back through OnProfileState and OnProfileMessage, which refresh the list, the
 * in-use field and the load name, or show a box. Before any of the four actions it asks whether a
 * running operation should keep going, and each show that is not spontaneous restarts the receiver
 * handshake. The session outlives the dialog, so the dialog registers as an observer only after
 * its widgets exist and unregisters in its destructor.
 */
#include "profiles/qt/CConfigureUserProfileDlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QVBoxLayout>
#include <cstdio>

#include "profiles/ProfileFileEditFailure.h"
#include "platform/Prompter.h"
#include "platform/qt/DialogControl.h"

namespace {

constexpr const char* kFilter = "Korvex Profile Type (*.kpf);;All Files (*)";

QPushButton* MakeButton(const char* text, int id, QWidget* parent) {
    // Turning autoDefault off keeps these buttons from becoming the dialog's default button, which
    // Enter would press.
    auto* button = NameControl(new QPushButton(QString::fromLatin1(text), parent), id);
    button->setAutoDefault(false);
    return button;
}

}  // namespace

CConfigureUserProfileDlg::CConfigureUserProfileDlg(const ReceiverWindowServices& services,
                                                   ProfileSession& session, QWidget* parent)
    : CConfigureBaseDlg(kTemplateId, services, parent), session_(session) {
    setWindowTitle(QStringLiteral("Save/ Load/ Delete User Profile"));
    BuildControls();
    UpdateOperationControls();
    // Fills the list and the in-use field from the current state before observing. The load name
    // is not copied, so the edit text starts as the first listed profile.
    OnProfileState(session_.State(), ProfileStateChange::kProfiles | ProfileStateChange::kProfileInUse);
    // Added last, so no callback reaches the dialog before its widgets exist.
    session_.AddObserver(this);
}

// The session holds this pointer until it is removed.
CConfigureUserProfileDlg::~CConfigureUserProfileDlg() { session_.RemoveObserver(this); }

void CConfigureUserProfileDlg::BuildControls() {
    profiles_ = NameControl(new QComboBox(this), kProfileList);
    // Editable, so a name not yet listed can be typed for Use or Delete.
    profiles_->setEditable(true);
    // Typed names are inserted alphabetically, matching the session's sorted list.
    profiles_->setInsertPolicy(QComboBox::InsertAlphabetically);
    fileName_ = NameControl(new QLineEdit(this), kFileName);
    auto* browse = new QPushButton(QStringLiteral("..."), this);
    browse->setAutoDefault(false);
    connect(browse, &QPushButton::clicked, this, [this] { Browse(); });
    auto* showList = MakeButton("Show Profile List", kShowList, this);
    auto* editFile = MakeButton("Edit Profile File", kEditFile, this);
    // Show and Refresh call the session directly, replacing any running operation without the busy
    // question the four actions ask.
    connect(showList, &QPushButton::clicked, this, [this] { session_.RequestProfileList(); });
    connect(editFile, &QPushButton::clicked, this, [this] { OnEditProfileFile(); });

    auto* top = new QGridLayout;
    top->addWidget(new QLabel(QStringLiteral("List of Profile(s) : "), this), 0, 0);
    top->addWidget(profiles_, 0, 1, 1, 2);
    top->addWidget(showList, 0, 3);
    top->addWidget(new QLabel(QStringLiteral("Profile File Name : "), this), 1, 0);
    top->addWidget(fileName_, 1, 1);
    top->addWidget(browse, 1, 2);
    top->addWidget(editFile, 1, 3);

    auto* operations = new QGroupBox(this);
    auto* grid = new QGridLayout(operations);
    saveOption_ = NameControl(
        new QRadioButton(
            QStringLiteral("Retrieve profile data from the receiver and save it to the local file"),
            operations),
        kSaveOption);
    saveCurrent_ =
        NameControl(new QCheckBox(QStringLiteral("Check to save the current receiver settings"), operations),
                    kSaveCurrent);
    removeCrc_ = NameControl(
        new QCheckBox(QStringLiteral("Check to remove the CRC from each profile entry"), operations),
        kRemoveCrc);
    save_ = MakeButton("&Save", kSave, operations);
    loadOption_ = NameControl(
        new QRadioButton(QStringLiteral("Load the profile listed in Profile File Name"), operations),
        kLoadOption);
    keepSettings_ = NameControl(
        new QCheckBox(QStringLiteral("Un-check to load defaults before loading profile"), operations),
        kKeepSettings);
    // Checked means the file loads over the current settings; unchecked sends USEPROFILE NONE
    // first.
    keepSettings_->setChecked(true);
    load_ = MakeButton("&Load", kLoad, operations);
    useOption_ = NameControl(
        new QRadioButton(QStringLiteral("Use the profile selected in the list of Profile(s)"), operations),
        kUseOption);
    use_ = MakeButton("&Use", kUse, operations);
    deleteOption_ =
        NameControl(new QRadioButton(QStringLiteral("Delete the profile selected in the list of Profiles(s)"),
                                     operations),
                    kDeleteOption);
    deleteAll_ =
        NameControl(new QCheckBox(QStringLiteral("Check to Delete all of the Receiver Profiles"), operations),
                    kDeleteAll);
    delete_ = MakeButton("&Delete", kDelete, operations);

    grid->addWidget(saveOption_, 0, 0, 1, 2);
    grid->addWidget(saveCurrent_, 1, 1);
    grid->addWidget(removeCrc_, 2, 1);
    grid->addWidget(save_, 1, 2);
    grid->addWidget(loadOption_, 3, 0, 1, 2);
    grid->addWidget(keepSettings_, 4, 1);
    grid->addWidget(load_, 4, 2);
    grid->addWidget(useOption_, 5, 0, 1, 2);
    grid->addWidget(use_, 5, 2);
    grid->addWidget(deleteOption_, 6, 0, 1, 2);
    grid->addWidget(deleteAll_, 7, 1);
    grid->addWidget(delete_, 7, 2);
    grid->setColumnMinimumWidth(0, 20);
    for (QRadioButton* option : {saveOption_, loadOption_, useOption_, deleteOption_})
        connect(option, &QRadioButton::toggled, this, [this] { UpdateOperationControls(); });
    connect(save_, &QPushButton::clicked, this, [this] { OnSave(); });
    connect(load_, &QPushButton::clicked, this, [this] { OnLoad(); });
    connect(use_, &QPushButton::clicked, this, [this] { OnUse(); });
    connect(delete_, &QPushButton::clicked, this, [this] { OnDelete(); });

    inUse_ = NameControl(new QLineEdit(this), kProfileInUse);
    // Read-only: set only from the session's [USEPROFILE] replies.
    inUse_->setReadOnly(true);
    auto* refresh = MakeButton("Refresh Profile in Use", kRefreshInUse, this);
    connect(refresh, &QPushButton::clicked, this, [this] { session_.RequestProfileInUse(); });
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(new QLabel(QStringLiteral("PROFILE in use: "), this));
    bottom->addWidget(inUse_, 1);
    bottom->addWidget(refresh);
    bottom->addWidget(MakeCloseButton(QStringLiteral("Close")));

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(operations);
    layout->addLayout(bottom);
    // Wide enough for the longest option.
    setMinimumWidth(kMinimumWidth);
}

// No option starts checked, so every action button begins disabled until one is picked.
void CConfigureUserProfileDlg::UpdateOperationControls() {
    const bool saving = saveOption_->isChecked();
    save_->setEnabled(saving);
    removeCrc_->setEnabled(saving);
    saveCurrent_->setEnabled(saving);
    load_->setEnabled(loadOption_->isChecked());
    keepSettings_->setEnabled(loadOption_->isChecked());
    use_->setEnabled(useOption_->isChecked());
    delete_->setEnabled(deleteOption_->isChecked());
    deleteAll_->setEnabled(deleteOption_->isChecked());
}

void CConfigureUserProfileDlg::Browse() {
    const QString filter = QString::fromLatin1(kFilter);
    // A save dialog when saving, so a new file can be named; an open dialog for loading and
    // editing.
    const QString path = saveOption_->isChecked()
                             ? QFileDialog::getSaveFileName(this, windowTitle(), fileName_->text(), filter)
                             : QFileDialog::getOpenFileName(this, windowTitle(), fileName_->text(), filter);
    // Cancelling the file dialog leaves the field unchanged.
    if (!path.isEmpty()) fileName_->setText(path);
}

void CConfigureUserProfileDlg::showEvent(QShowEvent* event) {
    CConfigureBaseDlg::showEvent(event);
    // Spontaneous shows, such as a restore by the window system, do not restart the handshake.
    if (!event->spontaneous()) session_.StartHandshake();
}

// Returns true whenever an operation runs, even after No has cancelled it, so the click is used up
// and the user presses again to start.
bool CConfigureUserProfileDlg::AskWhileBusy(const char* noText) {
    if (!session_.IsBusy()) return false;
    char text[256];
    // snprintf cuts anything past 255 characters, which these fixed texts do not reach.
    std::snprintf(text, sizeof text,
                  "Waiting for %s operation to complete...\r\nPress YES to keep waiting, %s",
                  GetOperationName(session_.Operation()), noText);
    // Yes leaves the operation running; No ends it silently through CancelOperation.
    if (Prompts().Ask(text, windowTitle().toStdString(), PromptButtons::YesNo, PromptIcon::Question) ==
        PromptAnswer::No)
        session_.CancelOperation();
    return true;
}

std::string CConfigureUserProfileDlg::FileName() const { return fileName_->text().toStdString(); }

// currentText gives whatever is typed in the editable list, not only a listed name.
std::string CConfigureUserProfileDlg::ProfileName() const { return profiles_->currentText().toStdString(); }

void CConfigureUserProfileDlg::OnSave() {
    if (AskWhileBusy("NO to cancel it...")) return;
    // When saving the current settings, the profile name is passed but not checked by the session.
    session_.Save(FileName(), ProfileName(), saveCurrent_->isChecked(), removeCrc_->isChecked());
}

void CConfigureUserProfileDlg::OnLoad() {
    if (AskWhileBusy("NO to start over...")) return;
    // The box is worded for keeping settings, so defaultsFirst is its inverse.
    session_.Load(FileName(), !keepSettings_->isChecked());
}

void CConfigureUserProfileDlg::OnUse() {
    if (AskWhileBusy("NO to start over...")) return;
    session_.Use(ProfileName());
}

void CConfigureUserProfileDlg::OnDelete() {
    if (AskWhileBusy("NO to start over...")) return;
    session_.Delete(ProfileName(), deleteAll_->isChecked());
}

void CConfigureUserProfileDlg::OnEditProfileFile() {
    const std::string file = FileName();
    if (file.empty()) {
        ShowMessage("The Profile File Name is empty. Please choose a file and try again");
        return;
    }
    ProfileFileEditFailure failure = CheckProfileFileOpens(file);
    // A file that opens but that the system cannot show is reported as kUnexpected.
    if (failure == ProfileFileEditFailure::kNone && !Prompts().OpenDocument(file))
        failure = ProfileFileEditFailure::kUnexpected;
    if (failure != ProfileFileEditFailure::kNone) ShowMessage(ProfileFileEditFailureText(failure, file));
}

void CConfigureUserProfileDlg::OnProfileState(const ProfileSessionState& state, ProfileStateMask changes) {
    if ((changes & ProfileStateChange::kProfiles) != 0) {
        // The list is rebuilt from scratch, dropping any typed entries, and the first name is
        // selected.
        profiles_->clear();
        for (const std::string& name : state.profiles)
            profiles_->addItem(QString::fromLatin1(name.data(), qsizetype(name.size())));
        if (profiles_->count() > 0) profiles_->setCurrentIndex(0);
    }
    if ((changes & ProfileStateChange::kProfileInUse) != 0)
        inUse_->setText(QString::fromLatin1(state.profileInUse.data(), qsizetype(state.profileInUse.size())));
    // Applied last, so a load name overrides the selection made when the list was rebuilt.
    if ((changes & ProfileStateChange::kLoadName) != 0)
        profiles_->setEditText(QString::fromLatin1(state.loadName.data(), qsizetype(state.loadName.size())));
}

// Session messages go to the same box as the dialog's own.
void CConfigureUserProfileDlg::OnProfileMessage(const std::string& text) { ShowMessage(text); }

void CConfigureUserProfileDlg::ShowMessage(const std::string& text) {
    Prompts().Ask(text, windowTitle().toStdString(), PromptButtons::Ok, PromptIcon::Information);
}
