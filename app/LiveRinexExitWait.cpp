#include "app/LiveRinexExitWait.h"

#include <QEventLoop>
#include <cstdio>
#include <string>

#include "liverinex/LiveRinexObserver.h"
#include "liverinex/LiveRinexWriter.h"

namespace {

// Tells each result on standard error and ends the loop once nothing is left.
class ExitWaitObserver final : public LiveRinexObserver {
  public:
    explicit ExitWaitObserver(QEventLoop& loop) : loop_(loop) {}
    void ShowRinexResult(const std::string& line, bool) override {
        std::fprintf(stderr, "tessaview: %s\n", line.c_str());
    }
    void RinexIdle() override { loop_.quit(); }

  private:
    QEventLoop& loop_;
};

}  // namespace

void WaitForLiveRinex(LiveRinexWriter& writer) {
    if (writer.Idle()) return;
    std::fprintf(stderr, "tessaview: writing the RINEX of the last log file before ending\n");
    QEventLoop loop;
    ExitWaitObserver observer(loop);
    writer.AddObserver(&observer);
    loop.exec();
    writer.RemoveObserver(&observer);
}
