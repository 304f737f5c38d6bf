/*
 * Tests how a career's save entry follows the game image, and how a checkpoint is brought to a
 * point where it can be saved. The first test writes name, division and league bytes, builds an
 * entry from them, then changes the bytes and refreshes a copy of the entry. The parameterised
 * test fills a checkpoint with recognisable values, settles it once and compares continuation,
 * track flag and image bytes with its table row. Each test changes only its own copy of one
 * prepared image.
 */
#include "overlays/career_checkpoint_steps.h"

#include <gtest/gtest.h>

#include <memory>

#include "fixtures/synthetic_disk.h"
#include "gamedata/chip_ram_build.h"
#include "session/new_game_state.h"

namespace tvn::runtime {
namespace {

// Image addresses the expectations are written against.
constexpr std::uint32_t kPlayerName = 0x1ED5B;  // 12 bytes
constexpr std::uint32_t kDivision = 0x1C9CE;
constexpr std::uint32_t kLeague = 0x1C9D0;
constexpr std::uint32_t kPageCode = 0x57C62;
// Holds the row count less two, so the value 1 expected below means three rows.
constexpr std::uint32_t kMainMenuRowCountMinusTwo = 0x1BB8D;
// Counted from zero: a three-row menu ends at row 2.
constexpr std::uint32_t kSelectedRow = 0x1BBD6;

// The lambda runs at the first call only, so payload and new-game setup are built once and kept
// for the later calls.
std::unique_ptr<ChipRamImage> careerImage() {
    static const std::unique_ptr<ChipRamImage> prepared = [] {
        std::unique_ptr<ChipRamImage> built = loadPreparedImage(fixtures::buildSyntheticPayload());
        initialiseNewGameState(*built);
        return built;
    }();
    // A copy, because the tests write into their image and must not change the prepared one for
    // the next test.
    return std::make_unique<ChipRamImage>(*prepared);
}

// The array type accepts only literals of exactly 12 characters plus the terminator, so shorter
// names must be padded with spaces. The terminator is not written.
void writeName(ChipRamImage& image, const char (&name)[13]) {
    for (std::uint32_t k = 0; k < 12; ++k) {
        image.writeByte(kPlayerName + k, static_cast<std::uint8_t>(name[k]));
    }
}

TEST(CareerCheckpointSteps, ANewCareerTakesPlayerZerosNameAndTheImagesStanding) {
    std::unique_ptr<ChipRamImage> image = careerImage();
    writeName(*image, "ANN  LEE    ");
    image->writeByte(kDivision, 2);
    image->writeByte(kLeague, 11);
    const SavedGameEntry entry = newCareerEntry(*image, std::string(32, 'c'), 1'234);
    EXPECT_EQ(entry.identity, std::string(32, 'c'));
    EXPECT_EQ(entry.name, "ANN  LEE") << "inner spaces stay, trailing ones go";
    EXPECT_EQ(entry.division, 2u);
    EXPECT_EQ(entry.league, 11u);
    EXPECT_EQ(entry.savedTime, 1'234u);
    EXPECT_EQ(entry.state, SavedGameFileState::Valid);
    EXPECT_TRUE(entry.folder.empty());
    EXPECT_EQ(entry.playerCount, 1u);

    // A name of spaces alone trims to an empty string.
    writeName(*image, "            ");
    EXPECT_EQ(playerZeroName(*image), "");
    // Refreshing works on an existing entry and rereads the image: 2 and 11 become 3 and 0, so a
    // zero must replace the old value too.
    SavedGameEntry refreshed = entry;
    image->writeByte(kDivision, 3);
    image->writeByte(kLeague, 0);
    refreshCareerStanding(refreshed, *image);
    EXPECT_EQ(refreshed.division, 3u);
    EXPECT_EQ(refreshed.league, 0u);
}

// One row of the table: the phase and competition flag going in, then what must hold afterwards.
// `saved` is the expected return value, false only for the two rows of phase 4, which also leave
// the checkpoint as it was.
struct SettleCase {
    const char* name;
    std::uint32_t phase;
    bool competition;
    bool saved;
    std::uint32_t phaseAfter;
    bool mainMenu;  // the continuation became a fresh main menu's
    bool trackLoadedAfter;
    std::uint8_t pageCodeAfter;
};

class SettleCareerContinuation : public testing::TestWithParam<SettleCase> {};

TEST_P(SettleCareerContinuation, BringsTheCheckpointToItsQuietPoint) {
    const SettleCase& c = GetParam();
    NativeCheckpoint checkpoint;
    checkpoint.image = careerImage();
    // No row's new page writes 99, so reading it back later shows that the page code was left
    // alone.
    checkpoint.image->writeByte(kPageCode, 99);
    checkpoint.image->writeByte(kSelectedRow, 3);  // beyond a three-row main menu
    checkpoint.continuation.phase = c.phase;
    checkpoint.continuation.competition = c.competition ? 1 : 0;
    // Division 2 and row 3 differ from a fresh controller's 0 and -1, so a reset cannot go
    // unnoticed.
    checkpoint.continuation.division = 2;
    checkpoint.continuation.mainMenuRow = 3;
    checkpoint.trackLoaded = true;
    checkpoint.loadedTrack = 4;

    // Settling changes the checkpoint in place, so this call has to come before the expectations
    // below.
    EXPECT_EQ(settleCareerContinuation(checkpoint), c.saved);
    EXPECT_EQ(checkpoint.continuation.phase, c.phaseAfter);
    EXPECT_EQ(checkpoint.trackLoaded, c.trackLoadedAfter);
    EXPECT_EQ(checkpoint.image->readByte(kPageCode), c.pageCodeAfter);
    if (c.mainMenu) {
        EXPECT_EQ(checkpoint.continuation.competition, 0);
        EXPECT_EQ(checkpoint.continuation.division, 0u) << "a fresh controller's";
        EXPECT_EQ(checkpoint.continuation.mainMenuRow, -1);
        EXPECT_EQ(checkpoint.image->readByte(kMainMenuRowCountMinusTwo), 1) << "three rows";
        // Only the range matters here: the old row 3 would point past the last of the three rows.
        EXPECT_LE(checkpoint.image->readByte(kSelectedRow), 2);
    } else {
        // These values also survive when the phase moves on: a preview in competition goes from 3
        // to 5 and gets page code 17, yet keeps its division and rows.
        EXPECT_EQ(checkpoint.continuation.competition, c.competition ? 1 : 0);
        EXPECT_EQ(checkpoint.continuation.division, 2u);
        EXPECT_EQ(checkpoint.continuation.mainMenuRow, 3);
        EXPECT_EQ(checkpoint.image->readByte(kSelectedRow), 3);
    }
}

// The page code 16 is the one a fresh main menu writes, 17 the fixture page's.
INSTANTIATE_TEST_SUITE_P(
    Phases, SettleCareerContinuation,
    testing::Values(SettleCase{"RaceInPractice", 4, false, false, 4, false, true, 99},
                    SettleCase{"RaceInCompetition", 4, true, false, 4, false, true, 99},
                    SettleCase{"PreviewInCompetition", 3, true, true, 5, false, true, 17},
                    SettleCase{"PreviewInPractice", 3, false, true, 0, true, false, 16},
                    SettleCase{"PracticeTracks", 2, false, true, 0, true, false, 16},
                    SettleCase{"HallOfFameInPractice", 14, false, true, 0, true, false, 16},
                    SettleCase{"HallOfFameInCompetition", 14, true, true, 0, true, true, 16},
                    SettleCase{"RacePageInCompetition", 6, true, true, 6, false, true, 99},
                    SettleCase{"RecordsPageInCompetition", 12, true, true, 12, false, true, 99},
                    SettleCase{"MainMenu", 0, false, true, 0, false, true, 99}),
    [](const testing::TestParamInfo<SettleCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tvn::runtime
