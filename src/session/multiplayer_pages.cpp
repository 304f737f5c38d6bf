/*
 * Composes the local championship's menu pages from the image: the fixture, its result, the
 * totals, the times and the round standings. A division page is the background; the chosen page
 * then adds its text, bars and portraits through one drawing state whose cursor carries position,
 * colour and vertical offset from call to call, so the order of drawing matters. Table pages end
 * in a shared table that expects the standings and first slot to be already sorted. Separate
 * helpers choose the text mode of a page and map menu phases to page kinds.
 */
#include "session/multiplayer_pages.h"

#include <stdexcept>

#include "common/image_map/competition_addresses.h"
#include "common/image_map/font_addresses.h"
#include "common/image_map/race_addresses.h"
#include "common/image_map/race_startup_addresses.h"
#include "common/image_map/season_addresses.h"
#include "common/image_map/track_addresses.h"
#include "picture/menu_pictures.h"
#include "session/competition_drawing.h"
#include "session/competition_page_steps.h"
#include "session/native_menu_pages.h"

namespace tvn {

namespace {

namespace ca = competition_address;
namespace sa = season_address;
using namespace page_strings;

constexpr std::uint32_t kHighestDriver = 11;
constexpr std::uint8_t kTablePageMode = 4;

// Guards the name and per-driver tables, which are indexed by numbers read straight from the
// image.
std::uint8_t checkedDriver(std::uint8_t driver) {
    if (driver > kHighestDriver) {
        throw std::invalid_argument("Multiplayer driver outside original range");
    }
    return driver;
}

// The low bit picks pace car entry 0 or 1 and gives the original driver copied there. It means
// something only for a driver number that is a pace car entry, yet accepts any number.
std::uint8_t paceCarOriginal(const ChipRamImage& image, std::uint32_t driver) {
    return image.readByte(sa::kPaceCars + (driver & 1));
}

void portrait(PageDrawing& p, std::uint32_t driver, std::uint32_t slot) {
    drawMultiplayerPortrait(p.image, p.page.pixels, driver, slot);
}

void drawTrackLine(PageDrawing& p, std::int32_t row, bool super) {
    drawTrackLine(p.image, p.page.pixels, p.cursor, row, super ? 2 : 0);
    // The super league line uses another style and an extra string at column 33.
    if (super) {
        p.at(33, row);
        p.string(kT3, 99);
    }
}

// The fixture of the round out of the round's fixtures: the counter runs on through both halves,
// each player racing both pace cars, so the round has twice as many fixtures as players (the
// additional players' byte plus one), as the saved games' list counts them too.
void drawRoundLine(PageDrawing& p, std::int32_t row, std::int32_t y) {
    p.at(14, row);
    p.cursor.yOffset = y;
    p.cursor.colour = 1;
    p.string(kT5, 16);
    // The counter holds fixtures already played, so one is added for the current one. With four
    // players, 3 additional, the line runs from 1 to 2 x (3 + 1) = 8.
    drawCount(p.image, p.page.pixels, p.cursor, p.byte(sa::kRoundsPlayed) + 1u);
    p.string(kT5, 244);
    drawCount(p.image, p.page.pixels, p.cursor,
              2u * (p.byte(track_address::kAdditionalLocalPlayers) + 1u));
    p.cursor.yOffset = y;
}

void drawFixture(PageDrawing& p, bool super) {
    drawRoundLine(p, 11, 0);
    p.cursor.colour = 1;
    p.string(kT1, 0);
    portrait(p, p.byte(sa::kFixtureFirstDriver), 12);
    portrait(p, p.byte(sa::kFixtureSecondDriver), 13);
    drawTrackLine(p, 20, super);
    drawRecordHolderLines(p);
}

void drawFixtureResult(PageDrawing& p) {
    drawRoundLine(p, 10, 4);
    const std::uint8_t row = p.byte(ca::kResultLineRow);
    p.at(5, row);
    p.cursor.yOffset = 4;
    p.cursor.colour = 0;
    // The bar is painted before the names so that the text lies on top of it.
    drawTallMenuBar(p.image, p.page.pixels, row, kOrdinaryBar, 1);
    p.name(checkedDriver(p.byte(sa::kFixtureFirstDriver)));
    p.string(kT5, 40);
    p.name(checkedDriver(p.byte(sa::kFixtureSecondDriver)));
    p.cursor.yOffset = 0;
    p.cursor.colour = 1;
    p.string(kT5, 96);
    p.cursor.yOffset = 4;
    p.string(kT1, 5);
    // The winner and the fastest lap holder may be the same driver, who then appears in both
    // slots.
    portrait(p, p.byte(sa::kDivisionRaceWinner), 14);
    portrait(p, p.byte(sa::kDivisionRaceFastestLap), 15);
}

// One line per driver of the standings from the first processed position: the totals, or the
// driver's two race clocks.
void drawTable(PageDrawing& p, MultiplayerPage kind, std::uint32_t players, std::int32_t row) {
    drawTallMenuBar(p.image, p.page.pixels, row, kOrdinaryBar, players);
    p.cursor.yOffset = 4;
    // The sort writes this slot: with eight players it is 4, and the table reads standings 4 to
    // 11.
    const std::uint8_t first = p.byte(sa::kDivisionFirst);
    for (std::uint32_t i = 0; i < players; ++i) {
        const std::uint8_t driver = checkedDriver(p.byte(sa::kStandings + first + i));
        p.at(5, row + static_cast<std::int32_t>(i));
        p.cursor.colour = 0;
        p.name(driver);
        p.glyph(' ');
        if (kind == MultiplayerPage::Totals) {
            drawTwoDigits(p.image, p.page.pixels, p.cursor, p.byte(sa::kRaces + driver));
            p.text("  ");
            drawTwoDigits(p.image, p.page.pixels, p.cursor, p.byte(sa::kWins + driver));
            p.text("  ");
            drawTwoDigits(p.image, p.page.pixels, p.cursor, p.byte(sa::kFastestLaps + driver));
            p.text("   ");
            drawTwoDigits(p.image, p.page.pixels, p.cursor, p.byte(sa::kPoints + driver));
        } else {
            // Each driver has two clocks, the second lying a fixed number of entries after the
            // first.
            drawRecordTime(p.image, p.page.pixels, p.cursor, driver);
            p.text("  ");
            drawRecordTime(p.image, p.page.pixels, p.cursor, driver + sa::kLocalDriverClocks);
        }
    }
}

// Draws the parts above the table and returns the row where the table starts. Rows come from
// tables indexed by the additional player count, since more players leave less room.
std::int32_t drawRoundStandings(PageDrawing& p, std::uint32_t n, bool super) {
    p.at(11, 9);
    p.cursor.colour = 1;
    p.string(kT4, 0);
    // From six players on, the track line is shifted down by 4 pixels to fit the tighter layout.
    if (n >= 5) {
        p.cursor.yOffset = 4;
    }
    const std::uint8_t row = p.byte(ca::kTrackLineRows + n);
    drawTrackLine(p, row, super);
    p.cursor.colour = 0;
    p.at(5, row + 2);
    p.cursor.yOffset = 4;
    drawTallMenuBar(p.image, p.page.pixels, row + 2, kChosenBar, 2);
    p.string(kT4, 35);
    // Zero means nobody has set a record yet, so the label stands alone without a name or its
    // closing string.
    if (const std::uint8_t holder = p.byte(race_address::kRaceBestTotalPlayer); holder != 0) {
        p.name(checkedDriver(holder));
        p.string(kT5, 233);
    }
    p.at(5, row + 3);
    p.string(kT4, 47);
    if (const std::uint8_t holder = p.byte(race_address::kRaceBestLapPlayer); holder != 0) {
        p.name(checkedDriver(holder));
        p.string(kT5, 239);
    }
    // Six and seven players keep the 4 pixel shift for the heading too; the other counts, eight
    // included, go back to none.
    if (n != 5 && n != 6) {
        p.cursor.yOffset = 0;
    }
    const std::uint8_t heading = p.byte(ca::kHeadingRows + n);
    p.cursor.colour = 1;
    p.at(6, heading);
    p.string(kT4, 143);
    // The table normally starts two rows below the heading, but with eight players only one,
    // saving a row.
    return heading + 1 + (n == 7 ? 0 : 1);
}

}  // namespace

void drawMultiplayerPortrait(const ChipRamImage& image, MenuPixels& pixels, std::uint32_t driver,
                             std::uint32_t slot) {
    if (driver > kHighestDriver) {
        throw std::invalid_argument("Multiplayer portrait outside original range");
    }
    // In link mode each driver is shown as a player. Otherwise only the current local driver is,
    // and any other number is taken as a pace car entry and drawn as the original driver behind
    // it.
    const bool player = image.readByte(sa::kLinkMode) != 0 ||
                        driver == image.readByte(race_startup_address::kLocalPlayer);
    if (!player) {
        drawDriverPortrait(image, pixels, paceCarOriginal(image, driver), slot, 0);
        return;
    }
    // The player's portrait without its name, then the mask's clear pixels in the driver's colour
    // and the driver's own name under it.
    MenuPixels portraitPixels = pixels;
    // The picture goes into a copy of the page, so the loop can take over just the pixels the mask
    // keeps and leave the rest of the page alone.
    drawDriverPortrait(image, portraitPixels, sa::kPlayerDriver, slot, 0);
    const PortraitPosition at = portraitSlotPosition(image, slot);
    const std::uint8_t colour = image.readByte(ca::kPlayerColours + driver);
    for (std::uint32_t j = 0; j < ca::kPortraitHeight; ++j) {
        for (std::uint32_t i = 0; i < ca::kPortraitWidth; ++i) {
            // Signed 64-bit sums let a slot partly off the page go negative instead of wrapping,
            // so the test below can clip it pixel by pixel.
            const std::int64_t x = std::int64_t{at.x} + i;
            const std::int64_t y = std::int64_t{at.y} + j;
            if (x < 0 || y < 0 || x >= kMenuPageWidth || y >= kMenuPageHeight) {
                continue;
            }
            // The mask holds one bit per pixel, highest bit first: column 10 is in byte 1 of the
            // row, at bit 7 - 2 = 5.
            const std::uint8_t maskByte = image.readByte(
                ca::kPlayerPortraitMask + ca::kPlayerPortraitMaskRowBytes * j + i / 8);
            const bool kept = ((maskByte >> (7 - i % 8)) & 1u) != 0;
            const std::size_t pixel = static_cast<std::size_t>(y * kMenuPageWidth + x);
            pixels[pixel] = kept ? portraitPixels[pixel] : colour;
        }
    }
    // The name is read from one byte into the driver's own table entry, so each player keeps their
    // own name under the shared portrait.
    drawPortraitName(image, pixels, sa::kDriverTable + sa::kDriverEntryBytes * driver + 1, at.x,
                     at.y);
}

// A negative division or league means the image's current one; other values override it without
// changing the image. The image is only read, so the same input gives the same page.
runtime::NativeMenuImage composeMultiplayerPage(const ChipRamImage& image, std::uint32_t kind,
                                                std::int32_t division, std::int32_t league,
                                                std::int32_t yOffset) {
    const std::uint8_t n = image.readByte(track_address::kAdditionalLocalPlayers);
    if (n < 1 || n > 7) {
        throw std::invalid_argument("Native multiplayer requires two through eight players");
    }
    // The kind is checked before it is cast, so the switches below meet only known pages.
    if (kind > static_cast<std::uint32_t>(MultiplayerPage::RoundStandings)) {
        throw std::invalid_argument("Page is not a native multiplayer screen");
    }
    const std::uint32_t pageDivision =
        division < 0 ? image.readByte(sa::kDivision) : static_cast<std::uint32_t>(division);
    const bool super =
        (league < 0 ? image.readByte(sa::kLeague) : static_cast<std::uint32_t>(league)) != 0;
    const auto page = static_cast<MultiplayerPage>(kind);
    PageDrawing p{image, composeDivisionPage(image, pageDivision, false)};
    p.cursor = {0, 0, yOffset, 0, 15};
    // This row serves the totals and times pages; the round standings replace it with a row that
    // depends on the player count.
    std::int32_t tableRow = 16;
    if (page == MultiplayerPage::RoundStandings) {
        // Built afresh: the standings have a heading of their own.
        p.page = composeDivisionPage(image, pageDivision, false);
        tableRow = drawRoundStandings(p, n, super);
    } else {
        p.string(kT3, 160);
    }
    // With bit 0 set, the three fixture pages show only the track and its record holders.
    // Preparing a local fixture stores 192, which leaves the bit clear, so the usual fixture is
    // drawn.
    const bool recordTrackRace = (image.readByte(race_address::kRecordFlags) & 1) != 0;
    switch (page) {
        case MultiplayerPage::Fixture:
        case MultiplayerPage::NextFixture:
        case MultiplayerPage::FixtureResult:
            if (recordTrackRace) {
                drawTrackLine(p, 11, super);
                drawRecordHolderLines(p);
            } else if (page == MultiplayerPage::FixtureResult) {
                drawFixtureResult(p);
            } else {
                drawFixture(p, super);
            }
            return p.page;
        case MultiplayerPage::Totals:
            p.cursor.colour = 1;
            p.string(kT5, 134);
            // The byte counts finished rounds, so the extra line appears from the third finished
            // round on.
            if (image.readByte(sa::kSeasonReset) > 2) {
                p.cursor.yOffset = 4;
                p.cursor.colour = 15;
                p.string(kT4, 19);
                p.cursor.yOffset = 0;
            }
            break;
        case MultiplayerPage::Times:
            drawTrackLine(p, 11, super);
            p.cursor.colour = 1;
            p.at(6, 14);
            p.string(kT4, 143);
            break;
        case MultiplayerPage::RoundStandings:
            break;
    }
    // Only table pages get here, the fixture pages having returned already. One is added because
    // the count leaves out the first player.
    drawTable(p, page, n + 1u, tableRow);
    return p.page;
}

// Writes the text adjustment for a page and returns a separate value for the caller. Kinds 3 to 5
// always use the table mode and return 0 to 2.
std::uint8_t selectMultiplayerPageMode(ChipRamImage& image, std::uint32_t kind,
                                       std::uint8_t value) {
    const std::uint8_t records = image.readByte(race_address::kRecordFlags);
    std::uint8_t mode = 0;
    std::uint8_t result = 0;
    if (kind >= 3 && kind <= 5) {
        mode = kTablePageMode;
        result = static_cast<std::uint8_t>(kind - 3);
    } else if (kind <= 1) {
        mode = records != 0 ? kTablePageMode : 0;
        // The negation wraps in a byte: flags of 192 return 64, 1 returns 255 and 0 stays 0.
        result = static_cast<std::uint8_t>(-records);
    } else if (kind == 2) {
        const std::uint8_t current = image.readByte(race_startup_address::kLocalPlayer);
        const std::uint8_t winner = image.readByte(sa::kDivisionRaceWinner);
        const std::uint8_t lapHolder = image.readByte(sa::kDivisionRaceFastestLap);
        // Mode 4 unless one of the two portraits is the player's own.
        const bool noPlayerPortrait = image.readByte(sa::kLinkMode) == 0 && winner != current &&
                                      paceCarOriginal(image, winner) != sa::kPlayerDriver &&
                                      lapHolder != current &&
                                      paceCarOriginal(image, lapHolder) != sa::kPlayerDriver;
        mode = ((records & 1) != 0 || noPlayerPortrait) ? kTablePageMode : 0;
    } else {
        // For kinds above 5 the caller's value is both stored and returned unchanged.
        mode = value;
        result = value;
    }
    image.writeByte(font_address::kYAdjustment, mode);
    return result;
}

// Gives the kind number that page composition and mode selection take; a phase without a
// multiplayer page yields no value, which is distinct from kind 0.
std::optional<std::uint32_t> multiplayerPageKindOf(NativeMenuPhase phase) {
    switch (phase) {
        case NativeMenuPhase::RoundPage:
            return 0;
        case NativeMenuPhase::RecordsPage:
            return 1;
        case NativeMenuPhase::SecondRacePage:
            return 2;
        case NativeMenuPhase::StandingsPage:
            return 3;
        case NativeMenuPhase::LocalStandingsPage:
            return 4;
        case NativeMenuPhase::LocalHalfEndPage:
            return 5;
        default:
            return std::nullopt;
    }
}

}  // namespace tvn
