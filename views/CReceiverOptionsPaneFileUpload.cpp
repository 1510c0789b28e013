/*
 * Builds the upload form and keeps its enabled states in step with the checked choice and the
 * path. Only the unified file loader takes a path, so the edit, the browse button and Upload
 * follow that choice and whether the path is empty. Upload asks UploadDecision what the checked
 * choice allows, given the receiver and Bluetooth state. It then either hands the action and path
 * to the view set by SetView or shows the decision's warning.
 */
#include "views/CReceiverOptionsPaneFileUpload.h"

#include <QFileDialog>
#include <QGridLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

#include "platform/Prompter.h"
#include "views/ReceiverConnection.h"

CReceiverOptionsPaneFileUpload::CReceiverOptionsPaneFileUpload(const ReceiverLink& link, Prompter& prompter,
                                                               QWidget* parent)
    : QWidget(parent),
      link_(link),
      prompter_(prompter),
      path_(new QLineEdit(this)),
      browse_(new QToolButton(this)),
      upload_(new QPushButton(QStringLiteral("Upload"), this)),
      exceptionReport_(prompter) {
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(18, 18, 18, 18);
    auto* pathRow = new QHBoxLayout;
    pathRow->setSpacing(0);
    pathRow->addWidget(path_);
    browse_->setText(QStringLiteral("..."));
    pathRow->addWidget(browse_);
    grid->addLayout(pathRow, 0, 0, 1, 3);
    // Each AddChoice fills the next slot of choices_, so these five calls use up its five entries.
    // GGM02 and the geoid map go in column 0 and the other three in column 1.
    grid->addWidget(AddChoice(kLoadGGM02, UploadChoice::LoadGGM02, "Load GGM02"), 1, 0);
    grid->addWidget(AddChoice(kGeoidHeightMap, UploadChoice::GeoidHeightMap, "Geoid Height Map"), 2, 0);
    grid->addWidget(AddChoice(kReceiverFirmware, UploadChoice::ReceiverFirmware, "Receiver Firmware"), 1, 1);
    grid->addWidget(AddChoice(kUnifiedFileLoader, UploadChoice::UnifiedFileLoader, "Unified File Loader"), 2, 1);
    grid->addWidget(AddChoice(kWebpageLoader, UploadChoice::WebpageLoader, "Webpage Loader"), 3, 1);
    upload_->setDefault(true);
    upload_->setMinimumSize(93, 30);
    grid->addWidget(upload_, 1, 2, 2, 1, Qt::AlignRight | Qt::AlignTop);
    grid->setRowStretch(4, 1);
    grid->setColumnStretch(3, 1);
    connect(browse_, &QToolButton::clicked, this, &CReceiverOptionsPaneFileUpload::Browse);
    connect(path_, &QLineEdit::textChanged, this, &CReceiverOptionsPaneFileUpload::OnPathChange);
    connect(path_, &QLineEdit::returnPressed, this, &CReceiverOptionsPaneFileUpload::OnUpload);
    connect(upload_, &QPushButton::clicked, this, &CReceiverOptionsPaneFileUpload::OnUpload);
    // The form starts with nothing checked and Upload disabled. The path edit and the browse
    // button stay enabled until a choice is made.
    ResetChoices();
}

QRadioButton* CReceiverOptionsPaneFileUpload::AddChoice(int id, UploadChoice choice, const char* text) {
    auto* button = new QRadioButton(QString::fromLatin1(text), this);
    // The pane checks and clears every button itself.
    button->setAutoExclusive(false);
    connect(button, &QRadioButton::clicked, this, [this, choice] { OnChoice(choice); });
    choices_[choiceCount_++] = {id, choice, button};
    return button;
}

QWidget* CReceiverOptionsPaneFileUpload::Control(int id) const {
    if (id == kUploadButton) return upload_;
    if (id == kPathEdit) return path_;
    for (const Choice& entry : choices_)
        if (entry.id == id) return entry.button;
    return nullptr;
}

void CReceiverOptionsPaneFileUpload::ResetChoices() {
    for (const Choice& entry : choices_) entry.button->setChecked(false);
    upload_->setEnabled(false);
}

void CReceiverOptionsPaneFileUpload::OnChoice(UploadChoice choice) {
    // Checking by hand gives one-of-five behaviour: the clicked button is checked and the other
    // four are cleared. Clicking an already checked button therefore leaves it checked.
    for (const Choice& entry : choices_) entry.button->setChecked(entry.choice == choice);
    const bool takesPath = choice == UploadChoice::UnifiedFileLoader;
    // The other loaders choose their files in their own dialogs.
    path_->setEnabled(takesPath);
    browse_->setEnabled(takesPath);
    // For example, Unified File Loader with an empty path leaves Upload disabled, while any other
    // choice enables it at once.
    upload_->setEnabled(!takesPath || !path_->text().isEmpty());
}

void CReceiverOptionsPaneFileUpload::OnPathChange() {
    // Only the path-taking choice depends on the text; for the other choices Upload stays as
    // OnChoice set it.
    if (CheckedChoice() == UploadChoice::UnifiedFileLoader) upload_->setEnabled(!path_->text().isEmpty());
}

UploadChoice CReceiverOptionsPaneFileUpload::CheckedChoice() const {
    for (const Choice& entry : choices_)
        if (entry.button->isChecked()) return entry.choice;
    return UploadChoice::None;
}

void CReceiverOptionsPaneFileUpload::Browse() {
    // An empty path opens the dialog with *.S19 as its starting name.
    const QString start = path_->text().isEmpty() ? QStringLiteral("*.S19") : path_->text();
    const QString file = QFileDialog::getOpenFileName(this, QString(), start);
    if (!file.isEmpty()) path_->setText(file);
}

bool CReceiverOptionsPaneFileUpload::IsReceiverConnected() const { return ::IsReceiverConnected(link_); }

bool CReceiverOptionsPaneFileUpload::IsBluetoothConnected() const { return ::IsBluetoothConnected(link_); }

void CReceiverOptionsPaneFileUpload::OnUpload() {
    exceptionReport_.Guard(80, [&] {
        // Without a view there is nothing to open, so Upload does nothing.
        if (view_ == nullptr) return;
        const UploadDecision decision =
            UploadDecision::Decide(CheckedChoice(), IsReceiverConnected(), IsBluetoothConnected());
        // Any action other than Refuse is handed on with the current path text, even for choices
        // that ignore the path.
        if (decision.action != UploadDecision::Action::Refuse) {
            view_->OpenLoader(decision.action, path_->text(), this);
            return;
        }
        prompter_.Ask(decision.text, decision.caption, PromptButtons::Ok, PromptIcon::Warning);
    });
}
