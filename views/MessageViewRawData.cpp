#include "views/MessageViewRawData.h"

#include "views/CConfigureViewDataDlg.h"

MessageViewRawData::MessageViewRawData(const ReceiverWindowServices& services, ReceiverModel& model,
                                       QWidget* owner)
    : CMessageViewBase(services, model, owner), panel_(new CConfigureViewDataDlg(this)) {
    AddSubscription("ALL");
    DockingPanes().CreatePane(kDataViewPane, QStringLiteral("Data View"), QSize(900, 900),
                              Qt::TopDockWidgetArea, 0);
    AttachPaneWindows();
}

void MessageViewRawData::OnUpdate(const ReceiverUpdate& update) {
    ExceptionReport().Guard(10, [&] { panel_->OnPacket(update); });
}

QWidget* MessageViewRawData::OnPaneWindowRequest(int paneId) {
    return paneId == kDataViewPane ? panel_ : nullptr;
}
