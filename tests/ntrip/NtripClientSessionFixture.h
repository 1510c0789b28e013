/*
 * Test doubles stand in for the session's receiver, rover and observers, each returning what the
 * test sets or recording what the session did. The fixture wires them with a scripted caster, a
 * fake clock and a fake timer into one NtripClientSession. Tests script the caster, flip the
 * receiver's flags or the rover's fix, and move time with Pass, so the session's ticks happen
 * exactly when a test chooses.
 */
#pragma once
// The session with a scripted caster, a fake clock and timer, a recording receiver and a rover
// whose fix the test sets.

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "ntrip/NtripClientSession.h"
#include "tests/ntrip/ScriptedNtripTransport.h"
#include "tests/support/FakeClock.h"
#include "tests/support/FakeRepeatingTimer.h"

class RecordingCorrectionSink : public NtripCorrectionSink {
  public:
    bool CanTakeCorrections() const override { return canTake; }
    bool IsPlayingBack() const override { return playingBack; }
    // With refuse set the write fails and nothing is recorded, so writes holds only accepted
    // bytes.
    bool WriteCorrections(const char* bytes, size_t length) override {
        if (refuse) return false;
        writes.emplace_back(bytes, length);
        return true;
    }
    // Joins the writes for tests that care about the bytes but not how they were split.
    std::string All() const {
        std::string all;
        for (const std::string& write : writes) all += write;
        return all;
    }

    bool canTake = true;
    bool playingBack = false;
    bool refuse = false;
    std::vector<std::string> writes;
};

class SettableRover : public NtripPositionSource {
  public:
    std::optional<NtripRoverFix> LatestFix() const override { return fix; }
    std::optional<NtripRoverFix> fix;
};

class RecordingStatusObserver : public NtripClientObserver {
  public:
    void OnNtripStatus(const NtripClientStatus& status) override { seen.push_back(status); }
    std::vector<NtripClientStatus> seen;
};

class NtripClientSessionFixture : public ::testing::Test {
  protected:
    // This runs after every member, the observer included, has been built.
    NtripClientSessionFixture() { session.AddObserver(observer); }

    // Settings that Start accepts; tests change single fields from here.
    static NtripClientSettings Settings(int version) {
        NtripClientSettings settings;
        settings.caster.host = "caster.example.org";
        settings.caster.port = 2101;
        settings.caster.user = "rover";
        settings.caster.password = "s3cretPW";
        settings.mountpoint = "MOUNT";
        settings.version = version;
        return settings;
    }

    // Time passes in timer periods, each ending in a tick.
    void Pass(std::chrono::milliseconds span) {
        // Any part of a period still costs one tick, so a span shorter than kTickMs fires the
        // timer once.
        for (auto left = span; left.count() > 0;
             left -= std::chrono::milliseconds(NtripClientSession::kTickMs)) {
            clock.Advance(std::chrono::milliseconds(NtripClientSession::kTickMs));
            timer.Fire();
        }
    }

    NtripClientState State() const { return session.Status().state; }

    FakeClock clock;
    FakeRepeatingTimer timer;
    ScriptedNtripTransport caster;
    RecordingCorrectionSink receiver;
    SettableRover rover;
    // Declared after the doubles it takes, so they already exist when it is built.
    NtripClientSession session{caster, timer, clock, rover, receiver};
    RecordingStatusObserver observer;
};
