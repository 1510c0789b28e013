#pragma once
// The receiver port as a loader uses it: sends, the reply names it takes, the PC's speed, a speed
// change, close and re-open.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class LoaderPort {
  public:
    virtual ~LoaderPort() = default;

    virtual bool SendBytes(const std::vector<uint8_t>& bytes) = 0;
    // Text with its CR LF.
    virtual bool SendCommand(const std::string& text) = 0;
    virtual void SubscribeKeywords(const std::vector<std::string>& keywords) = 0;
    virtual void UnsubscribeKeywords() = 0;

    // The PC's current speed on the receiver port (-1 when unknown).
    virtual int CurrentBaud() const = 0;
    // Reopens the receiver port with a serial configuration string; the new speed becomes current.
    virtual bool ReconfigurePort(const std::string& config, int baud) = 0;
    virtual bool ClosePort() = 0;
    virtual bool OpenPort(const std::string& config) = 0;
};

// The port a loader session runs its uploads on: the packets of the listed names go to the handler.
class LoaderLink : public LoaderPort {
  public:
    // A packet's name and its bytes from the keyword on.
    using PacketHandler = std::function<void(const std::string& name, const uint8_t* data, size_t size)>;

    virtual void SetPacketHandler(PacketHandler handler) = 0;
};
