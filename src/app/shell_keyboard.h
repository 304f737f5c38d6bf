#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "app/display_settings.h"
#include "app/frame_input.h"
#include "race/player/control_mask.h"

namespace tvn::app {

// What the session and the live settings say about the step being built.
struct InputContext {
    bool menuInputActive = false;  // the session takes typed text
    NavigationMode navigation = NavigationMode::Responsive;
    DrivingControls controls = DrivingControls::Original;
    bool leaveRace = false;
};

// The shell's keyboard: the keys held as game input, the keys that must be released before
// they count again (held when the context changed), the typed keys since the last step, and
// the wait-for-release state that blocks all game input. Fed by key messages only.
class ShellKeyboard {
public:
    // A key went down. With `filtersHeldKeys`, a key still held from before a change of context
    // is dropped and false returned; virtual keys above 255 are never recorded.
    bool recordKeyDown(std::uint32_t virtualKey, bool filtersHeldKeys);
    // A key went up: it is neither held nor waited for any more.
    void recordKeyUp(std::uint32_t virtualKey);
    // The key must be released before it counts (it is not held as game input). Mouse buttons
    // and the left and right forms of the modifiers are not held: no key message releases them.
    void holdUntilReleased(std::uint32_t virtualKey);

    void queueTypedKey(TypedKey key) { typedKeys_.push_back(key); }
    void clearTypedKeys() { typedKeys_.clear(); }
    const std::vector<TypedKey>& typedKeys() const { return typedKeys_; }

    bool isDown(std::uint32_t virtualKey) const;
    bool isHeldSinceChange(std::uint32_t virtualKey) const;

    // The menu buttons held now from the pad and the keyboard: arrows, Enter or Space confirm,
    // Esc back.
    std::uint8_t heldMenuButtons(const PadState& pad) const;

    FrameInput buildFrameInput(const InputContext& context, const PadState& pad) const;

    // Forgets the held keys: they must be released before they count again, and the typed keys
    // are dropped. Returns the menu buttons held before (for the session's navigation reset).
    // `waitForRelease` blocks all game input until everything is idle.
    std::uint8_t releaseKeys(const PadState& pad, bool waitForRelease);

    bool waitingForRelease() const { return waitForRelease_; }
    // Ends the wait once every key held at the change is up and the pad is idle for the menus
    // and for both driving schemes.
    void endWaitWhenIdle(const PadState& pad);
    // Forgets the keys held at the last change (the focus went away).
    void clearHeldSinceChange() { heldSinceChange_.fill(0); }

private:
    bool down(std::uint32_t virtualKey) const { return isDown(virtualKey); }

    std::array<std::uint8_t, 256> keyDown_{};
    std::array<std::uint8_t, 256> heldSinceChange_{};
    std::vector<TypedKey> typedKeys_;
    bool waitForRelease_ = false;
};

}  // namespace tvn::app
