/*
 * Composes the menu pages as pixel images, reading the chip RAM image without writing to it.
 * composeDivisionPage lays down the background, the panel and, on request, the title; the row-menu
 * page and the career page both start from its result and draw their bars and text on top. A row
 * menu takes its strings, text rows and track names through tables in the image, chosen by the
 * view, while the career page takes its words from the caller. Arguments are checked before the
 * first pixel is drawn, so a bad view or option list throws without a partial page.
 */
#include "session/native_menu_pages.h"

#include <stdexcept>

#include "common/image_map/menu_addresses.h"
#include "common/image_map/season_addresses.h"
#include "common/text_lines.h"
#include "picture/menu_pictures.h"
#include "picture/menu_text.h"
#include "session/competition_drawing.h"

namespace tvn {

namespace {

namespace ma = menu_address;

constexpr std::uint8_t kPanelColour = 3;
constexpr std::uint32_t kHighestDivision = 3;
constexpr std::uint32_t kPracticeDivisionMenu = 24;
constexpr std::uint32_t kPracticeTrackMenu = 28;
constexpr std::uint32_t kPracticeRowStart = 35;  // in the page strings
constexpr std::uint32_t kChosenBar = 0;
constexpr std::uint32_t kSelectedBar = 1;
constexpr std::uint32_t kOrdinaryBar = 2;

// Both ends are included: from 64 to 255 fills 192 pixels. There is no clipping, so callers must
// pass coordinates inside the page.
void fillPanelRow(MenuPixels& pixels, std::uint32_t y, std::uint32_t from, std::uint32_t to) {
    for (std::uint32_t x = from; x <= to; ++x) {
        pixels[y * kMenuPageWidth + x] = kPanelColour;
    }
}

bool rowDisabled(std::uint32_t mask, std::uint32_t row) {
    return ((mask >> row) & 1u) != 0;
}

// One cursor runs through all the text draws, so the order of the calls is the order of the words
// on the line. The bar goes first because the text lies on it.
void drawRowText(const ChipRamImage& image, runtime::NativeMenuImage& page,
                 const NativeMenuView& view, std::uint32_t block, std::uint32_t row) {
    const std::uint8_t textRow = image.readByte(ma::kRowTextRows + row);
    const bool disabled = rowDisabled(view.disabledRows, row);
    // A disabled row keeps the ordinary bar even when the selection rests on it. With mask 4, row
    // 2 is disabled, as (4 >> 2) & 1 is 1.
    const bool selected = row == view.selectedRow && !disabled;
    const std::uint32_t style =
        selected ? (view.chosen != 0 ? kChosenBar : kSelectedBar) : kOrdinaryBar;
    drawMenuBar(image, page.pixels, textRow, style);
    MenuTextCursor cursor{5, textRow, 4, 0, static_cast<std::uint8_t>(disabled ? 3 : 0)};
    const auto number = static_cast<std::uint8_t>('1' + row);
    drawMenuGlyph(image, page.pixels, cursor, number);
    drawMenuGlyph(image, page.pixels, cursor, '.');
    drawMenuGlyph(image, page.pixels, cursor, ' ');
    // The identity is an offset into one table shared by the row menus: identity 24 with row 2
    // reads entry 26, and identity 28 starts four entries after 24.
    const std::uint8_t start = image.readByte(ma::kRowTextStarts + view.menuIdentity + row);
    drawImageMenuString(image, page.pixels, cursor, block, start);
    if (view.menuIdentity == kPracticeDivisionMenu) {
        drawMenuGlyph(image, page.pixels, cursor, number);
    }
    // The last row names no track. The index allows two tracks per division, so division 3, row 1
    // reads entry 7.
    if (view.menuIdentity == kPracticeTrackMenu && row < view.lastRow) {
        drawImageMenuString(image, page.pixels, cursor, ma::kPageStrings, kPracticeRowStart);
        const std::uint8_t track =
            image.readByte(ma::kPracticeTracks + view.practiceDivision * 2 + row);
        drawTrackName(image, page.pixels, cursor, track);
    }
}

}  // namespace

runtime::NativeMenuImage composeDivisionPage(const ChipRamImage& image, std::uint32_t division,
                                             bool withTitle) {
    if (division > kHighestDivision) {
        throw std::invalid_argument("Native menu division outside original range");
    }
    runtime::NativeMenuImage page = decodeMenuBackground(image);
    // The top two lines start at x 64 and the rest at 32, which leaves a notch 32 pixels wide in
    // the panel's upper left corner.
    fillPanelRow(page.pixels, 65, 64, 255);
    fillPanelRow(page.pixels, 66, 64, 255);
    for (std::uint32_t y = 67; y <= 191; ++y) {
        fillPanelRow(page.pixels, y, 32, 255);
    }
    if (withTitle) {
        MenuTextCursor cursor{0, 0, 0, 0, 15};
        drawImageMenuString(image, page.pixels, cursor, ma::kPageStrings, 0);
        // Divisions count downwards on screen: 0 shows as 4 and 3 shows as 1. The range check
        // above keeps this a digit from 1 to 4.
        drawMenuGlyph(image, page.pixels, cursor, static_cast<std::uint8_t>('4' - division));
    }
    return page;
}

runtime::NativeMenuImage composeNativeMenuPage(const ChipRamImage& image,
                                               const NativeMenuView& view) {
    // At most eight rows fit, so the row number stays one digit. The identity sum keeps the string
    // lookup within 256 entries: identity 252 passes with last row 3 and throws with last row 4.
    if (view.lastRow > 7 || view.selectedRow > view.lastRow || view.division > kHighestDivision ||
        view.practiceDivision > kHighestDivision || view.menuIdentity + view.lastRow >= 256) {
        throw std::invalid_argument("Native menu state outside original row range");
    }
    const bool withTitle = view.alternateStrings == 0 && view.menuIdentity != kPracticeTrackMenu;
    runtime::NativeMenuImage page = composeDivisionPage(image, view.division, withTitle);
    const std::uint32_t block =
        view.alternateStrings != 0 ? ma::kPracticeStrings : ma::kRowMenuStrings;
    MenuTextCursor heading{0, 0, 0, 0, 1};
    drawImageMenuString(image, page.pixels, heading, block, 0);
    for (std::uint32_t row = 0; row <= view.lastRow; ++row) {
        drawRowText(image, page, view, block, row);
    }
    return page;
}

runtime::NativeMenuImage composeCareerMenuPage(const ChipRamImage& image, std::string_view title,
                                               const std::vector<std::string>& options,
                                               std::uint32_t selected, std::string_view footer,
                                               std::string_view status) {
    if (options.empty() || options.size() > 4 || selected >= options.size()) {
        throw std::invalid_argument("Invalid career menu options");
    }
    runtime::NativeMenuImage page =
        composeDivisionPage(image, image.readByte(season_address::kDivision), false);
    std::vector<std::string_view> lines = splitLines(footer, TrailingCr::Kept);
    // Four options reach down to text row 17, so they leave room for one footer line fewer. Lines
    // over the limit are dropped from the end.
    const std::size_t lineLimit = options.size() == 4 ? 4 : 5;
    if (lines.size() > lineLimit) {
        lines.resize(lineLimit);
    }
    const bool compact = lines.size() < 3;
    drawMenuText(image, page.pixels, title, 5, compact ? 11 : 9, 15);
    for (std::uint32_t i = 0; i < options.size(); ++i) {
        // A footer of three or more lines packs the options on text rows 11, 13, 15 and 17; a
        // shorter one leaves them on the row menus' own text rows.
        const std::int32_t textRow =
            compact ? image.readByte(ma::kRowTextRows + i) : static_cast<std::int32_t>(11 + 2 * i);
        drawMenuBar(image, page.pixels, textRow, i == selected ? kSelectedBar : kOrdinaryBar);
        const std::string text = std::to_string(i + 1) + ". " + options[i];
        drawMenuText(image, page.pixels, text, 5, textRow, 0);
    }
    const auto n = static_cast<std::int32_t>(lines.size());
    for (std::int32_t j = 0; j < n; ++j) {
        // The footer is aligned to the bottom and ends on text row 22 whatever its length: five
        // lines take rows 18 to 22, two take 21 and 22. Row 23 stays free above the status line.
        drawMenuText(image, page.pixels, lines[static_cast<std::size_t>(j)], 5, 23 - n + j, 1);
    }
    if (!status.empty()) {
        drawMenuText(image, page.pixels, status, 5, 24, 15);
    }
    return page;
}

}  // namespace tvn
