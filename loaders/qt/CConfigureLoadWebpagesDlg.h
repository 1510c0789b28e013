#pragma once
// The web-page loader dialog (template 402, "Load Receiver Webpages"): the folder of pages (a QZT
// or OEM tree). While shown it pings the receiver to learn which port the PC is on; with no
// answer in the first second it says so and hides. Load runs the upload in the modal progress
// window. Modeless and created hidden; its owner shows it.

#include "connection/ReceiverPortSettings.h"
#include "dialogbase/CConfigureBaseDlg.h"
#include "loaders/LoaderSession.h"
#include "loaders/LoaderPortProbe.h"
#include "platform/Clock.h"

class QLineEdit;

class CConfigureLoadWebpagesDlg : public CConfigureBaseDlg {
    Q_OBJECT

  public:
    static constexpr unsigned kTemplateId = 402;
    static constexpr int kTimerPeriodMs = 1000;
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
    uint8_t ReceiverPortId() const { return probe_.ReceiverPortId(); }

    void OnLoad();
    void OnTimer(unsigned id) override;

  protected:
    void OnUpdate(const ReceiverUpdate& update) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

  private:
    const Clock& clock_;
    LoaderSession& session_;
    const ReceiverPortSettings& receiverPort_;
    LoaderPortProbe probe_{PortWordTable::kWebPages};
    QLineEdit* folder_ = nullptr;
};
