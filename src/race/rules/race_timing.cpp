/*
 * Advances the race clocks by one tick and turns start line crossings into lap times, records,
 * banners and the finish. stepRaceTiming is the entry point: it works on a copy of the clocks,
 * steps the banner, the opponent, the player, the finish test and the finish countdown in that
 * order, then commits the copy. Times are packed BCD, and the clocks share one array addressed by
 * index, so a lap time reaches the bests, totals and records by copying or adding between indices.
 * What happened in the tick is also reported as a bounded list of events.
 */
#include "race/rules/race_timing.h"

#include <algorithm>
#include <stdexcept>

namespace tvn {

namespace {

// Packed BCD for 13 hundredths, so a tick is 0.13 s. The crossing correction in detectCrossing
// uses the same 13 in binary; the two have to change together.
constexpr std::uint8_t kHundredthsPerTick = 0x13;
constexpr std::uint8_t kPacePerTick = 18;
// Ticks, so 27 * 0.13 s is about 3.5 s.
constexpr std::uint8_t kLapBannerTicks = 27;
constexpr std::uint8_t kFinishCountdownStart = 44;
constexpr std::uint8_t kLatched = 0x80;
constexpr std::uint8_t kPlayerWinsCode = 7;
constexpr std::uint8_t kOpponentWinsCode = 11;
// The race total is compared with the bests once the fourth crossing ends the third lap.
constexpr std::uint8_t kRaceTotalCrossing = 4;
constexpr std::size_t kNameLength = 12;
constexpr std::size_t kNameStride = 16;

BcdClock& clockAt(RaceTimingClocks& clocks, int k) {
    return clocks.clocks[static_cast<std::size_t>(k)];
}

// Valid for 0 to 19, as one carry of 6 is all it adds: 12 becomes 18, which is 0x12. The caller's
// largest value is (13 * 255) >> 8 = 12.
std::uint8_t toBcd(unsigned value) {
    return static_cast<std::uint8_t>(value < 10 ? value : value + 6);
}

// Names sit 16 bytes apart and 12 bytes are taken: player 3's come from offsets 48 to 59. The
// index has been limited to 11 by stepRaceTiming.
void copyName(const RaceTimingContext& context, std::uint8_t player,
              std::array<std::uint8_t, 12>& holder) {
    const auto first =
        context.playerNames.begin() + static_cast<std::ptrdiff_t>(player * kNameStride);
    std::copy(first, first + kNameLength, holder.begin());
}

// A car's crossing of the start line: the latch holds from the crossing until the car reaches
// the re-arm segment. Returns true on a crossing, with the lap counter incremented and the
// late-crossing correction added to the car's lap clock.
bool detectCrossing(std::uint8_t& latch, std::uint8_t& counter, std::uint8_t segment,
                    std::uint16_t progress, int clock, const RaceTimingContext& context,
                    RaceTimingClocks& clocks, RaceTimingEffects& effects) {
    // Without the latch, a car staying in the crossing segment for several ticks would count a lap
    // on each of them.
    if ((latch & 0x80) != 0) {
        if (segment == context.rearmSegment) {
            latch = 0;
        }
        return false;
    }
    if (segment != context.crossingSegment) {
        return false;
    }
    latch = kLatched;
    const std::uint8_t before = counter;
    counter = static_cast<std::uint8_t>(counter + 1);
    // The car is seen up to a tick late: add the time it already spent past the line.
    if (before != 0 && progress < 256) {
        const unsigned f = 255u - (progress & 0xFFu);
        clocks.crossingFraction = static_cast<std::uint8_t>(f);
        clocks.crossingProduct = static_cast<std::uint8_t>(13u * f);
        bcdAddHundredths(toBcd((13u * f) >> 8), clock, clocks, effects);
    }
    return true;
}

void stepOpponentTiming(const RaceTimingContext& context, RaceTimingClocks& clocks,
                        RaceTimingEffects& effects) {
    bcdAddHundredths(kHundredthsPerTick, kOpponentLapClock, clocks, effects);
    if (!detectCrossing(clocks.opponentLatch, clocks.opponentLapCounter, context.opponentSegment,
                        context.opponentProgress, kOpponentLapClock, context, clocks, effects)) {
        return;
    }
    // The first crossing only starts the opponent's first lap, so its time is not compared. From
    // the second on, a new race best stops a running player banner and shows the opponent's time
    // at once.
    if (clocks.opponentLapCounter != 1 &&
        takeBetterTime(clocks, kOpponentLapClock, kRaceBestLapClock)) {
        clocks.bestLapOwner = 0x40;
        clocks.bannerCountdown = 0;
        clocks.bannerCode = kOpponentWinsCode;
        clocks.displayWord = 0x8002;
        appendRaceTimingEvent(effects, {kBestLapBannerEvent, kOpponentWinsCode,
                                        clockAt(clocks, kRaceBestLapClock), 0x80, 3, 2});
    }
    clockAt(clocks, kOpponentLapClock) = {};
}

// The order matters: lap time, totals, records and race best are all taken from the player's lap
// clock, which is cleared last. At that point it already includes the correction added by
// detectCrossing.
void stepPlayerTiming(const RaceTimingContext& context, RaceTimingClocks& clocks,
                      RaceTimingEffects& effects) {
    bcdAddHundredths(kHundredthsPerTick, kPlayerLapClock, clocks, effects);
    clocks.lastLapClock = clockAt(clocks, kPlayerLapClock);
    // With bit 6 set the lap clock keeps running, but crossings are not looked for and a set latch
    // is not released either.
    if ((context.offTrack & 0x40) != 0) {
        return;
    }
    if (!detectCrossing(clocks.playerLatch, clocks.playerLapCounter, context.playerSegment,
                        context.playerProgress, kPlayerLapClock, context, clocks, effects)) {
        return;
    }
    const std::uint8_t counter = clocks.playerLapCounter;
    effects.lapNumber = counter;
    effects.playerCrossed = 1;
    if (counter != 1) {
        effects.lapTime = clockAt(clocks, kPlayerLapClock);
        effects.lapTimeValid = 1;
        recordLapTimes(context, clocks);
        clocks.bannerCountdown = kLapBannerTicks;
        clocks.displayWord = 0x8000;
        appendRaceTimingEvent(
            effects, {kLapDisplayEvent, 0x80, clockAt(clocks, kPlayerLapClock), 0x80, 2, 0});
        clocks.lastLapClock = clockAt(clocks, kPlayerLapClock);
    }
    clocks.recordDisplay = 0;
    appendRaceTimingEvent(effects, {kLapCrossingEvent, counter, {}, 0, 0, 0});
    if (counter != 1 && takeBetterTime(clocks, kPlayerLapClock, kRaceBestLapClock)) {
        clocks.bestLapOwner = 0;
    }
    clockAt(clocks, kPlayerLapClock) = {};
}

// Distance of a car past the crossing segment, in segments.
int distancePastLine(std::uint8_t segment, const RaceTimingContext& context) {
    int d = int{segment} - int{context.crossingSegment};
    if (d < 0) {
        d += context.segmentCount;
    }
    return d;
}

// Compares laps, then segments past the line, then the sign bit of carDistance. Differences are
// opponent minus player, so a negative one means the player leads: at equal laps, opponent 2 and
// player 5 segments past the line give -3 and the player wins.
bool playerWins(const RaceTimingContext& context, const RaceTimingClocks& clocks) {
    const auto laps = static_cast<std::int8_t>(clocks.opponentLapCounter - clocks.playerLapCounter);
    if (laps != 0) {
        return laps < 0;
    }
    const auto segments =
        static_cast<std::int8_t>(distancePastLine(context.opponentSegment, context) -
                                 distancePastLine(context.playerSegment, context));
    if (segments != 0) {
        return segments < 0;
    }
    return (context.carDistance & 0x8000) != 0;
}

// Runs for both counters on every tick. The first to equal lapTotal settles the result, and
// raceComplete then keeps the other car from settling it again. lapTotal counts crossings, so 4
// means three full laps.
void testFinish(std::uint8_t counter, const RaceTimingContext& context, RaceTimingClocks& clocks,
                RaceTimingEffects& effects) {
    if (clocks.raceComplete == 0 && counter == context.lapTotal) {
        clocks.raceComplete = context.lapTotal;
        if (clocks.finishCountdown == 0) {
            clocks.finishCountdown = kFinishCountdownStart;
        }
        const bool player = playerWins(context, clocks);
        const std::uint8_t code = player ? kPlayerWinsCode : kOpponentWinsCode;
        clocks.winnerCode = code;
        appendRaceTimingEvent(effects, {kFinishEvent, code, {}, 0, 0, 0});
        if (player) {
            clocks.messageFirstEntry = (context.opponentFlag & 0x80) != 0 ? 8 : 84;
        } else {
            clocks.finishFlags = 0x80;
            clocks.messageFirstEntry = 28;
        }
        clocks.messageWord = 0x0480;
    }
    // Stands outside the finish test so that bit 6 keeps following the best lap owner before and
    // after the finish.
    clocks.finishFlags =
        static_cast<std::uint8_t>((clocks.finishFlags & ~0x40) | (clocks.bestLapOwner & 0x40));
}

void finishRunsOut(RaceTimingClocks& clocks) {
    clocks.finishCountdown = 0x80;
    clocks.finishDone = 0x80;
}

// Zero means not started and bit 7 means run out. From 44 the count falls freely to 5, then moves
// on only while one of the enable inputs is nonzero; reaching 0 latches 0x80 here and in
// finishDone.
void stepFinishCountdown(const RaceTimingContext& context, RaceTimingClocks& clocks) {
    const std::uint8_t v = clocks.finishCountdown;
    if (v == 0) {
        return;
    }
    if ((v & 0x80) != 0) {
        finishRunsOut(clocks);
        return;
    }
    // Bit 2 of the count changes every four steps: set at 44, clear from 43 to 40, set again from
    // 39 to 36.
    clocks.finishBlink = static_cast<std::uint8_t>(v & 0x04);
    const bool enabled = context.countdownEnableA != 0 || context.countdownEnableB != 0 || v >= 6;
    if (enabled && clocks.paceBorrow == 0) {
        clocks.finishCountdown = static_cast<std::uint8_t>(v - 1);
        if (clocks.finishCountdown == 0) {
            finishRunsOut(clocks);
        }
    }
}

}  // namespace

// When this throws during stepRaceTiming, the caller's clocks keep their old values, because the
// copy is not committed.
void appendRaceTimingEvent(RaceTimingEffects& effects, const RaceTimingEvent& event) {
    if (effects.eventCount >= kMaxRaceTimingEvents) {
        throw std::logic_error("Race timing event bound exceeded");
    }
    effects.events[effects.eventCount++] = event;
}

void bcdAddClock(RaceTimingClocks& clocks, int source, int target) {
    // Copied out before the addition, so source and target may name the same clock.
    const BcdClock from = clockAt(clocks, source);
    bcdAddClockTime(from, clockAt(clocks, target));
}

// Expects n in packed BCD and carries at most one second: 0x95 + 0x13 leaves 0x08 with a carry. A
// carry on the player's clock also refreshes the lap display, provided no banner is showing and
// the first crossing has been made.
void bcdAddHundredths(std::uint8_t n, int clock, RaceTimingClocks& clocks,
                      RaceTimingEffects& effects) {
    BcdClock& c = clockAt(clocks, clock);
    const BcdByteSum hundredths = bcdAddByte(c.hundredths, n, false);
    c.hundredths = hundredths.value;
    if (!hundredths.carry) {
        return;
    }
    c.seconds = bcdAddByte(c.seconds, 1, false).value;
    if (c.seconds >= 0x60) {
        c.seconds = 0;
        // The minutes stop at 9: a clock at 9:59.99 runs on as 9:00.xx.
        const std::uint8_t minutes = bcdAddByte(c.minutes, 1, false).value;
        if (minutes < 10 || (minutes & 0x80) != 0) {
            c.minutes = minutes;
        }
    }
    if (clock == kPlayerLapClock && clocks.bannerCountdown == 0 && clocks.playerLapCounter != 0) {
        queueLapBanner(clocks, effects);
    }
}

bool takeBetterTime(RaceTimingClocks& clocks, int a, int b) {
    if (!isEarlier(clockAt(clocks, a), clockAt(clocks, b))) {
        return false;
    }
    clockAt(clocks, b) = clockAt(clocks, a);
    return true;
}

// A better time than the record's becomes the record, with the driver's name and `flags`.
void takeRecord(const RaceTimingContext& context, RaceTimingClocks& clocks, int time, int record,
                std::array<std::uint8_t, 12>& holder, std::uint8_t flags) {
    if (takeBetterTime(clocks, time, record)) {
        copyName(context, context.playerIndex, holder);
        clocks.recordFlags |= flags;
        clocks.crossingProduct = 0;
    }
}

// Called from the second crossing on, with the finished lap still in the player's lap clock.
// Player s has a best lap in clock s and a total at kRaceTotalClock + s, so s above 11 would run
// into the totals. The lap has to be added before the fourth crossing compares the total, or the
// third lap would be left out.
void recordLapTimes(const RaceTimingContext& context, RaceTimingClocks& clocks) {
    const std::uint8_t s = context.playerIndex;
    const int total = kRaceTotalClock + s;
    // Clock 12 is player 0's race total and, compared here, the race's best lap as well.
    if (takeBetterTime(clocks, kPlayerLapClock, kRaceTotalClock)) {
        clocks.raceBestLapPlayer = s;
    }
    takeRecord(context, clocks, kPlayerLapClock, kLapRecordClock, clocks.lapRecordHolder, 0x41);
    takeBetterTime(clocks, kPlayerLapClock, s);
    bcdAddClock(clocks, kPlayerLapClock, total);
    if (clocks.playerLapCounter == kRaceTotalCrossing) {
        if (takeBetterTime(clocks, total, kBestTotalClock)) {
            clocks.raceBestTotalPlayer = s;
        }
        takeRecord(context, clocks, total, kRaceRecordClock, clocks.raceRecordHolder, 0x81);
    }
}

void checkRaceFinish(const RaceTimingContext& context, RaceTimingClocks& clocks,
                     RaceTimingEffects& effects) {
    testFinish(clocks.opponentLapCounter, context, clocks, effects);
    testFinish(clocks.playerLapCounter, context, clocks, effects);
}

// Follows the player's lap banner when its countdown reaches 0, showing the race's best lap with a
// code for whoever owns it.
void queueFinishBanner(RaceTimingClocks& clocks, RaceTimingEffects& effects) {
    clocks.displayWord = 0x8002;
    clocks.bannerCode = clocks.bestLapOwner != 0 ? kOpponentWinsCode : kPlayerWinsCode;
    appendRaceTimingEvent(effects, {kBestLapBannerEvent, clocks.bannerCode,
                                    clockAt(clocks, kRaceBestLapClock), 0x80, 3, 2});
}

void queueLapBanner(RaceTimingClocks& clocks, RaceTimingEffects& effects) {
    // When called from bcdAddHundredths the countdown is 0, so both the display word and the event
    // carry 0 here.
    const std::uint8_t high = clocks.bannerCountdown != 0 ? 0x80 : 0;
    clocks.displayWord = static_cast<std::uint16_t>(high << 8);
    appendRaceTimingEvent(effects,
                          {kLapDisplayEvent, high, clockAt(clocks, kPlayerLapClock), high, 2, 0});
}

RaceTimingEffects stepRaceTiming(const RaceTimingContext& context, RaceTimingClocks& clocks) {
    if (context.playerIndex > 11) {
        throw std::out_of_range("Race record player must be 0..11");
    }
    RaceTimingClocks next = clocks;
    RaceTimingEffects effects;

    next.tickCounter = static_cast<std::uint8_t>(next.tickCounter + 1);
    // The pace byte drops by 18 modulo 256 and the borrow marks a wrap: 30 becomes 12 without one,
    // 10 becomes 248 with one. On a borrow tick the finish countdown stands still, about once in
    // 14 ticks.
    next.paceBorrow = next.paceByte < kPacePerTick ? 0xFF : 0;
    next.paceByte = static_cast<std::uint8_t>(next.paceByte - kPacePerTick);

    // Counted down before the cars are stepped, so a banner started by a crossing in this tick
    // keeps its full 27 ticks.
    if (next.bannerCountdown != 0) {
        --next.bannerCountdown;
        if (next.bannerCountdown == 0) {
            queueFinishBanner(next, effects);
        }
    }
    // The opponent goes first, so when both cars cross in one tick the player's lap is compared
    // with a race best that already includes the opponent's.
    if ((context.opponentFlag & 0x80) != 0) {
        stepOpponentTiming(context, next, effects);
    }
    stepPlayerTiming(context, next, effects);
    checkRaceFinish(context, next, effects);
    // Bit 7 of countdownSpeed adds a second step in the same tick, so the finish countdown runs at
    // double speed.
    if ((context.countdownSpeed & 0x80) != 0) {
        stepFinishCountdown(context, next);
    }
    stepFinishCountdown(context, next);

    clocks = next;
    return effects;
}

}  // namespace tvn
