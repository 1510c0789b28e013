#pragma once
// The modal "Progress" window of an upload: a log that keeps its last logLines lines, a status
// line and a progress bar, which each subclass lays out with its own controls.

#include <QString>
#include <string>

#include "dialogbase/CConfigureBaseDlg.h"

class CScrollEdit;
class QLabel;
class QProgressBar;

class CLoaderWindowDlg : public CConfigureBaseDlg {
    Q_OBJECT

  public:
    enum ControlId { kLog = 1212, kProgress = 1005, kStatus = 1198 };

    QWidget* Control(int id) const;
    QString LogText() const;

  protected:
    CLoaderWindowDlg(unsigned templateId, const ReceiverWindowServices& services, int logLines, QWidget* parent);

    // Text appended to the log as it stands.
    void AppendLog(const std::string& text);
    void ShowStatus(const std::string& text);
    void ShowProgress(int percent);

    CScrollEdit* log_ = nullptr;
    QLabel* status_ = nullptr;
    QProgressBar* progress_ = nullptr;
};
