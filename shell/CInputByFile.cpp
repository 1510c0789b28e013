/*
 * Builds the "Input By File" dialog: a file-name edit with a browse button, and Send and Cancel.
 * Browse opens a single file chooser shared by every instance and made on first use; the file
 * picked there is written into the edit. Send stores the edit's text, typed or chosen, before the
 * dialog closes, and GetFilePath returns that stored text.
 */
#include "shell/CInputByFile.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>

namespace {

// The chooser made by the first dialog; it keeps its folder for the later ones.
QFileDialog* SharedChooser() {
    // QPointer turns null once the chooser is deleted, so a call after that makes a new one; the
    // chooser has no parent, so it outlives any single dialog and is deleted only when the
    // application is about to quit.
    static QPointer<QFileDialog> chooser;
    if (!chooser) {
        chooser = new QFileDialog();
        chooser->setFileMode(QFileDialog::ExistingFile);
        chooser->setAcceptMode(QFileDialog::AcceptOpen);
        chooser->setNameFilter(QString::fromLatin1(CInputByFile::kFilter));
        chooser->setOption(QFileDialog::ReadOnly, false);
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, chooser.data(), &QObject::deleteLater);
    }
    return chooser;
}

}  // namespace

CInputByFile::CInputByFile(QWidget* parent) : QDialog(parent), fileEdit_(new QLineEdit(this)) {
    // The object names carry the ids, for example "Dialog203" and "Edit1006".
    setObjectName(QStringLiteral("Dialog%1").arg(kTemplateId));
    setWindowTitle(QStringLiteral("Input By File"));
    fileEdit_->setObjectName(QStringLiteral("Edit%1").arg(kBrowseEditId));
    auto* browse = new QToolButton(this);
    browse->setText(QStringLiteral("..."));
    connect(browse, &QToolButton::clicked, this, &CInputByFile::OnBrowse);

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* send = buttons->addButton(QStringLiteral("Send"), QDialogButtonBox::AcceptRole);
    send->setDefault(true);
    buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QGridLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Please select text file or profile to send."), this), 0, 0,
                      1, 3);
    layout->addWidget(new QLabel(QStringLiteral("File:"), this), 1, 0);
    layout->addWidget(fileEdit_, 1, 1);
    layout->addWidget(browse, 1, 2);
    layout->addWidget(buttons, 2, 0, 1, 3);
}

void CInputByFile::accept() {
    // Read before QDialog::accept closes the dialog, so GetFilePath holds the text as it was at
    // Send.
    filePath_ = fileEdit_->text();
    QDialog::accept();
}

void CInputByFile::OnBrowse() {
    QFileDialog* chooser = SharedChooser();
    // Single-shot: the connection is dropped after the first fileSelected, so a later pick made
    // for another dialog does not also land in this one's edit; open() returns at once without
    // blocking.
    connect(
        chooser, &QFileDialog::fileSelected, this, [this](const QString& file) { fileEdit_->setText(file); },
        Qt::SingleShotConnection);
    chooser->open();
}
