/*
 * Builds a grid form of two line edits and three buttons. Each button, Enter and Esc call into
 * UserSatelliteForm, which returns an Outcome. Carry turns the Outcome either into a refusal
 * prompt or into a command passed to send_, and it may clear the edits. Receiver replies go
 * through ApplyDefineReply, which copies the form's accepted values back into the edits.
 */
#include "views/CHeliorayPaneDefineSatellite.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QShortcut>
#include <utility>

#include "platform/Prompter.h"

namespace {

constexpr const char* kCaption = "Tessaview";

QLabel* CentredText(const char* text, QWidget* parent) {
    auto* label = new QLabel(QString::fromLatin1(text), parent);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

}  // namespace

CHeliorayPaneDefineSatellite::CHeliorayPaneDefineSatellite(Sender send, Prompter& prompter, QWidget* parent)
    : QWidget(parent),
      satelliteIdEdit_(new QLineEdit(this)),
      frequencyEdit_(new QLineEdit(this)),
      save_(new QPushButton(QStringLiteral("Save"), this)),
      retrieve_(new QPushButton(QStringLiteral("Retrieve"), this)),
      delete_(new QPushButton(QStringLiteral("Delete"), this)),
      send_(std::move(send)),
      prompter_(prompter) {
    // The pattern accepts any run of digits, including none, so non-digits cannot be typed into
    // the id.
    satelliteIdEdit_->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), satelliteIdEdit_));
    // Makes Save the pane's default push button.
    save_->setDefault(true);

    auto* grid = new QGridLayout(this);
    grid->addWidget(CentredText("Frequency in the range 1525000 to 1560000", this), 0, 0, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("Entera Frequency:"), this), 1, 0);
    grid->addWidget(frequencyEdit_, 1, 1, 1, 2);
    grid->addWidget(CentredText("Satellite ID in the range 320 to 680", this), 2, 0, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("Enter a Satellite ID: "), this), 3, 0);
    grid->addWidget(satelliteIdEdit_, 3, 1, 1, 2);
    grid->addWidget(save_, 4, 0);
    grid->addWidget(retrieve_, 4, 1);
    grid->addWidget(delete_, 4, 2);
    grid->setRowStretch(5, 1);

    connect(save_, &QPushButton::clicked, this, &CHeliorayPaneDefineSatellite::OnSave);
    connect(retrieve_, &QPushButton::clicked, this, &CHeliorayPaneDefineSatellite::OnRetrieve);
    // The Delete button goes to OnCancel, which asks the form for its delete command.
    connect(delete_, &QPushButton::clicked, this, &CHeliorayPaneDefineSatellite::OnCancel);
    // Enter saves and Esc deletes; neither closes the pane.
    connect(satelliteIdEdit_, &QLineEdit::returnPressed, this, &CHeliorayPaneDefineSatellite::OnSave);
    connect(frequencyEdit_, &QLineEdit::returnPressed, this, &CHeliorayPaneDefineSatellite::OnSave);
    // The shortcut context limits Esc to this pane and its children, so Esc pressed elsewhere in
    // the window does not delete.
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    escape->setContext(Qt::WidgetWithChildrenShortcut);
    connect(escape, &QShortcut::activated, this, &CHeliorayPaneDefineSatellite::OnCancel);
}

void CHeliorayPaneDefineSatellite::OnSave() {
    // Both texts go to the form unchecked; the form decides whether they make a command or a
    // refusal.
    Carry(form_.Save(satelliteIdEdit_->text().toStdString(), frequencyEdit_->text().toStdString()));
}

void CHeliorayPaneDefineSatellite::OnRetrieve() { Carry(form_.Retrieve()); }

void CHeliorayPaneDefineSatellite::OnCancel() { Carry(form_.Delete()); }

void CHeliorayPaneDefineSatellite::Carry(const UserSatelliteForm::Outcome& outcome) {
    // A non-empty refusal ends the call: nothing is sent and the edits keep their text.
    if (!outcome.refusal.empty()) {
        prompter_.Ask(outcome.refusal, kCaption, PromptButtons::Ok, PromptIcon::None);
        return;
    }
    send_(outcome.command);
    // The edits are cleared only after the command has been passed to send_, and only when the
    // outcome asks for it.
    if (!outcome.clearEdits) return;
    satelliteIdEdit_->clear();
    frequencyEdit_->clear();
}

void CHeliorayPaneDefineSatellite::ApplyDefineReply(const std::string& reply) {
    UserSatelliteForm::Edits edits;
    // A reply the form does not accept leaves both edits as they are.
    if (!form_.ApplyDefineReply(reply, &edits)) return;
    // Built from c_str, so the text ends at the first NUL byte.
    satelliteIdEdit_->setText(QString::fromLatin1(edits.satelliteId.c_str()));
    frequencyEdit_->setText(QString::fromLatin1(edits.frequency.c_str()));
}
