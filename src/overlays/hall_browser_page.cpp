/*
 * Paints one complete frame of the Hall browser into a new page image, from the model and the chip
 * RAM image, and changes neither. drawHallBrowserPage works from back to front: the background
 * picture, the cleared area, the fields, the column header and then drawBody, which picks one
 * notice or passes on to drawRows. Later fills and texts cover earlier ones, so each box has to be
 * filled before its text is drawn. Nothing is kept between calls, so focus, loading state and page
 * number come from the model each time.
 */
#include "overlays/hall_browser_page.h"

#include <algorithm>
#include <string>

#include "common/image_map/menu_addresses.h"
#include "overlays/overlay_canvas.h"
#include "session/competition_pages.h"

namespace tvn {

namespace {

namespace ma = menu_address;

constexpr std::uint32_t kTrackNameShown = 15;
constexpr std::uint32_t kDriverNameShown = 12;
constexpr std::uint32_t kFirstRowY = 108;
constexpr std::uint32_t kRowHeight = 8;
constexpr std::uint32_t kTimeRight = 236;
constexpr std::uint32_t kTimeUnsqueezed = 10;  // characters at the full 7-pixel pitch
constexpr std::uint32_t kTimeSqueezeWidth = 70;

// Names lie kTrackNameBytes apart in the image, and the first 15 characters of one are read.
// Trailing spaces are cut; for a name of spaces only, find_last_not_of gives npos, npos + 1 wraps
// to 0, and the erase leaves an empty string.
std::string trackName(const ChipRamImage& image, std::uint32_t track) {
    std::string name;
    for (std::uint32_t k = 0; k < kTrackNameShown; ++k) {
        name.push_back(
            static_cast<char>(image.readByte(ma::kTrackNames + ma::kTrackNameBytes * track + k)));
    }
    name.erase(name.find_last_not_of(' ') + 1);
    return name;
}

// Keeps times lined up at x 236 whatever their length. Eight characters start at 236 - 56 = 180.
// Longer texts share 70 pixels by whole-number division, so 11 characters get a pitch of 6 and 12
// get 5.
void drawTimeText(const ChipRamImage& image, runtime::NativeMenuImage& page,
                  const std::string& text, std::uint32_t y) {
    const std::uint32_t length = static_cast<std::uint32_t>(text.size());
    if (length <= kTimeUnsqueezed) {
        drawFontText(image, page, text, kTimeRight - 7 * length, y, 15);
    } else {
        drawSqueezedFontText(image, page, text, kTimeRight, y, kTimeSqueezeWidth / length, 15);
    }
}

void drawRows(const ChipRamImage& image, runtime::NativeMenuImage& page,
              const HallBrowserModel& model) {
    const std::uint32_t n = model.rowCount();
    // Rows are numbered over the whole board, so r indexes the model directly, while y counts from
    // the first row of the shown page. The min with n ends a last page that is only partly filled.
    const std::uint32_t first = kHallBrowserPageRows * model.pageIndex();
    const std::uint32_t end = std::min(n, first + kHallBrowserPageRows);
    for (std::uint32_t r = first; r < end; ++r) {
        const std::uint32_t y = kFirstRowY + kRowHeight * (r - first);
        const bool selected = model.focus == HallBrowserFocus::Rows && r == model.selectedRow;
        // The stripe follows the board-wide row number, so a row has the same band colour wherever
        // it lands on its page.
        const std::uint8_t band = r % 2 == 0 ? 1 : 2;
        fillCanvasRect(page, 1, y, 20, kRowHeight, selected ? 7 : 4);
        fillCanvasRect(page, 24, y, 140, kRowHeight, selected ? 10 : 9);
        fillCanvasRect(page, 167, y, 74, kRowHeight, band);
        fillCanvasRect(page, 244, y, 74, kRowHeight, band);
        drawFontText(image, page, std::to_string(model.rowRank(r)), 4, y, selected ? 0 : 15);
        drawFontText(image, page, model.rowName(r), 28, y, 7);
        drawTimeText(image, page, model.rowTimeText(r), y);
        // ghostReady may hold fewer entries than there are rows, so the size is tested before
        // indexing; a row without an entry counts as not ready.
        const bool ready = r < model.ghostReady.size() && model.ghostReady[r];
        // The first match wins: a read in progress shows on the selected row even on a board
        // without lap ghosts.
        const char* ghost = selected && model.loading ? "Loading"
                            : !model.isLapBoard()     ? "-"
                            : ready                   ? "Ready"
                                                      : "None";
        // The colour depends on ready alone, so a ready row that shows "Loading" keeps colour 15.
        drawFontText(image, page, ghost, 266, y, ready ? 15 : 12);
    }
}

void drawBody(const ChipRamImage& image, runtime::NativeMenuImage& page,
              const HallBrowserModel& model) {
    const std::uint32_t n = model.rowCount();
    // The loading notice needs an empty list. A read that starts while rows are present, such as
    // one that pins a ghost, leaves them on screen.
    if (model.loading && n == 0) {
        drawFontText(image, page, "Loading records...", 90, 138, 15);
    } else if (model.unavailable) {
        drawFontText(image, page, "Hall records unavailable", 62, 130, 15);
        drawFontText(image, page, "Reopen Hall to try again", 83, 146, 7);
    } else if (n == 0) {
        drawFontText(image, page, "No records yet", 111, 130, 15);
        drawFontText(image, page,
                     model.isLapBoard() ? "Complete a lap to enter" : "Finish a three-lap race", 83,
                     146, 7);
    } else {
        drawRows(image, page, model);
    }
}

}  // namespace

// The frame starts two pixels left of the text and one above it, so x must be at least 2 and y at
// least 1 or the unsigned subtraction wraps. The width is that of the outer frame: x 4 with width
// 316 covers columns 2 to 317.
void drawHallBrowserField(const ChipRamImage& image, runtime::NativeMenuImage& page,
                          const HallBrowserModel& model, HallBrowserFocus field,
                          std::string_view text, std::uint32_t x, std::uint32_t y,
                          std::uint32_t width) {
    const bool focused = model.focus == field;
    fillCanvasRect(page, x - 2, y - 1, width, 10, focused ? 7 : 12);
    fillCanvasRect(page, x - 1, y, width - 2, 8, 1);
    drawFontText(image, page, text, x, y, focused ? 7 : 15);
}

runtime::NativeMenuImage drawHallBrowserPage(const ChipRamImage& image,
                                             const HallBrowserModel& model) {
    runtime::NativeMenuImage page = composeHallOfFameBackground(image);
    // Only the part of the picture above y 54 stays visible; everything below is drawn on colour
    // 0.
    fillCanvasRect(page, 0, 54, kMenuPageWidth, kMenuPageHeight - 54, 0);
    fillCanvasRect(page, 0, 54, kMenuPageWidth, 10, 2);
    drawFontText(image, page, "All players", 4, 55, 15);
    // Cutting the name to 12 characters limits this text to 24, which at 7 pixels each ends at 132
    // + 168 = 300.
    drawFontText(image, page, "Driving as: " + model.driverName.substr(0, kDriverNameShown), 132,
                 55, 15);

    const bool super = model.board.super != 0;
    const bool enhanced = model.timing == kHallTimingEnhanced;
    drawHallBrowserField(image, page, model, HallBrowserFocus::Track,
                         "1.Track: < " + trackName(image, model.board.track) + " >", 4, 65, 316);
    drawHallBrowserField(image, page, model, HallBrowserFocus::League,
                         super ? "2.< Super >" : "2.< Normal >", 4, 76, 151);
    drawHallBrowserField(image, page, model, HallBrowserFocus::Timing,
                         enhanced ? "4.< Enhanced >" : "4.< Original >", 161, 76, 157);
    drawHallBrowserField(image, page, model, HallBrowserFocus::RaceType,
                         model.isLapBoard() ? "3.Type: < Lap >" : "3.Type: < 3-lap race >", 4, 87,
                         316);
    // pageIndex counts from 0, so 1 is added for display.
    drawHallBrowserField(image, page, model, HallBrowserFocus::Page,
                         "< Page " + std::to_string(model.pageIndex() + 1) + "/" +
                             std::to_string(model.pageCount()) + " >",
                         104, 191, 114);

    fillCanvasRect(page, 0, 98, kMenuPageWidth, 9, 12);
    drawFontText(image, page, "Rk", 4, 98, 0);
    drawFontText(image, page, "Driver", 28, 98, 0);
    drawFontText(image, page, "Time", 195, 98, 0);
    drawFontText(image, page, "Ghost", 266, 98, 0);

    drawBody(image, page, model);
    if (model.canRaceSelectedRow()) {
        drawFontText(image, page, "Race ghost", 4, 191, 7);
    }
    return page;
}

}  // namespace tvn
