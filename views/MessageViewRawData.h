#pragma once
// "View Raw Data": every packet of the open inputs, one line each, in the raw-data panel.

#include "views/CMessageViewBase.h"

class CConfigureViewDataDlg;

class MessageViewRawData : public CMessageViewBase {
    Q_OBJECT

  public:
    static constexpr int kDataViewPane = 22212;

    // The configurator and the prompter outlive the view.
    MessageViewRawData(QWidget* owner, CQZTFlexIOConfigurator& configurator, Prompter& prompter);

    CConfigureViewDataDlg* Panel() const { return panel_; }

  protected:
    void OnPacket(const CQZTFlexIOPacket& packet) override;
    QWidget* OnPaneWindowRequest(int paneId) override;

  private:
    CConfigureViewDataDlg* panel_;
};
