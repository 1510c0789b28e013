#pragma once
// The built-in geoid model loader dialog (template 188): shows the version of the model the program
// carries and loads it into the receiver in the modal progress window. Modeless and created hidden;
// its owner shows it.

#include "dialogbase/CConfigureBaseDlg.h"
#include "loaders/LoaderSession.h"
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

    // The services and the program's loader session must outlive the dialog. The
    // clock is taken for a constructor shared by the loader dialogs; this load waits on nothing but
    // the session's timer.
    CConfigureLoadGGM02Dlg(const ReceiverWindowServices& services, LoaderSession& session, const Clock& clock, QWidget* parent);

    QWidget* Control(int id) const;

    void OnStart();

  private:
    QCheckBox* restart_ = nullptr;
    LoaderSession& session_;
};
