#pragma once
// The built-in geoid model loader dialog (template 188): shows the version of the model the program
// carries and loads it into the receiver in the modal progress window. Modeless and created hidden;
// its owner shows it.

#include "connection/ReceiverPortSettings.h"
#include "dialogbase/CConfigureBaseDlg.h"
#include "flexio/ReceiverPortControl.h"
#include "platform/Clock.h"

class QCheckBox;

class CConfigureLoadGGM02Dlg : public CConfigureBaseDlg {
    Q_OBJECT

  public:
    static constexpr unsigned kTemplateId = 188;
    enum ControlId {
        kStartButton = 1185,
        kVersionLabel = 1207,
        kRestartCheck = 1171,
        kCloseButton = 2,
    };

    // The services, port and receiverPort (the port the upload runs on) must outlive the dialog. The
    // clock is taken for a constructor shared by the loader dialogs; this load waits on nothing but
    // the dialog's timer.
    CConfigureLoadGGM02Dlg(const ReceiverWindowServices& services, ReceiverPortControl& port,
                           ReceiverPortSettings& receiverPort, const Clock& clock, QWidget* parent);

    QWidget* Control(int id) const;

    void OnStart();

  private:
    QCheckBox* restart_ = nullptr;
    ReceiverPortControl& port_;
    ReceiverPortSettings& receiverPort_;
};
