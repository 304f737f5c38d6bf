/*
 * Blends two poses into one for a fraction between them. Camera and object words go through the
 * wrapping integer blends, the observer transform is then rebuilt from the blended camera, and
 * some of its fields are replaced by blends of the two observers.
 */
#include "records/ghost/replay_snapshot_blend.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>

#include "race/track/observer_transform_builder.h"
#include "records/lap/round_half_even.h"

namespace tvn::runtime {

namespace {

// The unsigned subtraction wraps and is then read as signed, which picks the shorter way: from
// 0xFFFFFFFE to 2 the difference is 4, and half of it lands on 0. The step goes through int64
// because converting a negative double straight to unsigned is undefined.
std::uint32_t blend32(std::uint32_t a, std::uint32_t b, double f) {
    const auto difference = static_cast<std::int32_t>(b - a);
    return a + static_cast<std::uint32_t>(static_cast<std::int64_t>(roundHalfEven(f * difference)));
}

std::uint16_t blend16(std::uint16_t a, std::uint16_t b, double f) {
    const auto difference = static_cast<std::int16_t>(static_cast<std::uint16_t>(b - a));
    return static_cast<std::uint16_t>(a + static_cast<std::int64_t>(roundHalfEven(f * difference)));
}

std::int16_t blendSigned16(std::int16_t a, std::int16_t b, double f) {
    return static_cast<std::int16_t>(
        blend16(static_cast<std::uint16_t>(a), static_cast<std::uint16_t>(b), f));
}

// A Q15 value of the blended roll: scaled by 32,768, rounded half away from zero, clamped.
std::int16_t q15(double value) {
    // A sine of exactly 1 scales to 32,768, one past the int16 range, and is clamped to 32,767.
    return static_cast<std::int16_t>(std::clamp(std::round(value * 32'768.0), -32'768.0, 32'767.0));
}

}  // namespace

PresentationPose interpolateReplaySnapshots(const PresentationPose& a, const PresentationPose& b,
                                            double f, const QuarterCosineTable& cosineTable) {
    if (!std::isfinite(f)) {
        throw std::invalid_argument("Replay interpolation fraction must be finite");
    }
    if (f <= 0) {
        return a;
    }
    if (f >= 1) {
        return b;
    }
    // Fields not assigned below keep the value from `a` until f reaches 1.
    PresentationPose pose = a;
    pose.cameraX = blend32(a.cameraX, b.cameraX, f);
    pose.cameraY = blend32(a.cameraY, b.cameraY, f);
    pose.cameraZ = blend32(a.cameraZ, b.cameraZ, f);
    pose.pitch = blend16(a.pitch, b.pitch, f);
    pose.yaw = blend16(a.yaw, b.yaw, f);
    pose.roll = blend16(a.roll, b.roll, f);
    pose.cameraHeight = blend16(a.cameraHeight, b.cameraHeight, f);

    // Needs the camera words blended above, and must precede the observer assignments below, which
    // it would otherwise overwrite.
    pose.observer = buildObserverTransform(
        ObserverCameraWords{pose.cameraX, pose.cameraY, pose.cameraZ, pose.pitch, pose.yaw,
                            pose.roll, pose.cameraHeight},
        cosineTable);
    pose.observer.eyeHeight = blendSigned16(a.observer.eyeHeight, b.observer.eyeHeight, f);
    pose.observer.pitchOffset = blendSigned16(a.observer.pitchOffset, b.observer.pitchOffset, f);
    const double angleA = std::atan2(a.observer.rollSine, a.observer.rollCosine);
    const double angleB = std::atan2(b.observer.rollSine, b.observer.rollCosine);
    // The remainder brings the difference within half a turn: from 170 to -170 degrees it is 20,
    // not -340, so halfway is 180 rather than 0.
    const double angle = angleA + f * std::remainder(angleB - angleA, 2.0 * std::numbers::pi);
    pose.observer.rollSine = q15(std::sin(angle));
    pose.observer.rollCosine = q15(std::cos(angle));

    pose.speed = blend16(a.speed, b.speed, f);
    for (std::size_t k = 0; k < kPoseObjectPlacements; ++k) {
        const PoseObjectPlacement& from = a.objects[k];
        const PoseObjectPlacement& to = b.objects[k];
        if (from.width != to.width) {
            continue;  // another object in this slot: keep the first frame's
        }
        // Width needs no write, being equal in both poses.
        PoseObjectPlacement& placement = pose.objects[k];
        placement.x = blend16(from.x, to.x, f);
        placement.y = blend16(from.y, to.y, f);
        placement.height = blend16(from.height, to.height, f);
    }
    return pose;
}

}  // namespace tvn::runtime
