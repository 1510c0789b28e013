#pragma once
// The interface through which the I/O manager drives every byte source and sink: serial ports,
// files and network links. Each device runs its own thread, frames what it reads and hands every
// packet to the data callback.

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "flexio/CQZTFlexIOPacket.h"
#include "flexio/CQZTFlexIOStringParser.h"
#include "flexio/CQZTLock.h"
#include "flexio/CQZTLockableObject.h"
#include "flexio/FlexIODeviceEvent.h"
#include "flexio/FlexIOErrorLog.h"
#include "flexio/FlexIOTypes.h"

// Called on the device thread with the device's id and a packet the device keeps.
using FlexIODataCallback = std::function<int(int deviceId, CQZTFlexIOPacket* packet)>;
// Called with received bytes before framing, for relaying them to an output.
using FlexIORawCallback = std::function<int(int outputId, const char* bytes, int* length)>;

class CQZTFlexIODevice {
  public:
    // Failures go to errorLog, which outlives the device.
    explicit CQZTFlexIODevice(FlexIOErrorLog& errorLog) : errorLog_(errorLog) {}
    virtual ~CQZTFlexIODevice() = default;

    void SetDataCallback(FlexIODataCallback callback);
    // An empty callback clears the one set before.
    void SetRawCallback(FlexIORawCallback callback);
    // Where the device reports link events; an empty callback clears it.
    void SetEventCallback(FlexIOEventCallback callback);

    virtual int WritePacket(CQZTFlexIOPacket packet, int* written) = 0;
    virtual int Write(const char* bytes, int length, int* written) = 0;
    // Reads the connection string and returns the new state; reconfigure is 1 on an open device.
    virtual int Configure(const char* connection, int reconfigure) = 0;
    // Returns the new state, DEVICE_OPEN on success.
    virtual int Open() = 0;
    // Closes. A link delivers its framer's held bytes as PACKET_RAW before its thread ends, so a
    // log gets every byte read; a playback drops them, they are still in its file.
    virtual void Close() = 0;
    // Pushes what the device buffers on to its file; only a log buffers. FLEXIO_FAILED when the
    // bytes could not be written, which the device reports as it does a failed write.
    virtual int Flush() { return FLEXIO_DONE; }
    // Lets a device that waits to be released start delivering (a played-back file does, so its
    // first packets find their windows ready). The others have nothing to release.
    virtual int Release() { return FLEXIO_DONE; }

    // Playback controls; only a played-back file takes them.
    virtual int Pause() { return FLEXIO_FAILED; }
    virtual int Resume() { return FLEXIO_FAILED; }
    virtual int Rewind() { return FLEXIO_FAILED; }
    virtual int Forward() { return FLEXIO_FAILED; }
    virtual int GetPosition64(uint64_t* /*position*/) { return FLEXIO_FAILED; }
    virtual int SetPosition64(int64_t /*position*/) { return FLEXIO_FAILED; }

    int GetId() const;
    void SetId(int id);
    int GetLinkedInputId() const;
    void SetLinkedInputId(int id);
    void SetRelay(bool relay);
    bool GetRelay() const;
    int GetState() const;
    void SetState(int state);
    int GetParserKind() const;
    // The last connection string Configure accepted.
    std::string GetConfiguration() const;
    FlexIORawCallback GetRawCallback() const;
    CQZTFlexIOStringParser& GetParser() { return parser_; }

    void LogError(int code) const;

  protected:
    // Maps a parser keyword to its kind; false when it names none.
    static bool ParserKindFromKeyword(const std::string& keyword, int* kind);
    void SetParserKind(int kind);
    void SetConfiguration(const std::string& connection);
    // Splits a connection string into its fields; false when it is missing or does not have count.
    bool SplitConnection(const char* connection, int count, std::vector<CQZTFlexIODataBlock>* fields);
    // Stamps a finished packet with the device's id and hands it to the data callback. Returns
    // the callback's result, or -1 when no callback is set.
    int Deliver(CQZTFlexIOPacket& packet);
    bool HasDataCallback() const;
    // Hands an event to the event callback, stamped with the device's id; nothing when none is set.
    void ReportEvent(FlexIODeviceEventKind kind, int error, const std::string& text);
    // Reports a failure with the system's text for error (or what, when error is 0), unless the
    // device already reported one since it was last armed: a failed device is told about once.
    void ReportFailureOnce(FlexIODeviceEventKind kind, int error, const char* what);
    // Called when the device opens: its next failure is reported again.
    void ArmFailureReport() { failureReported_ = false; }
    // True the first time after ArmFailureReport: the caller then reports its failure itself.
    bool ClaimFailureReport() { return !failureReported_.exchange(true); }

    mutable CQZTCriticalSection stateLock_;
    CQZTCriticalSection writeQueueLock_;
    CQZTCriticalSection readLock_;

  private:
    // A copy of field taken under stateLock.
    template <class T>
    T Locked(const T& field) const {
        CQZTLock lock(&stateLock_);
        return field;
    }
    // Sets field to value under stateLock.
    template <class T>
    void SetLocked(T& field, T value) {
        CQZTLock lock(&stateLock_);
        field = std::move(value);
    }

    FlexIOErrorLog& errorLog_;
    FlexIODataCallback dataCallback_;
    FlexIORawCallback rawCallback_;
    FlexIOEventCallback eventCallback_;
    CQZTFlexIOStringParser parser_;
    std::string configuration_;
    int id_ = 0;
    int linkedInputId_ = -1;
    int parserKind_ = PARSER_BYTESTREAM;
    int state_ = DEVICE_CLOSED;
    bool relay_ = false;
    std::atomic<bool> failureReported_{false};
};
