#pragma once
// A file seen as a device, in one of two roles chosen by its connection string:
// - log writer (access A or W): an output of the I/O manager, which writes the packets of the
//   inputs it logs with WritePacket; raw bytes (sent commands) go in with Write;
// - playback reader (access R): an input whose own thread reads the file in blocks, frames them
//   like receiver data and delivers the packets, optionally paced and paused, so a recorded log
//   replays through the whole system. It reads nothing until Release; after the last packet
//   (and the held bytes of a frame cut short, as PACKET_RAW) it reports the end of the playback.
// A log's bytes are buffered until Flush (which the manager calls soon after each burst), Close or
// a full buffer. A log whose write fails (disk full) is cut back to its last whole packet, reports
// the failure and takes nothing more until it is opened again.

#include <sys/types.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <memory>
#include <string>

#include "flexio/CQZTFlexIODevice.h"
#include "flexio/CQZTFlexIOPacket.h"
#include "flexio/CQZTFlexIOStreamProc.h"
#include "flexio/CQZTLockableObject.h"
#include "platform/Event.h"
#include "platform/WorkerThread.h"

class CQZTFlexIODeviceFile : public CQZTFlexIODevice {
  public:
    // Fields of the connection string: path, blocking flag, access letter, format letter,
    // parser keyword, option.
    static constexpr int kFieldCount = 6;
    static constexpr int kReadBlockSize = 2048;
    // How far Rewind moves the read position back.
    static constexpr int64_t kRewindBytes = 4096;
    // The log's stream buffer: bytes written longer ago than this have reached the system.
    static constexpr size_t kLogBufferSize = 64 * 1024;
    // The option field of a log: what it stores.
    static constexpr int kOptionPackets = 0;
    static constexpr int kOptionPacketsAndRaw = 1;
    static constexpr int kOptionRaw = 2;

    explicit CQZTFlexIODeviceFile(FlexIOErrorLog& errorLog) : CQZTFlexIODevice(errorLog) {}
    // Stops a playback (paused or pacing ones too) and closes the file.
    ~CQZTFlexIODeviceFile() override;
    CQZTFlexIODeviceFile(const CQZTFlexIODeviceFile&) = delete;
    CQZTFlexIODeviceFile& operator=(const CQZTFlexIODeviceFile&) = delete;

    // FLEXIO_FAILED when the log takes no packets; FLEXIO_NO_FILE when no file is open for
    // writing; FLEXIO_FAILED when the bytes could not all be written (the file is then cut back
    // to its last whole packet, the state is DEVICE_ERROR, WRITE_FAILED is reported) and for
    // every write after that until the next Open. *written is the packet's length only on
    // FLEXIO_DONE.
    int WritePacket(CQZTFlexIOPacket packet, int* written) override;
    // Raw bytes, taken only while the relay flag is on (FLEXIO_NO_RAW otherwise); the other
    // results as WritePacket.
    int Write(const char* bytes, int length, int* written) override;
    // Hands what the log buffers to the system, so a second reader of the file sees it. FLEXIO_FAILED
    // as for a failed write; FLEXIO_DONE with nothing to do (no log open, or a playback).
    int Flush() override;
    int Configure(const char* connection, int reconfigure) override;
    // Closes any open file first, then opens the configured one from DEVICE_CONFIGURED or
    // DEVICE_CLOSED. DEVICE_OPEN only when the file really opened; a reader's thread then starts
    // and waits for Release.
    int Open() override;
    // Stops the playback thread (at once, even while it paces or is paused; what its framer holds
    // is dropped, the bytes are still in the file), then flushes and closes the file:
    // DEVICE_CLOSED, or DEVICE_ERROR when buffered log bytes could not be written (the file is
    // then cut back to its last whole packet and WRITE_FAILED reported).
    void Close() override;
    // Lets an opened playback start reading.
    int Release() override;

    // Holds delivery at the next framed message (or block read) until Forward or Resume.
    int Pause() override;
    int Resume() override;
    // Releases one held step of a paused playback.
    int Forward() override;
    // Moves the read position kRewindBytes back (to 0 from kRewindBytes or less) and forgets
    // what the framer gathered at the old position.
    int Rewind() override;
    // The position after the last block read, which is up to one block ahead of delivery.
    int GetPosition64(uint64_t* position) override;
    // Moves the read position and forgets what the framer gathered at the old one. Once the end
    // has been reached nothing more is read: the playback re-opens the file instead.
    int SetPosition64(int64_t position) override;

    std::string GetPath() const;
    // The access letter and format letter in lower case ("wb", "ab", "rb"); empty before the
    // first accepted access and format.
    std::string GetMode() const;
    bool IsBlocking() const;
    uint16_t GetDelayMs() const;
    bool WritesPackets() const;
    bool IsPaused() const { return paused_; }
    // True while the playback thread waits for Forward or Resume.
    bool IsHoldingStep() const { return holding_; }

  private:
    enum class ReadStep { kBlock, kEnd, kIdle };

    // Under fileLock_: the bytes go to the open log in one buffered write. *failed is set when
    // this write failed the log.
    int WriteBytes(const char* bytes, size_t length, bool* failed);
    // Under fileLock_: after a failed write, cuts the file back to the end of the last whole
    // packet that reached it, drops what the stream still buffers and closes it.
    void AbandonLog();
    // Under fileLock_: notes the end of a packet handed to the stream.
    void NoteLogBoundary();
    void ReportLogFailure(int error);
    void StopThread();
    // Under fileLock_: forgets what the framer holds, so nothing from before a reposition leaks.
    void ResetFraming();

    void PlaybackLoop(const Event& stop, int parserKind);
    ReadStep ReadNextBlock(int* count, uint64_t* generation);
    // False once the thread is to stop.
    bool FrameAndDeliver(const Event& stop, int parserKind, int count, uint64_t generation);
    // Delivers what a frame cut short by the end left in the framer, then reports the end.
    void FinishPlayback();
    bool PaceOrHold(const Event& stop);
    bool HoldWhilePaused(const Event& stop);

    // Settings, under stateLock_.
    std::string path_ = "NONE";
    char access_ = '\0';  // 'a', 'w' or 'r'
    char format_ = '\0';  // 'b' or 't'
    bool blocking_ = true;
    uint16_t delayMs_ = 0;
    bool writePackets_ = true;

    // Lock order: fileLock_, then stateLock_; readLock_ is taken last and only around the framer.
    CQZTMutex fileLock_;
    // Under fileLock_.
    FILE* file_ = nullptr;
    bool fileOk_ = false;  // open for writing
    bool eofReached_ = true;
    bool endSignalled_ = false;
    int readError_ = 0;  // errno of a failed read; the playback then ends with READ_FAILED
    // The log: offsets of packet ends not yet known to have reached the file, oldest first; the
    // first is always one that has. logEnd_ is where the next packet starts.
    std::deque<off_t> logBoundaries_;
    off_t logEnd_ = 0;
    bool logFailed_ = false;
    // Bumped by every reposition; a block or packet from an older one is dropped.
    std::atomic<uint64_t> generation_{0};

    // Under readLock_: the framer of this file's parser kind.
    std::unique_ptr<CQZTFlexIOStreamProc> framer_;

    // The playback thread's own.
    char readBuffer_[kReadBlockSize];

    std::atomic<bool> paused_{false};
    std::atomic<bool> holding_{false};
    // Auto-reset: each Set releases one held step.
    Event step_{EventReset::Auto};
    // Auto-reset: cuts a pacing wait short so a pause takes hold at once.
    Event pauseRequested_{EventReset::Auto};
    // Manual-reset: set by Release, cleared by Open.
    Event released_{EventReset::Manual};
    // Declared last so it stops before the members its body uses go away.
    WorkerThread thread_;
};
