#include "logtools/rinex/CRinexThread.h"

#include <exception>
#include <string>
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
    int result = RINEX_RESULT_SCREEN_VALUES;
    // A fault ends this job only: the conversion's files are closed as it unwinds, the result
    // tells the owner, and the thread ends idle.
    try {
        if (params_ != nullptr) result = ConvertLogToRinex(*params_, reporter_, control_);
    } catch (const std::exception& error) {
        reporter_.Notice(std::string("The conversion failed: ") + error.what());
        result = RINEX_RESULT_FAILED;
    } catch (...) {
        reporter_.Notice("The conversion failed: unknown error");
        result = RINEX_RESULT_FAILED;
    }
    reporter_.Result(result);
    return result;
}
