#include "records/lap/lap_crossing_observer.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace tvn::runtime {
namespace {

constexpr std::int64_t kCell = 1 << 23;
constexpr std::int64_t kLine = 3 * kCell;                  // x of the line
constexpr std::uint32_t kMiddleZ = 5 * kCell + kCell / 2;  // inside the line's cell

// Ten segments; the line runs from segment 0 (cell x = 2) into segment 1 (cell x = 3) along z
// cell 5, crossed forwards with x growing.
LapLineContext line() {
    return LapLineContext{.crossingAxis = 0,
                          .otherAxis = 2,
                          .startSegment = 1,
                          .previousSegment = 0,
                          .segmentCount = 10,
                          .direction = 1,
                          .lineCoordinate = kLine,
                          .cellBase = 5 * kCell,
                          .usable = true};
}

// The car at tick `tick`, `fromLine` units past the line (before it when negative).
TimingObservation at(std::int64_t tick, std::int64_t fromLine, std::uint32_t restarts = 0) {
    TimingObservation o;
    o.frameTime = tick * 120'000;
    o.x = static_cast<std::uint32_t>(kLine + fromLine);
    o.y = 0x10000;
    o.z = kMiddleZ;
    o.segment = fromLine < 0 ? 0 : 1;
    o.progress = 0x80;
    o.restartCounter = restarts;
    o.driverSlot = 2;
    o.progressValid = true;
    return o;
}

struct OffsetCase {
    const char* name;
    std::function<void(LapLineContext&, TimingObservation&, TimingObservation&)> set;
    LineCrossingOffset expected;
};

class LineCrossing : public testing::TestWithParam<OffsetCase> {};

TEST_P(LineCrossing, PlacesTheCrossingInsideTheTick) {
    LapLineContext g = line();
    TimingObservation prev = at(4, -1'000);
    TimingObservation cur = at(5, 3'000);
    GetParam().set(g, prev, cur);
    const LineCrossingOffset got = lineCrossingOffset(g, prev, cur);
    EXPECT_EQ(got.status, GetParam().expected.status);
    EXPECT_EQ(got.offset, GetParam().expected.offset);
}

using G = LapLineContext;
using O = TimingObservation;

INSTANTIATE_TEST_SUITE_P(
    Cases, LineCrossing,
    testing::Values(
        // 1,000 of 4,000 units lie before the line: a quarter of the tick.
        OffsetCase{"AQuarterIn", [](G&, O&, O&) {}, {0, 30'000}},
        OffsetCase{"OneUnitEachSide",
                   [](G&, O& p, O& c) {
                       p.x = kLine - 1;
                       c.x = kLine + 1;
                   },
                   {0, 60'000}},
        OffsetCase{"StartingOnTheLine", [](G&, O& p, O&) { p.x = kLine; }, {0, 0}},
        // 120,000 / 240,000 is exactly half a microsecond: halves round up.
        OffsetCase{"HalfAMicrosecondRoundsUp",
                   [](G&, O& p, O& c) {
                       p.x = kLine - 1;
                       c.x = kLine + 239'999;
                   },
                   {0, 1}},
        OffsetCase{"OneThirdRoundsDown",
                   [](G&, O& p, O& c) {
                       p.x = kLine - 1;
                       c.x = kLine + 2;
                   },
                   {0, 40'000}},
        // Travelling towards smaller x over the line at the top of cell 2.
        OffsetCase{"Backwards",
                   [](G& g, O& p, O& c) {
                       g.direction = -1;
                       p.x = kLine + 2'000;
                       c.x = kLine - 6'000;
                   },
                   {0, 30'000}},
        // Along z: the line on z = cell 4's top edge crossed with z falling; x in cell 7.
        OffsetCase{"AlongZ",
                   [](G& g, O& p, O& c) {
                       g.crossingAxis = 2;
                       g.otherAxis = 0;
                       g.direction = -1;
                       g.lineCoordinate = 4 * kCell;
                       g.cellBase = 7 * kCell;
                       p.z = 4 * kCell + 500;
                       c.z = 4 * kCell - 1'500;
                       p.x = c.x = 7 * kCell + 10;
                   },
                   {0, 30'000}},
        OffsetCase{"NotUsable", [](G& g, O&, O&) { g.usable = false; }, {2, 0}},
        OffsetCase{"WrongPreviousSegment", [](G& g, O&, O&) { g.previousSegment = 9; }, {2, 0}},
        OffsetCase{"LineBeyondTheGrid", [](G& g, O&, O&) { g.lineCoordinate = 0x8000001; }, {2, 0}},
        OffsetCase{"CellBaseBeyondTheGrid", [](G& g, O&, O&) { g.cellBase = 0x7800001; }, {2, 0}},
        OffsetCase{"ProgressInvalid", [](G&, O& p, O&) { p.progressValid = false; }, {4, 0}},
        OffsetCase{"OffTheRoad", [](G&, O&, O& c) { c.offTrack = 0x40; }, {4, 0}},
        OffsetCase{"OtherOffTrackBits", [](G&, O&, O& c) { c.offTrack = 0xBF; }, {0, 30'000}},
        OffsetCase{"RestartedTick", [](G&, O&, O& c) { c.restartedThisTick = true; }, {5, 0}},
        OffsetCase{"RestartCountersDiffer", [](G&, O&, O& c) { c.restartCounter = 1; }, {5, 0}},
        OffsetCase{"TwoTicksApart", [](G&, O&, O& c) { c.frameTime += 120'000; }, {6, 0}},
        OffsetCase{"NegativeFrame",
                   [](G&, O& p, O& c) {
                       p.frameTime = -120'000;
                       c.frameTime = 0;
                   },
                   {6, 0}},
        OffsetCase{"NotOnTheStartSegment", [](G&, O&, O& c) { c.segment = 2; }, {7, 0}},
        OffsetCase{"OutsideTheGrid", [](G&, O& p, O&) { p.z = 0x8000000; }, {8, 0}},
        OffsetCase{"StoppedOnTheLine",
                   [](G&, O& p, O& c) {
                       p.x = kLine;
                       c.x = kLine;
                   },
                   {9, 0}},
        OffsetCase{"AlreadyPast", [](G&, O& p, O&) { p.x = kLine + 1; }, {9, 0}},
        OffsetCase{"NotReachingIt", [](G&, O&, O& c) { c.x = kLine - 1; }, {9, 0}},
        // Moving from z cell 5 into cell 6 so fast that the line is met in cell 6.
        OffsetCase{"CrossingPointInTheNextCell",
                   [](G&, O& p, O& c) {
                       p.z = 6 * kCell - 100;
                       c.z = 6 * kCell + 4'000;
                   },
                   {10, 0}},
        OffsetCase{"CrossingPointOnTheCellEdge",
                   [](G&, O& p, O& c) {
                       p.z = 6 * kCell - 1'000;
                       c.z = 6 * kCell + 3'000;
                   },
                   {0, 30'000}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LineCrossing, TheFirstFrameHasNoPrevious) {
    EXPECT_EQ(lineCrossingOffset(line(), std::nullopt, at(0, 10)).status, 3u);
}

LapEventBlock crossingBlock(std::uint8_t count) {
    return LapEventBlock{count, HallBcdTime{0x00, 0x12, 0x34}, count != 1, true};
}

const RaceClockReading kRaceClock{HallBcdTime{0x01, 0x02, 0x03}, true};

// A race driven frame by frame past the line; each crossing is reported on its frame.
class Race {
public:
    explicit Race(bool competition) : observer_(line(), competition, 0) {}

    // Frames up to `tick` at the car's cruising distance, the frame before the crossing at
    // `before`, then the crossing frame at `after`; returns the lap event's result.
    std::optional<EnhancedLapResult> cross(std::int64_t tick, std::int64_t before,
                                           std::int64_t after, std::uint8_t count) {
        while (tick_ < tick - 1) {
            frame(at(tick_, 400'000, restarts_));
        }
        frame(at(tick_, before, restarts_));
        frame(at(tick_, after, restarts_));
        return observer_.onLapEvent(crossingBlock(count), kRaceClock);
    }
    void frame(TimingObservation o) {
        observer_.observeFrame(o);
        ++tick_;
    }
    void restart(std::uint32_t counter) {
        restarts_ = counter;
        TimingObservation o = at(tick_ + 1, 400'000, restarts_);  // one tick later
        o.restartedThisTick = true;
        frame(o);
    }
    LapCrossingObserver& observer() { return observer_; }
    std::int64_t tick() const { return tick_; }

private:
    LapCrossingObserver observer_;
    std::int64_t tick_ = 0;
    std::uint32_t restarts_ = 0;
};

TEST(LapCrossingObserver, TimesLapsBetweenInterpolatedCrossings) {
    Race race(false);
    // Crossing 1 between ticks 0 and 1: 50,000 of 80,000 units before the line, 75,000 us.
    EXPECT_FALSE(race.cross(1, -50'000, 30'000, 1));
    const EnhancedTimingSnapshot first = *race.observer().lastCrossing();
    EXPECT_EQ(first.crossingTime, 75'000);
    EXPECT_EQ(first.frameTime, 120'000);
    EXPECT_EQ(first.status, 0u);
    EXPECT_EQ(first.driverSlot, 2u);
    ASSERT_TRUE(race.observer().raceStart());
    // Crossing 2 between ticks 10 and 11: 20,000 of 120,000 units, 20,000 us into tick 10.
    const auto lap1 = race.cross(11, -20'000, 100'000, 2);
    ASSERT_TRUE(lap1);
    EXPECT_EQ(lap1->crossingCount, 2);
    EXPECT_EQ(lap1->lapTime, (HallBcdTime{0x00, 0x12, 0x34}));
    EXPECT_EQ(lap1->times.start, first);
    EXPECT_EQ(lap1->times.end.crossingTime, 1'220'000);
    EXPECT_EQ(lap1->times.lap.total, 1'145'000);
    EXPECT_TRUE(isRankable(lap1->times.lap));
    EXPECT_EQ(formatRankedEnhancedTime(lap1->times.lap), "0:01.145");
    // Crossing 3 a third of the way into tick 20 (1 of 3 units): 40,000 microseconds, a lap of
    // 2,440,000 - 1,220,000 = 1,220,000.
    const auto lap2 = race.cross(21, -1, 2, 3);
    ASSERT_TRUE(lap2);
    EXPECT_EQ(lap2->times.end.crossingTime, 2'440'000);
    EXPECT_EQ(formatRankedEnhancedTime(lap2->times.lap), "0:01.220");
    // Crossing 4 after 1 of 240,000 units: half a microsecond rounds up to 1; the lap of
    // 1,160,001 microseconds shows as 1,160 ms.
    const auto lap3 = race.cross(31, -1, 239'999, 4);
    ASSERT_TRUE(lap3);
    EXPECT_EQ(lap3->times.lap.total, 3'600'001 - 2'440'000);
    EXPECT_EQ(formatRankedEnhancedTime(lap3->times.lap), "0:01.160");
    EXPECT_FALSE(lap1->times.raceValid) << "Practice times no race";
}

TEST(LapCrossingObserver, TimesACompetitionRaceOfThreeUnbrokenLaps) {
    Race race(true);
    race.cross(1, -50'000, 30'000, 1);  // 75,000
    const auto lap1 = race.cross(11, -20'000, 100'000, 2);
    const auto lap2 = race.cross(21, -60'000, 60'000, 3);  // 2,460,000
    EXPECT_FALSE(lap1->times.raceValid);
    EXPECT_FALSE(lap2->times.raceValid);
    const auto lap3 = race.cross(31, -1, 1, 4);  // 3,660,000
    ASSERT_TRUE(lap3);
    ASSERT_TRUE(lap3->times.raceValid);
    EXPECT_EQ(lap3->times.raceTime, kRaceClock.time);
    EXPECT_EQ(lap3->times.race.total, 3'660'000 - 75'000);
    EXPECT_EQ(lap1->times.lap.total + lap2->times.lap.total + lap3->times.lap.total,
              lap3->times.race.total);
    EXPECT_TRUE(isRankable(lap3->times.race));
    // A fourth lap is no race.
    EXPECT_FALSE(race.cross(41, -1, 1, 5)->times.raceValid);
}

TEST(LapCrossingObserver, ASkippedCrossingBreaksTheRace) {
    Race race(true);
    race.cross(1, -50'000, 30'000, 1);
    race.cross(11, -20'000, 100'000, 2);
    // Count 4 after 2: not consecutive, no lap, and the race start is gone.
    EXPECT_FALSE(race.cross(21, -60'000, 60'000, 4));
    EXPECT_FALSE(race.observer().raceStart());
    const auto lap = race.cross(31, -1, 1, 5);
    ASSERT_TRUE(lap);
    EXPECT_FALSE(lap->times.raceValid);
}

TEST(LapCrossingObserver, AnUninterpolatedLapSpoilsTheRace) {
    Race race(true);
    race.cross(1, -50'000, 30'000, 1);
    race.cross(11, -20'000, 100'000, 2);
    // Lap 2 ends off the road: its crossing falls back to the frame time.
    race.frame(at(20, -60'000));
    TimingObservation off = at(21, 60'000);
    off.offTrack = 0x40;
    race.frame(off);
    const auto lap2 = race.observer().onLapEvent(crossingBlock(3), kRaceClock);
    ASSERT_TRUE(lap2);
    EXPECT_EQ(lap2->times.end.status, 4u);
    EXPECT_EQ(lap2->times.end.crossingTime, 21 * 120'000);
    EXPECT_TRUE(lap2->times.lap.valid);
    EXPECT_EQ(lap2->times.lap.status, 4u);
    // Lap 3 starts at that crossing and carries its status too.
    const auto lap3 = race.cross(31, -1, 1, 4);
    EXPECT_EQ(lap3->times.lap.status, 4u);
    ASSERT_TRUE(lap3->times.raceValid);
    EXPECT_EQ(lap3->times.race.status, 4u) << "the race carries its first unrankable lap";
}

TEST(LapCrossingObserver, RestartsAddTheirPenaltyAndAFallingCounterStartsAnEpoch) {
    Race race(false);
    race.cross(1, -50'000, 30'000, 1);
    race.restart(1);
    race.restart(2);
    race.restart(3);
    const auto lap = race.cross(20, -20'000, 100'000, 2);
    ASSERT_TRUE(lap);
    EXPECT_EQ(lap->times.lap.restartCount, 3u);
    EXPECT_EQ(lap->times.lap.elapsed, 19 * 120'000 + 20'000 - 75'000);
    EXPECT_EQ(lap->times.lap.total, lap->times.lap.elapsed + 780'000);

    Race fallBack(false);
    fallBack.restart(5);
    fallBack.cross(10, -50'000, 30'000, 1);
    fallBack.restart(0);  // the game's counter went down
    EXPECT_EQ(fallBack.observer().currentTiming().restartEpoch, 1u);
    EXPECT_EQ(fallBack.observer().currentTiming().restartCount, 0u);
    const auto across = fallBack.cross(30, -20'000, 100'000, 2);
    ASSERT_TRUE(across);
    EXPECT_FALSE(across->times.lap.valid);
    EXPECT_EQ(across->times.lap.status, kEnhancedTimeRestarts);
}

TEST(LapCrossingObserver, ACrossingInARestartTickFallsBackToItsFrameTime) {
    Race race(false);
    race.cross(1, -50'000, 30'000, 1);
    race.frame(at(race.tick(), -20'000));
    TimingObservation restarted = at(race.tick(), 100'000, 1);
    restarted.restartedThisTick = true;
    race.frame(restarted);
    const auto lap = race.observer().onLapEvent(crossingBlock(2), kRaceClock);
    ASSERT_TRUE(lap);
    EXPECT_EQ(lap->times.end.status, 5u);
    EXPECT_EQ(lap->times.end.crossingTime, restarted.frameTime);
    EXPECT_FALSE(isRankable(lap->times.lap));
}

TEST(LapCrossingObserver, ACrossingInTheFirstTickCannotBePlaced) {
    LapCrossingObserver observer(line(), false, 0);
    observer.observeFrame(at(0, 10));
    EXPECT_FALSE(observer.onLapEvent(crossingBlock(1), kRaceClock));
    EXPECT_EQ(observer.lastCrossing()->status, 3u);
    EXPECT_EQ(observer.lastCrossing()->crossingTime, 0);
}

TEST(LapCrossingObserver, IgnoresRepeatedEventsAndEverythingOnceDisabled) {
    Race race(false);
    race.cross(1, -50'000, 30'000, 1);
    race.cross(11, -20'000, 100'000, 2);
    // A second event on the same frame, then the same count on a later frame.
    EXPECT_FALSE(race.observer().onLapEvent(crossingBlock(3), kRaceClock));
    race.frame(at(12, 200'000));
    EXPECT_FALSE(race.observer().onLapEvent(crossingBlock(2), kRaceClock));
    // No crossing reported: nothing, and the last crossing stays.
    race.frame(at(13, 300'000));
    EXPECT_FALSE(race.observer().onLapEvent(LapEventBlock{3, {}, true, false}, kRaceClock));
    EXPECT_EQ(race.observer().lastCrossing()->crossingTime, 1'220'000);

    race.observer().disable();
    EXPECT_FALSE(race.observer().lastCrossing());
    EXPECT_FALSE(race.cross(21, -1, 1, 3));
    EXPECT_EQ(race.observer().currentTiming().frameTime, 13 * 120'000)
        << "frames after disable are not observed";
}

TEST(LapCrossingObserver, CurrentTimingReportsTheLatestFrame) {
    LapCrossingObserver observer(line(), false, 0);
    EXPECT_EQ(observer.currentTiming(), (EnhancedTimingSnapshot{0, 0, 0, 0, 0, 3}));
    TimingObservation o = at(7, 5);
    o.restartCounter = 2;
    observer.observeFrame(o);
    EXPECT_EQ(observer.currentTiming(), (EnhancedTimingSnapshot{840'000, 840'000, 2, 0, 2, 0}));
    o.driverSlot = 12;
    observer.observeFrame(o);
    EXPECT_EQ(observer.currentTiming().status, 11u);
    observer.onLapEvent(crossingBlock(1), kRaceClock);
    EXPECT_EQ(observer.lastCrossing()->status, 11u);
}

}  // namespace
}  // namespace tvn::runtime
