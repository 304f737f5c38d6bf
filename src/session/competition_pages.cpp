/*
 * Builds the still pages shown between races as finished menu images, reading strings, pictures
 * and tables from a const image. Pages with text go through a PageDrawing, which holds the image,
 * the page so far and one cursor; the helpers pass on that cursor's place, colour and offsets, so
 * the order of their calls is part of the layout. composeCompetitionPage checks its arguments,
 * returns the picture and portrait pages directly, and otherwise lays a division background for
 * one of the draw helpers to fill. The Enhanced records and Hall of Fame pages have their own
 * entry points but use the same cursor drawing.
 */
#include "session/competition_pages.h"

#include <stdexcept>
#include <string_view>

#include "common/image_map/cockpit_addresses.h"
#include "common/image_map/competition_addresses.h"
#include "common/image_map/menu_addresses.h"
#include "common/image_map/race_addresses.h"
#include "common/image_map/race_startup_addresses.h"
#include "common/image_map/season_addresses.h"
#include "picture/menu_pictures.h"
#include "picture/menu_text.h"
#include "picture/original_palette.h"
#include "picture/planar_rle_picture.h"
#include "records/enhanced/ranked_enhanced_time.h"
#include "session/competition_drawing.h"
#include "session/competition_page_steps.h"
#include "session/native_menu_pages.h"

namespace tvn {

namespace {

namespace ca = competition_address;
namespace ma = menu_address;
namespace sa = season_address;
using namespace page_strings;

void portrait(PageDrawing& p, std::uint32_t driver, std::uint32_t slot, std::int32_t shift = 0) {
    drawDriverPortrait(p.image, p.page.pixels, driver, slot, shift);
}

// Any negative league means the one stored in the image. The caller here only asks whether the
// result is zero.
std::uint32_t leagueOf(const ChipRamImage& image, std::int32_t league) {
    return league < 0 ? image.readByte(sa::kLeague) : static_cast<std::uint32_t>(league);
}

void drawRoundLine(PageDrawing& p, std::int32_t row, std::int32_t y) {
    // The round text's own position code puts it on text row 13; the y offset moves it to `row`.
    p.cursor.colour = 1;
    // A text row is 8 lines, so row 13 starts at 104, which is subtracted. Row 11 with y 0 gives
    // 88 - 104 = -16, which the cast stores as 240; row 10 with y 4 gives -20, stored as 236.
    p.cursor.yOffset = static_cast<std::uint8_t>(8 * row + y - 104);
    p.string(kT5, 13);
    // The byte counts finished rounds, so the line shows the round being played: 0 played reads as
    // round 1.
    drawCount(p.image, p.page.pixels, p.cursor, p.byte(sa::kRoundsPlayed) + 1u);
    p.string(kT5, 244);
    drawCount(p.image, p.page.pixels, p.cursor, p.byte(sa::kRoundCount));
    // The borrowed offset must not reach the caller's next strings, so the cursor is left with the
    // plain y that was asked for.
    p.cursor.yOffset = y;
}

// With bit 0 of the record flags set, the page shows just the track line, on row 11, above the
// record holders. Otherwise the round line takes row 11, the two drivers' portraits follow and the
// track line moves down to row 20.
void drawFixture(PageDrawing& p) {
    if ((p.byte(race_address::kRecordFlags) & 1) != 0) {
        drawTrackLine(p.image, p.page.pixels, p.cursor, 11, 0);
    } else {
        drawRoundLine(p, 11, 0);
        p.cursor.colour = 1;
        p.string(kT1, 0);
        portrait(p, p.byte(sa::kFixtureFirstDriver), 12);
        portrait(p, p.byte(sa::kFixtureSecondDriver), 13);
        drawTrackLine(p.image, p.page.pixels, p.cursor, 20, 0);
    }
    drawRecordHolderLines(p);
}

void drawFixtureResult(PageDrawing& p) {
    drawRoundLine(p, 10, 4);
    // The row comes from the image, so it must be set there before this page is composed. The bar
    // and the names share it.
    const std::uint8_t row = p.byte(ca::kResultLineRow);
    p.at(5, row);
    p.cursor.yOffset = 4;
    p.cursor.colour = 0;
    // The bar call does not take the cursor, so the place set above still holds for the names. It
    // comes before them so that the text lands on the bar.
    drawCompetitionBar(p.image, p.page.pixels, row, kOrdinaryBar, false);
    p.name(p.byte(sa::kFixtureFirstDriver));
    p.string(kT5, 40);
    p.name(p.byte(sa::kFixtureSecondDriver));
    p.cursor.yOffset = 0;
    p.cursor.colour = 1;
    p.string(kT5, 96);
    p.cursor.yOffset = 4;
    p.string(kT1, 5);
    portrait(p, p.byte(sa::kDivisionRaceWinner), 14);
    portrait(p, p.byte(sa::kDivisionRaceFastestLap), 15);
}

void drawTopThree(PageDrawing& p, std::uint32_t division) {
    // The standings are one list for all divisions, and this byte is the index where the division
    // begins. Its three drivers are the entries first, first + 1 and first + 2.
    const std::uint8_t first = p.byte(sa::kDivisionFirstPositions + division);
    constexpr std::int32_t kShifts[3] = {14, 9, 4};
    for (std::uint32_t i = 0; i < 3; ++i) {
        portrait(p, p.byte(sa::kStandings + first + i), 16 + i, kShifts[i]);
    }
    p.cursor.yOffset = 4;
    p.cursor.xOffset = 4;
    p.cursor.colour = 1;
    p.string(kT1, 73);
    // The small shift belongs to the heading alone; left in place it would carry into the columns
    // below.
    p.cursor.xOffset = 0;
    // One statistic: where it stands, the offset of its label string and the byte table that holds
    // it. The table is indexed by driver number, not by place in the standings.
    struct Line {
        std::int32_t row;
        std::int32_t yOffset;
        std::uint32_t label;
        std::uint32_t table;
    };
    // Row and offset together space the lines evenly: 19 * 8 + 4 = 156, then 168, 180 and 192, a
    // step of 12. Changing one row without its offset breaks the spacing.
    constexpr Line kLines[] = {{19, 4, 37, sa::kRaces},
                               {21, 0, 46, sa::kWins},
                               {22, 4, 55, sa::kFastestLaps},
                               {24, 0, 64, sa::kPoints}};
    for (std::uint32_t i = 0; i < 3; ++i) {
        const std::uint8_t driver = p.byte(sa::kStandings + first + i);
        for (const Line& line : kLines) {
            // The three places get columns starting at 4, 15 and 26.
            p.at(static_cast<std::int32_t>(11 * i + 4), line.row);
            p.cursor.yOffset = line.yOffset;
            p.cursor.colour = 15;
            p.string(kT1, line.label);
            p.cursor.colour = 1;
            drawTwoDigits(p.image, p.page.pixels, p.cursor, p.byte(line.table + driver));
        }
    }
}

// Draws an empty message bar and leaves the cursor on it in colour 0, so the caller's next strings
// become the message. Call it again before writing on another row.
void messageLine(PageDrawing& p, std::uint8_t row) {
    p.at(5, row);
    p.cursor.yOffset = 4;
    p.cursor.colour = 0;
    drawCompetitionBar(p.image, p.page.pixels, row, kOrdinaryBar, false);
}

// The messages depend on where the division starts in the standings. At 0, a local player who is
// not leading gets one line naming the third driver, and a leading one gets a line of his own in
// the Super league. In the other cases the division's first driver is named; a second line then
// congratulates nobody by name at 0, names the third driver in the middle divisions and is left
// out at 9.
void drawEndOfSeason(PageDrawing& p, std::uint32_t division, bool super) {
    p.at(15, 12);
    p.cursor.colour = 1;
    p.string(kT5, 215);
    const std::uint8_t first = p.byte(sa::kDivisionFirstPositions + division);
    const std::uint8_t firstRow = p.byte(ma::kRowTextRows + 1);
    const std::uint8_t secondRow = p.byte(ma::kRowTextRows + 2);
    // This compares with the head of the whole standings, so it has a meaning only for the
    // division that starts at 0; the branches below test both together.
    const bool playerLeads = p.byte(race_startup_address::kLocalPlayer) == p.byte(sa::kStandings);
    if (first == 0 && !playerLeads) {
        messageLine(p, firstRow);
        p.string(kT5, 199);
        p.name(p.byte(sa::kStandings + 2));
    } else if (first == 0 && super) {
        messageLine(p, firstRow);
        p.string(kT2, 206);
    } else {
        messageLine(p, firstRow);
        p.string(kT5, 183);
        p.name(p.byte(sa::kStandings + first));
        if (first == 0) {
            messageLine(p, secondRow);
            p.string(kT2, 167);
        } else if (first != 9) {
            messageLine(p, secondRow);
            p.string(kT5, 199);
            p.name(p.byte(sa::kStandings + 2 + first));
        }
    }
}

runtime::NativeMenuImage standingsPage(const ChipRamImage& image) {
    PageDrawing p{image, composeInterleavedPage(image, ca::kPortraitColours, ca::kPortraitSheet)};
    // The portraits follow the ladder table, not the standings, and fill consecutive slots from
    // 19.
    for (std::uint32_t j = 0; j < sa::kDrivers; ++j) {
        portrait(p, p.byte(sa::kLadder + j), 19 + j);
    }
    return p.page;
}

void drawEnhancedRecordLine(PageDrawing& p, std::int32_t row, std::string_view label,
                            const EnhancedRecordLine& record) {
    const std::string time = runtime::formatEnhancedTime(record.milliseconds);
    // Name and time share 20 columns and the time has priority. A time of 8 characters leaves 12
    // for the name, which is cut or padded to fit, so with a 10-character label and the space the
    // line is 31 long. A time of 20 or more drops the name.
    const std::size_t width = time.size() >= 20 ? 0 : 20 - time.size();
    std::string name = record.name.substr(0, width);
    name.resize(width, ' ');
    std::string line = std::string(label) + name;
    // The separating space is given up once the time is longer than 20, so a 21-character time
    // still makes a 31-character line.
    if (time.size() <= 20) {
        line += ' ';
    }
    line += time;
    p.at(5, row);
    p.cursor.yOffset = 4;
    p.cursor.colour = 0;
    p.text(line);
}

}  // namespace

runtime::NativeMenuImage composeCompetitionPage(const ChipRamImage& image, std::uint32_t kind,
                                                std::uint32_t division, std::int32_t league) {
    // Checked before the kind, so the picture and portrait pages also refuse a bad division
    // although they do not use it.
    if (division > 3) {
        throw std::invalid_argument("Invalid native competition division");
    }
    const bool super = leagueOf(image, league) != 0;
    // This first switch returns the pages that bring their own background and rejects unknown
    // kinds before any drawing. The kinds that break out all share the division background below.
    switch (static_cast<CompetitionPage>(kind)) {
        case CompetitionPage::ResultPicture: {
            // A lost race shows picture 3 when the player's car was wrecked in it (the wreck sets
            // the thrust block).
            const bool opponentWon = (image.readByte(race_address::kFinishFlags) & 0x80) != 0;
            return composeFullPicturePage(
                image,
                !opponentWon ? 1 : (image.readByte(cockpit_address::kThrustBlock) != 0 ? 3 : 2));
        }
        case CompetitionPage::SeasonPicture:
            return composeFullPicturePage(image, 4);
        case CompetitionPage::Standings:
            return standingsPage(image);
        case CompetitionPage::Fixture:
        case CompetitionPage::NextFixture:
        case CompetitionPage::FixtureResult:
        case CompetitionPage::TopThree:
        case CompetitionPage::EndOfSeason:
            break;
        default:
            throw std::invalid_argument("Page is not a native competition screen");
    }
    PageDrawing p{image, composeDivisionPage(image, division, !super)};
    if (super) {
        p.cursor.colour = 15;
        p.string(kT2, 187);
        // The shown number runs against the index: division 0 shows 4 and division 3 shows 1.
        p.glyph(static_cast<std::uint8_t>('4' - division));
    }
    switch (static_cast<CompetitionPage>(kind)) {
        case CompetitionPage::FixtureResult:
            drawFixtureResult(p);
            break;
        case CompetitionPage::TopThree:
            drawTopThree(p, division);
            break;
        case CompetitionPage::EndOfSeason:
            drawEndOfSeason(p, division, super);
            break;
        // The first switch let only five kinds through, so what arrives here is Fixture or
        // NextFixture, and both look the same.
        default:
            drawFixture(p);
            break;
    }
    return p.page;
}

runtime::NativeMenuImage composeEnhancedRecordsPage(
    const ChipRamImage& image, std::uint32_t division,
    const std::optional<EnhancedRecordLine>& bestLap,
    const std::optional<EnhancedRecordLine>& bestRace) {
    PageDrawing p{image, composeDivisionPage(image, division, false)};
    drawTrackLine(image, p.page.pixels, p.cursor, 11, 0);
    const bool anyNew = bestLap.has_value() || bestRace.has_value();
    const std::string_view title = anyNew ? "New Enhanced track records" : "Enhanced track records";
    // Centres the title in 45 columns: the 26-character title starts at (45 - 26) / 2 = 9, the
    // 22-character one at 11. The size is unsigned, so a title must not exceed 45 characters.
    p.at(static_cast<std::int32_t>((45 - title.size()) / 2), 13);
    p.cursor.yOffset = 0;
    p.cursor.colour = 1;
    p.text(title);
    if (anyNew) {
        // Drawn once for both lines and before their text. Each line keeps its own row, so a best
        // lap alone still goes on row 18.
        drawCompetitionBar(image, p.page.pixels, 17, kSelectedBar, true);
        if (bestRace) {
            drawEnhancedRecordLine(p, 17, "Race Time:", *bestRace);
        }
        if (bestLap) {
            drawEnhancedRecordLine(p, 18, "Best Lap: ", *bestLap);
        }
    } else {
        p.at(8, 17);
        p.cursor.yOffset = 4;
        p.cursor.colour = 1;
        p.text("No new Enhanced records");
    }
    return p.page;
}

runtime::NativeMenuImage composeHallOfFameBackground(const ChipRamImage& image) {
    runtime::NativeMenuImage page;
    page.colours = coloursOfPalette(readImagePalette(image, ca::kHallColours));
    const PlanarImage picture = decodePlanarRlePicture(
        imagePlanarRlePicture(image, ca::kHallPicture, kMenuPageWidth, kMenuPageHeight, 4));
    // The copy has no bounds check of its own; it relies on the picture being decoded at the menu
    // page's size.
    std::copy(picture.pixels.begin(), picture.pixels.end(), page.pixels.begin());
    return page;
}

runtime::NativeMenuImage composeOriginalHallOfFamePage(const ChipRamImage& image) {
    PageDrawing p{image, composeHallOfFameBackground(image)};
    const bool super = image.readByte(sa::kLeague) != 0;
    p.cursor.yOffset = 8;
    p.cursor.xOffset = 2;
    if (super) {
        p.cursor.colour = 7;
        p.string(kT4, 75);
    }
    p.cursor.colour = 8;
    p.string(kT4, 91);
    // In both record tables the Super league's entries start 128 bytes after the Normal ones.
    const std::uint32_t league = super ? 128 : 0;
    // Draws one record at the cursor: the name bytes, a space, then the time from the three bytes
    // at offsets 12 to 14 of the entry.
    const auto record = [&](std::uint32_t table, std::uint32_t entry) {
        const std::uint32_t at = table + entry;
        p.cursor.colour = 7;
        for (std::uint32_t k = 0; k < sa::kNameBytes; ++k) {
            p.glyph(p.byte(at + k));
        }
        p.cursor.colour = 15;
        p.glyph(' ');
        // Pulls the time one step left, and the change stays in the cursor. The loop therefore
        // sets xOffset again before each record: 4 becomes 3 after the lap record, and is then set
        // to 2 for the race record.
        p.cursor.xOffset -= 1;
        drawBcdTime(image, p.page.pixels, p.cursor, p.byte(at + 12), p.byte(at + 13),
                    p.byte(at + 14));
    };
    for (std::uint32_t a = 0; a < 8; ++a) {
        // The slots are listed backwards: slot 7 is on row 9 and slot 0 on row 23.
        const std::uint32_t slot = 7 - a;
        p.at(0, static_cast<std::int32_t>(2 * a + 9));
        p.cursor.xOffset = 1;
        p.cursor.colour = 15;
        // Each slot has a two-character label, so slot 7 reads bytes 14 and 15.
        p.glyph(p.byte(ca::kHallSlotGlyphs + 2 * slot));
        p.glyph(p.byte(ca::kHallSlotGlyphs + 2 * slot + 1));
        p.glyph(' ');
        p.cursor.xOffset = 4;
        const std::uint32_t entry = slot * sa::kRecordEntryBytes + league;
        record(sa::kLapRecordTable, entry);
        p.glyph(' ');
        p.glyph(' ');
        p.cursor.xOffset = 2;
        record(sa::kRaceRecordTable, entry);
    }
    return p.page;
}

}  // namespace tvn
