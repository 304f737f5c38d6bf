/*
 * Keeps a ghost's visibility as a list of fade steps and works out opacity and the hidden flag
 * from the newest step at or before a time. observe rejects a time that runs backwards, so the
 * list stays sorted, as the binary search in stepAt needs.
 */
#include "records/ghost/ghost_fade_timeline.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace tvn::runtime {

void GhostFadeTimeline::observe(double time, std::uint32_t bridgePhase, bool bridgeMatches,
                                bool restartJump) {
    if (!std::isfinite(time) || time < 0 || time < lastObservation_) {
        throw std::invalid_argument("Ghost observations must be chronological");
    }
    if (restartJump || bridgePhase == 0) {
        hidden_ = false;
    }
    // Runs after the reset above, so a mismatch wins even at a restart. A match on the bridge
    // changes nothing: a hidden ghost stays hidden until phase 0 or a restart.
    if (bridgePhase != 0 && !bridgeMatches) {
        hidden_ = true;
    }
    const double target = hidden_ ? 0.0 : 1.0;
    if (steps_.empty() || steps_.back().to != target) {
        // Starting from the opacity reached so far keeps a reversed fade smooth: hidden at 1.0 s
        // and shown at 1.12 s, it rises from 0.5.
        const double from = restartJump ? target : opacityAt(time);
        steps_.push_back({time, from, target, hidden_});
    } else if (restartJump) {
        steps_.push_back({time, target, target, hidden_});
    }
    lastObservation_ = time;
}

const GhostFadeStep* GhostFadeTimeline::stepAt(double time) const {
    if (!std::isfinite(time) || time < 0) {
        throw std::invalid_argument("Invalid ghost presentation time");
    }
    const auto after =
        std::upper_bound(steps_.begin(), steps_.end(), time,
                         [](double t, const GhostFadeStep& s) { return t < s.time; });
    return after == steps_.begin() ? nullptr : &*(after - 1);
}

double GhostFadeTimeline::opacityAt(double time) const {
    const GhostFadeStep* step = stepAt(time);
    if (step == nullptr) {
        return 1.0;
    }
    return step->from +
           (step->to - step->from) * std::clamp((time - step->time) / kGhostFadeSeconds, 0.0, 1.0);
}

bool GhostFadeTimeline::hiddenAt(double time) const {
    const GhostFadeStep* step = stepAt(time);
    return step != nullptr && step->hidden;
}

}  // namespace tvn::runtime
