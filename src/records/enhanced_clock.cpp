/*
 * Keeps the clock value at the tick's start and a bounded list of frame events, which the next
 * beginTick empties.
 */
#include "records/enhanced_clock.h"

#include <stdexcept>

namespace tvn::runtime {

void EnhancedClock::beginTick() {
    tickStart_ = current_;
    frameEvents_.clear();
}

void EnhancedClock::addFrameEvent(std::int64_t time) {
    if (frameEvents_.size() >= kMaxEnhancedClockFrameEvents) {
        throw std::logic_error("Enhanced clock frame event bound exceeded");
    }
    frameEvents_.push_back({time, current_});
}

}  // namespace tvn::runtime
