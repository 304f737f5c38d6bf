// The competition pages over the synthetic payload: a PNG golden of every page kind in a
// mid-season and a finished season, and the rules of each page that a picture alone would not
// pin down (which picture, clipping, cut names, refusals).
#include "session/competition_pages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "fixtures/synthetic_screens.h"
#include "fixtures/thrown_message.h"
#include "picture/menu_text.h"
#include "session/competition_drawing.h"
#include "session/front_end_image.h"
#include "session/native_menu_pages.h"
#include "session/page_golden.h"
#include "session/season_end.h"
#include "session/season_rounds.h"

namespace tvn {
namespace {

using fixtures::invalidArgumentOf;
namespace screens = fixtures::synthetic_screens;

constexpr std::uint32_t kFinishFlags = 0x1BBB4;
constexpr std::uint32_t kRecordFlags = 0x1BBB1;
constexpr std::uint32_t kLeague = 0x1C9D0;
constexpr std::uint32_t kDivision = 0x1C9CE;

// The driver table's first byte is drawn before each name; the synthetic table keeps a marker
// there, which the pages' pictures show as a space.
void blankNameMarkers(ChipRamImage& image) {
    for (std::uint32_t d = 0; d < 12; ++d) {
        image.writeByte(0x1ECAA + 16 * d, ' ');
    }
}

void setName(ChipRamImage& image, std::uint32_t driver, std::string_view name) {
    for (std::uint32_t k = 0; k < 12; ++k) {
        image.writeByte(0x1ECAB + 16 * driver + k,
                        static_cast<std::uint8_t>(k < name.size() ? name[k] : ' '));
    }
}

// A season started with the player named ROSA on the ladder given (position 0 highest) in
// `division`, in which the player wins `rounds` fixtures (all of them when negative); false when
// the season's rounds ran out first.
ChipRamImage playedSeason(const std::array<std::uint8_t, 12>& ladder, std::uint8_t division,
                          std::uint8_t league, int rounds) {
    ChipRamImage image = test::frontEndImage();
    blankNameMarkers(image);
    setName(image, 11, "ROSA");
    image.copyIn(0x1C9C2, ladder);
    image.writeByte(kDivision, division);
    image.writeByte(kLeague, league);
    startSeason(image);
    for (int round = 0; (rounds < 0 || round < rounds) && findPlayerFixture(image); ++round) {
        image.writeByte(kFinishFlags, 0);  // the player wins with the fastest lap
        runSeasonRound(image);
        advanceSeasonRound(image);
    }
    return image;
}

// The player second of division 1 (positions 6..8).
constexpr std::array<std::uint8_t, 12> kDivisionOneLadder = {0, 1, 2, 3, 4, 5, 6, 11, 8, 9, 10, 7};

// Two rounds of division 1 won, the third round's fixture set up.
ChipRamImage midSeason() {
    ChipRamImage image = playedSeason(kDivisionOneLadder, 1, 0, 2);
    EXPECT_TRUE(findPlayerFixture(image));
    return image;
}

// Division 1 played to its end with the player winning every fixture.
ChipRamImage finishedSeason() {
    return playedSeason(kDivisionOneLadder, 1, 0, -1);
}

struct GoldenCase {
    const char* name;
    ChipRamImage (*state)();
    std::uint32_t kind;
    std::uint32_t division;
};

ChipRamImage fixtureWithoutRecords() {
    ChipRamImage image = midSeason();
    image.writeByte(kRecordFlags, 0);
    return image;
}

// A record-track race in the Super league: both records fell, each holder named.
ChipRamImage recordTrackFixture() {
    ChipRamImage image = midSeason();
    image.writeByte(kLeague, 11);
    image.writeByte(kRecordFlags, 0xC1);
    image.copyIn(0x5EC48, std::vector<std::uint8_t>{'K', 'A', 'I', ' ', 'M', 'O', 'R', 'R', 'O',
                                                    'W', ' ', ' '});
    image.copyIn(0x5EC55, std::vector<std::uint8_t>{'R', 'O', 'S', 'A', ' ', ' ', ' ', ' ', ' ',
                                                    ' ', ' ', ' '});
    const std::uint8_t lap[3] = {0, 0x41, 0x27};
    const std::uint8_t race[3] = {2, 0x09, 0x80};
    for (std::uint32_t k = 0; k < 3; ++k) {
        image.writeByte(0x1C908 + 24 * k + 14, lap[k]);
        image.writeByte(0x1C908 + 24 * k + 15, race[k]);
    }
    return image;
}

// The player's race won, the opponent with the fastest lap, and the round run. The round's last
// decided race is another division's; the result page shows the player's, as after the race.
ChipRamImage afterTheRace() {
    ChipRamImage image = midSeason();
    const std::uint8_t first = image.readByte(0x1CA27);
    const std::uint8_t second = image.readByte(0x1CA28);
    image.writeByte(kFinishFlags, 0x40);
    runSeasonRound(image);
    image.writeByte(0x1CA27, first);
    image.writeByte(0x1CA28, second);
    image.writeByte(0x1CA25, 11);
    image.writeByte(0x1CA26, first == 11 ? second : first);
    return image;
}

ChipRamImage wonRace() {
    ChipRamImage image = midSeason();
    image.writeByte(kFinishFlags, 0);
    return image;
}

ChipRamImage lostRace() {
    ChipRamImage image = midSeason();
    image.writeByte(kFinishFlags, 0x80);
    image.writeByte(0x1BCA2, 0);
    return image;
}

ChipRamImage finishedMiddleDivision() {
    return finishedSeason();
}

// The top division of the Super league won by the player.
ChipRamImage finishedTopDivisionSuper() {
    return playedSeason({11, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, 3, 11, -1);
}

// The standings of a finished season become the ladder that the portraits follow.
ChipRamImage finishedLadder() {
    ChipRamImage image = finishedSeason();
    applySeasonStandings(image);
    return image;
}

class CompetitionGolden : public testing::TestWithParam<GoldenCase> {};

TEST_P(CompetitionGolden, MatchesTheReviewedPicture) {
    const GoldenCase& c = GetParam();
    const ChipRamImage image = c.state();
    const ChipRamImage before = image;
    const runtime::NativeMenuImage page = composeCompetitionPage(image, c.kind, c.division, -1);
    EXPECT_EQ(test::compareWithPageGolden(std::string("competition_") + c.name, page), "");
    EXPECT_TRUE(image == before) << "a page build reads the image only";
}

INSTANTIATE_TEST_SUITE_P(
    Pages, CompetitionGolden,
    testing::Values(GoldenCase{"fixture", fixtureWithoutRecords, 5, 1},
                    GoldenCase{"record_track_fixture_super", recordTrackFixture, 12, 1},
                    GoldenCase{"result_won", wonRace, 6, 1},
                    GoldenCase{"result_lost", lostRace, 6, 1},
                    GoldenCase{"fixture_result", afterTheRace, 7, 1},
                    GoldenCase{"top_three", afterTheRace, 8, 1},
                    GoldenCase{"end_of_season", finishedMiddleDivision, 9, 1},
                    GoldenCase{"end_of_season_champion_super", finishedTopDivisionSuper, 9, 3},
                    GoldenCase{"standings", finishedLadder, 11, 1}),
    [](const auto& info) { return std::string(info.param.name); });

// The race's result picture: the player's win, a loss, a loss with the player's car wrecked
// (the wreck byte 0x1BCA2 set); kind 10 is the season picture.
TEST(CompetitionResultPicture, FollowsTheFinishFlagsAndTheWreck) {
    const struct {
        std::uint8_t flags;
        std::uint8_t wreck;
        std::uint32_t kind;
        std::uint32_t picture;
    } cases[] = {
        {0x00, 1, 6, 1}, {0x40, 0, 6, 1}, {0x80, 0, 6, 2}, {0xC0, 7, 6, 3}, {0x80, 1, 10, 4}};
    ChipRamImage image = test::frontEndImage();
    for (const auto& c : cases) {
        image.writeByte(kFinishFlags, c.flags);
        image.writeByte(0x1BCA2, c.wreck);
        EXPECT_TRUE(composeCompetitionPage(image, c.kind, 0, 0) ==
                    composeFullPicturePage(image, c.picture))
            << int(c.flags) << " " << int(c.wreck);
    }
    // Picture 2 is stored interleaved, the others as run-length streams: both decode to the
    // fixture's design.
    for (std::uint32_t n = 1; n <= 4; ++n) {
        const runtime::NativeMenuImage page = composeFullPicturePage(image, n);
        for (const auto& [x, y] : {std::pair{0u, 0u}, {150u, 30u}, {160u, 100u}, {311u, 191u}}) {
            EXPECT_EQ(page.pixels[y * 320 + x], screens::fullPictureIndex(n, x, y)) << n;
        }
    }
}

TEST(CompetitionPage, RefusesOtherKindsAndDivisions) {
    const ChipRamImage& image = test::frontEndImage();
    for (const std::uint32_t kind : {0u, 4u, 13u, 255u}) {
        EXPECT_EQ(invalidArgumentOf([&] { composeCompetitionPage(image, kind, 0, 0); }),
                  "Page is not a native competition screen")
            << kind;
    }
    EXPECT_EQ(invalidArgumentOf([&] { composeCompetitionPage(image, 5, 4, 0); }),
              "Invalid native competition division");
    EXPECT_EQ(invalidArgumentOf([&] { composeCompetitionPage(image, 6, 4, 0); }),
              "Invalid native competition division")
        << "checked before the kind's picture";
}

// Draws `text` glyph by glyph from the cursor onto a copy of `base`: what a page line must look
// like.
MenuPixels withText(const ChipRamImage& image, MenuPixels base, MenuTextCursor cursor,
                    std::string_view text) {
    for (const char c : text) {
        drawMenuGlyph(image, base, cursor, static_cast<std::uint8_t>(c));
    }
    return base;
}

TEST(RecordTime, ShowsDashesForNoTimeAndForNineMinutes) {
    const ChipRamImage& image = test::frontEndImage();
    const struct {
        std::uint8_t minutes, seconds, hundredths;
        const char* text;
    } cases[] = {{0, 0, 0, "-------"},    {0, 0, 0x45, "-------"}, {9, 0x12, 0, "-------"},
                 {0, 0x01, 0, "0:01.00"}, {1, 0x00, 0, "1:00.00"}, {8, 0x59, 0x99, "8:59.99"}};
    for (const auto& c : cases) {
        MenuPixels drawn{};
        MenuTextCursor cursor{3, 5, 4, 0, 15};
        drawBcdTime(image, drawn, cursor, c.minutes, c.seconds, c.hundredths);
        EXPECT_TRUE(drawn == withText(image, MenuPixels{}, {3, 5, 4, 0, 15}, c.text)) << c.text;
        EXPECT_EQ(cursor.column, 10);
    }
}

TEST(DriverPortrait, IsClippedAtThePageEdgeAndNotWrapped) {
    ChipRamImage image = test::frontEndImage();
    // Slot 20 moved to x 288, y 170: 32 columns and 30 rows of the portrait remain on the page.
    image.writeLong(0x58AA4 + 4 * 20, 40 * 170 + 36);
    MenuPixels pixels{};
    pixels.fill(255);
    drawDriverPortrait(image, pixels, 2, 20, 0);
    for (std::uint32_t y = 0; y < 200; ++y) {
        for (std::uint32_t x = 0; x < 320; ++x) {
            const bool inside = x >= 288 && y >= 170;
            const std::uint8_t expected =
                inside ? screens::portraitIndex(2, x - 288, y - 170) : std::uint8_t{255};
            ASSERT_EQ(pixels[y * 320 + x], expected) << x << ", " << y;
        }
    }
    // With a shift the two outer columns on each side stay out.
    MenuPixels shifted{};
    shifted.fill(255);
    drawDriverPortrait(image, shifted, 2, 16, 14);
    const screens::SlotPosition slot = screens::slotPosition(16);
    EXPECT_EQ(shifted[slot.y * 320 + slot.x + 14 + 1], 255);
    EXPECT_EQ(shifted[slot.y * 320 + slot.x + 14 + 2], screens::portraitIndex(2, 2, 0));
    EXPECT_EQ(shifted[slot.y * 320 + slot.x + 14 + 78], 255);
    EXPECT_EQ(shifted[slot.y * 320 + slot.x + 14 + 77], screens::portraitIndex(2, 77, 0));

    EXPECT_EQ(invalidArgumentOf([&] { drawDriverPortrait(image, pixels, 12, 0, 0); }),
              "Original driver portrait outside range");
    EXPECT_EQ(invalidArgumentOf([&] { drawDriverPortrait(image, pixels, 0, 31, 0); }),
              "Original driver portrait outside range");
}

// Only the player's portrait has its name drawn; a computer driver's comes with the sheet,
// written where and as the player's is.
TEST(DriverPortrait, AComputerDriversNameIsOnTheSheetAsThePlayersIsDrawn) {
    const ChipRamImage& image = test::frontEndImage();
    const PortraitPosition at = portraitSlotPosition(image, 12);
    for (std::uint32_t d = 0; d < 11; ++d) {
        MenuPixels portrait{};
        portrait.fill(255);
        drawDriverPortrait(image, portrait, d, 12, 0);
        MenuPixels named = portrait;
        drawPortraitName(image, named, 0x1ECAB + 16 * d, at.x, at.y);
        EXPECT_TRUE(named == portrait) << "driver " << d;
        std::uint32_t ink = 0;
        for (std::int32_t y = at.y + 44; y < at.y + 52; ++y) {
            for (std::int32_t x = at.x; x < at.x + 80; ++x) {
                ink += portrait[static_cast<std::size_t>(y * 320 + x)] == 1 ? 1 : 0;
            }
        }
        EXPECT_GT(ink, 20u) << "driver " << d;
    }
}

// The record holders' box of a fixture (without a record-track race) stands on the division
// panel under the track line and the portraits: the pixels it changes lie between the track
// line's last row (159) and the panel's (191).
TEST(CompetitionFixture, TheRecordHoldersBoxStaysUnderTheTrackLine) {
    ChipRamImage image = midSeason();
    image.writeByte(kRecordFlags, 0);
    const runtime::NativeMenuImage plain = composeCompetitionPage(image, 5, 1, -1);
    for (const std::uint8_t flags : {0x80, 0x40, 0xC0}) {
        image.writeByte(kRecordFlags, flags);
        const runtime::NativeMenuImage page = composeCompetitionPage(image, 5, 1, -1);
        std::uint32_t top = 200;
        std::uint32_t bottom = 0;
        for (std::uint32_t k = 0; k < page.pixels.size(); ++k) {
            if (page.pixels[k] != plain.pixels[k]) {
                top = std::min(top, k / 320);
                bottom = std::max(bottom, k / 320);
            }
        }
        EXPECT_GE(top, 160u) << int{flags};
        EXPECT_LE(bottom, 191u) << int{flags};
    }
}

// A name is thirteen glyphs from its entry's leading space: with a full first name the result
// line reads the names with one space on each side of the V.
TEST(CompetitionFixtureResult, SetsTheVBetweenTheNamesWithASpaceEachSide) {
    ChipRamImage image = afterTheRace();
    setName(image, image.readByte(0x1CA27), "JOEL PRENTIS");
    setName(image, image.readByte(0x1CA28), "ANN");
    const runtime::NativeMenuImage page = composeCompetitionPage(image, 7, 1, -1);
    const std::int32_t row = screens::kResultLineRow;
    MenuPixels expected = page.pixels;
    drawCompetitionBar(image, expected, row, 2, false);
    expected = withText(image, expected, {5, row, 4, 0, 0}, " JOEL PRENTIS V ANN");
    for (std::int32_t y = 8 * row - 4; y < 8 * row + 4; ++y) {
        for (std::int32_t x = 40; x < 264; ++x) {
            const auto k = static_cast<std::size_t>(y * 320 + x);
            ASSERT_EQ(page.pixels[k], expected[k]) << x << "," << y;
        }
    }
}

TEST(EnhancedRecordsPage, ShowsEachGivenRecordCutToItsLine) {
    ChipRamImage image = midSeason();
    const runtime::NativeMenuImage both =
        composeEnhancedRecordsPage(image, 1, EnhancedRecordLine{"ROSA", 83'456},
                                   EnhancedRecordLine{"A DRIVER WITH A VERY LONG NAME", 254'321});
    EXPECT_EQ(test::compareWithPageGolden("competition_enhanced_records", both), "");
    const runtime::NativeMenuImage none =
        composeEnhancedRecordsPage(image, 1, std::nullopt, std::nullopt);
    EXPECT_EQ(test::compareWithPageGolden("competition_enhanced_records_none", none), "");

    // A name is cut or padded to 20 characters less the time, so a line is the label and 21
    // characters; with only the lap the race line stays away.
    runtime::NativeMenuImage expected = composeDivisionPage(image, 1, false);
    MenuTextCursor cursor{0, 0, 0, 0, 1};
    drawTrackLine(image, expected.pixels, cursor, 11, 0);
    expected.pixels =
        withText(image, expected.pixels, {9, 13, 0, 0, 1}, "New Enhanced track records");
    drawCompetitionBar(image, expected.pixels, 17, 1, true);
    expected.pixels =
        withText(image, expected.pixels, {5, 18, 4, 0, 0}, "Best Lap: A DRIVER WI 10:00.000");
    const runtime::NativeMenuImage lapOnly = composeEnhancedRecordsPage(
        image, 1, EnhancedRecordLine{"A DRIVER WITH A VERY LONG NAME", 600'000}, std::nullopt);
    EXPECT_TRUE(lapOnly.pixels == expected.pixels);

    EXPECT_EQ(invalidArgumentOf([&] {
                  composeEnhancedRecordsPage(image, 1, EnhancedRecordLine{"X", -1}, std::nullopt);
              }),
              "Invalid Enhanced record");
}

TEST(HallOfFamePage, ShowsEachTracksRecordsOfTheLeague) {
    ChipRamImage image = test::frontEndImage();
    image.writeByte(kLeague, 11);
    const auto record = [&](std::uint32_t table, std::uint32_t entry, std::string_view name,
                            std::uint8_t m, std::uint8_t s, std::uint8_t h) {
        for (std::uint32_t k = 0; k < 12; ++k) {
            image.writeByte(table + entry + k,
                            static_cast<std::uint8_t>(k < name.size() ? name[k] : ' '));
        }
        image.writeByte(table + entry + 12, m);
        image.writeByte(table + entry + 13, s);
        image.writeByte(table + entry + 14, h);
    };
    record(0x7A61A, 128 + 0 * 16, "KAI MORROW", 0, 0x41, 0x27);
    record(0x7A71A, 128 + 0 * 16, "ROSA", 2, 0x09, 0x80);
    record(0x7A61A, 128 + 5 * 16, "IVY CALDER", 0, 0x38, 0x05);
    record(0x7A71A, 128 + 7 * 16, "NO TIME YET", 0, 0, 0);
    record(0x7A61A, 0 * 16, "NORMAL ONLY", 0, 0x10, 0);  // the Normal league's: not shown
    const ChipRamImage before = image;
    EXPECT_EQ(test::compareWithPageGolden("competition_hall_of_fame_super",
                                          composeOriginalHallOfFamePage(image)),
              "");
    EXPECT_TRUE(image == before);
    EXPECT_EQ(test::compareWithPageGolden("competition_hall_background",
                                          composeHallOfFameBackground(image)),
              "");
}

}  // namespace
}  // namespace tvn
