#pragma once
// The web-page loader dialog (template 402, "Load Receiver Webpages"): the folder of pages (a QZT
// or OEM tree). While shown it pings the receiver to learn which port the PC is on; with no
// answer in the first second it says so and hides. Load runs the upload in the modal progress
// window. Modeless and created hidden; its owner shows it.

#include "loaders/qt/CLoaderProbeDlg.h"

class QLineEdit;

class CConfigureLoadWebpagesDlg : public CLoaderProbeDlg {
    Q_OBJECT

  public:
    static constexpr unsigned kTemplateId = 402;
    enum ControlId {
        kLoadButton = 1587,
        kCloseButton = 1588,
        kDirectoryLabel = 1584,
        kFolderEdit = 1581,
        kHintLabel = 1594,
    };

    // The services, the program's loader session, receiverPort (the port the upload runs on) and
    // the clock must outlive the dialog.
    CConfigureLoadWebpagesDlg(const ReceiverWindowServices& services, LoaderSession& session,
                              const ReceiverPortSettings& receiverPort, const Clock& clock, QWidget* parent);

    QWidget* Control(int id) const;

    void OnLoad();

  private:
    void SendPings() override;
    void OnSilent() override;

    QLineEdit* folder_ = nullptr;
};
