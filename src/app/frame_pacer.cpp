/*
 * Paces frames against a deadline that nextWait moves on by one period and frameElapsed resets to
 * the present when it lies over a period behind, so missed frames are not made up in a burst. A
 * separate counter averages the frame rate over at least a second.
 */
#include "app/frame_pacer.h"

#include <algorithm>

namespace tvn::app {

std::int64_t FramePacer::nextWait(std::int64_t nowNanoseconds) {
    deadline_ += kPeriodNanoseconds;
    const std::int64_t remaining = deadline_ - nowNanoseconds;
    if (remaining <= 0) {
        return 1;
    }
    // Rounds up to units of 100 nanoseconds, so the wait does not end early: 250 gives 3.
    return std::max<std::int64_t>((remaining + 99) / 100, 1);
}

double FramePacer::frameElapsed(std::int64_t nowNanoseconds) {
    double elapsed =
        std::min(static_cast<double>(nowNanoseconds - lastFrame_) / 1e9, kLongestStepSeconds);
    if (firstStep_) {
        firstStep_ = false;
        elapsed = 0.0;
    }
    if (nowNanoseconds - deadline_ > kPeriodNanoseconds) {
        deadline_ = nowNanoseconds;
    }
    lastFrame_ = nowNanoseconds;
    return elapsed;
}

void FrameRateCounter::restart(std::int64_t nowNanoseconds) {
    presented_ = 0;
    framesPerSecond_ = 0.0;
    lastUpdate_ = nowNanoseconds;
}

bool FrameRateCounter::update(std::int64_t nowNanoseconds) {
    const std::int64_t passed = nowNanoseconds - lastUpdate_;
    if (passed < 1'000'000'000) {
        return false;
    }
    framesPerSecond_ = static_cast<double>(presented_) / (static_cast<double>(passed) / 1e9);
    presented_ = 0;
    lastUpdate_ = nowNanoseconds;
    return true;
}

}  // namespace tvn::app
