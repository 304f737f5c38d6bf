/*
 * Merges driving keys and pad input into one mask and settles opposite directions. Any one source
 * is enough to ask for a direction, and conflicts are resolved after the merge, so a left key
 * cancels a stick pushed right. The scheme decides only whether the stick and d-pad or the
 * triggers give up and down.
 */
#include "race/player/control_mask.h"

namespace tvn {

namespace {

constexpr std::uint16_t kPadUp = 0x0001;
constexpr std::uint16_t kPadDown = 0x0002;
constexpr std::uint16_t kPadLeft = 0x0004;
constexpr std::uint16_t kPadRight = 0x0008;
constexpr std::uint16_t kPadFire = 0x1200;  // A or right shoulder

}  // namespace

ControlMask buildControlMask(const DrivingKeys& keys, const PadState& pad, bool stickEnabled,
                             bool triggersEnabled) {
    bool up = keys.up;
    bool down = keys.down;
    bool left = keys.left;
    bool right = keys.right;
    bool fire = keys.fire;
    if (pad.connected != 0) {
        up = up || (triggersEnabled && pad.rightTrigger > kPadTriggerThreshold) ||
             (stickEnabled && (pad.leftStickY > kPadStickThreshold || (pad.buttons & kPadUp) != 0));
        down = down || (triggersEnabled && pad.leftTrigger > kPadTriggerThreshold) ||
               (stickEnabled &&
                (pad.leftStickY < -kPadStickThreshold || (pad.buttons & kPadDown) != 0));
        // Steering ignores both enable flags, so the stick and d-pad steer under every scheme.
        left = left || pad.leftStickX < -kPadStickThreshold || (pad.buttons & kPadLeft) != 0;
        right = right || pad.leftStickX > kPadStickThreshold || (pad.buttons & kPadRight) != 0;
        fire = fire || (pad.buttons & kPadFire) != 0;
    }
    if (left && right) {
        left = false;
        right = false;
    }
    ControlMask mask = 0;
    // Down beats up, whereas left and right cancel each other.
    if (up && !down) {
        mask |= kControlUp;
    }
    if (down) {
        mask |= kControlDown;
    }
    if (left) {
        mask |= kControlLeft;
    }
    if (right) {
        mask |= kControlRight;
    }
    if (fire) {
        mask |= kControlFire;
    }
    return mask;
}

ControlMask drivingControlMask(const DrivingKeys& keys, const PadState& pad, std::int32_t scheme) {
    return buildControlMask(keys, pad, scheme == kOriginalDrivingControls,
                            scheme == kModernDrivingControls);
}

ControlMask combinedControlMask(const DrivingKeys& keys, const PadState& pad) {
    return buildControlMask(keys, pad, true, true);
}

ControlMask resolveControlConflicts(std::uint32_t mask) {
    std::uint32_t keep = 31;
    if ((mask & kControlDown) != 0) {
        keep = 30;
    }
    if ((mask & (kControlLeft | kControlRight)) == (kControlLeft | kControlRight)) {
        // Both bits are still set in keep, so subtracting 4 + 8 clears just those two: 31 becomes
        // 19 and 30 becomes 18.
        keep -= 12;
    }
    return mask & keep;
}

}  // namespace tvn
