/*
 * Tracks keys from key messages and joins them with the pad into the input of one step. Each key
 * has two flags, down now and held since the last change of context; releaseKeys carries the first
 * into the second, and a key-up clears both. While waitForRelease_ is set, the built input holds
 * no keys or buttons, until endWaitWhenIdle finds nothing held. Building an input leaves the typed
 * keys queued, so they come again until clearTypedKeys or releaseKeys drops them.
 */
#include "app/shell_keyboard.h"

#include <algorithm>

#include "app/pad_poller.h"
#include "app/virtual_keys.h"

namespace tvn::app {

namespace {

constexpr std::uint32_t kKeyCount = 256;

// Key messages name a modifier by its shared code (Shift, not left Shift) and never name a mouse
// button, so a key the system reports under such a code gets no key-up that would end its wait.
// A click that brings the window back holds the left button at that moment.
bool releasedByKeyMessage(std::uint32_t virtualKey) {
    switch (virtualKey) {
        case vk::kLeftButton:
        case vk::kRightButton:
        case vk::kMiddleButton:
        case vk::kExtraButton1:
        case vk::kExtraButton2:
            return false;
        default:
            // The left and right forms of Shift, Ctrl and Alt have consecutive codes, so one range
            // covers all six.
            return virtualKey < vk::kLeftShift || virtualKey > vk::kRightAlt;
    }
}

}  // namespace

bool ShellKeyboard::recordKeyDown(std::uint32_t virtualKey, bool filtersHeldKeys) {
    if (virtualKey >= kKeyCount) {
        // The result says whether the key was filtered out, not whether it was recorded, so an
        // unknown code also gives true.
        return true;
    }
    // A held key keeps sending key-downs by auto-repeat; without this test it would count again
    // right after the change.
    if (filtersHeldKeys && heldSinceChange_[virtualKey] != 0) {
        return false;
    }
    keyDown_[virtualKey] = 1;
    return true;
}

void ShellKeyboard::recordKeyUp(std::uint32_t virtualKey) {
    if (virtualKey < kKeyCount) {
        keyDown_[virtualKey] = 0;
        heldSinceChange_[virtualKey] = 0;
    }
}

void ShellKeyboard::holdUntilReleased(std::uint32_t virtualKey) {
    // A mark that no key-up clears would keep endWaitWhenIdle from ever ending the wait.
    if (virtualKey < kKeyCount && releasedByKeyMessage(virtualKey)) {
        heldSinceChange_[virtualKey] = 1;
    }
}

bool ShellKeyboard::isDown(std::uint32_t virtualKey) const {
    return virtualKey < kKeyCount && keyDown_[virtualKey] != 0;
}

bool ShellKeyboard::isHeldSinceChange(std::uint32_t virtualKey) const {
    return virtualKey < kKeyCount && heldSinceChange_[virtualKey] != 0;
}

std::uint8_t ShellKeyboard::heldMenuButtons(const PadState& pad) const {
    std::uint8_t bits = padMenuButtons(pad);
    bits |= down(vk::kUp) ? kMenuUp : 0;
    bits |= down(vk::kDown) ? kMenuDown : 0;
    bits |= down(vk::kLeft) ? kMenuLeft : 0;
    bits |= down(vk::kRight) ? kMenuRight : 0;
    bits |= down(vk::kEnter) || down(vk::kSpace) ? kMenuConfirm : 0;
    bits |= down(vk::kEscape) ? kMenuBack : 0;
    return bits;
}

FrameInput ShellKeyboard::buildFrameInput(const InputContext& context, const PadState& pad) const {
    FrameInput input;
    input.drivingControls = static_cast<std::uint32_t>(context.controls);
    input.leaveRace = context.leaveRace ? 1 : 0;
    // The control scheme and leaveRace are set before this return, so they pass even during the
    // wait.
    if (waitForRelease_) {
        return input;
    }
    const bool padConnected = pad.connected != 0;
    input.typedKeys = typedKeys_;
    // Back is read before the typing branch, so Esc and B work while text is typed.
    input.back = down(vk::kEscape) || (padConnected && (pad.buttons & kPadB) != 0) ? 1 : 0;
    input.padBack = padConnected && (pad.buttons & kPadBack) != 0 ? 1 : 0;
    const std::uint8_t padButtons = padDirectionAndConfirmButtons(pad);
    if (context.menuInputActive) {
        // Letters, digits and Space are typed text; only Responsive navigation lends the arrows
        // and Enter to the menus as well.
        input.menuButtons = padButtons;
        if (context.navigation == NavigationMode::Responsive) {
            input.menuButtons |= down(vk::kUp) ? kMenuUp : 0;
            input.menuButtons |= down(vk::kDown) ? kMenuDown : 0;
            input.menuButtons |= down(vk::kLeft) ? kMenuLeft : 0;
            input.menuButtons |= down(vk::kRight) ? kMenuRight : 0;
            input.menuButtons |= down(vk::kEnter) ? kMenuConfirm : 0;
        }
        return input;
    }
    DrivingKeys keys;
    keys.up = down(vk::kUp) || down(vk::letter('W'));
    keys.down = down(vk::kDown) || down(vk::letter('S'));
    keys.left = down(vk::kLeft) || down(vk::letter('A'));
    keys.right = down(vk::kRight) || down(vk::letter('D'));
    keys.fire = down(vk::kSpace);
    input.raceControls = drivingControlMask(keys, pad, static_cast<std::int32_t>(context.controls));
    input.menuButtons = padButtons;
    input.menuButtons |= keys.up ? kMenuUp : 0;
    input.menuButtons |= keys.down ? kMenuDown : 0;
    input.menuButtons |= keys.left ? kMenuLeft : 0;
    input.menuButtons |= keys.right ? kMenuRight : 0;
    input.menuButtons |= down(vk::kEnter) || keys.fire ? kMenuConfirm : 0;
    for (int choice = 1; choice <= 4; ++choice) {
        if (down(vk::digit(choice)) || down(vk::numpad(choice))) {
            // Choice 3 sets 1 << 2 = 4; the digit row and the numpad share the bit.
            input.directChoices |= static_cast<std::uint8_t>(1u << (choice - 1));
        }
    }
    return input;
}

std::uint8_t ShellKeyboard::releaseKeys(const PadState& pad, bool waitForRelease) {
    // Must be read before the keys are cleared, or only the pad's buttons would be returned.
    const std::uint8_t held = heldMenuButtons(pad);
    for (std::uint32_t key = 0; key < kKeyCount; ++key) {
        // Merged with OR, so a key still awaited from an earlier change stays marked although
        // keyDown_ no longer has it.
        heldSinceChange_[key] |= keyDown_[key];
    }
    keyDown_.fill(0);
    typedKeys_.clear();
    // Passing false also ends a wait that was already running.
    waitForRelease_ = waitForRelease;
    return held;
}

void ShellKeyboard::endWaitWhenIdle(const PadState& pad) {
    if (!waitForRelease_) {
        return;
    }
    const bool keysReleased = std::all_of(heldSinceChange_.begin(), heldSinceChange_.end(),
                                          [](std::uint8_t held) { return held == 0; });
    // The empty DrivingKeys leaves the pad alone in the mask. Keys first pressed during the wait
    // are not tested, so they don't prolong it.
    if (keysReleased && padMenuButtons(pad) == 0 && combinedControlMask(DrivingKeys{}, pad) == 0) {
        waitForRelease_ = false;
    }
}

}  // namespace tvn::app
