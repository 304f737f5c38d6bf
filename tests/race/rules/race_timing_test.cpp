/*
 * Checks the per-tick race timing rules: BCD lap clocks, line crossings, best laps and records,
 * banners, and the end of the race. track() and running() build a quiet baseline in which no line
 * is crossed, and the tests change the few fields they are about. Many tests go through
 * stepRaceTiming, which changes the RaceTimingClocks in place and returns the tick's events;
 * recordLapTimes and checkRaceFinish are also called directly, to reach totals and winners without
 * a whole tick. The adapter tests at the end tie the clock and context fields to addresses in a
 * ChipRamImage.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "fixtures/thrown_message.h"
#include "race/rules/race_timing.h"
#include "race/rules/race_timing_image.h"
#include "race/support/noise_image.h"

namespace tvn {
namespace {

// A ten-segment track whose line is crossed on entering segment 1 and re-armed at segment 5; a
// race of three laps ends at the fourth crossing.
RaceTimingContext track() {
    RaceTimingContext context;
    context.segmentCount = 10;
    context.crossingSegment = 1;
    context.rearmSegment = 5;
    context.lapTotal = 4;
    // Both cars sit in segment 7, which is neither the line nor the re-arm segment, so a tick
    // crosses nothing unless a test moves them.
    context.playerSegment = 7;
    context.opponentSegment = 7;
    // A nonzero high byte puts the car past the first point of its segment, so a crossing made
    // with this value gets no late-crossing correction.
    context.playerProgress = 0x0300;
    context.opponentProgress = 0x0300;
    // Each name byte holds its own index, so a copied name shows where it was read from: player
    // 5's name starts at 5 * 16 = 80.
    for (std::size_t k = 0; k < context.playerNames.size(); ++k) {
        context.playerNames[k] = static_cast<std::uint8_t>(k);
    }
    return context;
}

// A tick takes 18 off the pace byte. Starting at 100 leaves 82, so there is no borrow to hold the
// finish countdown.
RaceTimingClocks running() {
    RaceTimingClocks clocks;
    clocks.paceByte = 100;
    return clocks;
}

// Copies just the first eventCount entries, so a comparison checks both the order and the number
// of events.
std::vector<RaceTimingEvent> eventsOf(const RaceTimingEffects& effects) {
    return {effects.events.begin(), effects.events.begin() + effects.eventCount};
}

TEST(RaceTimingTest, LapClocksRunThirteenHundredthsPerTick) {
    struct Case {
        std::string name;
        BcdClock before, after;
    };
    // The bytes are minutes, seconds and hundredths in BCD: 0.87 + 0.13 carries to 1.00, and 59.90
    // + 0.13 gives 1:00.03. At 9:59.99 the seconds still roll over but the minutes stay at 9,
    // giving 9:00.12.
    const Case cases[] = {
        {"plain", {0x00, 0x12, 0x34}, {0x00, 0x12, 0x47}},
        {"into the next second", {0x00, 0x00, 0x87}, {0x00, 0x01, 0x00}},
        {"into the next minute", {0x00, 0x59, 0x90}, {0x01, 0x00, 0x03}},
        {"minutes stop at nine", {0x09, 0x59, 0x99}, {0x09, 0x00, 0x12}},
    };
    for (const Case& c : cases) {
        RaceTimingClocks clocks = running();
        clocks.clocks[0] = c.before;
        clocks.clocks[1] = c.before;
        RaceTimingContext context = track();
        // This flag makes the opponent's clock run; the next test leaves it out and clock 1 stands
        // still.
        context.opponentFlag = 0x80;
        stepRaceTiming(context, clocks);
        EXPECT_EQ(clocks.clocks[0], c.after) << c.name;
        EXPECT_EQ(clocks.clocks[1], c.after) << c.name;
        // On a tick without a crossing, lastLapClock follows the player's running clock.
        EXPECT_EQ(clocks.lastLapClock, c.after) << c.name;
    }
}

TEST(RaceTimingTest, OpponentClockStandsWithoutAnOpponent) {
    RaceTimingClocks clocks = running();
    clocks.clocks[1] = {0x00, 0x10, 0x00};
    RaceTimingContext context = track();
    // The opponent is even placed on the line, to show that without opponentFlag neither its clock
    // nor its lap counter moves.
    context.opponentSegment = context.crossingSegment;
    stepRaceTiming(context, clocks);
    EXPECT_EQ(clocks.clocks[1], (BcdClock{0x00, 0x10, 0x00}));
    EXPECT_EQ(clocks.opponentLapCounter, 0);
}

TEST(RaceTimingTest, TickCounterAndPace) {
    struct Case {
        std::string name;
        std::uint8_t pace, paceAfter, borrow;
    };
    // 10 - 18 wraps to 248 in a byte and sets the borrow to 0xFF, while 18 - 18 is exactly 0 and
    // borrows nothing.
    const Case cases[] = {
        {"no borrow", 20, 2, 0x00},
        {"exactly 18", 18, 0, 0x00},
        {"borrow", 10, 248, 0xFF},
    };
    for (const Case& c : cases) {
        RaceTimingClocks clocks;
        // Starting at 0xFF makes the increment of this one tick wrap to 0.
        clocks.tickCounter = 0xFF;
        clocks.paceByte = c.pace;
        stepRaceTiming(track(), clocks);
        EXPECT_EQ(clocks.tickCounter, 0) << c.name;
        EXPECT_EQ(clocks.paceByte, c.paceAfter) << c.name;
        EXPECT_EQ(clocks.paceBorrow, c.borrow) << c.name;
    }
}

// The first crossing opens lap 1: it clears clock 0 and sets the latch. There is no finished lap
// to time yet, so the best lap in clock 2 keeps its value and lapTimeValid stays 0.
TEST(RaceTimingTest, FirstCrossingStartsTimingOnly) {
    RaceTimingClocks clocks = running();
    clocks.clocks[0] = {0x00, 0x05, 0x00};
    clocks.clocks[2] = {0x09, 0x59, 0x99};
    clocks.recordDisplay = 5;
    RaceTimingContext context = track();
    context.playerSegment = 1;
    context.playerProgress = 0x0010;  // late, but the first crossing is never corrected

    const RaceTimingEffects effects = stepRaceTiming(context, clocks);
    EXPECT_EQ(clocks.playerLapCounter, 1);
    EXPECT_EQ(clocks.playerLatch, 0x80);
    EXPECT_EQ(clocks.clocks[0], BcdClock{});
    EXPECT_EQ(clocks.clocks[2], (BcdClock{0x09, 0x59, 0x99}));
    EXPECT_EQ(clocks.crossingFraction, 0);
    EXPECT_EQ(clocks.recordDisplay, 0);
    EXPECT_EQ(clocks.bannerCountdown, 0);
    EXPECT_EQ(effects.lapNumber, 1);
    EXPECT_EQ(effects.playerCrossed, 1);
    EXPECT_EQ(effects.lapTimeValid, 0);
    EXPECT_EQ(eventsOf(effects),
              (std::vector<RaceTimingEvent>{{kLapCrossingEvent, 1, {}, 0, 0, 0}}));
}

// A crossing that ends a lap does everything in one tick: the tick's 0.13 is added, then the
// correction, and the corrected lap is compared with the best lap and the lap record before clock
// 0 goes back to zero.
TEST(RaceTimingTest, LateCrossingAddsTheCorrectionAndRecordsTheLap) {
    RaceTimingClocks clocks = running();
    clocks.playerLapCounter = 1;
    clocks.clocks[0] = {0x01, 0x02, 0x50};
    clocks.clocks[2] = {0x01, 0x10, 0x00};   // race best lap, beaten
    clocks.clocks[14] = {0x01, 0x05, 0x00};  // lap record, beaten
    // Starting with the opponent as owner shows that the player's better lap takes ownership back,
    // and bit 6 of finishFlags with it.
    clocks.bestLapOwner = 0x40;
    clocks.finishFlags = 0x40;
    RaceTimingContext context = track();
    context.playerSegment = 1;
    // The zero high byte makes this crossing late, and the low byte 0x40 sets the size of the
    // correction.
    context.playerProgress = 0x0040;

    const RaceTimingEffects effects = stepRaceTiming(context, clocks);
    // 1:02.50 + 0.13 = 1:02.63; f = 255 - 0x40 = 191, 13 f = 0x9B3: 9 hundredths more.
    const BcdClock lap{0x01, 0x02, 0x72};
    EXPECT_EQ(clocks.crossingFraction, 191);
    EXPECT_EQ(clocks.crossingProduct, 0);  // 0xB3, cleared again by the new lap record
    EXPECT_EQ(effects.lapNumber, 2);
    EXPECT_EQ(effects.lapTimeValid, 1);
    EXPECT_EQ(effects.lapTime, lap);
    EXPECT_EQ(clocks.clocks[14], lap);
    // Bit 6 goes with a new lap record, and bit 0 is set as well. A new race record gives 0x81
    // instead, as the totals test shows.
    EXPECT_EQ(clocks.recordFlags, 0x41);
    for (std::size_t i = 0; i < 12; ++i) {
        EXPECT_EQ(clocks.lapRecordHolder[i], i) << "name byte " << i;
    }
    EXPECT_EQ(clocks.clocks[12], lap);  // player 0's race total: 0 + the lap
    EXPECT_EQ(clocks.clocks[2], lap);
    EXPECT_EQ(clocks.bestLapOwner, 0);
    EXPECT_EQ(clocks.finishFlags, 0x00);  // bit 6 follows the best lap owner
    EXPECT_EQ(clocks.bannerCountdown, 27);
    // The high byte 0x80 and the low byte 0 appear again in the display event below, as its fourth
    // and last fields.
    EXPECT_EQ(clocks.displayWord, 0x8000);
    // lastLapClock keeps the corrected lap although clock 0 has already been cleared.
    EXPECT_EQ(clocks.lastLapClock, lap);
    EXPECT_EQ(clocks.clocks[0], BcdClock{});
    // The display event for the finished lap comes before the crossing event that carries the new
    // lap number.
    EXPECT_EQ(eventsOf(effects), (std::vector<RaceTimingEvent>{
                                     {kLapDisplayEvent, 0x80, lap, 0x80, 2, 0},
                                     {kLapCrossingEvent, 2, {}, 0, 0, 0},
                                 }));
}

// Progress 0x0100 is the lowest value with a nonzero high byte, so the lap gets just the tick's
// 0.13 and ends at 1:02.63. That ties the best lap, and a tie leaves the owner unchanged.
TEST(RaceTimingTest, CrossingPastTheFirstPointIsNotCorrected) {
    RaceTimingClocks clocks = running();
    clocks.playerLapCounter = 1;
    clocks.clocks[0] = {0x01, 0x02, 0x50};
    clocks.clocks[2] = {0x01, 0x02, 0x63};  // equal to the lap: not replaced
    clocks.bestLapOwner = 0x40;
    RaceTimingContext context = track();
    context.playerSegment = 1;
    context.playerProgress = 0x0100;
    const RaceTimingEffects effects = stepRaceTiming(context, clocks);
    EXPECT_EQ(effects.lapTime, (BcdClock{0x01, 0x02, 0x63}));
    EXPECT_EQ(clocks.crossingFraction, 0);
    EXPECT_EQ(clocks.bestLapOwner, 0x40);
}

// The latch keeps a car that stays around the line from counting the same crossing twice: once
// set, it blocks counting until the re-arm segment clears it.
TEST(RaceTimingTest, LatchHoldsUntilTheRearmSegment) {
    struct Case {
        std::string name;
        std::uint8_t latch, segment, offTrack;
        std::uint8_t latchAfter, counterAfter;
    };
    // Bit 6 of offTrack suppresses both the count and the latch. Bit 7 alone does not, so that
    // crossing takes the counter from 1 to 2.
    const Case cases[] = {
        {"latched on the line", 0x80, 1, 0x00, 0x80, 1},
        {"latched elsewhere", 0x80, 4, 0x00, 0x80, 1},
        {"re-armed", 0x80, 5, 0x00, 0x00, 1},
        {"off-track crossing not counted", 0x00, 1, 0x40, 0x00, 1},
        {"off-track bit 7 alone counts", 0x00, 1, 0x80, 0x80, 2},
    };
    for (const Case& c : cases) {
        RaceTimingClocks clocks = running();
        clocks.playerLatch = c.latch;
        clocks.playerLapCounter = 1;
        RaceTimingContext context = track();
        context.playerSegment = c.segment;
        context.offTrack = c.offTrack;
        stepRaceTiming(context, clocks);
        EXPECT_EQ(clocks.playerLatch, c.latchAfter) << c.name;
        EXPECT_EQ(clocks.playerLapCounter, c.counterAfter) << c.name;
    }
}

TEST(RaceTimingTest, LapDisplayEventOnEverySecondCarry) {
    RaceTimingClocks clocks = running();
    clocks.playerLapCounter = 1;
    // 10.95 + 0.13 = 11.08, so the seconds byte changes and the running lap is sent for display.
    clocks.clocks[0] = {0x00, 0x10, 0x95};
    clocks.displayWord = 0x8002;
    RaceTimingEffects effects = stepRaceTiming(track(), clocks);
    EXPECT_EQ(clocks.displayWord, 0x0000);
    EXPECT_EQ(eventsOf(effects),
              (std::vector<RaceTimingEvent>{{kLapDisplayEvent, 0, {0x00, 0x11, 0x08}, 0, 2, 0}}));

    // Not while the banner counts down, and not before the first crossing.
    clocks.clocks[0] = {0x00, 0x10, 0x95};
    clocks.bannerCountdown = 5;
    EXPECT_EQ(stepRaceTiming(track(), clocks).eventCount, 0u);
    clocks.bannerCountdown = 0;
    clocks.playerLapCounter = 0;
    // The clock goes back to 10.95 so that this tick carries a second too; without a carry no
    // event would be due, and the check would prove nothing.
    clocks.clocks[0] = {0x00, 0x10, 0x95};
    EXPECT_EQ(stepRaceTiming(track(), clocks).eventCount, 0u);
}

TEST(RaceTimingTest, BannerCountdownEndsInTheBestLapBanner) {
    // Owner 0 is the player, shown with code 7, and 0x40 is the opponent, shown with code 11. The
    // finish uses the same two codes for the winner.
    for (const std::uint8_t owner : {std::uint8_t{0x00}, std::uint8_t{0x40}}) {
        RaceTimingClocks clocks = running();
        // The step from 1 to 0 triggers the banner; the step from 2 to 1, checked below, emits
        // nothing.
        clocks.bannerCountdown = 1;
        clocks.bestLapOwner = owner;
        clocks.clocks[2] = {0x01, 0x00, 0x50};
        const RaceTimingEffects effects = stepRaceTiming(track(), clocks);
        const std::uint8_t code = owner != 0 ? 11 : 7;
        EXPECT_EQ(clocks.bannerCode, code);
        EXPECT_EQ(clocks.displayWord, 0x8002);
        EXPECT_EQ(eventsOf(effects),
                  (std::vector<RaceTimingEvent>{
                      {kBestLapBannerEvent, code, {0x01, 0x00, 0x50}, 0x80, 3, 2}}));
    }
    RaceTimingClocks clocks = running();
    clocks.bannerCountdown = 2;
    EXPECT_EQ(stepRaceTiming(track(), clocks).eventCount, 0u);
    EXPECT_EQ(clocks.bannerCountdown, 1);
}

// An opponent lap that beats the best lap ends the player's banner countdown and shows the
// best-lap banner in the same tick. The lap is 1:00.00 + 0.13 = 1:00.13, uncorrected because
// progress 0x0200 has a nonzero high byte.
TEST(RaceTimingTest, OpponentBestLapTakesTheBanner) {
    RaceTimingClocks clocks = running();
    clocks.opponentLapCounter = 1;
    clocks.clocks[1] = {0x01, 0x00, 0x00};
    clocks.clocks[2] = {0x01, 0x05, 0x00};
    clocks.bannerCountdown = 10;
    RaceTimingContext context = track();
    context.opponentFlag = 0x80;
    context.opponentSegment = 1;
    context.opponentProgress = 0x0200;
    const RaceTimingEffects effects = stepRaceTiming(context, clocks);
    const BcdClock lap{0x01, 0x00, 0x13};
    EXPECT_EQ(clocks.opponentLapCounter, 2);
    EXPECT_EQ(clocks.opponentLatch, 0x80);
    EXPECT_EQ(clocks.clocks[2], lap);
    EXPECT_EQ(clocks.clocks[1], BcdClock{});
    EXPECT_EQ(clocks.bestLapOwner, 0x40);
    EXPECT_EQ(clocks.finishFlags, 0x40);
    EXPECT_EQ(clocks.bannerCountdown, 0);
    EXPECT_EQ(clocks.bannerCode, 11);
    EXPECT_EQ(clocks.displayWord, 0x8002);
    // An opponent crossing leaves playerCrossed at 0 and emits no crossing event, so the banner
    // stands alone in the list.
    EXPECT_EQ(effects.playerCrossed, 0);
    EXPECT_EQ(eventsOf(effects),
              (std::vector<RaceTimingEvent>{{kBestLapBannerEvent, 11, lap, 0x80, 3, 2}}));
}

// recordLapTimes takes clock 0 as the finished lap, with no 0.13 added. Player p has the best lap
// in clock p and the race total in clock 12 + p, here clocks 5 and 17. With the lap counter equal
// to lapTotal the total also competes: 2:10.00 + 1:00.00 = 3:10.00 beats both 3:20.00 and the
// 3:15.00 record.
TEST(RaceTimingTest, RaceTotalsOnTheFinalCrossing) {
    RaceTimingClocks clocks;
    clocks.playerLapCounter = 4;
    clocks.clocks[0] = {0x01, 0x00, 0x00};
    clocks.clocks[5] = {0x01, 0x02, 0x00};   // player 5's best lap
    clocks.clocks[12] = {0x01, 0x05, 0x00};  // the race's best lap
    clocks.clocks[13] = {0x03, 0x20, 0x00};  // best race total
    clocks.clocks[14] = {0x00, 0x59, 0x00};  // lap record, not beaten
    clocks.clocks[15] = {0x03, 0x15, 0x00};  // race record
    clocks.clocks[17] = {0x02, 0x10, 0x00};  // player 5's race total so far
    // A nonzero start value makes the clearing checked below visible.
    clocks.crossingProduct = 0x33;
    RaceTimingContext context = track();
    context.playerIndex = 5;
    recordLapTimes(context, clocks);
    const BcdClock total{0x03, 0x10, 0x00};
    EXPECT_EQ(clocks.clocks[12], (BcdClock{0x01, 0x00, 0x00}));
    EXPECT_EQ(clocks.raceBestLapPlayer, 5);
    EXPECT_EQ(clocks.clocks[14], (BcdClock{0x00, 0x59, 0x00}));
    EXPECT_EQ(clocks.clocks[5], (BcdClock{0x01, 0x00, 0x00}));
    EXPECT_EQ(clocks.clocks[17], total);
    EXPECT_EQ(clocks.clocks[13], total);
    EXPECT_EQ(clocks.raceBestTotalPlayer, 5);
    EXPECT_EQ(clocks.clocks[15], total);
    // Bit 7 stands for the new race record and comes with bit 0; bit 6 stays clear because 1:00.00
    // does not beat the lap record of 0:59.00.
    EXPECT_EQ(clocks.recordFlags, 0x81);
    EXPECT_EQ(clocks.crossingProduct, 0);
    for (std::size_t i = 0; i < 12; ++i) {
        EXPECT_EQ(clocks.raceRecordHolder[i], 5 * 16 + i) << "name byte " << i;
    }

    // Before the final crossing the totals are only summed.
    RaceTimingClocks early;
    // The sum of 1:10.00 would beat 3:20.00 if it were compared, so an unchanged clock 13 shows
    // that the comparison waits for the final crossing.
    early.playerLapCounter = 3;
    early.clocks[0] = {0x01, 0x00, 0x00};
    early.clocks[13] = {0x03, 0x20, 0x00};
    early.clocks[17] = {0x00, 0x10, 0x00};
    recordLapTimes(context, early);
    EXPECT_EQ(early.clocks[17], (BcdClock{0x01, 0x10, 0x00}));
    EXPECT_EQ(early.clocks[13], (BcdClock{0x03, 0x20, 0x00}));
}

TEST(RaceTimingTest, LowPlayerIndicesShareTheRunningClocks) {
    // Player 1's best lap is clock 1, the opponent's lap clock: a better lap overwrites it.
    RaceTimingClocks clocks;
    clocks.playerLapCounter = 2;
    clocks.clocks[0] = {0x01, 0x00, 0x00};
    clocks.clocks[1] = {0x01, 0x30, 0x00};
    RaceTimingContext context = track();
    context.playerIndex = 1;
    recordLapTimes(context, clocks);
    EXPECT_EQ(clocks.clocks[1], (BcdClock{0x01, 0x00, 0x00}));
    // The totals test uses clock 13 as the best race total, so for player 1 the running total and
    // that best value share one clock.
    EXPECT_EQ(clocks.clocks[13], (BcdClock{0x01, 0x00, 0x00}));  // 12 + 1: player 1's total
}

// A car that has reached the lap total wins outright if the other is still short of it. If both
// have reached it, the one further past the line wins, counted in segments from crossingSegment
// modulo segmentCount; on equal segments bit 15 of carDistance decides.
TEST(RaceTimingTest, FinishDecidesTheWinner) {
    struct Case {
        std::string name;
        std::uint8_t opponentLaps, playerLaps, opponentSegment, playerSegment;
        std::uint16_t carDistance;
        std::uint8_t opponentFlag, winner, firstEntry, finishFlags;
    };
    // In the two rows named "further past the line", carDistance would favour the losing car in a
    // tie, which shows that the segments are compared first.
    const Case cases[] = {
        {"player ahead by laps", 2, 4, 3, 3, 0, 0x80, 7, 8, 0x00},
        {"player wins alone", 0, 4, 3, 3, 0, 0x00, 7, 84, 0x00},
        {"opponent ahead by laps", 4, 3, 3, 3, 0x8000, 0x80, 11, 28, 0x80},
        // Both on their last crossing: the opponent's test runs first and decides.
        {"opponent further past the line", 4, 4, 3, 2, 0x8000, 0x80, 11, 28, 0x80},
        {"player further past the line", 4, 4, 2, 3, 0, 0x80, 7, 8, 0x00},
        // Segment 0 lies nine segments past a line at segment 1.
        {"distance wraps at the count", 4, 4, 0, 2, 0, 0x80, 11, 28, 0x80},
        {"tie: distance bit 15 set", 4, 4, 3, 3, 0x8000, 0x80, 7, 8, 0x00},
        {"tie: distance bit 15 clear", 4, 4, 3, 3, 0x7FFF, 0x80, 11, 28, 0x80},
    };
    for (const Case& c : cases) {
        RaceTimingClocks clocks;
        clocks.opponentLapCounter = c.opponentLaps;
        clocks.playerLapCounter = c.playerLaps;
        clocks.bannerCode = 0x55;
        RaceTimingContext context = track();
        context.opponentSegment = c.opponentSegment;
        context.playerSegment = c.playerSegment;
        context.carDistance = c.carDistance;
        context.opponentFlag = c.opponentFlag;
        RaceTimingEffects effects;
        checkRaceFinish(context, clocks, effects);
        EXPECT_EQ(clocks.raceComplete, 4) << c.name;
        EXPECT_EQ(clocks.finishCountdown, 44) << c.name;
        EXPECT_EQ(clocks.winnerCode, c.winner) << c.name;
        EXPECT_EQ(clocks.bannerCode, 0x55) << c.name;  // the finish shows no banner
        EXPECT_EQ(clocks.messageWord, 0x0480) << c.name;
        // The first entry depends on the winner and on whether there was an opponent: 8 for a
        // player who beats one, 84 for a player alone, 28 for an opponent's win.
        EXPECT_EQ(clocks.messageFirstEntry, c.firstEntry) << c.name;
        // Bit 7 is set when the opponent wins. Bit 6, checked in the next test, repeats
        // bestLapOwner.
        EXPECT_EQ(clocks.finishFlags, c.finishFlags) << c.name;
        EXPECT_EQ(eventsOf(effects),
                  (std::vector<RaceTimingEvent>{{kFinishEvent, c.winner, {}, 0, 0, 0}}))
            << c.name;
    }
}

TEST(RaceTimingTest, FinishRunsOnceAndKeepsARunningCountdown) {
    RaceTimingClocks clocks;
    clocks.playerLapCounter = 4;
    // A countdown already under way keeps its value; the 44 is loaded when it stands at zero, as
    // in the table above.
    clocks.finishCountdown = 20;
    clocks.bestLapOwner = 0x40;
    RaceTimingEffects effects;
    checkRaceFinish(track(), clocks, effects);
    EXPECT_EQ(clocks.finishCountdown, 20);
    EXPECT_EQ(clocks.finishFlags, 0x40);

    // The second call does nothing even with the counter past the lap total. It gets the same
    // effects object, so a count still at 1 means that no second finish event was added.
    clocks.playerLapCounter = 5;
    clocks.winnerCode = 0;
    checkRaceFinish(track(), clocks, effects);
    EXPECT_EQ(effects.eventCount, 1u);
    EXPECT_EQ(clocks.winnerCode, 0);
}

// One pass takes 1 off the countdown if it is at least 6 or an enable is set, and leaves the
// marker 0x80 on reaching zero. Bit 7 of countdownSpeed gives two passes in a tick, and a pace
// borrow holds the count.
TEST(RaceTimingTest, FinishCountdown) {
    struct Case {
        std::string name;
        std::uint8_t countdown, pace, enableA, enableB, speed;
        std::uint8_t after, blink, done;
    };
    // Pace 10 borrows in this tick, so its row stays at 10 where pace 100 goes to 9. The 0x85 row
    // shows that once bit 7 is set the low bits are dropped.
    const Case cases[] = {
        {"idle", 0, 100, 0, 0, 0, 0, 0, 0},
        {"done marker", 0x85, 100, 0, 0, 0, 0x80, 0, 0x80},
        {"counts down", 10, 100, 0, 0, 0, 9, 0, 0},
        {"blink is bit 2", 6, 100, 0, 0, 0, 5, 4, 0},
        {"waits below 6", 5, 100, 0, 0, 0, 5, 4, 0},
        {"enable A runs it below 6", 5, 100, 1, 0, 0, 4, 4, 0},
        {"enable B runs it to the end", 1, 100, 0, 1, 0, 0x80, 0, 0x80},
        {"held by the pace borrow", 10, 10, 0, 0, 0, 10, 0, 0},
        {"twice per tick", 10, 100, 0, 0, 0x80, 8, 0, 0},
        {"twice: the second pass sees the done marker", 1, 100, 1, 0, 0x80, 0x80, 0, 0x80},
    };
    for (const Case& c : cases) {
        RaceTimingClocks clocks;
        clocks.finishCountdown = c.countdown;
        clocks.paceByte = c.pace;
        RaceTimingContext context = track();
        context.countdownEnableA = c.enableA;
        context.countdownEnableB = c.enableB;
        context.countdownSpeed = c.speed;
        stepRaceTiming(context, clocks);
        EXPECT_EQ(clocks.finishCountdown, c.after) << c.name;
        EXPECT_EQ(clocks.finishBlink, c.blink) << c.name;
        EXPECT_EQ(clocks.finishDone, c.done) << c.name;
    }
}

// The crossing, the finish check and the first countdown pass run in that order within one
// stepRaceTiming call.
TEST(RaceTimingTest, FinishCountdownStartsOnTheFinalCrossing) {
    RaceTimingClocks clocks = running();
    clocks.playerLapCounter = 3;
    RaceTimingContext context = track();
    context.playerSegment = 1;
    const RaceTimingEffects effects = stepRaceTiming(context, clocks);
    EXPECT_EQ(clocks.raceComplete, 4);
    EXPECT_EQ(clocks.finishCountdown, 43);  // 44, then the tick's own count
    // Bit 2 comes from the count before the decrement: 44 has it set, 43 does not.
    EXPECT_EQ(clocks.finishBlink, 4);
    // This has to be an ASSERT because the next line reads the third event, which exists only if
    // the finish was reported after the crossing's own two.
    ASSERT_EQ(effects.eventCount, 3u);
    EXPECT_EQ(effects.events[2], (RaceTimingEvent{kFinishEvent, 7, {}, 0, 0, 0}));
}

TEST(RaceTimingTest, Failures) {
    RaceTimingClocks clocks = running();
    // A completed tick would turn this into 10.13, so the comparison with the copy shows that the
    // index is checked before any clock is written.
    clocks.clocks[0] = {0x00, 0x10, 0x00};
    RaceTimingContext context = track();
    // Twelve is one past the last player. The car is away from the line, so the check does not
    // wait for a lap to be recorded.
    context.playerIndex = 12;
    const RaceTimingClocks before = clocks;
    EXPECT_EQ(fixtures::thrownMessage<std::out_of_range>([&] { stepRaceTiming(context, clocks); }),
              "Race record player must be 0..11");
    EXPECT_EQ(clocks, before);

    RaceTimingEffects effects;
    // Fills the list to its bound; the next append must throw and leave the count as it was.
    for (std::uint32_t i = 0; i < kMaxRaceTimingEvents; ++i) {
        appendRaceTimingEvent(effects,
                              {kLapCrossingEvent, static_cast<std::uint8_t>(i), {}, 0, 0, 0});
    }
    EXPECT_EQ(
        fixtures::thrownMessage<std::logic_error>([&] { appendRaceTimingEvent(effects, {}); }),
        "Race timing event bound exceeded")
        << "a 13th event was accepted";
    EXPECT_EQ(effects.eventCount, kMaxRaceTimingEvents);
}

// A numbered clock is spread over three tables 24 bytes apart, for minutes, seconds and
// hundredths: clock 3 has its bytes at 0x1C90B, 0x1C923 and 0x1C93B. lastLapClock keeps its three
// bytes side by side.
TEST(RaceTimingAdapterTest, ClocksRoundTripAtTheirAddresses) {
    ChipRamImage image = test::noiseImage();
    const ChipRamImage original = image;
    const RaceTimingClocks clocks = readRaceTimingClocks(image);
    EXPECT_EQ(clocks.clocks[3], (BcdClock{image.readByte(0x1C90B), image.readByte(0x1C923),
                                          image.readByte(0x1C93B)}));
    EXPECT_EQ(clocks.lastLapClock, (BcdClock{image.readByte(0x57C6B), image.readByte(0x57C6C),
                                             image.readByte(0x57C6D)}));
    // The low and high bytes of messageWord, and those of displayWord, are not neighbours in
    // memory, so each word is put together from two single bytes.
    EXPECT_EQ(clocks.messageWord, image.readByte(0x1BB8E) | (image.readByte(0x5E65A) << 8));
    EXPECT_EQ(clocks.displayWord, image.readByte(0x1BBE8) | (image.readByte(0x1BB89) << 8));
    EXPECT_EQ(clocks.lapRecordHolder[11], image.readByte(0x5EC53));
    EXPECT_EQ(clocks.raceBestTotalPlayer, image.readByte(0x1CA24));

    // Writing unchanged clocks back must leave the image identical, which ties the write addresses
    // to the read addresses.
    writeRaceTimingClocks(image, clocks);
    EXPECT_EQ(image, original);

    RaceTimingClocks changed = clocks;
    // Clock 23 holds the race total of player 11, the highest index. Its hundredths lie at 0x1C938
    // + 23 = 0x1C94F.
    changed.clocks[23].hundredths = 0x42;
    changed.displayWord = 0x1234;
    writeRaceTimingClocks(image, changed);
    EXPECT_EQ(image.readByte(0x1C94F), 0x42);
    EXPECT_EQ(image.readByte(0x1BBE8), 0x34);
    EXPECT_EQ(image.readByte(0x1BB89), 0x12);
}

TEST(RaceTimingAdapterTest, ContextReadsItsFacts) {
    const ChipRamImage image = test::noiseImage();
    const RaceTimingContext context = readRaceTimingContext(image);
    EXPECT_EQ(context.playerProgress, image.readWord(0x1BB0A));
    EXPECT_EQ(context.opponentProgress, image.readWord(0x1BB0C));
    EXPECT_EQ(context.carDistance, image.readWord(0x1BC3E));
    // Checking the last byte of the name table covers its base address and its full length
    // together.
    EXPECT_EQ(context.playerNames[255], image.readByte(0x1ECAB + 255));
    EXPECT_EQ(context.crossingSegment, image.readByte(0x1CA32));
    EXPECT_EQ(context.countdownSpeed, image.readByte(0x1BB75));
    EXPECT_EQ(context.playerIndex, image.readByte(0x5EB79));
}

}  // namespace
}  // namespace tvn
