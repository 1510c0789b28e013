#include "shell/MainFrameStatusBar.h"
#include "tests/app/ConnectionDialogFixture.h"

#include <QComboBox>

#include "flexio/FlexIOMessages.h"
#include "shell/CStatusPaneBar.h"
#include "tests/supportqt/MainFrameTestProbe.h"

QStringList ConnectionDialogFixture::PortEntries() const {
    QStringList entries;
    const auto* list = Control<QComboBox>(CConfigureCOMPortDlg::kPortList);
    for (int i = 0; i < list->count(); ++i) entries << list->itemText(i);
    return entries;
}

QString ConnectionDialogFixture::PaneText() const {
    return MainFrameTestProbe(*frame).GetStatusBar()->GetPaneText(MainFrameStatusBar::kPaneControlPort);
}

void ConnectionDialogFixture::PostFailure(int event, int deviceId, int channel) {
    auto info = std::make_unique<FlexIOConnectionInfo>();
    info->deviceId = deviceId;
    info->event = event;
    info->role = event == FLEXIO_ETHERNET_FAILED ? FLEXIO_ROLE_ETHERNET : FLEXIO_ROLE_SERIAL;
    info->channel = channel;
    ASSERT_TRUE(router.Router().PostMessage(session->GetWindowHandle(), WM_FLEXIO_CONNECTION,
                                            uintptr_t(deviceId), event, std::move(info)));
}
