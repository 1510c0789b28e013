#include "flexio/FlexIOSender.h"

#include <cerrno>
#include <memory>
#include <thread>

#include "flexio/FlexIOConfiguratorState.h"
#include "flexio/CQZTLock.h"
#include "flexio/FlexIOConfiguratorErrors.h"

FlexIOSender::FlexIOSender(FlexIOConfiguratorState& state, bool ethernet, int channel, Errors command,
                           Errors bytes)
    : state_(state), ethernet_(ethernet), channel_(channel), command_(command), bytes_(bytes) {}

FlexIOSender FlexIOSender::ToSerialInput(FlexIOConfiguratorState& state, int channel) {
    return FlexIOSender(state, false, channel, {kErrSendCommandNoManager, kErrSendCommandLog, -1},
                        {kErrSendBytesNoManager, kErrSendBytesLog, -1});
}

FlexIOSender FlexIOSender::ToEthernetInput(FlexIOConfiguratorState& state) {
    return FlexIOSender(state, true, -1,
                        {kErrEthernetCommandNoManager, kErrEthernetCommandLog, kErrEthernetCommandSend},
                        {kErrEthernetBytesNoManager, kErrEthernetBytesLog, kErrEthernetBytesSend});
}

bool FlexIOSender::Command(const std::string& text, WindowHandle /*sender*/) {
    return SendAndNotify(command_, true, text.data(), text.size());
}

bool FlexIOSender::Bytes(const void* bytes, int length, WindowHandle /*sender*/) {
    if (bytes == nullptr || length <= 0) return false;
    return SendAndNotify(bytes_, false, static_cast<const char*>(bytes), size_t(length));
}

bool FlexIOSender::SendLocked(const Errors& errors, bool logAsText, const char* bytes, size_t length,
                              std::vector<WindowHandle>* windows) {
    FlexIOConfiguratorState& io = state_;
    if (!io.worker_) {
        io.LogError(errors.noManager);
        return false;
    }
    // The command goes into the log of all inputs first.
    const int log = FlexIOConfiguratorState::kReceiverChannel;
    const bool logged = logAsText ? io.WriteTextToLog(log, std::string(bytes, length))
                                  : io.WriteBytesToLog(log, bytes, int(length));
    if (!logged) io.LogError(errors.log);
    const int inputId = ethernet_                   ? io.ethernetInputId_
                        : io.ValidChannel(channel_) ? io.serialInputIds_[channel_]
                                                    : -1;
    errno = 0;
    if (inputId == -1 || io.worker_->SendToInputDevice(inputId, bytes, length) != FLEXIO_DONE) {
        if (errors.send >= 0) io.LogError(errors.send);
        return false;
    }
    *windows = io.eventWindows_;
    return true;
}

bool FlexIOSender::SendAndNotify(const Errors& errors, bool logAsText, const char* bytes, size_t length) {
    std::vector<WindowHandle> windows;
    {
        CQZTLock lock(&state_.lock_);
        if (!SendLocked(errors, logAsText, bytes, length, &windows)) return false;
    }
    // Outside the lock: a window handling the message may call the configurator from anywhere.
    NotifyCommandSent(windows, bytes, length);
    return true;
}

void FlexIOSender::NotifyCommandSent(const std::vector<WindowHandle>& windows, const char* bytes,
                                     size_t length) const {
    MessageRouter& router = state_.router_;
    // Receivers read the text up to its first zero byte.
    if (std::this_thread::get_id() == state_.ownerThread_) {
        const std::string text(bytes, length);
        for (WindowHandle window : windows) {
            router.SendMessage(window, WM_FLEXIO_COMMAND_SENT, length,
                               reinterpret_cast<intptr_t>(text.c_str()));
        }
        return;
    }
    // Another thread may not call a window: each gets its own copy of the text, posted.
    for (WindowHandle window : windows) {
        auto payload = std::make_unique<FlexIOCommandText>();
        payload->text.assign(bytes, length);
        const auto text = reinterpret_cast<intptr_t>(payload->text.c_str());
        router.PostMessage(window, WM_FLEXIO_COMMAND_SENT, length, text, std::move(payload));
    }
}
