#include "converter/ObsforgeConversionRunner.h"

#include <cstdio>
#include <exception>
#include <stdexcept>

#include "logtools/rinex/obsforge/ObsforgeRinexPolicy.h"
#include "logtools/rinex/RinexReporter.h"

bool ObsforgeConversionRunner::StartConversion(RinexJobParams& job) {
    WaitForResult();
    result_ = 0;
    job.program = ObsforgeRinexProgram();

    auto thread = std::make_unique<CRinexThread>(router_, reporter_);
    thread->SetParams(&job);
    thread->StopWhen(stopFlag_);
    try {
        LaunchThread(*thread);
    } catch (const std::exception& error) {
        if (job.input != nullptr) {
            std::fclose(job.input);
            job.input = nullptr;
        }
        result_ = RINEX_RESULT_SCREEN_VALUES;
        reporter_.Notice(std::string("Unable to start the conversion thread: ") + error.what());
        reporter_.Result(result_);
        return false;
    }
    thread_ = std::move(thread);
    return true;
}

int ObsforgeConversionRunner::WaitForResult() {
    if (thread_) {
        thread_->Join();
        result_ = thread_->ExitCode();
        thread_.reset();
    }
    return result_;
}

void ObsforgeConversionRunner::Cancel() {
    if (thread_) thread_->Cancel();
}

void ObsforgeConversionRunner::Suspend() {
    if (thread_) thread_->Suspend();
}

void ObsforgeConversionRunner::Resume() {
    if (thread_) thread_->Resume();
}

void ObsforgeConversionRunner::LaunchThread(CRinexThread& thread) {
    // A fresh thread object refuses only when the system has no thread to give.
    if (!thread.CreateThread()) throw std::runtime_error("no thread could be created");
}
