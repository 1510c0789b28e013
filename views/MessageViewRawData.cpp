#include "views/MessageViewRawData.h"

#include "views/CConfigureViewDataDlg.h"

MessageViewRawData::MessageViewRawData(const ReceiverWindowServices& services, QWidget* owner)
    : CMessageViewBase(services, owner), panel_(new CConfigureViewDataDlg(this)) {
    AddSubscription("ALL");
    DockingPanes().CreatePane(kDataViewPane, QStringLiteral("Data View"), QSize(900, 900),
                              Qt::TopDockWidgetArea, 0);
    AttachPaneWindows();
}

void MessageViewRawData::OnPacket(const CQZTFlexIOPacket& packet) {
    ExceptionReport().Guard(10, [&] { panel_->OnPacket(packet); });
}

QWidget* MessageViewRawData::OnPaneWindowRequest(int paneId) {
    return paneId == kDataViewPane ? panel_ : nullptr;
}
