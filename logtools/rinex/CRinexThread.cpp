#include "logtools/rinex/CRinexThread.h"

#include <exception>
#include <string>

#include "logtools/rinex/RinexEngine.h"
#include "logtools/rinex/RinexReporter.h"

CUserThread::~CUserThread() { Join(); }

bool CUserThread::CreateThread() {
    return worker_.Start([this](const Event&, WorkerReporter&) {
        exitCode_ = DoWork();
        worker_.EndWith([this, code = exitCode_.load()] { ReportEnd(code); });
    });
}

void CUserThread::Join() { worker_.Wait(); }

bool CUserThread::IsRunning() const { return worker_.IsRunning(); }

CRinexThread::CRinexThread(MessageRouter& router, RinexReporter& reporter)
    : CUserThread(router), reporter_(reporter) {}

CRinexThread::~CRinexThread() {
    Cancel();
    Join();
}

void CRinexThread::SetParams(RinexJobParams* params) {
    params_ = params;
    control_.Clear();
}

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
    return result;
}

void CRinexThread::ReportEnd(int exitCode) { reporter_.Result(exitCode); }
