#pragma once
// Base of the loader dialogs that ping the receiver while shown to learn which port the PC is on:
// the pings on showing, the one-second probe, the replies it reads and the modal progress window
// that runs an upload.

#include <cstdint>
#include <string>
#include <vector>

#include "connection/ReceiverPortSettings.h"
#include "dialogbase/CConfigureBaseDlg.h"
#include "loaders/LoaderPortProbe.h"
#include "loaders/LoaderSession.h"
#include "platform/Clock.h"

class CLoaderProbeDlg : public CConfigureBaseDlg {
    Q_OBJECT

  public:
    static constexpr int kTimerPeriodMs = 1000;

    uint8_t ReceiverPortId() const { return probe_.ReceiverPortId(); }

    void OnTimer(unsigned id) override;

  protected:
    // The services, session, receiverPort (the port the upload runs on) and clock must outlive
    // the dialog; words: the table that reads the port from a ping reply.
    CLoaderProbeDlg(unsigned templateId, const ReceiverWindowServices& services, LoaderSession& session,
                    const ReceiverPortSettings& receiverPort, const Clock& clock, PortWordTable words,
                    QWidget* parent);

    // Asks the receiver for its port.
    virtual void SendPings() = 0;
    // After a ping reply, with the port the probe holds then.
    virtual void OnPortReply(uint8_t /*portId*/) {}
    // The first second passed without a reply; the probe's timer is stopped.
    virtual void OnSilent() = 0;

    // Runs an upload in the modal progress window and hides this dialog when it is accepted; a
    // window that cannot be made is reported in a box.
    void RunLoad(LoaderSession::RunMaker makeRun, const std::vector<std::string>& replyKeywords = {});

    void OnUpdate(const ReceiverUpdate& update) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

    const Clock& clock_;
    const ReceiverPortSettings& receiverPort_;
    LoaderPortProbe probe_;

  private:
    LoaderSession& session_;
};
