// The Enhanced track records of a race: the targets the race start takes from the personal best
// and the Hall table, and which times of the race become the records the Enhanced records page
// shows.
#include "game_session/enhanced_track_records.h"

#include <gtest/gtest.h>

#include <string>

namespace tvn {
namespace {

using runtime::EnhancedHallEntry;
using runtime::EnhancedHallOfFame;
using runtime::HallBoardKey;
using runtime::RankedEnhancedTime;

// The table and the personal best are both built with this one value, so a case differs only in
// its times and boards.
const runtime::EnhancedCompatibility kCompatibility{0x51A7E, 1, 1};
constexpr std::uint32_t kTrack = 3;

// Gives a time that passes both checks, status and valid. UnrankableTimesAreNeverNoted spoils one
// of the two at a time to show that either alone is enough to turn a time down.
RankedEnhancedTime rankable(std::int64_t microseconds) {
    RankedEnhancedTime time;
    time.elapsed = microseconds;
    time.total = microseconds;
    time.status = runtime::kEnhancedTimeUsable;
    time.valid = true;
    return time;
}

// Only the last identity byte varies, so entries given different ids have different identities.
// The key reads track, league, then board kind: 0 for laps and 1 for whole races.
EnhancedHallEntry entry(std::uint8_t id, std::int64_t total, HallBoardKey key, std::string name) {
    EnhancedHallEntry e;
    e.attemptIdentity.fill(0);
    e.attemptIdentity[15] = id;
    e.boardKey = key;
    e.displayName = std::move(name);
    e.time = rankable(total);
    return e;
}

// Track 3, Super league: a lap board with two entries (62.500 s best) and a race board with one
// (3:10.000); the Normal league's boards of the same track hold a faster lap that must not count.
EnhancedHallOfFame hallTable() {
    EnhancedHallOfFame table(kCompatibility);
    table.insert(entry(1, 63'000'000, {kTrack, 1, 0}, "SLOW"));
    table.insert(entry(2, 62'500'000, {kTrack, 1, 0}, "HALL"));
    table.insert(entry(3, 190'000'000, {kTrack, 1, 1}, "RACER"));
    table.insert(entry(4, 50'000'000, {kTrack, 0, 0}, "NORMAL"));
    return table;
}

// The key uses the same track and league 1 as the Hall boards that count, so the best and the Hall
// compete for the same target.
runtime::EnhancedBest personalBest(std::int64_t total) {
    runtime::EnhancedBest best;
    best.compatibility = kCompatibility;
    best.key = runtime::PersonalBestKey{std::string(32, 'a'), kTrack, 1};
    best.time = rankable(total);
    return best;
}

TEST(EnhancedRaceTargets, TheFasterOfBestAndHallIsTheLapTargetAndATieKeepsTheBest) {
    const EnhancedHallOfFame table = hallTable();
    const struct {
        const char* name;
        std::int64_t best;  // microseconds, 0 for none
        std::int64_t lapTarget;
    } cases[] = {
        {"no best: the Hall's lap", 0, 62'500'000},
        {"a slower best", 62'600'000, 62'500'000},
        {"a faster best", 62'400'000, 62'400'000},
        // 62,499,500 microseconds are 62,500 ms, the Hall's: the best stays the target.
        {"a tie in whole milliseconds", 62'499'500, 62'499'500},
    };
    // The context is new for each case, so no Hall time or notice carries over from the case
    // before.
    for (const auto& c : cases) {
        EnhancedRecordsContext context;
        const runtime::EnhancedBest best = personalBest(c.best);
        // A best of 0 is still built but passed as null, which is how a missing best is expressed.
        // The final true selects the league keyed 1, so the 50 s lap under league 0 stays out.
        const EnhancedRaceTargets targets =
            startEnhancedTrackRecords(context, c.best != 0 ? &best : nullptr, &table, kTrack, true);
        ASSERT_TRUE(targets.lap) << c.name;
        // Targets keep their microseconds, while the context holds whole milliseconds. That is why
        // the tie case can expect 62,499,500 here and still find 62,500 in hallBestLap.
        EXPECT_EQ(targets.lap->total, c.lapTarget) << c.name;
        ASSERT_TRUE(targets.race) << c.name;
        EXPECT_EQ(targets.race->total, 190'000'000) << c.name;
        EXPECT_TRUE(context.present) << c.name;
        EXPECT_EQ(context.hallBestLap, 62'500u) << c.name;
        EXPECT_EQ(context.hallBestRace, 190'000u) << c.name;
        // Hall times alone are not a record of this race; that takes a noted time.
        EXPECT_FALSE(context.holdsRecord()) << c.name;
    }
}

TEST(EnhancedRaceTargets, WithoutATableOnlyTheBestIsRacedAndNothingIsNoted) {
    EnhancedRecordsContext context;
    // Leftovers of an earlier race are planted first, so the checks below prove that the start
    // clears them even when there is no table.
    context.present = true;
    context.bestLap = runtime::EnhancedRecordNotice{"OLD", 1};  // from the race before
    const runtime::EnhancedBest best = personalBest(64'000'000);
    const EnhancedRaceTargets targets =
        startEnhancedTrackRecords(context, &best, nullptr, kTrack, true);
    EXPECT_EQ(targets.lap->total, 64'000'000);
    EXPECT_FALSE(targets.race);
    EXPECT_FALSE(context.present);
    EXPECT_FALSE(context.holdsRecord());

    // A lap of one second would beat any board here, so only the absent table can keep it from
    // being noted.
    runtime::EnhancedSubmission lap;
    lap.entry = entry(9, 1'000'000, {kTrack, 1, 0}, "ANN");
    noteEnhancedTrackRecord(context, lap);
    EXPECT_FALSE(context.holdsRecord()) << "no Hall table was read: no record is noted";
}

TEST(EnhancedRaceTargets, EmptyBoardsGiveNoTargetsButAPresentContext) {
    EnhancedRecordsContext context;
    const EnhancedHallOfFame table = hallTable();
    // Track 5 has no entries in either league. The context is still present because that tells
    // that a table was given, not that it holds times.
    const EnhancedRaceTargets targets =
        startEnhancedTrackRecords(context, nullptr, &table, 5, false);
    EXPECT_FALSE(targets.lap);
    EXPECT_FALSE(targets.race);
    EXPECT_TRUE(context.present);
    EXPECT_FALSE(context.hallBestLap);
    EXPECT_FALSE(context.hallBestRace);
}

// The kind chooses the board in the key, and with it the slot a noted time goes to: bestLap for 0,
// bestRace for 1.
runtime::EnhancedSubmission submission(std::int64_t total, std::uint8_t raceKind,
                                       std::string name) {
    runtime::EnhancedSubmission s;
    s.entry = entry(7, total, {kTrack, 1, raceKind}, std::move(name));
    return s;
}

// Only a time below the Hall's best counts, and then only one below the last one noted.
TEST(EnhancedTrackRecords, ATimeMustBeatTheHallAndThenEachOther) {
    EnhancedRecordsContext context;
    const EnhancedHallOfFame table = hallTable();
    // The returned targets are not needed. The call is made for the context, which now holds
    // 62,500 and 190,000 ms as the times to beat.
    startEnhancedTrackRecords(context, nullptr, &table, kTrack, true);

    noteEnhancedTrackRecord(context, submission(62'499'500, 0, "TIE"));  // 62,500 ms: a tie
    EXPECT_FALSE(context.bestLap);
    noteEnhancedTrackRecord(context, submission(62'499'499, 0, "ANN"));  // 62,499 ms
    ASSERT_TRUE(context.bestLap);
    EXPECT_EQ(context.bestLap->driverName, "ANN");
    EXPECT_EQ(context.bestLap->milliseconds, 62'499u);
    // This lap is 499 microseconds faster than ANN's, but both come to 62,499 ms, so the earlier
    // holder stays.
    noteEnhancedTrackRecord(context, submission(62'499'000, 0, "BEA"));  // 62,499 ms again
    EXPECT_EQ(context.bestLap->driverName, "ANN");
    noteEnhancedTrackRecord(context, submission(61'000'000, 0, "CAT"));
    EXPECT_EQ(context.bestLap->driverName, "CAT");
    // Noting a lap also lowers the Hall time kept in the context, so the next lap has to beat
    // 61,000 ms and no longer 62,500.
    EXPECT_EQ(context.hallBestLap, 61'000u);
    EXPECT_FALSE(context.bestRace) << "laps never touch the race slot";

    // Rounding goes to the nearest millisecond: 400 microseconds under the Hall's race time still
    // counts as 190,000.
    noteEnhancedTrackRecord(context, submission(189'999'600, 1, "DAN"));  // 190,000 ms: a tie
    EXPECT_FALSE(context.bestRace);
    noteEnhancedTrackRecord(context, submission(189'000'000, 1, "DAN"));
    ASSERT_TRUE(context.bestRace);
    EXPECT_EQ(context.bestRace->milliseconds, 189'000u);
    EXPECT_EQ(context.bestLap->driverName, "CAT");
}

TEST(EnhancedTrackRecords, UnrankableTimesAreNeverNoted) {
    EnhancedRecordsContext context;
    // Set by hand with no Hall times, so there is nothing to beat and only the state of the time
    // itself can refuse it.
    context.present = true;  // a Hall without times on the boards
    runtime::EnhancedSubmission restarted = submission(50'000'000, 0, "ANN");
    restarted.entry.time.status = runtime::kEnhancedTimeRestarts;
    noteEnhancedTrackRecord(context, restarted);
    runtime::EnhancedSubmission overflowed = submission(50'000'000, 0, "ANN");
    overflowed.entry.time.valid = false;
    noteEnhancedTrackRecord(context, overflowed);
    EXPECT_FALSE(context.holdsRecord());

    // The same 50 s lap, now unspoiled, is accepted, which shows that the two refusals above came
    // from the status and the valid flag.
    noteEnhancedTrackRecord(context, submission(50'000'000, 0, "ANN"));
    EXPECT_EQ(context.bestLap->milliseconds, 50'000u) << "an empty board takes the first time";
}

}  // namespace
}  // namespace tvn
