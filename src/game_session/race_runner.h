#pragma once

#include <cstdint>
#include <functional>

#include "game_session/frame_input.h"
#include "game_session/frame_result.h"
#include "game_session/race_record_handoffs.h"
#include "game_session/session_codes.h"
#include "live/live_session.h"
#include "session/original_menu_timing.h"

namespace tvn {

// What the running race needs of the session: the live race and the records it hands on after
// each tick, the navigation mode, and the session's steps at the race's end.
struct RaceRunnerServices {
    LiveSession& liveSession;
    RaceRecordHandoffs& records;
    const NavigationMode& navigationMode;
    std::function<TimingCategory()> timingCategory;
    // The checkpoint a race's end writes at once (nothing outside a career).
    std::function<void()> saveEndedRace;
    // The fade out of the race to the menus past it.
    std::function<void()> leaveRace;
};

// The race as the host frames drive it: host time counted into the live race's 50 Hz ticks,
// the driving controls held or tapped between ticks, the quit request, and the wait for fire on
// the finished race before it is left.
class RaceRunner {
public:
    explicit RaceRunner(RaceRunnerServices services) : s_(std::move(services)) {}

    // One host frame of the race.
    void step(double elapsedSeconds, const FrameInput& input, FrameResult& result);
    // A race starts (or one is restored): nothing is carried, held or waited for.
    void start();
    // The race was left: the time not yet counted into a tick is dropped.
    void dropCarriedTime() { accumulator_ = 0.0; }
    // Buttons held now count only once released: no control is held or seen, no quit latched.
    void releaseControls();

    // Host seconds carried towards the next tick.
    double carriedSeconds() const { return accumulator_; }
    std::uint32_t seenControls() const { return seenBits_; }

private:
    bool responsive() const { return s_.navigationMode == NavigationMode::Responsive; }

    RaceRunnerServices s_;
    double accumulator_ = 0.0;
    std::uint32_t currentBits_ = 0;
    std::uint32_t seenBits_ = 0;  // controls pressed since the last tick, kept until it counts them
    std::uint8_t quitLatch_ = 0;
    FireWait finishFireWait_;
};

}  // namespace tvn
