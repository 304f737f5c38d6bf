// The keyboard: key messages in the launcher and in a running game, the keys held through a change
// of focus, and letting go of every held key.

#include "app/win32/desktop_app.h"

#include <array>
#include <numeric>

#include "app/amiga_raw_key.h"
#include "app/virtual_keys.h"

namespace tvn::app {

namespace {

// The high bit tells that the key is down at this moment. The low bit, which can report an earlier
// press, is masked off.
bool systemReportsHeld(std::uint32_t key) {
    return (GetAsyncKeyState(static_cast<int>(key)) & 0x8000) != 0;
}

// The Amiga key of a key message, from its virtual key and the scan code and extended bit of
// its flags.
std::optional<std::uint8_t> amigaRawKeyOf(std::uint32_t virtualKey, LPARAM flags) {
    // For example, flags of 0x011C0001 give scan code 0x1C with the extended bit set.
    const auto scanCode = static_cast<std::uint32_t>((flags >> 16) & 0xFF);
    const bool extended = (flags & (1 << 24)) != 0;
    return amigaRawKeyFromVirtualKey(virtualKey, scanCode, extended);
}

}  // namespace

// Asks the system instead of keyboard_, because a key pressed while another window had the focus
// sent no message here. Keys that are up are left alone.
void DesktopApp::holdKeysTheSystemHolds(std::span<const std::uint32_t> keys) {
    for (const std::uint32_t key : keys) {
        if (systemReportsHeld(key)) {
            keyboard_.holdUntilReleased(key);
        }
    }
}

void DesktopApp::focusChanged(bool active) {
    active_ = active;
    if (!active_) {
        if (isRacePhase()) {
            pauseIntoMenu(0);
        }
        // The key-up messages of keys still down will go to the window that gets the focus, so
        // they are let go here; otherwise they would stay held.
        releaseKeys();
        keyboard_.clearHeldSinceChange();
        gameMenu_.waitForRelease = true;
        gameMenu_.previousButtons = 0;
        launcherWindow_.holdNavigation();
    } else if (filtersHeldKeys()) {
        // Virtual key codes fit in one byte, so the values 0 to 255 cover every key that may be
        // down when the focus returns.
        std::array<std::uint32_t, 256> everyKey{};
        std::iota(everyKey.begin(), everyKey.end(), 0u);
        holdKeysTheSystemHolds(everyKey);
    }
}

void DesktopApp::releaseKeys() {
    const std::uint8_t held = keyboard_.releaseKeys(
        pad_.state, !session_ || isRacePhase() || live_.navigation != NavigationMode::Responsive);
    if (session_) {
        FrameInput reset;
        // Bits 0 to 4 of the mask go on as they are, while the back button travels in its own
        // field as 0 or 1.
        reset.menuButtons = held & 0x1F;
        reset.back = (held & kMenuBack) != 0 ? 1 : 0;
        session_->resetNavigationInput(reset);
    }
    // Reached without a session too, so whoever calls releaseKeys also pauses the sound.
    audio_.pause();
}

std::optional<LRESULT> DesktopApp::handleKeyMessage(HWND window, UINT message, WPARAM wParam,
                                                    LPARAM lParam) {
    switch (message) {
        case WM_SYSCOMMAND:
            // A menu request without a key (a lone Alt, F10) would put the window into menu mode,
            // which swallows the next key; Alt with a key (Alt+F4, Alt+Space) still works.
            if ((wParam & 0xFFF0) == SC_KEYMENU && lParam == 0) {
                return 0;
            }
            return std::nullopt;
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN:
        case WM_KEYUP:
        case WM_SYSKEYUP: {
            // Of the system keys only F10 and F11 are the game's; Alt and its combinations go on
            // to the default procedure.
            const bool systemKey = message == WM_SYSKEYDOWN || message == WM_SYSKEYUP;
            // Windows sends F10 as a system key even without Alt, so it has to be let through
            // here.
            if (systemKey && wParam != VK_F10 && wParam != VK_F11) {
                return std::nullopt;
            }
            if (message == WM_KEYDOWN || message == WM_SYSKEYDOWN) {
                handleKeyDown(window, wParam, lParam);
            } else {
                handleKeyUp(window, wParam, lParam);
            }
            return 0;
        }
        default:
            return std::nullopt;
    }
}

// The tests stand in order of precedence: launcher, settings keys, frame rate line, open menu,
// opening the menu, keys awaiting release, and last the game. A branch that takes the key returns,
// so moving one changes who gets it.
void DesktopApp::handleKeyDown(HWND window, WPARAM key, LPARAM flags) {
    // Bit 30 is set when the key was already down before this message, which marks an auto-repeat.
    const bool repeat = (flags & (1 << 30)) != 0;
    if (!session_) {
        if (!repeat) {
            launcherAction(
                window, launcherWindow_.navigate(NavigationSource::Keys,
                                                 launcherKeyBits(static_cast<std::uint32_t>(key)),
                                                 launcher_));
        }
        return;
    }
    const auto virtualKey = static_cast<std::uint32_t>(key);
    const bool typing = session_->isMenuInputActive();
    if (virtualKey == vk::kF10 || virtualKey == vk::kF11) {
        if (!repeat) {
            handleSettingsKey(window, virtualKey);
        }
        return;
    }
    // During menu input F is no shortcut and falls through to be handled like other keys.
    if (virtualKey == vk::letter('F') && !typing) {
        if (!repeat) {
            frameRateLine_ = !frameRateLine_;
            InvalidateRect(window, nullptr, FALSE);
        }
        return;
    }
    if (gameMenu_.isOpen() && repeat) {
        return;
    }
    // Has to come before the menu is served, since handleMenuButtons reads the held buttons back
    // from keyboard_.
    if (!keyboard_.recordKeyDown(virtualKey, filtersHeldKeys())) {
        return;
    }
    if (gameMenu_.isOpen()) {
        if (virtualKey == vk::letter('P')) {
            toggleGameMenu(window);
        } else {
            handleMenuButtons(window);
        }
        return;
    }
    if (opensGameMenu(virtualKey)) {
        // A repeat is used up without opening anything, so P kept down after closing the menu does
        // not open it again.
        if (!repeat) {
            openGameMenu(window);
        }
        return;
    }
    if (keyboard_.waitingForRelease()) {
        keyboard_.holdUntilReleased(virtualKey);
        return;
    }
    if (!repeat) {
        // Queued with 1 for a press; handleKeyUp queues 0 for the release. A key with no Amiga
        // counterpart queues nothing.
        if (const auto raw = amigaRawKeyOf(virtualKey, flags)) {
            keyboard_.queueTypedKey({*raw, 1});
        }
        if (!typing && virtualKey == vk::letter('M')) {
            muted_ = !muted_;
            audio_.setMuted(muted_);
        }
        if (!typing && virtualKey == vk::letter('I')) {
            live_.interpolate = live_.interpolate != 0 ? 0 : 1;
            saveDisplaySettings();
        }
    }
    // A step of zero time at the key message itself, instead of leaving the key to the next timer
    // tick.
    stepGame(0.0);
    if (!isRacePhase()) {
        InvalidateRect(window, nullptr, FALSE);
    }
}

void DesktopApp::handleKeyUp(HWND window, WPARAM key, LPARAM flags) {
    if (!session_) {
        launcherWindow_.navigate(NavigationSource::Keys, 0, launcher_);
        return;
    }
    const auto virtualKey = static_cast<std::uint32_t>(key);
    // Recorded before any of the early returns, so a key whose release is otherwise ignored does
    // not stay down in keyboard_.
    keyboard_.recordKeyUp(virtualKey);
    if (virtualKey == vk::letter('F') && !session_->isMenuInputActive()) {
        return;
    }
    if (gameMenu_.isOpen()) {
        handleMenuButtons(window);
        return;
    }
    // The presses of P, F10 and F11 were not queued for the game, so their releases are not
    // either.
    if ((virtualKey == vk::letter('P') && !session_->isTypingText()) ||
        keyboard_.waitingForRelease() || virtualKey == vk::kF10 || virtualKey == vk::kF11) {
        return;
    }
    if (const auto raw = amigaRawKeyOf(virtualKey, flags)) {
        keyboard_.queueTypedKey({*raw, 0});
    }
    stepGame(0.0);
}

}  // namespace tvn::app
