/*
 * Turns host frames into tick input: beginFrame gathers a frame's bits and returns the tick count,
 * and each of those ticks then needs nextTickMask followed by endTick.
 */
#include "live/live_frame_controls.h"

#include "live/live_elapsed_time.h"

namespace tvn {

std::uint32_t LiveFrameControls::beginFrame(std::uint32_t frameMask, std::uint8_t padBack,
                                            double elapsedSeconds) {
    current_ = frameMask & 31;
    accumulated_ |= current_;
    quitLatch_ = static_cast<std::uint8_t>(quitLatch_ | padBack);
    framePadBack_ = padBack;
    return quantiseLiveElapsedTime(remainder_, elapsedSeconds);
}

ControlMask LiveFrameControls::nextTickMask(std::int32_t scheme) {
    const std::uint32_t carried = scheme == kModernDrivingControls ? 30U : 31U;
    const ControlMask mask = resolveControlConflicts((accumulated_ & carried) | current_);
    // Later ticks of the same frame then see current_ alone.
    accumulated_ = 0;
    return mask;
}

void LiveFrameControls::endTick() {
    quitLatch_ = framePadBack_;
}

}  // namespace tvn
