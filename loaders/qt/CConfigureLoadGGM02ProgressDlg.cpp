#include "loaders/qt/CConfigureLoadGGM02ProgressDlg.h"

#include <utility>

CConfigureLoadGGM02ProgressDlg::CConfigureLoadGGM02ProgressDlg(
    GeoidTableData table, const std::string& versionText, bool restartAfterLoad,
    CQZTFlexIOConfigurator& configurator, ReceiverPortSettings& receiverPort, QWidget* parent)
    : CLoaderProgressDlg(configurator, receiverPort, parent),
      engine_(std::move(table), versionText, restartAfterLoad, *this) {}
