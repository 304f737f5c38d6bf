// The explorer's player drives a race by the flat track's fixed drive only where that drive
// finishes it: from the start, on the flat track, in the Normal league, with no opponent (whose
// race's start countdown has a drawn length, which the drive's timed controls do not follow).
#include <gtest/gtest.h>

#include <iterator>
#include <string>

#include "explorer_inputs.h"

namespace tvn::explorer {
namespace {

constexpr std::uint8_t kFlat = 2;

PageKind raceAtStart(std::uint8_t track, bool opponent, bool super = false) {
    PageKind page;
    page.name = "race: running";
    page.input = InputKind::Race;
    page.raceAtStart = true;
    page.track = track;
    page.raceHasOpponent = opponent;
    page.raceInSuperLeague = super;
    return page;
}

struct Drives {
    int fixed = 0;
    int autopilot = 0;
};

Drives drivesOver(const PageKind& page, int seeds) {
    Drives drives;
    for (int seed = 1; seed <= seeds; ++seed) {
        InputChooser chooser(static_cast<std::uint64_t>(seed), RunChoices{kFlat, false});
        const std::string line = chooser.next(page);
        drives.fixed += line == "drive-laps" ? 1 : 0;
        drives.autopilot += line == "drive-auto" ? 1 : 0;
    }
    return drives;
}

TEST(ExplorerInputs, TheFixedDriveOnlyDrivesTheFlatTrackWithNoOpponent) {
    InputChooser chooser(2, RunChoices{kFlat, false});
    EXPECT_EQ(chooser.straight(raceAtStart(kFlat, false), 0), "drive-laps");
    EXPECT_EQ(chooser.straight(raceAtStart(kFlat, true), 0), "drive-auto");
    EXPECT_EQ(chooser.straight(raceAtStart(kFlat + 1, false), 0), "drive-auto");
    // The Super league's car pulls harder: the drive's timed controls reach each corner too
    // soon, and it keeps falling off the same corner until its controls run out.
    EXPECT_EQ(chooser.straight(raceAtStart(kFlat, false, true), 0), "drive-auto");

    // Two seeds in three take the fixed drive where it fits; none where an opponent races,
    // which the autopilot drives now and then instead, as on any other track.
    const Drives alone = drivesOver(raceAtStart(kFlat, false), 300);
    EXPECT_GT(alone.fixed, 150);
    EXPECT_EQ(alone.autopilot, 0);
    const Drives opposed = drivesOver(raceAtStart(kFlat, true), 300);
    EXPECT_EQ(opposed.fixed, 0);
    EXPECT_GT(opposed.autopilot, 30);
    const Drives elsewhere = drivesOver(raceAtStart(kFlat + 1, false), 300);
    EXPECT_EQ(elsewhere.fixed, 0);
    EXPECT_GT(elsewhere.autopilot, 30);
    const Drives super = drivesOver(raceAtStart(kFlat, false, true), 300);
    EXPECT_EQ(super.fixed, 0);
    EXPECT_GT(super.autopilot, 30);
}

// Played straight on, the autopilot drives every race of a season skilfully and every race of
// the next season it races plainly, in turn, however many races a season holds (the player
// sits two of a season's six rounds out); a season given up without a race changes nothing. An
// odd seed begins plainly. The flat track's fixed drive is not counted.
TEST(ExplorerInputs, StraightSeasonsAlternateTheAutopilotsStyle) {
    for (const std::uint64_t seed : {1u, 2u}) {
        SCOPED_TRACE(seed);
        InputChooser chooser(seed, RunChoices{kFlat, false});
        const std::string first = seed == 1 ? "drive-auto plain" : "drive-auto";
        const std::string second = seed == 1 ? "drive-auto" : "drive-auto plain";
        struct Season {
            int races;
            bool firstStyle;
        };
        // Season 0 given up at once, season 4 too.
        const Season seasons[] = {{0, true},  {4, true},  {4, false}, {3, true},
                                  {0, false}, {6, false}, {1, true}};
        for (std::uint64_t season = 0; season < std::size(seasons); ++season) {
            for (int race = 0; race < seasons[season].races; ++race) {
                EXPECT_EQ(chooser.straight(raceAtStart(kFlat, false), season), "drive-laps");
                EXPECT_EQ(chooser.straight(raceAtStart(kFlat + 1, true), season),
                          seasons[season].firstStyle ? first : second)
                    << "season " << season << " race " << race;
            }
        }
    }
}

}  // namespace
}  // namespace tvn::explorer
