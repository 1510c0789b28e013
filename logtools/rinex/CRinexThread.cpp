#include "logtools/rinex/CRinexThread.h"

#include <system_error>

#include "logtools/rinex/RinexEngine.h"
#include "logtools/rinex/RinexReporter.h"

CUserThread::~CUserThread() { Join(); }

bool CUserThread::CreateThread() {
    if (thread_.joinable()) return false;
    running_ = true;
    try {
        thread_ = std::thread([this] {
            exitCode_ = DoWork();
            running_ = false;
        });
    } catch (const std::system_error&) {
        running_ = false;
        return false;
    }
    return true;
}

void CUserThread::Join() {
    if (thread_.joinable()) thread_.join();
}

bool CUserThread::IsRunning() const { return running_.load(); }

CRinexThread::CRinexThread(RinexReporter& reporter) : reporter_(reporter) {}

CRinexThread::~CRinexThread() {
    Cancel();
    Join();
}

void CRinexThread::SetParams(RinexJobParams* params) { params_ = params; }

int CRinexThread::DoWork() {
    const int result =
        params_ == nullptr ? RINEX_RESULT_SCREEN_VALUES : ConvertLogToRinex(*params_, reporter_, control_);
    reporter_.Result(result);
    return result;
}
