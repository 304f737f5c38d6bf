#include "race_autopilot.h"

#include <algorithm>

#include "common/image_map/car_addresses.h"
#include "common/image_map/input_addresses.h"
#include "common/image_map/race_startup_addresses.h"
#include "race/player/control_mask.h"
#include "race/track/segment_geometry.h"
#include "race/track/track_progress_state.h"

namespace tvn::headless {

namespace {

constexpr int kRoadCentre = 192;
// The speed word a corner is taken at: a little faster and the car, even on the tightest
// steering, slides off the outside before the corner ends.
constexpr int kCornerSpeed = 3000;
// The most the throttle asks for on a straight: above the thrust's own top speed, so that
// boost is worth holding.
constexpr int kTopSpeed = 20000;
// Braking takes about this much off the speed word a tick (less downhill), and the car covers
// one progress unit a tick for every 68 of speed; the straight's limit is the speed from which
// braking at that rate meets the corner speed where the corner begins.
constexpr int kBrakePerTick = 150;
constexpr int kSpeedPerProgress = 68;
// How far above a limit the speed may run before the brake goes on, and how far below it the
// thrust comes on again.
constexpr int kBrakeMargin = 200;
constexpr int kThrustMargin = 250;
// Boost below this speed would only spin the car away from a standstill.
constexpr int kBoostFromSpeed = 2000;
// Through a corner the car holds a line this far inside the centre line: it slides outwards
// all the way round, so it enters on the inside and leaves near the middle. Within the band
// either side of the line it holds no key.
constexpr int kCornerInside = 128;
constexpr int kLineBand = 16;
// On a straight the game turns the car back along the road by itself, but it keeps any swing
// left from the corner; holding the key against a heading error beyond this damps it.
constexpr int kStraightHeadingBand = 50;
// A corner's key with the corner adds this to its steering factor, the key against it takes
// this away (in a byte, so on a corner whose factor is small the key against turns hardest).
constexpr int kWithCornerFactor = 45;
constexpr int kAgainstCornerFactor = 35;

// The largest s with s * s <= n.
std::int64_t integerSqrt(std::int64_t n) {
    std::int64_t low = 0;
    std::int64_t high = 1 << 16;
    while (low < high) {
        const std::int64_t middle = (low + high + 1) / 2;
        if (middle * middle <= n) {
            low = middle;
        } else {
            high = middle - 1;
        }
    }
    return low;
}

bool curved(const SegmentGeometry& geometry) {
    return (geometry.linkByte & 0x80) != 0;
}

AutopilotCorner cornerOf(const SegmentGeometry& geometry) {
    AutopilotCorner corner;
    corner.applies = true;
    corner.turnsRight = ((geometry.endFlag ^ geometry.reversedFlag) & 0x80) == 0;
    corner.shapeByte = geometry.shapeByte24;
    return corner;
}

// The speed the car may have now so that braking brings it to the corner speed by the corner.
int straightLimit(std::int32_t distance) {
    const std::int64_t room =
        std::int64_t{2} * kBrakePerTick * kSpeedPerProgress * std::max<std::int32_t>(distance, 0);
    const std::int64_t limit = integerSqrt(std::int64_t{kCornerSpeed} * kCornerSpeed + room);
    return static_cast<int>(std::min<std::int64_t>(limit, kTopSpeed));
}

std::uint32_t throttle(const AutopilotView& view, AutopilotStyle style) {
    const int limit = view.onCurve ? kCornerSpeed : straightLimit(view.distanceToCorner);
    if (view.speed > limit + kBrakeMargin) {
        return kControlDown;
    }
    if (view.speed >= limit - kThrustMargin) {
        // Up latches the thrust on and only down lets it go. Near a standstill a latched
        // thrust throws the car thousands past the limit in a tick or two, so at the limit it
        // is let go rather than left on.
        return view.thrustLatched ? kControlDown : 0;
    }
    std::uint32_t mask = kControlUp;
    if (style == AutopilotStyle::Skilful && !view.onCurve && view.boostFuel != 0 &&
        view.speed > kBoostFromSpeed) {
        mask |= kControlFire;
    }
    return mask;
}

std::uint32_t cornerSteering(const AutopilotView& view) {
    const AutopilotCorner& corner = view.corner;
    const std::uint32_t with = corner.turnsRight ? kControlRight : kControlLeft;
    const std::uint32_t against = corner.turnsRight ? kControlLeft : kControlRight;
    const int none = corner.shapeByte;
    const int withFactor = (none + kWithCornerFactor) & 0xFF;
    const int againstFactor = (none - kAgainstCornerFactor) & 0xFF;
    // Tighter: the key giving the largest factor; wider: the smallest (no key among them).
    const std::uint32_t tighter = withFactor >= againstFactor && withFactor >= none ? with
                                  : againstFactor >= none                           ? against
                                                                                    : 0;
    const std::uint32_t wider = none <= withFactor && none <= againstFactor ? 0
                                : againstFactor <= withFactor               ? against
                                                                            : with;
    // The right corners slide the car towards lateral 0, the left ones towards 384.
    const int line = corner.turnsRight ? kRoadCentre + kCornerInside : kRoadCentre - kCornerInside;
    const int outside = corner.turnsRight ? line - view.lateral : view.lateral - line;
    if (outside > kLineBand) {
        return tighter;
    }
    if (outside < -kLineBand) {
        return wider;
    }
    return 0;
}

}  // namespace

AutopilotView readAutopilotView(const ChipRamImage& image, const TrackProgressData& track) {
    const TrackProgressState progress = readNearTrackFrameInputs(image);
    AutopilotView view;
    view.segment = progress.carSegment;
    view.lateral = static_cast<std::int16_t>(progress.lateral);
    view.headingError =
        static_cast<std::int16_t>(image.readWord(car_address::kHeading) - progress.roadDirection);
    view.speed = static_cast<std::int16_t>(image.readWord(car_address::kSpeed));
    view.crashCounter = image.readByte(car_address::kCrashCounter);
    view.onGround = image.readByte(car_address::kOnGround) != 0;
    view.thrustLatched = (image.readByte(input_address::kThrustLatch) & 0x80) != 0;
    view.boostFuel = image.readByte(race_startup_address::kBoostFuel);
    const std::uint8_t count = track.tables.segmentCount;
    if (count == 0 || view.segment >= count) {
        return view;
    }
    const SegmentGeometry here = readSegmentGeometry(track.tables, view.segment);
    view.onCurve = curved(here);
    if (view.onCurve) {
        view.corner = cornerOf(here);
        return view;
    }
    // The rest of this segment, then every straight after it up to the next corner.
    std::int32_t distance = (std::int32_t{here.pointCount} << 8) - progress.progress;
    for (std::uint8_t ahead = 1; ahead < count; ++ahead) {
        const SegmentGeometry next = readSegmentGeometry(
            track.tables, static_cast<std::uint8_t>((view.segment + ahead) % count));
        if (curved(next)) {
            const std::uint8_t pointsLeft =
                static_cast<std::uint8_t>(here.pointCount - (progress.progress >> 8));
            if (ahead == 1 && pointsLeft < 2) {
                view.corner = cornerOf(next);
            }
            break;
        }
        distance += std::int32_t{next.pointCount} << 8;
    }
    view.distanceToCorner = std::max<std::int32_t>(distance, 0);
    return view;
}

std::uint32_t nextAutopilotMask(const AutopilotView& view, std::uint32_t tick,
                                AutopilotStyle style) {
    if (view.crashCounter != 0) {
        // A fall or the start: fire, pressed and released in turn, lets the car down.
        return (tick & 1) == 0 ? kControlFire : 0;
    }
    if (!view.onGround) {
        // In the air no key steers, and a thrust latched as the car lands throws it on far
        // faster than the road ahead allows.
        return 0;
    }
    const std::uint32_t mask = throttle(view, style);
    if (view.corner.applies) {
        return mask | cornerSteering(view);
    }
    if (view.headingError > kStraightHeadingBand) {
        return mask | kControlLeft;
    }
    if (view.headingError < -kStraightHeadingBand) {
        return mask | kControlRight;
    }
    return mask;
}

}  // namespace tvn::headless
