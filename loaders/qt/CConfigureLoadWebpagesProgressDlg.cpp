#include "loaders/qt/CConfigureLoadWebpagesProgressDlg.h"

namespace {

WebPageLoaderEngine::Port ReceiverPort(const ReceiverPortSettings& receiverPort) {
    WebPageLoaderEngine::Port port;
    port.name = receiverPort.portName;
    port.parityLetter = receiverPort.ParityLetter();
    return port;
}

}  // namespace

CConfigureLoadWebpagesProgressDlg::CConfigureLoadWebpagesProgressDlg(const std::string& folder,
                                                                     uint8_t receiverPortId,
                                                                     CQZTFlexIOConfigurator& configurator,
                                                                     ReceiverPortSettings& receiverPort,
                                                                     const Clock& clock, QWidget* parent)
    : CLoaderProgressDlg(configurator, receiverPort, parent),
      engine_(folder, receiverPortId, ReceiverPort(receiverPort), *this, clock) {}
