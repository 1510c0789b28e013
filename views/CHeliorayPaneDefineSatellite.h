#pragma once
// The "Define Satellite" pane: the user-defined correction satellite's id and frequency with
// Save (also Enter), Retrieve and Delete (also Esc), mirrored from the receiver's replies.

#include <QWidget>
#include <functional>
#include <string>

#include "views/UserSatelliteForm.h"

class Prompter;
class QLineEdit;
class QPushButton;

class CHeliorayPaneDefineSatellite : public QWidget {
    Q_OBJECT

  public:
    using Sender = std::function<void(const std::string& command)>;

    // send takes every command the pane makes; prompter, which tells a refusal, must outlive the pane.
    CHeliorayPaneDefineSatellite(Sender send, Prompter& prompter, QWidget* parent = nullptr);

    void OnSave();
    void OnRetrieve();
    // Delete: the pane's cancel operation.
    void OnCancel();
    // The text of a "[DEFINEHRSAT]" reply line.
    void ApplyDefineReply(const std::string& reply);

    QLineEdit* SatelliteIdEdit() const { return satelliteIdEdit_; }
    QLineEdit* FrequencyEdit() const { return frequencyEdit_; }
    QPushButton* SaveButton() const { return save_; }
    QPushButton* RetrieveButton() const { return retrieve_; }
    QPushButton* DeleteButton() const { return delete_; }
    const UserSatelliteForm& Form() const { return form_; }

  private:
    // Sends the outcome's command or shows its refusal; empties the edits when it says so.
    void Carry(const UserSatelliteForm::Outcome& outcome);

    QLineEdit* satelliteIdEdit_;
    QLineEdit* frequencyEdit_;
    QPushButton* save_;
    QPushButton* retrieve_;
    QPushButton* delete_;
    UserSatelliteForm form_;
    Sender send_;
    Prompter& prompter_;
};
