#pragma once
// "View Raw Data": every packet of the open inputs, one line each, in the raw-data panel.

#include "views/CMessageViewBase.h"

class CConfigureViewDataDlg;

class MessageViewRawData : public CMessageViewBase {
    Q_OBJECT

  public:
    static constexpr int kDataViewPane = 22212;

    // The services outlive the view.
    MessageViewRawData(const ReceiverWindowServices& services, ReceiverModel& model, QWidget* owner);

    CConfigureViewDataDlg* Panel() const { return panel_; }

  protected:
    void OnUpdate(const ReceiverUpdate& update) override;
    QWidget* OnPaneWindowRequest(int paneId) override;

  private:
    CConfigureViewDataDlg* panel_;
};
