#include "flexio/CQZTFlexIODeviceFile.h"

#include <stdio_ext.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <exception>
#include <system_error>
#include <utility>
#include <vector>

#include "flexio/CQZTLock.h"
#include "flexio/FlexIOStreamProcFactory.h"
#include "platform/WaitAny.h"

namespace {

// Error codes of this device.
constexpr int kErrPass = 88;
constexpr int kErrStopEvent = 138;
constexpr int kErrRawNotWritten = 162;
constexpr int kErrNoFile = 165;
constexpr int kErrNotWritable = 166;
constexpr int kErrThreadStart = 172;
constexpr int kErrShortWrite = 251;

// Pause after a failed pass, so a fault that repeats cannot spin the thread.
constexpr int kFailedPassPauseMs = 100;

char LowerFirst(const std::string& field) {
    return field.empty() ? '\0' : char(std::tolower(static_cast<unsigned char>(field[0])));
}

// A wait on the thread's own events; a failing poll is a fault of the pass, not a wake-up.
WaitResult WaitOrThrow(std::initializer_list<Waitable> items, int timeoutMs) {
    const WaitResult result = WaitAny(items, timeoutMs);
    if (result.index == WaitResult::kFailed)
        throw std::system_error(result.error, std::generic_category(), "wait");
    return result;
}

}  // namespace

CQZTFlexIODeviceFile::~CQZTFlexIODeviceFile() { Close(); }

std::string CQZTFlexIODeviceFile::GetPath() const {
    CQZTLock lock(&stateLock_);
    return path_;
}

std::string CQZTFlexIODeviceFile::GetMode() const {
    CQZTLock lock(&stateLock_);
    if (access_ == '\0' || format_ == '\0') return {};
    return {access_, format_};
}

bool CQZTFlexIODeviceFile::IsBlocking() const {
    CQZTLock lock(&stateLock_);
    return blocking_;
}

uint16_t CQZTFlexIODeviceFile::GetDelayMs() const {
    CQZTLock lock(&stateLock_);
    return delayMs_;
}

bool CQZTFlexIODeviceFile::WritesPackets() const {
    CQZTLock lock(&stateLock_);
    return writePackets_;
}

int CQZTFlexIODeviceFile::Configure(const char* connection, int /*reconfigure*/) {
    CQZTLock lock(&stateLock_);
    std::vector<CQZTFlexIODataBlock> fields;
    if (!SplitConnection(connection, kFieldCount, &fields)) {
        SetState(DEVICE_BAD_CONFIG);
        return DEVICE_BAD_CONFIG;
    }

    // A refused field keeps its setting as it was; the later fields are still taken.
    int state = DEVICE_CONFIGURED;
    // The parser has already turned '*' back into ','.
    path_ = fields[0].Text();
    blocking_ = FieldFlag(fields[1].Text());

    const char access = LowerFirst(fields[2].Text());
    if (access == 'a' || access == 'w' || access == 'r') {
        access_ = access;
    } else {
        state = DEVICE_BAD_CONFIG;
    }
    const char format = LowerFirst(fields[3].Text());
    if (format == 'b' || format == 't') {
        format_ = format;
    } else {
        state = DEVICE_BAD_CONFIG;
    }
    int kind = PARSER_BYTESTREAM;
    // A file is framed as block frames or the ZEPH stream only.
    if (ParserKindFromKeyword(fields[4].Text(), &kind) && kind != PARSER_KD7730) {
        SetParserKind(kind);
    } else {
        state = DEVICE_BAD_CONFIG;
    }

    delayMs_ = 0;
    writePackets_ = true;
    SetRelay(false);
    const int option = FieldNumber(fields[5].Text());
    if (access_ == 'r') {
        if (option > 0) delayMs_ = uint16_t(option & 0xFFFF);
    } else if (access_ == 'a' || access_ == 'w') {
        if (option == kOptionPacketsAndRaw) {
            SetRelay(true);
        } else if (option == kOptionRaw) {
            writePackets_ = false;
            SetRelay(true);
        }
    }

    SetConfiguration(connection);
    SetState(state);
    return state;
}

int CQZTFlexIODeviceFile::Open() {
    const int prior = GetState();
    // An open file is closed first in every case; the thread must stop before any lock is taken.
    Close();

    CQZTLock fileLock(&fileLock_);
    CQZTLock lock(&stateLock_);
    if (prior != DEVICE_CONFIGURED && prior != DEVICE_CLOSED) {
        if (prior == DEVICE_BAD_CONFIG) SetState(DEVICE_BAD_CONFIG);
        return GetState();
    }
    if (access_ == '\0' || format_ == '\0') return GetState();

    const bool reading = access_ == 'r';
    const int kind = GetParserKind();
    std::unique_ptr<CQZTFlexIOStreamProc> framer;
    if (reading) {
        framer = CreateFlexIOStreamProc(kind, GetId());
        if (!framer) return GetState();
    }

    SetState(DEVICE_OPENING);
    // Linux streams translate nothing, so the text format opens like the binary one; 'e' keeps
    // the descriptor out of child processes.
    const char mode[] = {access_, 'b', 'e', '\0'};
    FILE* file = std::fopen(path_.c_str(), mode);
    struct stat info {};
    if (file != nullptr && (fstat(fileno(file), &info) != 0 || S_ISDIR(info.st_mode))) {
        std::fclose(file);
        file = nullptr;
    }
    if (file == nullptr) {
        // The manager logs the refused open; the state tells the truth: nothing is open.
        SetState(DEVICE_CLOSED);
        return DEVICE_CLOSED;
    }

    file_ = file;
    fileOk_ = !reading;
    eofReached_ = false;
    endSignalled_ = false;
    readError_ = 0;
    logFailed_ = false;
    logBoundaries_.clear();
    ArmFailureReport();
    if (!reading) {
        // A known buffer size tells which packets have surely reached the file (see AbandonLog).
        setvbuf(file_, nullptr, _IOFBF, kLogBufferSize);
        // Appending starts at the end of what is there.
        logEnd_ = access_ == 'a' ? info.st_size : 0;
        logBoundaries_.push_back(logEnd_);
    } else {
        {
            CQZTLock readLock(&readLock_);
            framer_ = std::move(framer);
        }
        released_.Reset();
        bool started = false;
        try {
            // The thread waits for fileLock_ until this Open is done.
            started = thread_.Start([this, kind](const Event& stop) { PlaybackLoop(stop, kind); });
        } catch (const std::exception&) {
            started = false;
        }
        if (!started) {
            LogError(kErrThreadStart);
            std::fclose(file_);
            file_ = nullptr;
            eofReached_ = true;
            SetState(DEVICE_ERROR);
            return DEVICE_ERROR;
        }
    }
    SetState(DEVICE_OPEN);
    return DEVICE_OPEN;
}

void CQZTFlexIODeviceFile::Close() {
    SetState(DEVICE_CLOSING);
    // A paused playback is released by the stop event like a pacing one; no lock is held here,
    // since the thread may need one to finish a delivery.
    paused_ = false;
    StopThread();

    int failedWith = 0;
    {
        CQZTLock fileLock(&fileLock_);
        CQZTLock lock(&stateLock_);
        int state = DEVICE_CLOSED;
        if (file_ != nullptr && fileOk_ && std::fflush(file_) != 0) {
            // What the buffer still held did not all reach the file; a log that loses bytes says so.
            failedWith = errno;
            LogError(kErrShortWrite);
            AbandonLog();
            state = DEVICE_ERROR;
        }
        if (file_ != nullptr) {
            // Only the system's close is left to fail here, with nothing buffered to cut back.
            if (std::fclose(file_) != 0 && fileOk_) {
                failedWith = errno;
                LogError(kErrShortWrite);
                state = DEVICE_ERROR;
            }
            file_ = nullptr;
        }
        fileOk_ = false;
        eofReached_ = true;
        SetState(state);
    }
    if (failedWith != 0) ReportLogFailure(failedWith);
}

int CQZTFlexIODeviceFile::Release() {
    released_.Set();
    return FLEXIO_DONE;
}

void CQZTFlexIODeviceFile::StopThread() {
    try {
        thread_.RequestStop();
    } catch (const std::exception&) {
        LogError(kErrStopEvent);
    }
    thread_.Join();
}

int CQZTFlexIODeviceFile::WriteBytes(const char* bytes, size_t length, bool* failed) {
    *failed = false;
    // Already reported: a log never goes on after a hole.
    if (logFailed_) return FLEXIO_FAILED;
    if (file_ == nullptr) {
        LogError(kErrNoFile);
        return FLEXIO_NO_FILE;
    }
    if (!fileOk_) {
        LogError(kErrNotWritable);
        return FLEXIO_NO_FILE;
    }
    if (length == 0) return FLEXIO_DONE;
    if (std::fwrite(bytes, 1, length, file_) == length) {
        logEnd_ += off_t(length);
        NoteLogBoundary();
        return FLEXIO_DONE;
    }
    // Disk full or an I/O error: what is lost is never reported as written.
    LogError(kErrShortWrite);
    AbandonLog();
    *failed = true;
    return FLEXIO_FAILED;
}

void CQZTFlexIODeviceFile::NoteLogBoundary() {
    logBoundaries_.push_back(logEnd_);
    // The stream holds at most kLogBufferSize bytes: every packet that ended before that has
    // reached the file, so only the latest of those needs keeping.
    const off_t settled = logEnd_ - off_t(kLogBufferSize);
    while (logBoundaries_.size() > 1 && logBoundaries_[1] <= settled) logBoundaries_.pop_front();
}

void CQZTFlexIODeviceFile::AbandonLog() {
    const int error = errno;
    logFailed_ = true;
    SetState(DEVICE_ERROR);
    // Whatever the stream can still write goes out; then the file's size says what reached it.
    std::fflush(file_);
    const int fd = fileno(file_);
    struct stat info {};
    if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
        off_t whole = -1;
        for (const off_t boundary : logBoundaries_) {
            if (boundary <= info.st_size) whole = boundary;
        }
        // A torn packet at the end would be read as a frame cut short, followed by the next
        // log's bytes: the file ends at the last whole packet instead.
        if (whole >= 0 && whole < info.st_size && ftruncate(fd, whole) != 0) LogError(kErrShortWrite);
    }
    // Bytes still buffered must never reach the file later, when space has come back.
    __fpurge(file_);
    std::fclose(file_);
    file_ = nullptr;
    fileOk_ = false;
    errno = error;
}

void CQZTFlexIODeviceFile::ReportLogFailure(int error) {
    ReportFailureOnce(DEVICE_EVENT_WRITE_FAILED, error, "the log could not be written");
}

int CQZTFlexIODeviceFile::WritePacket(CQZTFlexIOPacket packet, int* written) {
    if (!WritesPackets()) return FLEXIO_FAILED;
    int result;
    bool failed = false;
    int error = 0;
    {
        CQZTLock lock(&fileLock_);
        if (written != nullptr) *written = 0;
        result = WriteBytes(packet.GetData(), packet.GetLength(), &failed);
        error = errno;
        if (result == FLEXIO_DONE && written != nullptr) *written = packet.GetLength();
    }
    // Reported without the file's lock: the manager's callback only queues it.
    if (failed) ReportLogFailure(error);
    return result;
}

int CQZTFlexIODeviceFile::Write(const char* bytes, int length, int* written) {
    if (!GetRelay()) return FLEXIO_NO_RAW;
    int result = FLEXIO_FAILED;
    bool failed = false;
    int error = 0;
    {
        CQZTLock lock(&fileLock_);
        if (written != nullptr) *written = 0;
        if (length >= 0 && (bytes != nullptr || length == 0)) {
            result = WriteBytes(bytes, size_t(length), &failed);
            error = errno;
        }
        if (result != FLEXIO_DONE) {
            LogError(kErrRawNotWritten);
        } else if (written != nullptr) {
            *written = length;
        }
    }
    if (failed) ReportLogFailure(error);
    return result;
}

int CQZTFlexIODeviceFile::Flush() {
    int error = 0;
    {
        CQZTLock lock(&fileLock_);
        if (file_ == nullptr || !fileOk_ || logFailed_) return FLEXIO_DONE;
        if (std::fflush(file_) == 0) {
            // Every packet so far is in the file: a later failure cuts back no further than this.
            logBoundaries_.assign(1, logEnd_);
            return FLEXIO_DONE;
        }
        error = errno;
        LogError(kErrShortWrite);
        AbandonLog();
    }
    ReportLogFailure(error);
    return FLEXIO_FAILED;
}

int CQZTFlexIODeviceFile::Pause() {
    try {
        // Steps given while playing mean nothing: the pause starts with none pending.
        if (!paused_.exchange(true)) step_.Reset();
        pauseRequested_.Set();
    } catch (const std::exception&) {
        return FLEXIO_FAILED;
    }
    return FLEXIO_DONE;
}

int CQZTFlexIODeviceFile::Resume() {
    paused_ = false;
    try {
        pauseRequested_.Reset();
        step_.Set();
    } catch (const std::exception&) {
        return FLEXIO_FAILED;
    }
    return FLEXIO_DONE;
}

int CQZTFlexIODeviceFile::Forward() {
    try {
        step_.Set();
    } catch (const std::exception&) {
        return FLEXIO_FAILED;
    }
    return FLEXIO_DONE;
}

void CQZTFlexIODeviceFile::ResetFraming() {
    ++generation_;
    CQZTLock lock(&readLock_);
    if (framer_) framer_->Clear();
}

int CQZTFlexIODeviceFile::Rewind() {
    {
        CQZTLock lock(&fileLock_);
        if (file_ == nullptr) return FLEXIO_FAILED;
        const off_t position = ftello(file_);
        if (position < 0) return FLEXIO_FAILED;
        const off_t target = position > kRewindBytes ? position - off_t(kRewindBytes) : 0;
        if (fseeko(file_, target, SEEK_SET) != 0) return FLEXIO_FAILED;
        ResetFraming();
    }
    return Forward();
}

int CQZTFlexIODeviceFile::GetPosition64(uint64_t* position) {
    if (position == nullptr) return FLEXIO_FAILED;
    CQZTLock lock(&fileLock_);
    if (file_ == nullptr) return FLEXIO_FAILED;
    const off_t offset = ftello(file_);
    if (offset < 0) return FLEXIO_FAILED;
    *position = uint64_t(offset);
    return FLEXIO_DONE;
}

int CQZTFlexIODeviceFile::SetPosition64(int64_t position) {
    CQZTLock lock(&fileLock_);
    if (file_ == nullptr || position < 0) return FLEXIO_FAILED;
    if (fseeko(file_, off_t(position), SEEK_SET) != 0) return FLEXIO_FAILED;
    ResetFraming();
    return FLEXIO_DONE;
}

// The playback thread.

void CQZTFlexIODeviceFile::PlaybackLoop(const Event& stop, int parserKind) {
    // Best effort: without the privilege the thread runs at normal priority.
    (void)RaiseCurrentThreadPriority();
    // Nothing is read before Release, so the first packets find their windows ready.
    if (WaitAny({&stop, &released_}, -1).index != 1) return;
    for (;;) {
        try {
            if (!HoldWhilePaused(stop)) return;
            int count = 0;
            uint64_t generation = 0;
            switch (ReadNextBlock(&count, &generation)) {
                case ReadStep::kBlock:
                    if (!FrameAndDeliver(stop, parserKind, count, generation)) return;
                    break;
                case ReadStep::kEnd:
                    FinishPlayback();
                    break;
                case ReadStep::kIdle:
                    // Read to its end: nothing more happens until the device is closed.
                    (void)WaitOrThrow({&stop}, -1);
                    return;
            }
        } catch (...) {
            LogError(kErrPass);
            if (WaitAny({&stop}, kFailedPassPauseMs).index == 0) return;
        }
    }
}

CQZTFlexIODeviceFile::ReadStep CQZTFlexIODeviceFile::ReadNextBlock(int* count, uint64_t* generation) {
    CQZTLock lock(&fileLock_);
    if (file_ == nullptr) return ReadStep::kIdle;
    if (!eofReached_) {
        const size_t n = std::fread(readBuffer_, 1, sizeof readBuffer_, file_);
        *count = int(n);
        *generation = generation_;
        if (n < sizeof readBuffer_) {
            // A read error ends the playback too, so the player is not left waiting for an end.
            eofReached_ = true;
            if (std::ferror(file_)) readError_ = errno != 0 ? errno : EIO;
            SetState(readError_ == 0 ? DEVICE_END_OF_FILE : DEVICE_ERROR);
        }
        if (n > 0) return ReadStep::kBlock;
    }
    if (endSignalled_) return ReadStep::kIdle;
    endSignalled_ = true;
    return ReadStep::kEnd;
}

bool CQZTFlexIODeviceFile::FrameAndDeliver(const Event& stop, int parserKind, int count,
                                           uint64_t generation) {
    {
        CQZTLock lock(&readLock_);
        // A block read before a reposition belongs to the old place in the file.
        if (generation != generation_ || !framer_) return true;
        framer_->Feed(readBuffer_, count);
    }
    const bool deliver = HasDataCallback();
    for (;;) {
        CQZTFlexIOPacket packet;
        {
            CQZTLock lock(&readLock_);
            if (generation != generation_ || !framer_->HasPacket()) return true;
            framer_->PopPacket(packet);
        }
        if (!deliver) continue;
        // Replies and binary messages are paced and held; NMEA sentences and raw bytes are not.
        if (parserKind == PARSER_ZEPH && packet.GetType() == PACKET_ZEPH) {
            if (!PaceOrHold(stop)) return false;
            if (generation != generation_) return true;
        }
        Deliver(packet);
    }
}

void CQZTFlexIODeviceFile::FinishPlayback() {
    {
        CQZTLock lock(&readLock_);
        // A frame cut short by the end of the file leaves as raw bytes.
        if (framer_) framer_->Flush();
    }
    const bool deliver = HasDataCallback();
    for (;;) {
        CQZTFlexIOPacket packet;
        {
            CQZTLock lock(&readLock_);
            if (!framer_ || !framer_->HasPacket()) break;
            framer_->PopPacket(packet);
        }
        if (deliver) Deliver(packet);
    }
    int error;
    {
        CQZTLock lock(&fileLock_);
        error = readError_;
    }
    // The end is told apart from the packets, so it never lands in a log as bytes.
    if (error != 0) {
        ReportFailureOnce(DEVICE_EVENT_READ_FAILED, error, "the file could not be read");
    } else {
        ReportEvent(DEVICE_EVENT_END_OF_PLAYBACK, 0, "end of the file");
    }
}

bool CQZTFlexIODeviceFile::PaceOrHold(const Event& stop) {
    if (!paused_) {
        const int delayMs = GetDelayMs();
        if (delayMs > 0 && WaitOrThrow({&stop, &pauseRequested_}, delayMs).index == 0) return false;
    }
    return HoldWhilePaused(stop);
}

bool CQZTFlexIODeviceFile::HoldWhilePaused(const Event& stop) {
    if (!paused_) return !stop.IsSet();
    holding_ = true;
    WaitResult wake;
    try {
        wake = WaitOrThrow({&stop, &step_}, -1);
    } catch (...) {
        holding_ = false;
        throw;
    }
    holding_ = false;
    return wake.index == 1;
}
