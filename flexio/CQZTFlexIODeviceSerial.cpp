#include "flexio/CQZTFlexIODeviceSerial.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <exception>
#include <utility>

#include "flexio/CQZTLock.h"

int CQZTFlexIODeviceSerial::WritePacket(CQZTFlexIOPacket packet, int* written) {
    return Write(packet.GetData(), packet.GetLength(), written);
}

SerialPortSettings CQZTFlexIODeviceSerial::GetSettings() const {
    CQZTLock lock(&stateLock_);
    return settings_;
}

bool CQZTFlexIODeviceSerial::TakeSerialFields(const std::vector<CQZTFlexIODataBlock>& fields) {
    // A field the device does not take refuses the string but keeps that setting as it was;
    // the other fields are still taken.
    bool taken = settings_.TakeFields(fields);
    int kind = PARSER_BYTESTREAM;
    // Keywords whose framer this device does not have yet are refused like unknown ones.
    if (ParserKindFromKeyword(fields[SerialPortSettings::kParserField].Text(), &kind) && framers_.Has(kind)) {
        SetParserKind(kind);
    } else {
        taken = false;
    }
    return taken;
}

int CQZTFlexIODeviceSerial::OpenPort(int errGetSettings, int errSetSettings, int errOpen) {
    SerialPortSettings::OpenError error;
    const int fd = settings_.OpenPort(&error);
    if (fd >= 0) return fd;
    switch (error) {
        case SerialPortSettings::OpenError::kGetSettings:
            LogError(errGetSettings);
            break;
        case SerialPortSettings::OpenError::kSetSettings:
            LogError(errSetSettings);
            break;
        default:
            LogError(errOpen);
            break;
    }
    return -1;
}

void CQZTFlexIODeviceSerial::QueueWrite(const char* bytes, int length, int blockSize) {
    CQZTLock lock(&writeQueueLock_);
    for (int offset = 0; offset < length; offset += blockSize) {
        const int count = std::min(blockSize, length - offset);
        if (const int error = writeQueue_.emplace_back().SetData(bytes + offset, unsigned(count), PACKET_RAW))
            LogError(error);
    }
}

void CQZTFlexIODeviceSerial::FlushFramers() {
    for (int kind = 0; kind < SerialFramerSet::kKindCount; ++kind) {
        CQZTFlexIOStreamProc* const framer = framers_.Get(kind);
        if (framer == nullptr) continue;
        {
            CQZTLock lock(&readLock_);
            framer->Flush();
        }
        DeliverFinished(kind, *framer);
    }
}

bool CQZTFlexIODeviceSerial::TakeFinished(CQZTFlexIOStreamProc& framer, CQZTFlexIOPacket* packet) {
    CQZTLock lock(&readLock_);
    if (!framer.HasPacket()) return false;
    framer.PopPacket(*packet);
    return true;
}

void CQZTFlexIODeviceSerial::CloseDescriptor(int errClose) {
    CQZTLock lock(&stateLock_);
    int state = DEVICE_CLOSED;
    if (fd_ >= 0) {
        // Linux releases the descriptor even when close reports an error; never retry it.
        if (close(fd_) != 0 && errno != EINTR) {
            LogError(errClose);
            state = DEVICE_ERROR;
        }
        fd_ = -1;
    }
    SetState(state);
}

bool CQZTFlexIODeviceSerial::StartService(WorkerThread& thread, int fd, WorkerThread::Body body) {
    fd_ = fd;
    ArmFailureReport();
    bool started = false;
    try {
        started = thread.Start(std::move(body));
    } catch (const std::exception&) {
        started = false;
    }
    if (!started) fd_ = -1;
    return started;
}

void CQZTFlexIODeviceSerial::FrameAndDeliver(const char* bytes, int count, int errBadParserKind) {
    if (bytes == nullptr || count <= 0) return;
    const int kind = GetParserKind();
    CQZTFlexIOStreamProc* const framer = framers_.Get(kind);
    if (framer == nullptr) {
        LogError(errBadParserKind);
        return;
    }
    {
        CQZTLock lock(&readLock_);
        // A read that ends inside a frame finishes no packet; that is no fault.
        if (framer->Feed(bytes, count) != FLEXIO_PACKETS_READY) return;
    }
    DeliverFinished(kind, *framer);
}
