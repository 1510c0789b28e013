#pragma once
// "Helioray QuickStart Status" (template 164): shows one quick start of the program's session as
// a window-modal dialog. The run starts when the dialog is first shown and polls the receiver's
// status once a second until it completes, fails, times out or the user ends it; the dialog
// closes when the run has ended.

#include "receiversetup/QuickStartSession.h"
#include "dialogbase/CConfigureBaseDlg.h"

class QLineEdit;
class QProgressBar;
class QPushButton;

class CConfigureQJVQuickStartStatusDlg : public CConfigureBaseDlg, private QuickStartSessionObserver {
    Q_OBJECT

  public:
    static constexpr unsigned kTemplateId = 164;
    enum ControlId {
        kStatus = 1006,
        kProgress = 1005,
        kCancel = 1527,
        kReset = 1252,
        kClose = 1528,
    };

    // The session outlives the dialog. The run starts when the dialog is first shown.
    CConfigureQJVQuickStartStatusDlg(const ReceiverWindowServices& services, QuickStartSession& session,
                                     const QuickStartPosition& position, const std::string& datum,
                                     QWidget* parent);
    ~CConfigureQJVQuickStartStatusDlg() override;

  protected:
    void showEvent(QShowEvent* event) override;
    // Escape cancels the run.
    void reject() override;

  private:
    void OnQuickStartState(const QuickStartState& state) override;

    QuickStartSession& session_;
    QuickStartPosition position_;
    std::string datum_;
    bool started_ = false;
    QLineEdit* status_ = nullptr;
    QProgressBar* progress_ = nullptr;
    QPushButton* close_ = nullptr;
};
