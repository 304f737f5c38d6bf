#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/chip_ram_image.h"
#include "picture/native_menu_image.h"

namespace tvn {

// What the row-menu page shows, as the menu controller reads it from the image.
struct NativeMenuView {
    std::uint32_t menuIdentity = 0;      // b 0x1BB8B
    std::uint32_t lastRow = 0;           // b 0x1BB8D + 1
    std::uint32_t selectedRow = 0;       // b 0x1BBD6
    std::uint32_t division = 0;          // b 0x1C9CE
    std::uint32_t practiceDivision = 0;  // b 0x5EB7C
    std::uint8_t alternateStrings = 0;   // bit 7 of b 0x5EB75
    std::uint8_t chosen = 0;             // b 0x1BBCA non-zero
    std::uint32_t disabledRows = 0;      // bit r: row r cannot be chosen

    friend bool operator==(const NativeMenuView&, const NativeMenuView&) = default;
};

// The menu background with the division's panel, and with `withTitle` the division title.
// std::invalid_argument "Native menu division outside original range" above division 3.
runtime::NativeMenuImage composeDivisionPage(const ChipRamImage& image, std::uint32_t division,
                                             bool withTitle);

// The page of a row menu: heading, numbered rows on their bars, the Practice menus' extras.
// std::invalid_argument "Native menu state outside original row range" for a view whose rows,
// division or Practice division do not fit the original tables; string failures as
// drawImageMenuString.
runtime::NativeMenuImage composeNativeMenuPage(const ChipRamImage& image,
                                               const NativeMenuView& view);

// A page in the row menus' style for the program's own choices: a title, one to four numbered
// options with the selected one's bar, up to five footer lines and a status line.
// std::invalid_argument "Invalid career menu options" for no options, more than four or a
// selected index beyond them.
runtime::NativeMenuImage composeCareerMenuPage(const ChipRamImage& image, std::string_view title,
                                               const std::vector<std::string>& options,
                                               std::uint32_t selected, std::string_view footer,
                                               std::string_view status);

}  // namespace tvn
