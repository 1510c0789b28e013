#include "views/ReceiverOptionsUploadDecision.h"

namespace {

constexpr const char* kNotReady = "Not Ready";

UploadDecision Refuse(const char* text, const char* caption) {
    return {UploadDecision::Action::Refuse, text, caption};
}

UploadDecision Open(UploadDecision::Action action) { return {action, nullptr, nullptr}; }

}  // namespace

UploadDecision UploadDecision::Decide(UploadChoice choice, bool receiverConnected, bool bluetoothConnected) {
    // The firmware and web-page loaders probe the port themselves, so they open unconnected.
    const bool probesOwnPort = choice == UploadChoice::ReceiverFirmware || choice == UploadChoice::WebpageLoader;
    if (!receiverConnected && !probesOwnPort)
        return Refuse("Not Connected; Please make a connection and try again.", kNotReady);
    if (receiverConnected && bluetoothConnected && choice != UploadChoice::None)
        return Refuse("This Function is Not Supported over Bluetooth; Please re-connect and try again.", kNotReady);
    switch (choice) {
        case UploadChoice::LoadGGM02: return Open(Action::ShowGravityModelLoader);
        case UploadChoice::GeoidHeightMap: return Open(Action::ShowUserGeoidLoader);
        case UploadChoice::ReceiverFirmware: return Open(Action::ShowFirmwareLoader);
        case UploadChoice::WebpageLoader: return Open(Action::ShowWebpageLoader);
        case UploadChoice::UnifiedFileLoader: return Open(Action::RunMultiImageLoader);
        case UploadChoice::None: break;
    }
    return Refuse("No Action Selected! Push a Radio Button and Try Again.", "Nothing Selected");
}
