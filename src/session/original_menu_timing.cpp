/*
 * Turns waits counted in original frames into host seconds and runs the fire-button wait as a
 * state machine advanced once per update call. A held button must first be seen released, which
 * starts the debounce, and only a press seen after that ends the wait.
 */
#include "session/original_menu_timing.h"

#include <stdexcept>

namespace tvn {

namespace {

constexpr std::uint8_t kFire = 0x10;
constexpr std::uint32_t kStartCycles = 18;

}  // namespace

double originalFramesToSeconds(std::uint32_t frames, std::uint8_t waitCorrection) {
    if (frames == 0) {
        return 0.0;
    }
    // The correction is subtracted only for a non-zero byte: 1 takes off 7,650 cycles and 255
    // takes off 30, so it never exceeds one frame.
    const std::int64_t correction = waitCorrection != 0 ? 7'680 - 30 * waitCorrection : 0;
    const std::int64_t cycles =
        std::int64_t{frames} * kCyclesPerOriginalFrame + kStartCycles - correction;
    return static_cast<double>(cycles) / kOriginalCpuHz;
}

bool FireWait::update(std::uint8_t menuFlags, double elapsedSeconds) {
    if (elapsedSeconds < 0.0) {
        throw std::invalid_argument("Negative fire-wait elapsed time");
    }
    const bool fire = (menuFlags & kFire) != 0;
    switch (state_) {
        case State::Done:
            return true;
        case State::WaitForRelease:
            // The time of the call that sees the release is not charged to the debounce.
            if (!fire) {
                state_ = State::Debounce;
                seconds_ = kDebounceSeconds;
            }
            return false;
        case State::Debounce:
            seconds_ -= elapsedSeconds;
            if (seconds_ > 0.0) {
                return false;
            }
            state_ = State::WaitForPress;
            // Fire already down when the debounce runs out completes the wait in this same call.
            [[fallthrough]];
        case State::WaitForPress:
            if (fire) {
                state_ = State::Done;
                return true;
            }
            return false;
    }
    return false;
}

}  // namespace tvn
