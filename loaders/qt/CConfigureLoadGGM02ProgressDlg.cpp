#include "loaders/qt/CConfigureLoadGGM02ProgressDlg.h"

#include <utility>

CConfigureLoadGGM02ProgressDlg::CConfigureLoadGGM02ProgressDlg(GeoidTableData table, const std::string& versionText,
                                                               bool restartAfterLoad,
                                                               CQZTFlexIOConfigurator& configurator,
                                                               QWidget* parent)
    : CLoaderProgressDlg(configurator, parent),
      engine_(std::move(table), versionText, restartAfterLoad, *this) {}
