/*
 * Lays a line edit and a tool button side by side. Clicking the button opens a QFileDialog set up
 * from the mode, filter and suffix fixed at construction, and an accepted choice is written back
 * into the edit.
 */
#include "widgets/CBrowseEdit.h"

#include <QFileDialog>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QToolButton>

CBrowseEdit::CBrowseEdit(Mode mode, QWidget* parent, QString filter, QString defaultSuffix)
    : QWidget(parent),
      mode_(mode),
      filter_(std::move(filter)),
      defaultSuffix_(std::move(defaultSuffix)),
      edit_(new QLineEdit(this)),
      button_(new QToolButton(this)) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    // Stretch 1 gives the edit all spare width, while the button keeps its own size.
    layout->addWidget(edit_, 1);
    layout->addWidget(button_);
    button_->setText(QStringLiteral("..."));
    connect(button_, &QToolButton::clicked, this, &CBrowseEdit::Browse);
}

QString CBrowseEdit::Text() const { return edit_->text(); }

void CBrowseEdit::SetText(const QString& text) { edit_->setText(text); }

void CBrowseEdit::SetReadOnly(bool readOnly) { edit_->setReadOnly(readOnly); }

void CBrowseEdit::Browse() {
    // The chooser runs its own event loop: the UI keeps handling posted reports meanwhile.
    QFileDialog dialog(this);
    // The dialog opens at whatever path is currently typed.
    dialog.setDirectory(edit_->text());
    if (mode_ == Mode::kFolder) {
        dialog.setFileMode(QFileDialog::Directory);
        dialog.setOption(QFileDialog::ShowDirsOnly);
    } else {
        dialog.setFileMode(QFileDialog::ExistingFile);
        dialog.setNameFilter(filter_);
        dialog.setDefaultSuffix(defaultSuffix_);
    }
    // A cancel or an empty selection leaves the text as it was.
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
        edit_->setText(dialog.selectedFiles().front());
}
