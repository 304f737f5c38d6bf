#pragma once

#include <cstdint>
#include <vector>

namespace tvn::runtime {

// One change of a ghost's visibility: from `from` to `to` over 0.24 seconds from `time`.
struct GhostFadeStep {
    double time = 0;  // seconds of race frame time
    double from = 0;
    double to = 0;
    bool hidden = false;

    friend bool operator==(const GhostFadeStep&, const GhostFadeStep&) = default;
};

inline constexpr double kGhostFadeSeconds = 0.24;

// How visible one playback's ghost is over time. On the moving bridge the ghost hides while its
// recorded bridge differs from the live one and shows again once it is off the bridge (or at a
// restart, which makes the opacity jump instead of fading).
class GhostFadeTimeline {
public:
    // `time` must be finite, not negative and not earlier than the last observation, else
    // std::invalid_argument "Ghost observations must be chronological".
    void observe(double time, std::uint32_t bridgePhase, bool bridgeMatches, bool restartJump);

    // Both need a finite time of 0 or more, else std::invalid_argument "Invalid ghost
    // presentation time". Before the first step the ghost is fully visible and not hidden.
    double opacityAt(double time) const;
    bool hiddenAt(double time) const;

    const std::vector<GhostFadeStep>& steps() const { return steps_; }

private:
    const GhostFadeStep* stepAt(double time) const;

    std::vector<GhostFadeStep> steps_;
    double lastObservation_ = -1;
    bool hidden_ = false;
};

}  // namespace tvn::runtime
