#include "tests/sim/SimRinexReplay.h"

bool SimRinexReplay::Open(const std::string& obsPath, const std::string& navPath, std::string* error,
                          int repeatToSeconds) {
    frames_.reset();
    next_ = 0;
    if (!ReadRinexObsFile(obsPath, obs_, error) || !ReadRinexNavFile(navPath, nav_, error)) return false;
    if (obs_.epochs.empty()) {
        if (error) *error = obsPath + ": no observation epochs";
        return false;
    }
    if (nav_.leapSeconds < 0) {
        if (error) *error = navPath + ": no leap seconds in its header";
        return false;
    }
    options_ = FixtureLogOptions{};
    options_.repeatToSeconds = repeatToSeconds;
    auto frames = std::make_unique<FixtureEpochFrames>(obs_, nav_, options_);
    if (!frames->Prepare(error)) return false;
    frames->FollowSky();
    frames_ = std::move(frames);
    return true;
}

int64_t SimRinexReplay::EpochCount() const { return frames_ ? frames_->Schedule().Count() : 0; }

int64_t SimRinexReplay::MsToNext() const {
    if (next_ == 0 || Done()) return 0;
    return frames_->Schedule().TimeMs(next_) - frames_->Schedule().TimeMs(next_ - 1);
}

bool SimRinexReplay::TakeNext(std::string& bytes, std::string* error) {
    bytes.clear();
    if (Done()) {
        if (error) *error = "every epoch has been replayed";
        return false;
    }
    const int64_t ms = frames_->Schedule().TimeMs(next_);
    if (!frames_->AppendIonoUtc(ms, bytes, error) || !frames_->AppendEphemeridesUntil(ms, bytes, error))
        return false;
    frames_->AppendPosition(ms, next_, bytes);
    if (!frames_->AppendMeasurements(next_, bytes, error)) return false;
    ++next_;
    return true;
}
