/*
 * Prepares a Practice race against a Hall ghost in two separate parts. setHallPracticeImage turns
 * a board key into the menu bytes that select the matching track, division and league. The text
 * functions name the rival, and composeRivalBannerPage paints such a line over a finished preview
 * picture, reading the palette and passing the image on for the glyphs without changing it.
 */
#include "overlays/hall_practice.h"

#include <stdexcept>

#include "common/image_map/menu_addresses.h"
#include "common/image_map/preview_addresses.h"
#include "common/image_map/race_addresses.h"
#include "common/image_map/season_addresses.h"
#include "common/image_map/track_addresses.h"
#include "overlays/overlay_canvas.h"
#include "picture/menu_text.h"
#include "picture/original_palette.h"
#include "records/enhanced/ranked_enhanced_time.h"
#include "records/hall/hall_bcd_time.h"

namespace tvn {

namespace {

namespace ma = menu_address;
namespace pa = preview_address;
namespace ra = race_address;
namespace sa = season_address;
namespace ta = track_address;

constexpr std::uint32_t kPracticeSlots = 8;
constexpr std::uint8_t kSuperLeague = 11;
constexpr std::uint8_t kPracticePreviewPage = 18;
constexpr std::uint32_t kBannerTop = 188;
constexpr std::int32_t kBannerRow = 24;
constexpr std::int32_t kBannerYOffset = 7;

}  // namespace

// The Practice map is a flat list of eight tracks, two per division, so the position p gives both
// choices: p = 5 is division 5 / 2 = 2 and slot 5 % 2 = 1.
void setHallPracticeImage(ChipRamImage& image, runtime::HallBoardKey board) {
    std::uint32_t p = 0;
    while (p < kPracticeSlots && image.readByte(ma::kPracticeTracks + p) != board.track) {
        ++p;
    }
    // This test stands before the first write, so a failed search leaves the image as it was.
    if (p == kPracticeSlots) {
        throw std::logic_error("Hall track is absent from the Practice division map");
    }
    // Any nonzero league value becomes 1, because the XOR below must flip the lowest bit only.
    const std::uint32_t super = board.super != 0 ? 1 : 0;
    const auto division = static_cast<std::uint8_t>(p / 2);
    image.writeByte(sa::kLeague, super != 0 ? kSuperLeague : 0);
    image.writeByte(ma::kPracticeDivisionIndex, division);
    image.writeByte(sa::kDivision, division);
    image.writeByte(ra::kLastChoice, static_cast<std::uint8_t>(p % 2));
    image.writeByte(ma::kPracticeTrackChosen, 1);
    image.writeByte(ta::kTrackId, image.readByte(ma::kPracticeTracks + p));
    // In the Super league the variant comes from the other slot of the same division: p = 5 reads
    // entry 4 and p = 4 reads entry 5. In the Normal league p is used as it is.
    image.writeByte(ma::kTrackVariant, image.readByte(ma::kDivisionTrackVariants + (p ^ super)));
    image.writeByte(ma::kMenuStyle, 0);
    image.writeByte(ma::kPageCode, kPracticePreviewPage);
}

std::string hallRivalText(const runtime::PinnedHallGhost& ghost) {
    return "Hall rival: " + ghost.displayName + " " + runtime::formatHallTime(ghost.time, 0) +
           (ghost.boardKey.super != 0 ? " Super" : " Normal");
}

std::string enhancedRivalText(const runtime::PinnedEnhancedHallGhost& ghost) {
    return "Enhanced rival: " + ghost.displayName + " " +
           runtime::formatRankedEnhancedTime(ghost.time);
}

runtime::NativeMenuImage composeRivalBannerPage(const ChipRamImage& image,
                                                const MenuPixels& preview, std::string_view text) {
    runtime::NativeMenuImage page;
    // The preview is copied, so the caller's pixels stay free of the banner.
    page.pixels = preview;
    page.colours = coloursOfPalette(readImagePalette(image, pa::kPalette));
    fillCanvasRect(page, 0, kBannerTop, kMenuPageWidth, kMenuPageHeight - kBannerTop, 0);
    MenuTextCursor cursor;
    cursor.column = 1;
    cursor.row = kBannerRow;
    cursor.yOffset = kBannerYOffset;
    cursor.colour = 15;
    // One cursor serves the whole text, so the position carries over from glyph to glyph; the band
    // must already be filled or it would cover the line.
    for (const char c : text) {
        drawMenuGlyph(image, page.pixels, cursor, static_cast<std::uint8_t>(c));
    }
    return page;
}

}  // namespace tvn
