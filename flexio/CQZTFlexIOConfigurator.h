#pragma once
// The process-wide facade of the I/O layer: opens and closes the receiver port, the network
// link, log and playback files by role, sends commands, subscribes windows to message names,
// and tells its event windows of every open, close and sent command.

#include <memory>
#include <string>
#include <vector>

#include "flexio/CQZTFlexIO.h"
#include "flexio/CQZTLockableObject.h"
#include "platform/MessageRouter.h"

class CQZTFlexIOConfigurator {
public:
    static constexpr int kChannels = 4;
    // The channel of the receiver's port and of the log of all inputs.
    static constexpr int kReceiverChannel = 3;

    // The instance, made on first use with the devices of this program.
    static CQZTFlexIOConfigurator* GetInstance();
    static void DestroyInstance();
    // True once GetInstance has made the instance and until DestroyInstance.
    static bool HasInstance();

    explicit CQZTFlexIOConfigurator(CQZTFlexIO::DeviceFactory factory);
    ~CQZTFlexIOConfigurator();
    CQZTFlexIOConfigurator(const CQZTFlexIOConfigurator&) = delete;
    CQZTFlexIOConfigurator& operator=(const CQZTFlexIOConfigurator&) = delete;

    // overlapped picks the serial port device; otherwise the polling one (Bluetooth links).
    bool OpenSerialInput(const std::string& config, bool overlapped, int channel);
    bool CloseSerialInput(int channel);
    // True only when the port took the new configuration.
    bool ReconfigureSerialInput(const std::string& config, int channel);
    bool IsSerialInputOpen(int channel) const;
    int GetSerialInputId(int channel) const;
    void SetBluetoothLink(bool on);
    bool IsBluetoothLink() const;
    bool IsConnectedPort(const std::string& port) const;

    bool OpenEthernetInput(const std::string& config);
    bool CloseEthernetInput();
    bool IsEthernetInputOpen() const;
    int GetEthernetInputId() const;

    bool OpenPlaybackFile(const std::string& config);
    bool ClosePlaybackFile();
    // "GETPOS" writes the position into *value; "SETPOS" reads it from there.
    bool ControlPlayback(const std::string& command, std::string* value);
    bool IsPlaybackFileOpen() const;
    int GetPlaybackFileId() const;

    bool OpenLogFile(const std::string& config, int channel);
    bool CloseLogFile(int channel);
    // True only when the new file is open.
    bool ReconfigureLogFile(const std::string& config, int channel);
    bool WriteTextToLogFile(const std::string& text, int channel);
    bool WriteBytesToLogFile(const void* bytes, int length, int channel);
    bool IsLogFileOpen(int channel) const;

    bool SendCommand(const std::string& text, WindowHandle sender, int channel);
    bool SendBytes(const void* bytes, int length, WindowHandle sender, int channel);
    bool SendEthernetCommand(const std::string& text, WindowHandle sender);
    bool SendEthernetBytes(const void* bytes, int length, WindowHandle sender);

    bool SubscribeWindow(int deviceId, const std::string& name, WindowHandle window, int kind);
    void UnsubscribeWindow(int deviceId, const std::string& name, WindowHandle window);
    // The role helpers do nothing, returning false, while their role is closed.
    bool SubscribeToSerialInput(const std::string& name, WindowHandle window, int channel);
    bool UnsubscribeFromSerialInput(const std::string& name, WindowHandle window, int channel);
    bool SubscribeToPlaybackFile(const std::string& name, WindowHandle window);
    bool UnsubscribeFromPlaybackFile(const std::string& name, WindowHandle window);
    bool SubscribeToEthernetInput(const std::string& name, WindowHandle window);
    bool UnsubscribeFromEthernetInput(const std::string& name, WindowHandle window);

    bool RegisterEventWindow(WindowHandle window);
    void UnregisterEventWindow(WindowHandle window);

    void SetMessageThrottle(int value);
    int GetMessageThrottle() const;

    void LogError(int code) const;

private:
    bool ValidChannel(int channel) const { return channel >= 0 && channel < kChannels; }
    void PostConnectionEvent(int deviceId, int event);
    void NotifyCommandSent(const char* bytes, size_t length);
    bool Send(int inputId, const char* bytes, size_t length, int noManagerError, int logError, int sendError,
              bool logAsText);
    bool OpenInput(int deviceType, const std::string& config, int* roleId, int openedEvent);
    bool SubscribeRole(int roleId, const std::string& name, WindowHandle window);
    bool UnsubscribeRole(int roleId, const std::string& name, WindowHandle window);

    mutable CQZTCriticalSection lock_;
    std::unique_ptr<CQZTFlexIO> worker_;
    bool bluetoothLink_ = false;
    int serialInputIds_[kChannels] = {-1, -1, -1, -1};
    int logFileIds_[kChannels] = {-1, -1, -1, -1};
    int playbackFileId_ = -1;
    int ethernetInputId_ = -1;
    std::string portName_;
    std::vector<WindowHandle> eventWindows_;
};
