#include "flexio/CQZTFlexIOConfigurator.h"

#include <algorithm>
#include <cstring>

#include "flexio/CQZTLock.h"
#include "flexio/FlexIODeviceFactory.h"
#include "flexio/FlexIOErrorLog.h"
#include "flexio/FlexIOMessages.h"

namespace {

std::unique_ptr<CQZTFlexIOConfigurator> g_flexIOConfigurator;

std::string PortNameOf(const std::string& config) { return config.substr(0, config.find(',')); }

}  // namespace

CQZTFlexIOConfigurator* CQZTFlexIOConfigurator::GetInstance() {
    if (!g_flexIOConfigurator) g_flexIOConfigurator = std::make_unique<CQZTFlexIOConfigurator>(CreateFlexIODevice);
    return g_flexIOConfigurator.get();
}

bool CQZTFlexIOConfigurator::HasInstance() { return g_flexIOConfigurator != nullptr; }

void CQZTFlexIOConfigurator::DestroyInstance() {
    if (!g_flexIOConfigurator) {
        LogFlexIOError(185);
        return;
    }
    g_flexIOConfigurator.reset();
}

CQZTFlexIOConfigurator::CQZTFlexIOConfigurator(CQZTFlexIO::DeviceFactory factory)
    : worker_(std::make_unique<CQZTFlexIO>(std::move(factory))) {
    if (!worker_->Start()) {
        LogError(183);
        worker_.reset();
    }
}

CQZTFlexIOConfigurator::~CQZTFlexIOConfigurator() {
    if (!worker_) LogError(184);
}

void CQZTFlexIOConfigurator::LogError(int code) const { LogFlexIOError(code); }

void CQZTFlexIOConfigurator::PostConnectionEvent(int deviceId, int event) {
    for (WindowHandle window : eventWindows_) PostMessage(window, WM_FLEXIO_CONNECTION, uintptr_t(deviceId), event);
}

void CQZTFlexIOConfigurator::NotifyCommandSent(const char* bytes, size_t length) {
    // Receivers read the text up to its first zero byte.
    const std::string text(bytes, length);
    const std::vector<WindowHandle> windows = eventWindows_;
    for (WindowHandle window : windows) {
        SendMessage(window, WM_FLEXIO_COMMAND_SENT, length, reinterpret_cast<intptr_t>(text.c_str()));
    }
}

// Serial port.

bool CQZTFlexIOConfigurator::OpenSerialInput(const std::string& config, bool overlapped, int channel) {
    CQZTLock lock(&lock_);
    if (!ValidChannel(channel)) return false;
    if (serialInputIds_[channel] != -1 && !CloseSerialInput(channel)) {
        LogError(186);
        return false;
    }
    if (!worker_) {
        LogError(187);
        return false;
    }
    int id = -1;
    if (!worker_->OpenInputDevice(overlapped ? FLEXIO_DEVICE_COMPORT : FLEXIO_DEVICE_POLLINGPORT, config, &id)) {
        LogError(188);
        serialInputIds_[channel] = -1;
        portName_.clear();
        return false;
    }
    serialInputIds_[channel] = id;
    portName_ = PortNameOf(config);
    PostConnectionEvent(id, FLEXIO_SERIAL_OPENED);
    return true;
}

bool CQZTFlexIOConfigurator::CloseSerialInput(int channel) {
    CQZTLock lock(&lock_);
    if (!ValidChannel(channel)) return false;
    if (!worker_) {
        LogError(189);
        return false;
    }
    const int id = serialInputIds_[channel];
    if (id != -1 && worker_->CloseInputDevice(id) == FLEXIO_DONE) {
        PostConnectionEvent(id, FLEXIO_SERIAL_CLOSED);
        serialInputIds_[channel] = -1;
    }
    portName_.clear();
    return serialInputIds_[channel] == -1;
}

bool CQZTFlexIOConfigurator::ReconfigureSerialInput(const std::string& config, int channel) {
    CQZTLock lock(&lock_);
    if (!ValidChannel(channel) || serialInputIds_[channel] == -1) {
        LogError(192);
        return false;
    }
    if (!worker_) {
        LogError(193);
        return false;
    }
    const int result = worker_->ReconfigureInputDevice(serialInputIds_[channel], config);
    if (result == FLEXIO_NO_SUCH_DEVICE) {
        CloseSerialInput(channel);
        LogError(194);
        return false;
    }
    if (serialInputIds_[channel] == -1) {
        LogError(195);
        return false;
    }
    portName_ = PortNameOf(config);
    return result == DEVICE_CONFIGURED;
}

bool CQZTFlexIOConfigurator::IsSerialInputOpen(int channel) const {
    CQZTLock lock(&lock_);
    if (!ValidChannel(channel)) {
        LogError(234);
        return false;
    }
    return serialInputIds_[channel] != -1;
}

int CQZTFlexIOConfigurator::GetSerialInputId(int channel) const {
    CQZTLock lock(&lock_);
    return ValidChannel(channel) ? serialInputIds_[channel] : -1;
}

void CQZTFlexIOConfigurator::SetBluetoothLink(bool on) {
    CQZTLock lock(&lock_);
    bluetoothLink_ = on;
}

bool CQZTFlexIOConfigurator::IsBluetoothLink() const {
    CQZTLock lock(&lock_);
    return bluetoothLink_;
}

bool CQZTFlexIOConfigurator::IsConnectedPort(const std::string& port) const {
    CQZTLock lock(&lock_);
    return !portName_.empty() && port == portName_;
}

// Network link and playback file: one input each.

bool CQZTFlexIOConfigurator::OpenInput(int deviceType, const std::string& config, int* roleId, int openedEvent) {
    int id = -1;
    if (!worker_->OpenInputDevice(deviceType, config, &id)) {
        *roleId = -1;
        return false;
    }
    *roleId = id;
    PostConnectionEvent(id, openedEvent);
    return true;
}

bool CQZTFlexIOConfigurator::OpenEthernetInput(const std::string& config) {
    CQZTLock lock(&lock_);
    if (ethernetInputId_ != -1 && !CloseEthernetInput()) {
        LogError(239);
        return false;
    }
    if (!worker_) {
        LogError(240);
        return false;
    }
    if (!OpenInput(FLEXIO_DEVICE_ETHERNET, config, &ethernetInputId_, FLEXIO_ETHERNET_OPENED)) {
        LogError(241);
        return false;
    }
    return true;
}

bool CQZTFlexIOConfigurator::CloseEthernetInput() {
    CQZTLock lock(&lock_);
    if (!worker_) {
        LogError(242);
        return false;
    }
    const int id = ethernetInputId_;
    if (id != -1 && worker_->CloseInputDevice(id) == FLEXIO_DONE) {
        PostConnectionEvent(id, FLEXIO_ETHERNET_CLOSED);
        ethernetInputId_ = -1;
    } else {
        LogError(243);
    }
    return ethernetInputId_ == -1;
}

bool CQZTFlexIOConfigurator::IsEthernetInputOpen() const {
    CQZTLock lock(&lock_);
    return ethernetInputId_ != -1;
}

int CQZTFlexIOConfigurator::GetEthernetInputId() const {
    CQZTLock lock(&lock_);
    return ethernetInputId_;
}

bool CQZTFlexIOConfigurator::OpenPlaybackFile(const std::string& config) {
    CQZTLock lock(&lock_);
    if (playbackFileId_ != -1 && !ClosePlaybackFile()) {
        LogError(223);
        return false;
    }
    if (!worker_) {
        LogError(224);
        return false;
    }
    if (!OpenInput(FLEXIO_DEVICE_FILE, config, &playbackFileId_, FLEXIO_PLAYBACK_OPENED)) {
        LogError(225);
        return false;
    }
    return true;
}

bool CQZTFlexIOConfigurator::ClosePlaybackFile() {
    CQZTLock lock(&lock_);
    if (!worker_) {
        LogError(226);
        return false;
    }
    const int id = playbackFileId_;
    if (id == -1) return true;
    const int result = worker_->CloseInputDevice(id);
    if (result == FLEXIO_DONE) {
        PostConnectionEvent(id, FLEXIO_PLAYBACK_CLOSED);
        playbackFileId_ = -1;
    } else if (result != FLEXIO_NO_SUCH_DEVICE) {
        LogError(227);
        return false;
    }
    return playbackFileId_ == -1;
}

bool CQZTFlexIOConfigurator::ControlPlayback(const std::string& command, std::string* value) {
    CQZTLock lock(&lock_);
    if (playbackFileId_ == -1) {
        LogError(231);
        return false;
    }
    if (!worker_) {
        LogError(232);
        return false;
    }
    if (worker_->ControlPlayback(playbackFileId_, command, value) != FLEXIO_DONE) {
        LogError(233);
        return false;
    }
    return true;
}

bool CQZTFlexIOConfigurator::IsPlaybackFileOpen() const {
    CQZTLock lock(&lock_);
    return playbackFileId_ != -1;
}

int CQZTFlexIOConfigurator::GetPlaybackFileId() const {
    CQZTLock lock(&lock_);
    return playbackFileId_;
}

// Log files.

bool CQZTFlexIOConfigurator::OpenLogFile(const std::string& config, int channel) {
    CQZTLock lock(&lock_);
    if (!ValidChannel(channel)) {
        LogError(213);
        return false;
    }
    if (logFileIds_[channel] != -1 && !CloseLogFile(channel)) {
        LogError(214);
        return false;
    }
    if (!worker_) {
        LogError(215);
        return false;
    }
    int linkedInput = -1;  // the receiver channel logs every input
    if (channel != kReceiverChannel) {
        linkedInput = serialInputIds_[channel];
        if (linkedInput == -1) {
            LogError(216);
            return false;
        }
    }
    if (ethernetInputId_ != -1) linkedInput = ethernetInputId_;

    int id = -1;
    if (!worker_->OpenOutputDevice(FLEXIO_DEVICE_FILE, config, linkedInput, &id)) {
        logFileIds_[channel] = -1;
        LogError(217);
        return false;
    }
    logFileIds_[channel] = id;
    PostConnectionEvent(id, FLEXIO_LOG_OPENED);
    return true;
}

bool CQZTFlexIOConfigurator::CloseLogFile(int channel) {
    CQZTLock lock(&lock_);
    if (!ValidChannel(channel)) return false;
    if (!worker_) {
        LogError(218);
        return false;
    }
    const int id = logFileIds_[channel];
    if (id == -1) return true;
    const int result = worker_->CloseOutputDevice(id);
    if (result == FLEXIO_NO_SUCH_DEVICE) return true;
    if (result != FLEXIO_DONE) {
        LogError(219);
        return false;
    }
    PostConnectionEvent(id, FLEXIO_LOG_CLOSED);
    logFileIds_[channel] = -1;
    return true;
}

bool CQZTFlexIOConfigurator::ReconfigureLogFile(const std::string& config, int channel) {
    CQZTLock lock(&lock_);
    if (!ValidChannel(channel) || logFileIds_[channel] == -1) {
        LogError(220);
        return false;
    }
    if (!worker_) {
        LogError(221);
        return false;
    }
    const int result = worker_->ReconfigureOutputDevice(logFileIds_[channel], config);
    if (result == FLEXIO_NO_SUCH_DEVICE) {
        if (!CloseLogFile(channel)) LogError(222);
        return false;
    }
    return result == DEVICE_OPEN;
}

bool CQZTFlexIOConfigurator::WriteTextToLogFile(const std::string& text, int channel) {
    CQZTLock lock(&lock_);
    if (!worker_) {
        LogError(208);
        return false;
    }
    const int id = ValidChannel(channel) ? logFileIds_[channel] : -1;
    const int result = worker_->WriteToOutputDevice(id, text.data(), int(text.size()));
    if (result == FLEXIO_DONE || result == FLEXIO_NO_SUCH_DEVICE || result == FLEXIO_NO_RAW) return true;
    LogError(209);
    return false;
}

bool CQZTFlexIOConfigurator::WriteBytesToLogFile(const void* bytes, int length, int channel) {
    CQZTLock lock(&lock_);
    if (!worker_) {
        LogError(210);
        return false;
    }
    const int id = ValidChannel(channel) ? logFileIds_[channel] : -1;
    if (worker_->WriteToOutputDevice(id, static_cast<const char*>(bytes), length) == FLEXIO_DONE) return true;
    LogError(211);
    return false;
}

bool CQZTFlexIOConfigurator::IsLogFileOpen(int channel) const {
    CQZTLock lock(&lock_);
    if (!ValidChannel(channel)) {
        LogError(235);
        return false;
    }
    return logFileIds_[channel] != -1;
}

// Sending.

bool CQZTFlexIOConfigurator::Send(int inputId, const char* bytes, size_t length, int noManagerError, int logError,
                                  int sendError, bool logAsText) {
    if (!worker_) {
        LogError(noManagerError);
        return false;
    }
    // The command goes into the log of all inputs first.
    const bool logged = logAsText ? WriteTextToLogFile(std::string(bytes, length), kReceiverChannel)
                                  : WriteBytesToLogFile(bytes, int(length), kReceiverChannel);
    if (!logged) LogError(logError);
    if (inputId == -1 || worker_->SendToInputDevice(inputId, bytes, length) != FLEXIO_DONE) {
        if (sendError >= 0) LogError(sendError);
        return false;
    }
    NotifyCommandSent(bytes, length);
    return true;
}

bool CQZTFlexIOConfigurator::SendCommand(const std::string& text, WindowHandle /*sender*/, int channel) {
    CQZTLock lock(&lock_);
    const int id = ValidChannel(channel) ? serialInputIds_[channel] : -1;
    return Send(id, text.data(), text.size(), 204, 205, -1, true);
}

bool CQZTFlexIOConfigurator::SendBytes(const void* bytes, int length, WindowHandle /*sender*/, int channel) {
    CQZTLock lock(&lock_);
    if (bytes == nullptr || length <= 0) return false;
    const int id = ValidChannel(channel) ? serialInputIds_[channel] : -1;
    return Send(id, static_cast<const char*>(bytes), size_t(length), 206, 207, -1, false);
}

bool CQZTFlexIOConfigurator::SendEthernetCommand(const std::string& text, WindowHandle /*sender*/) {
    CQZTLock lock(&lock_);
    return Send(ethernetInputId_, text.data(), text.size(), 244, 245, 246, true);
}

bool CQZTFlexIOConfigurator::SendEthernetBytes(const void* bytes, int length, WindowHandle /*sender*/) {
    CQZTLock lock(&lock_);
    if (bytes == nullptr || length <= 0) return false;
    return Send(ethernetInputId_, static_cast<const char*>(bytes), size_t(length), 250, 249, 248, false);
}

// Subscriptions.

bool CQZTFlexIOConfigurator::SubscribeWindow(int deviceId, const std::string& name, WindowHandle window, int kind) {
    CQZTLock lock(&lock_);
    if (!worker_) {
        LogError(196);
        return false;
    }
    const int result = worker_->SubscribeWindow(deviceId, name, kind, window);
    if (result == FLEXIO_DONE || result == 4) return true;
    LogError(197);
    return false;
}

void CQZTFlexIOConfigurator::UnsubscribeWindow(int deviceId, const std::string& name, WindowHandle window) {
    CQZTLock lock(&lock_);
    if (!worker_) {
        LogError(200);
        return;
    }
    worker_->UnsubscribeWindow(deviceId, name, window);
}

bool CQZTFlexIOConfigurator::SubscribeRole(int roleId, const std::string& name, WindowHandle window) {
    return roleId != -1 && SubscribeWindow(roleId, name, window, CALLBACK_POST_PACKET);
}

bool CQZTFlexIOConfigurator::UnsubscribeRole(int roleId, const std::string& name, WindowHandle window) {
    if (roleId == -1) return false;
    UnsubscribeWindow(roleId, name, window);
    return true;
}

bool CQZTFlexIOConfigurator::SubscribeToSerialInput(const std::string& name, WindowHandle window, int channel) {
    CQZTLock lock(&lock_);
    return ValidChannel(channel) && SubscribeRole(serialInputIds_[channel], name, window);
}

bool CQZTFlexIOConfigurator::UnsubscribeFromSerialInput(const std::string& name, WindowHandle window, int channel) {
    CQZTLock lock(&lock_);
    return ValidChannel(channel) && UnsubscribeRole(serialInputIds_[channel], name, window);
}

bool CQZTFlexIOConfigurator::SubscribeToPlaybackFile(const std::string& name, WindowHandle window) {
    CQZTLock lock(&lock_);
    return SubscribeRole(playbackFileId_, name, window);
}

bool CQZTFlexIOConfigurator::UnsubscribeFromPlaybackFile(const std::string& name, WindowHandle window) {
    CQZTLock lock(&lock_);
    return UnsubscribeRole(playbackFileId_, name, window);
}

bool CQZTFlexIOConfigurator::SubscribeToEthernetInput(const std::string& name, WindowHandle window) {
    CQZTLock lock(&lock_);
    return SubscribeRole(ethernetInputId_, name, window);
}

bool CQZTFlexIOConfigurator::UnsubscribeFromEthernetInput(const std::string& name, WindowHandle window) {
    CQZTLock lock(&lock_);
    return UnsubscribeRole(ethernetInputId_, name, window);
}

// Event windows.

bool CQZTFlexIOConfigurator::RegisterEventWindow(WindowHandle window) {
    CQZTLock lock(&lock_);
    if (std::find(eventWindows_.begin(), eventWindows_.end(), window) != eventWindows_.end()) {
        LogError(202);
        return true;
    }
    eventWindows_.push_back(window);
    return true;
}

void CQZTFlexIOConfigurator::UnregisterEventWindow(WindowHandle window) {
    CQZTLock lock(&lock_);
    std::erase(eventWindows_, window);
}

void CQZTFlexIOConfigurator::SetMessageThrottle(int value) {
    CQZTLock lock(&lock_);
    if (!worker_) {
        LogError(236);
        return;
    }
    worker_->SetMessageThrottle(value);
}

int CQZTFlexIOConfigurator::GetMessageThrottle() const {
    CQZTLock lock(&lock_);
    if (!worker_) {
        LogError(237);
        return 0;
    }
    return worker_->GetMessageThrottle();
}
