/*
 * Turns each sample's segment into a bridge phase, remembering earlier samples to tell leaving the
 * bridge from never reaching it.
 */
#include "records/ghost/bridge_phase_tracker.h"

#include "records/ghost/ghost_lap_checks.h"

namespace tvn::runtime {

std::uint32_t BridgePhaseTracker::phaseFor(std::uint32_t segment, bool fadeWordFlag,
                                           bool restarted) {
    if (restarted) {
        reset();
    }
    if (isGhostBridgeSegment(segment)) {
        approached_ = true;
        onBridge_ = true;
        count_ = 0;
        return 2;
    }
    if (segment == 49 || segment == 50) {
        approached_ = true;
        count_ = 0;
        return 1;
    }
    if (approached_ && onBridge_) {
        if (!fadeWordFlag) {
            count_ = 0;
            return 3;
        }
        // Two flagged samples in a row end phase 3: the first still returns 3, the second resets
        // to 0.
        ++count_;
        if (count_ < 2) {
            return 3;
        }
    }
    reset();
    return 0;
}

}  // namespace tvn::runtime
