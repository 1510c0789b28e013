#include "loaders/qt/CConfigureLoadProgressDlg.h"

CConfigureLoadProgressDlg::CConfigureLoadProgressDlg(const FirmwareLoadOptions& options,
                                                     CQZTFlexIOConfigurator& configurator,
                                                     ReceiverPortSettings& receiverPort, const Clock& clock,
                                                     QWidget* parent)
    : CLoaderProgressDlg(configurator, receiverPort, parent), engine_(options, *this, clock) {
    AddReplyKeyword("[PIOPING]");
}

// The engine stops a running upload through this dialog, which is still whole here.
CConfigureLoadProgressDlg::~CConfigureLoadProgressDlg() = default;
