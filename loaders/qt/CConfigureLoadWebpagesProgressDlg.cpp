#include "loaders/qt/CConfigureLoadWebpagesProgressDlg.h"

#include "config/PortGlobals.h"

namespace {

WebPageLoaderEngine::Port ReceiverPort() {
    WebPageLoaderEngine::Port port;
    port.name = g_portName;
    if (!g_portParity.empty()) port.parityLetter = g_portParity[0];
    return port;
}

}  // namespace

CConfigureLoadWebpagesProgressDlg::CConfigureLoadWebpagesProgressDlg(const std::string& folder,
                                                                     uint8_t receiverPortId,
                                                                     CQZTFlexIOConfigurator& configurator,
                                                                     const Clock& clock, QWidget* parent)
    : CLoaderProgressDlg(configurator, parent),
      engine_(folder, receiverPortId, ReceiverPort(), *this, clock) {}
