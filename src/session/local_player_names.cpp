/*
 * Takes each local player's name through a small state machine: wait until the keyboard is idle,
 * type, then finish or start over. Each step reads at most one key, passes it to the shared text
 * entry and reports what the page must draw or restart. The typed text lives in the image, at a
 * place derived from the current player count, while the cursor and state live in the object.
 */
#include "session/local_player_names.h"

#include <stdexcept>

#include "common/image_map/keyboard_addresses.h"
#include "common/image_map/race_addresses.h"
#include "common/image_map/track_addresses.h"
#include "session/original_keyboard.h"

namespace tvn {

namespace {

namespace ka = keyboard_address;

// Steps go from waiting to typing to finished; a finished entry ignores further steps until reset
// or start is called.
constexpr std::uint32_t kWaitingForRelease = 0;
constexpr std::uint32_t kTyping = 1;
constexpr std::uint32_t kFinished = 2;

}  // namespace

NameEntryStep LocalPlayerNames::reset() {
    entry_ = OriginalTextEntry{0, kMaximumLength, 0, 0};
    state_ = kWaitingForRelease;
    NameEntryStep result;
    result.restartDisplay = 1;
    return result;
}

// Unlike a reset, this goes straight to typing without waiting for keys to be released.
NameEntryStep LocalPlayerNames::start(std::uint32_t typedLength) {
    if (typedLength > kMaximumLength) {
        throw std::invalid_argument("Player name exceeds original limit");
    }
    startEntry(static_cast<std::uint8_t>(typedLength));
    NameEntryStep result;
    result.restartDisplay = 1;
    return result;
}

// Player p (0 for the first) types driver 11 - p's name, which starts at base 16 x (11 - p).
void LocalPlayerNames::startEntry(std::uint8_t typedLength) {
    const std::uint8_t players = image_.readByte(track_address::kAdditionalLocalPlayers);
    // With 2 additional players the base is (11 - 2) x 16 = 144, the name of driver 9.
    entry_ = OriginalTextEntry{static_cast<std::uint8_t>((11 - players) * 16), kMaximumLength,
                               typedLength, 0};
    image_.writeByte(ka::kTypedNameStart, 0);
    image_.writeByte(track_address::kTypedNameBase, entry_.base);
    image_.writeByte(ka::kTypedNameLimit, kMaximumLength);
    image_.writeByte(ka::kTextEntrySpecialKey, 0);
    state_ = kTyping;
}

std::uint32_t localPlayerNameStart(std::uint8_t additionalPlayers) {
    return race_address::kPlayerNames + (((11 - additionalPlayers) * 16) & 0xFF);
}

std::uint32_t LocalPlayerNames::firstNameByte() const {
    return localPlayerNameStart(image_.readByte(track_address::kAdditionalLocalPlayers));
}

NameEntryStep LocalPlayerNames::step(std::uint8_t menuFlags) {
    NameEntryStep result;
    if (state_ == kFinished) {
        return result;
    }
    const std::optional<OriginalKeyWord> key = readOriginalKeyboard(image_, menuFlags);
    if (state_ == kWaitingForRelease) {
        // A key still held from the previous page keeps the entry waiting, so it does not become
        // the first letter.
        if (!key) {
            startEntry(0);
        }
        return result;
    }
    if (!key) {
        return result;
    }
    const TextEntryStep typed = originalTextEntryStep(image_, entry_, *key);
    if (typed.changed != 0) {
        result.glyphs.push_back(typed.glyph);
    }
    if (typed.done != 0) {
        // The first byte alone decides. Going back to waiting keeps the key that ended this
        // attempt from being typed into the next one.
        if (image_.readByte(firstNameByte()) == ' ') {
            entry_ = OriginalTextEntry{0, kMaximumLength, 0, 0};
            state_ = kWaitingForRelease;
            result.restartDisplay = 1;
            result.restartTyping = 1;
        } else {
            state_ = kFinished;
            result.finished = 1;
        }
    }
    return result;
}

}  // namespace tvn
