/*
 * Draws two pages on top of the division page: one where a local player's name is typed, and one
 * listing the local drivers' opening standings. The name page keeps its picture, text cursor and
 * erase colour between calls: the constructor prepares them, startEntry puts down the prompt,
 * glyphEvent draws or erases one cell at a time, and finishEntry switches the erase colour. The
 * standings page keeps nothing and is built afresh from the image.
 */
#include "session/name_entry_page.h"

#include <stdexcept>

#include "common/image_map/menu_addresses.h"
#include "common/image_map/season_addresses.h"
#include "common/image_map/track_addresses.h"
#include "picture/menu_pictures.h"
#include "session/native_menu_pages.h"
#include "session/original_text_entry.h"

namespace tvn {

namespace {

namespace ma = menu_address;
namespace sa = season_address;

constexpr std::uint32_t kPromptStart = 224;          // in the page strings
constexpr std::uint32_t kStandingsTitleStart = 160;  // in the Practice strings
constexpr std::uint32_t kStandingsHeadStart = 134;   // in the page strings
// The underline covers x 106 to 189 inclusive, 84 pixels, which is twelve 7-pixel character cells.
constexpr std::uint32_t kUnderlineRow = 133;
constexpr std::uint32_t kUnderlineFrom = 106;
constexpr std::uint32_t kUnderlineTo = 189;
constexpr std::uint8_t kUnderlineColour = 10;
constexpr std::uint32_t kTypingErase = 2;
constexpr std::uint32_t kFinishedErase = 3;
constexpr std::int32_t kStandingsRow = 16;
constexpr std::uint32_t kEntryGlyphs = 13;

// `spaces` spaces, then a two-character number, a space for the tens below 10.
void drawNumber(const ChipRamImage& image, MenuPixels& pixels, MenuTextCursor& cursor,
                std::uint32_t spaces, std::uint32_t value) {
    for (std::uint32_t k = 0; k < spaces; ++k) {
        drawMenuGlyph(image, pixels, cursor, ' ');
    }
    // Two digits are enough for 0..99: 7 gives a space and '7', 42 gives '4' and '2'.
    drawMenuGlyph(image, pixels, cursor,
                  value >= 10 ? static_cast<std::uint8_t>('0' + value / 10) : std::uint8_t{' '});
    drawMenuGlyph(image, pixels, cursor, static_cast<std::uint8_t>('0' + value % 10));
}

}  // namespace

// The page holds a reference to the image and hands it to the glyph drawing on later events, so
// the image must outlive the page.
NameEntryPage::NameEntryPage(const ChipRamImage& image)
    : image_(image),
      page_(composeDivisionPage(image, image.readByte(season_address::kDivision), false)) {
    MenuTextCursor prompt{0, 0, 0, 0, 1};
    drawImageMenuString(image, page_.pixels, prompt, ma::kPageStrings, kPromptStart);
    const std::int32_t textRow = image.readByte(ma::kRowTextRows + 1);
    drawTallMenuBar(image, page_.pixels, textRow, 2, 1);
    for (std::uint32_t x = kUnderlineFrom; x <= kUnderlineTo; ++x) {
        page_.pixels[kUnderlineRow * kMenuPageWidth + x] = kUnderlineColour;
    }
    eraseColour_ = kTypingErase;
    cursor_ = MenuTextCursor{5, textRow, 4, 0, 0};
}

void NameEntryPage::startEntry() {
    eraseColour_ = kTypingErase;
    cursor_ = MenuTextCursor{14, 16, 4, cursor_.xOffset, 0};
    drawMenuGlyph(image_, page_.pixels, cursor_, '>');
}

void NameEntryPage::glyphEvent(std::uint8_t code) {
    // Handled ahead of the range check, which the erase code 127 would fail. The cursor steps back
    // first and the cell it then stands on is painted over; at column 0 the throw comes before any
    // change.
    if (code == kEraseGlyph) {
        if (cursor_.column == 0) {
            throw std::invalid_argument("Original name cursor underflow");
        }
        --cursor_.column;
        const std::int32_t left = 7 * cursor_.column + cursor_.xOffset;
        // The row sum is kept to one byte and the cell's top lies 8 above it. With row 16, both
        // offsets 4 and column 15 after the step back, left is 109 and top is ((4 + 128) & 0xFF) -
        // 8 = 124. Row 0 with yOffset 0 gives top -8, so the bounds test below paints nothing.
        const std::int32_t top = ((cursor_.yOffset + 8 * cursor_.row) & 0xFF) - 8;
        for (std::int32_t y = top; y < top + 8; ++y) {
            for (std::int32_t x = left; x < left + 7; ++x) {
                if (x >= 0 && x < static_cast<std::int32_t>(kMenuPageWidth) && y >= 0 &&
                    y < static_cast<std::int32_t>(kMenuPageHeight)) {
                    page_.pixels[static_cast<std::size_t>(y) * kMenuPageWidth +
                                 static_cast<std::size_t>(x)] =
                        static_cast<std::uint8_t>(eraseColour_);
                }
            }
        }
        return;
    }
    if (code < 32 || code > 126) {
        throw std::invalid_argument("Invalid original name glyph event");
    }
    drawMenuGlyph(image_, page_.pixels, cursor_, code);
}

void NameEntryPage::finishEntry() {
    cursor_.yOffset = 0;
    eraseColour_ = kFinishedErase;
}

runtime::NativeMenuImage composeLocalPlayersPage(const ChipRamImage& image) {
    const std::uint8_t players = image.readByte(track_address::kAdditionalLocalPlayers);
    if (players < 1 || players > 7) {
        throw std::invalid_argument("Original local player count outside range");
    }
    runtime::NativeMenuImage page =
        composeDivisionPage(image, image.readByte(season_address::kDivision), false);
    MenuTextCursor cursor{0, 0, 0, 0, 15};
    drawImageMenuString(image, page.pixels, cursor, ma::kPracticeStrings, kStandingsTitleStart);
    cursor.colour = 1;
    drawImageMenuString(image, page.pixels, cursor, ma::kPageStrings, kStandingsHeadStart);
    drawTallMenuBar(image, page.pixels, kStandingsRow, 2, players + 1u);
    const std::uint8_t first = image.readByte(sa::kDivisionFirst);
    // `players` counts the additional players only, so the loop includes it: 3 gives four lines,
    // on rows 16 to 19.
    for (std::uint32_t i = 0; i <= players; ++i) {
        const std::uint8_t driver = image.readByte(sa::kStandings + ((first + i) & 0xFF));
        MenuTextCursor line{5, kStandingsRow + static_cast<std::int32_t>(i), 4, 0, 0};
        const std::uint32_t entry = sa::kDriverTable + sa::kDriverEntryBytes * driver;
        for (std::uint32_t k = 0; k < kEntryGlyphs; ++k) {
            drawMenuGlyph(image, page.pixels, line, image.readByte(entry + k));
        }
        // After the 13 entry glyphs come three numbers of 3 characters and the points with 5, so a
        // line takes 27 characters.
        for (const std::uint32_t table : {sa::kRaces, sa::kWins, sa::kFastestLaps}) {
            drawNumber(image, page.pixels, line, 1, image.readByte(table + driver));
        }
        drawNumber(image, page.pixels, line, 3, image.readByte(sa::kPoints + driver));
    }
    return page;
}

}  // namespace tvn
