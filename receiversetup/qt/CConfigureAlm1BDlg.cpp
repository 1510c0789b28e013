/*
 * Shows the ALM1B dialog over a shared AlmanacSession. The user picks a file and one of two
 * options, and that option's button hands the path to the session's Save or Inject. The session
 * answers through OnAlmanacMessage, which shows each message and can close the dialog when the
 * session reports completion. The dialog observes the session from the end of its constructor
 * until its destructor.
 */
#include "receiversetup/qt/CConfigureAlm1BDlg.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "platform/Prompter.h"
#include "platform/qt/DialogControl.h"

namespace {
// The file dialog starts with the first filter in this list.
constexpr const char* kFilter = "ALM1B Files (*.alm);;Data Files (*.dat);;Text Files (*.txt);;All Files (*)";
}  // namespace

CConfigureAlm1BDlg::CConfigureAlm1BDlg(const ReceiverWindowServices& services, AlmanacSession& session,
                                       QWidget* parent)
    : CConfigureBaseDlg(kTemplateId, services, parent), session_(session) {
    setWindowTitle(QStringLiteral("ALM1B"));

    fileName_ = NameControl(new QLineEdit(this), kFileName);
    auto* browse = new QPushButton(QStringLiteral("..."), this);
    browse->setAutoDefault(false);
    connect(browse, &QPushButton::clicked, this, [this] { Browse(); });
    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(new QLabel(QStringLiteral("Filename:"), this));
    fileRow->addWidget(fileName_, 1);
    fileRow->addWidget(browse);

    auto* options = new QGroupBox(QStringLiteral("Options"), this);
    auto* optionGrid = new QGridLayout(options);
    saveOption_ =
        NameControl(new QRadioButton(QStringLiteral("Save ALM1B data in file"), options), kSaveOption);
    injectOption_ =
        NameControl(new QRadioButton(QStringLiteral("Inject ALM1B data from file"), options), kInjectOption);
    save_ = NameControl(new QPushButton(QStringLiteral("&Save"), options), kSave);
    inject_ = NameControl(new QPushButton(QStringLiteral("&Inject"), options), kInject);
    save_->setAutoDefault(false);
    // Inject is the default button. The other buttons have auto-default turned off, so focusing
    // them does not take over the Enter key.
    inject_->setDefault(true);
    optionGrid->addWidget(saveOption_, 0, 0);
    optionGrid->addWidget(save_, 0, 1);
    optionGrid->addWidget(injectOption_, 1, 0);
    optionGrid->addWidget(inject_, 1, 1);
    connect(saveOption_, &QRadioButton::toggled, this, [this] { UpdateAlmButtons(); });
    connect(injectOption_, &QRadioButton::toggled, this, [this] { UpdateAlmButtons(); });
    connect(save_, &QPushButton::clicked, this, [this] { OnSaveAlmanac(); });
    connect(inject_, &QPushButton::clicked, this, [this] { OnInjectAlmanac(); });

    closeWhenCompleted_ =
        NameControl(new QCheckBox(QStringLiteral("Close window when completed"), this), kCloseWhenCompleted);
    closeWhenCompleted_->setChecked(true);
    auto* cancel = NameControl(new QPushButton(QStringLiteral("Cancel"), this), kCancel);
    cancel->setAutoDefault(false);
    connect(cancel, &QPushButton::clicked, this, [this] { OnCloseButton(); });
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(closeWhenCompleted_);
    bottom->addStretch();
    bottom->addWidget(cancel);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fileRow);
    layout->addWidget(options);
    layout->addLayout(bottom);

    // Checking the save option fires toggled, and UpdateAlmButtons is also run directly, so only
    // Save starts enabled.
    saveOption_->setChecked(true);
    UpdateAlmButtons();
    // The dialog registers last, so no session message reaches a half-built dialog.
    session_.AddObserver(this);
}

CConfigureAlm1BDlg::~CConfigureAlm1BDlg() { session_.RemoveObserver(this); }

// Each button is enabled only while its option is checked. The two radio buttons share one group
// box and are exclusive there, so only one button is on at a time.
void CConfigureAlm1BDlg::UpdateAlmButtons() {
    save_->setEnabled(saveOption_->isChecked());
    inject_->setEnabled(injectOption_->isChecked());
}

// A save dialog is used for both options so that a new name can be typed. Its own overwrite
// question is turned off because OnSaveAlmanac asks one, and only when saving. Cancelling leaves
// the field unchanged.
void CConfigureAlm1BDlg::Browse() {
    const QString path =
        QFileDialog::getSaveFileName(this, windowTitle(), fileName_->text(), QString::fromLatin1(kFilter),
                                     nullptr, QFileDialog::DontConfirmOverwrite);
    if (!path.isEmpty()) fileName_->setText(path);
}

void CConfigureAlm1BDlg::OnSaveAlmanac() {
    const QString path = fileName_->text();
    // An empty path goes to the session without a question. An existing file is replaced only
    // after the user answers Yes.
    if (!path.isEmpty() && QFileInfo::exists(path)) {
        if (Prompts().Ask("File already exists. Do you want to overwrite it?", windowTitle().toStdString(),
                          PromptButtons::YesNo, PromptIcon::Question) != PromptAnswer::Yes)
            return;
    }
    session_.Save(path.toStdString());
}

void CConfigureAlm1BDlg::OnInjectAlmanac() { session_.Inject(fileName_->text().toStdString()); }

void CConfigureAlm1BDlg::OnAlmanacMessage(const std::string& text, bool completed) {
    // The message box comes first; only after it does a completed run close the dialog, and only
    // if the box is ticked.
    Prompts().Ask(text, windowTitle().toStdString(), PromptButtons::Ok, PromptIcon::Information);
    if (completed && closeWhenCompleted_->isChecked()) OnCloseButton();
}
