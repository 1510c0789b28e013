#include "flexio/CQZTFlexIOStreamProc.h"

#include "flexio/CQZTLock.h"

CQZTFlexIOStreamProc::~CQZTFlexIOStreamProc() {
    CQZTLock lock(&lock_);
    finished_.clear();
}

bool CQZTFlexIOStreamProc::HasPacket() {
    CQZTLock lock(&lock_);
    return !finished_.empty();
}

void CQZTFlexIOStreamProc::PopPacket(CQZTFlexIOPacket& out) {
    CQZTLock lock(&lock_);
    if (finished_.empty()) return;
    out = finished_.front();
    finished_.pop_front();
}

void CQZTFlexIOStreamProc::SetSourceId(int id) {
    CQZTLock lock(&lock_);
    sourceId_ = id;
}
