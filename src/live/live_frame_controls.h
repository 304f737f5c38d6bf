#pragma once

#include <cstdint>

#include "race/player/control_mask.h"

namespace tvn {

// What the live race carries between host frames: the carried tick time, the control bits seen
// in frames that ran no tick, and the pad Back latch that becomes the next tick's quit flag. A
// race start and leaving a race reset all of it (a fresh object).
class LiveFrameControls {
public:
    // Takes one host frame's race mask and pad Back flag and returns the number of ticks to
    // run. Fails like quantiseLiveElapsedTime, and then keeps the frame's bits for later.
    std::uint32_t beginFrame(std::uint32_t frameMask, std::uint8_t padBack, double elapsedSeconds);

    // The control mask of the frame's next tick, and its quit flag. The first tick of a frame
    // also sees the bits of the frames before it, except Up under the modern scheme, which
    // counts only while it is held; conflicting directions are resolved.
    ControlMask nextTickMask(std::int32_t scheme);
    std::uint8_t quitFlag() const { return quitLatch_; }

    // After each tick: the quit latch restarts from this frame's pad Back flag.
    void endTick();

    double remainder() const { return remainder_; }

private:
    double remainder_ = 0.0;
    std::uint32_t current_ = 0;
    std::uint32_t accumulated_ = 0;
    std::uint8_t quitLatch_ = 0;
    std::uint8_t framePadBack_ = 0;
};

}  // namespace tvn
