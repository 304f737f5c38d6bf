#include "race_autopilot.h"

#include "common/image_map/car_addresses.h"
#include "race/player/control_mask.h"
#include "race/track/track_progress_state.h"

namespace tvn::headless {

namespace {

constexpr std::int16_t kRoadCentre = 192;
// The speed words the throttle holds on a corner (and on the segment before one, where the car
// must already be slow) and on the straights: faster corners carry the car off the outside.
constexpr int kCurveSpeed = 3000;
constexpr int kStraightSpeed = 5000;
// How far above a limit the speed may run before the brake goes on.
constexpr int kBrakeMargin = 200;
// On the straights the steering weighs the distance from the centre line against the heading
// error; within the dead band neither side is held.
constexpr int kLateralGain = 2;
constexpr int kSteerDeadband = 40;
// The corners turn right and carry the car outwards (towards lateral 0): on a corner the
// inside is held unless the car is already well inside the centre line.
constexpr int kCornerInside = kRoadCentre + 64;

// Whether segment i turns: its neighbours' cells do not lie on one line through its own.
bool turnsAt(const TrackProgressData& track, std::uint8_t i) {
    const std::uint8_t count = track.tables.segmentCount;
    if (count < 3 || i >= count) {
        return false;
    }
    const auto cell = [&](int k) { return track.segmentCell[static_cast<std::size_t>(k)]; };
    const int before = cell((i + count - 1) % count);
    const int after = cell((i + 1) % count);
    const int dx = (after & 0x0F) - (before & 0x0F);
    const int dz = (after >> 4) - (before >> 4);
    return dx != 0 && dz != 0;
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
    const std::uint8_t count = track.tables.segmentCount;
    view.onCurve = turnsAt(track, view.segment);
    view.nextIsCurve =
        count != 0 && turnsAt(track, static_cast<std::uint8_t>((view.segment + 1) % count));
    return view;
}

std::uint32_t nextAutopilotMask(const AutopilotView& view, std::uint32_t tick) {
    if (view.crashCounter != 0) {
        // A fall or the start: fire, pressed and released in turn, lets the car down.
        return (tick & 1) == 0 ? kControlFire : 0;
    }
    std::uint32_t mask = 0;
    // Up latches the thrust on and down brakes and lets it go, so the speed is held between
    // the limit and the limit plus the margin.
    const int limit = view.onCurve || view.nextIsCurve ? kCurveSpeed : kStraightSpeed;
    if (view.speed > limit + kBrakeMargin) {
        mask |= kControlDown;
    } else if (view.speed < limit) {
        mask |= kControlUp;
    }
    if (view.onCurve && view.lateral < kCornerInside) {
        return mask | kControlRight;
    }
    const int steer = view.headingError + kLateralGain * (view.lateral - kRoadCentre);
    if (steer > kSteerDeadband) {
        mask |= kControlLeft;
    } else if (steer < -kSteerDeadband) {
        mask |= kControlRight;
    }
    return mask;
}

}  // namespace tvn::headless
