/*
 * Drives the live race from host frames of any length. Each step first deals with a race being
 * left or already over, then gathers the controls and runs the ticks the carried time allows,
 * handing on records after each one. Presses are kept between calls, so a tap in a frame without a
 * tick is not lost.
 */
#include "game_session/race_runner.h"

#include "live/live_elapsed_time.h"
#include "live/native_race_state.h"
#include "race/player/control_mask.h"

namespace tvn {

void RaceRunner::start() {
    accumulator_ = 0.0;
    releaseControls();
    finishFireWait_.rearm();
}

void RaceRunner::releaseControls() {
    currentBits_ = 0;
    seenBits_ = 0;
    quitLatch_ = 0;
}

void RaceRunner::step(double elapsedSeconds, const FrameInput& input, FrameResult& result) {
    LiveSession& live = s_.liveSession;
    if (input.leaveRace != 0) {
        live.quitRace();
        s_.saveEndedRace();
        s_.leaveRace();
        return;
    }
    if (live.isRaceOver()) {
        const bool leave = responsive() ? (input.menuFlags & kMenuFire) != 0
                                        : finishFireWait_.update(input.menuFlags, elapsedSeconds);
        if (leave) {
            s_.leaveRace();
        }
        return;
    }
    currentBits_ = input.raceControls & 0x1F;
    seenBits_ |= currentBits_;
    quitLatch_ = static_cast<std::uint8_t>(quitLatch_ | input.padBack);
    const std::uint32_t ticks = quantiseLiveElapsedTime(accumulator_, elapsedSeconds);
    // Under the modern scheme Up is a trigger that counts only while it is held at the tick.
    const std::uint32_t carried = input.drivingScheme == 1 ? 0x1E : 0x1F;
    const auto scheme = static_cast<std::int32_t>(input.drivingScheme);
    for (std::uint32_t n = 0; n < ticks; ++n) {
        // A tap of 0x02 in a frame with no tick, released by the next, still gives 0x02 to the
        // first tick and nothing to the second. Under scheme 1 a tapped 0x01 is masked out by
        // 0x1E.
        const ControlMask mask = resolveControlConflicts(currentBits_ | (seenBits_ & carried));
        seenBits_ = 0;
        live.advanceLiveTick(mask, quitLatch_, scheme);
        // A quit press reaches one tick; later ticks see only what is held now.
        quitLatch_ = input.padBack;
        result.events.push_back(live.presentationFrames().back().audio);
        s_.records.afterTick(s_.timingCategory());
        if (live.isRaceOver()) {
            s_.saveEndedRace();
            if (live.scene()->state.outerAction == kOuterQuit) {
                s_.leaveRace();
            } else {
                finishFireWait_.rearm();
            }
            break;
        }
    }
}

}  // namespace tvn
