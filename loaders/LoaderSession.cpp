#include "loaders/LoaderSession.h"

#include <memory>
#include <utility>


LoaderSession::LoaderSession(LoaderLink& port, RepeatingTimer& timer, MessageRouter& router,
                             const LocalClock& localClock)
    : ShownLoaderHost(port, timer, localClock, state_, kLogPieces), port_(port), timer_(timer), worker_(router) {
    port_.SetPacketHandler(
        [this](const std::string& name, const uint8_t* data, size_t size) { OnPacket(name, data, size); });
}

LoaderSession::~LoaderSession() {
    worker_.Stop();
    // The run stops a running upload through this session, which is still whole here.
    run_.reset();
    timer_.Stop();
    port_.UnsubscribeKeywords();
    port_.SetPacketHandler({});
}

bool LoaderSession::Start(const RunMaker& makeRun, const std::vector<std::string>& replyKeywords) {
    if (state_.running) return false;
    run_.reset();
    state_ = {};
    state_.running = true;
    port_.UnsubscribeKeywords();
    if (!replyKeywords.empty()) port_.SubscribeKeywords(replyKeywords);
    run_ = makeRun(*this);
    BeginRun();
    return true;
}

void LoaderSession::BeginRun() {
    LoaderPreparation prepare = run_->Preparation();
    if (!prepare) {
        run_->Start();
        return;
    }
    const bool started =
        worker_.Start([this, prepare = std::move(prepare)](const Event& stop, WorkerReporter&) {
            auto handOver = std::make_shared<std::function<void()>>(prepare(stop));
            // The result is the job's last report; a run cancelled meanwhile has ended.
            worker_.EndWith([this, handOver] {
                worker_.Handoff().Post([this, handOver] {
                    if (!state_.running) return;
                    (*handOver)();
                    run_->Start();
                });
            });
        });
    if (started) return;
    ShowMessage("Could not start reading the file.", Icon::kError);
    EndDialog(Outcome::kCancel);
}

void LoaderSession::Cancel() {
    if (run_) run_->Cancel();
}

void LoaderSession::OnPacket(const std::string& name, const uint8_t* data, size_t size) {
    if (state_.running && run_) run_->OnPacket(name, data, size);
}
