#pragma once

#include <cstdint>
#include <vector>

#include "common/chip_ram_image.h"
#include "session/original_text_entry.h"

namespace tvn {

// What one step of the name entry asks of the session.
struct NameEntryStep {
    std::uint8_t restartDisplay = 0;   // the name-entry page restarts its display
    std::uint8_t restartTyping = 0;    // responsive mode: typing restarts at once
    std::uint8_t finished = 0;         // the name is complete
    std::vector<std::uint8_t> glyphs;  // to draw on the name-entry page, 127 erasing

    friend bool operator==(const NameEntryStep&, const NameEntryStep&) = default;
};

// The first byte of the name the player typing now types (`additionalPlayers` being the image's
// count of additional local players): a space there means the name holds nothing yet.
std::uint32_t localPlayerNameStart(std::uint8_t additionalPlayers);

// The name entry of each local player in the opening: the first player types the name of
// driver 11, the second that of driver 10, and so on (the player's number being the image's
// count of additional local players). An entry starts once every key is up; a name of spaces
// only is never accepted, the entry starts again.
class LocalPlayerNames {
public:
    static constexpr std::uint8_t kMaximumLength = 12;

    explicit LocalPlayerNames(ChipRamImage& image) : image_(image) {}

    // Back to waiting for every key to be released.
    NameEntryStep reset();
    // Starts the current player's entry with `typedLength` characters already typed (at most
    // 12, else std::invalid_argument "Player name exceeds original limit").
    NameEntryStep start(std::uint32_t typedLength);
    // One host frame: reads one key (consuming it) and types it.
    NameEntryStep step(std::uint8_t menuFlags);

    const OriginalTextEntry& entry() const { return entry_; }
    // 0 waiting for every key to be released, 1 typing, 2 finished.
    std::uint32_t state() const { return state_; }

private:
    void startEntry(std::uint8_t typedLength);
    std::uint32_t firstNameByte() const;

    ChipRamImage& image_;
    OriginalTextEntry entry_;
    std::uint32_t state_ = 0;
};

}  // namespace tvn
