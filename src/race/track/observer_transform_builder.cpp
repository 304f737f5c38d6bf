/*
 * Turns a frame's raw camera words into the observer record. Position is settled first, because
 * the rotated coordinates and the eye height are derived from it; yaw is split into a quarter turn
 * and a signed remainder. Nothing is kept between calls.
 */
#include "race/track/observer_transform_builder.h"

#include "common/wrap.h"

namespace tvn {
namespace {

// An axis is mirrored by subtracting it from this span, which is 32,768 after the shift by 12.
constexpr std::uint32_t kTrackSpan = 1u << 27;

}  // namespace

ObserverTransform buildObserverTransform(const ObserverCameraWords& camera,
                                         const QuarterCosineTable& cosineTable) {
    ObserverTransform t;
    // A position exactly on a 65,536 boundary is nudged off it, as the original does, so that
    // the in-cell fraction is never zero.
    t.x = (camera.x & 0xFFFF) == 0 ? camera.x + 1 : camera.x;
    t.y = camera.y;
    t.z = (camera.z & 0xFFFF) == 0 ? camera.z + 1 : camera.z;
    // Adding 0x2000 rounds yaw to the nearest quarter turn: 0x3000 gives quadrant 0x4000 here and
    // yawInQuadrant -0x1000 below.
    t.quadrant = static_cast<std::uint16_t>((camera.yaw + 0x2000) & 0xC000);

    std::uint32_t rotatedX = t.x;
    std::uint32_t rotatedZ = t.z;
    switch (t.quadrant) {
        case 0x4000:
            rotatedX = kTrackSpan - t.z;
            rotatedZ = t.x;
            break;
        case 0x8000:
            rotatedX = kTrackSpan - t.x;
            rotatedZ = kTrackSpan - t.z;
            break;
        case 0xC000:
            rotatedX = t.z;
            rotatedZ = kTrackSpan - t.x;
            break;
        default:
            break;
    }
    t.quadrantX = rotatedX >> 12;
    t.quadrantZ = rotatedZ >> 12;

    const std::uint16_t w = camera.cameraHeight;
    // Both formulas give 0xC80 at 0x500, so the height has no jump there.
    std::uint16_t h = w < 0x500 ? static_cast<std::uint16_t>(w + 0x780)
                                : static_cast<std::uint16_t>(2 * w + 0x280);
    const auto pitch = static_cast<std::int16_t>(camera.pitch);
    // A negative pitch raises h by half its magnitude: -100 adds 50.
    if (pitch < 0) {
        h = static_cast<std::uint16_t>(h - floorShift(pitch, 1));
    }
    t.eyeHeight = static_cast<std::int16_t>(
        static_cast<std::uint16_t>((t.y >> 11) + floorShift(static_cast<std::int16_t>(h), 4)));

    t.yawInQuadrant = static_cast<std::int16_t>(((camera.yaw - 0x2000) & 0x3FFE) - 0x2000);
    t.pitchOffset = static_cast<std::int16_t>(static_cast<std::uint16_t>(-camera.pitch));
    t.rollSine = sineOfAngle(camera.roll, cosineTable);
    t.rollCosine = cosineOfAngle(camera.roll, cosineTable);
    t.yawSine = sineOfAngle(camera.yaw, cosineTable);
    t.yawCosine = cosineOfAngle(camera.yaw, cosineTable);
    return t;
}

}  // namespace tvn
