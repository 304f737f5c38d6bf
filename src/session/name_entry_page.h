#pragma once

#include <cstdint>

#include "common/chip_ram_image.h"
#include "picture/menu_text.h"
#include "picture/native_menu_image.h"

namespace tvn {

// The page a local player's name is typed on: the division page with the name prompt and the
// name field's bar and underline. The typing itself (LocalPlayerNames) hands its glyphs here.
class NameEntryPage {
public:
    explicit NameEntryPage(const ChipRamImage& image);

    // A new entry: the prompt ">" and the cursor after it.
    void startEntry();
    // A typed character (32..126) at the cursor, or 127 to erase the cell before it.
    // std::invalid_argument "Original name cursor underflow" when erasing at column 0 and
    // "Invalid original name glyph event" for any other code.
    void glyphEvent(std::uint8_t code);
    // The name is complete: later erasing paints the panel's colour.
    void finishEntry();

    const runtime::NativeMenuImage& page() const { return page_; }
    const MenuTextCursor& cursor() const { return cursor_; }
    std::uint32_t eraseColour() const { return eraseColour_; }

private:
    const ChipRamImage& image_;
    runtime::NativeMenuImage page_;
    MenuTextCursor cursor_;
    std::uint32_t eraseColour_ = 2;
};

// The opening standings of the local drivers: for each line of the standings the driver's
// entry, races, wins, fastest laps and points. std::invalid_argument "Original local player
// count outside range" unless there are 1..7 additional local players.
runtime::NativeMenuImage composeLocalPlayersPage(const ChipRamImage& image);

}  // namespace tvn
