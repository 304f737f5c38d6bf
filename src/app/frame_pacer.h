#pragma once

#include <cstdint>

namespace tvn::app {

// The 60 Hz loop's timing. The deadline advances by exactly one period a round, so the frame
// rate does not drift with the wake-up latency; a loop more than a period behind moves the
// deadline to now instead of running a burst of catch-up frames, and the step time is clamped.
class FramePacer {
public:
    static constexpr std::int64_t kPeriodNanoseconds = 16'666'666;
    static constexpr double kLongestStepSeconds = 0.25;

    explicit FramePacer(std::int64_t nowNanoseconds)
        : deadline_(nowNanoseconds), lastFrame_(nowNanoseconds) {}

    // Advances the deadline by one period and returns the wait until it, in 100-nanosecond
    // units rounded up, at least 1.
    std::int64_t nextWait(std::int64_t nowNanoseconds);

    // The timer fired at `nowNanoseconds`: the seconds since the last frame, at most 0.25, or 0
    // for the first step after markFirstStep.
    double frameElapsed(std::int64_t nowNanoseconds);

    // The next frame steps with an elapsed time of 0 (a game session just started).
    void markFirstStep() { firstStep_ = true; }

    std::int64_t deadline() const { return deadline_; }

private:
    std::int64_t deadline_;
    std::int64_t lastFrame_;
    bool firstStep_ = false;
};

// Counts the frames that showed a session picture and gives the rate once a second.
class FrameRateCounter {
public:
    explicit FrameRateCounter(std::int64_t nowNanoseconds) : lastUpdate_(nowNanoseconds) {}

    void countPresentedFrame() { ++presented_; }
    // Starts counting afresh from now, rate 0 (a game session just started).
    void restart(std::int64_t nowNanoseconds);
    // When a second or more has passed since the last update: the rate becomes the frames
    // counted over that time, the count starts again, and true is returned.
    bool update(std::int64_t nowNanoseconds);

    double framesPerSecond() const { return framesPerSecond_; }

private:
    std::uint32_t presented_ = 0;
    double framesPerSecond_ = 0.0;
    std::int64_t lastUpdate_;
};

}  // namespace tvn::app
