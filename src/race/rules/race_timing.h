#pragma once

#include <array>
#include <cstdint>

#include "race/rules/bcd_clock.h"

// The race clocks and lap logic: one step per 0.12-second tick advances the lap clocks by 13
// hundredths, counts the crossings of the start line, keeps the best laps and race totals and
// decides the winner.
namespace tvn {

// Clock numbers of RaceTimingClocks::clocks.
inline constexpr int kPlayerLapClock = 0;
inline constexpr int kOpponentLapClock = 1;
inline constexpr int kRaceBestLapClock = 2;
inline constexpr int kRaceTotalClock = 12;  // + player index
inline constexpr int kBestTotalClock = 13;
inline constexpr int kLapRecordClock = 14;
inline constexpr int kRaceRecordClock = 15;

// The timing state, mirrored byte for byte at the image address given beside each field.
struct RaceTimingClocks {
    // Clock k: minutes 0x1C908 + k, seconds 0x1C920 + k, hundredths 0x1C938 + k. Clock k (k a
    // player index) is also player k's best lap and clock 12 + k player k's race total.
    std::array<BcdClock, 24> clocks{};
    std::uint8_t playerLatch = 0;         // 0x1BB1E: bit 7 from a crossing to the re-arm segment
    std::uint8_t opponentLatch = 0;       // 0x1BB1F
    std::uint8_t playerLapCounter = 0;    // 0x1BB20: crossings of the player
    std::uint8_t opponentLapCounter = 0;  // 0x1BB21
    BcdClock lastLapClock;                // 0x57C6B .. 0x57C6D: the display's lap time
    std::array<std::uint8_t, 12> lapRecordHolder{};   // 0x5EC48
    std::array<std::uint8_t, 12> raceRecordHolder{};  // 0x5EC55
    std::uint8_t tickCounter = 0;                     // 0x1BBC9
    std::uint8_t paceByte = 0;                        // 0x1BBCF: -18 per tick
    std::uint8_t paceBorrow = 0;           // 0x1BBCD: 0xFF when the pace byte was below 18
    std::uint8_t bannerCountdown = 0;      // 0x1BBCC
    std::uint8_t finishCountdown = 0;      // 0x1BB6C: 44 at the finish, 0x80 when done
    std::uint8_t finishBlink = 0;          // 0x1BB88
    std::uint8_t finishDone = 0;           // 0x1BB6F
    std::uint8_t raceComplete = 0;         // 0x1BBAF: the lap total once a car completed
    std::uint8_t bestLapOwner = 0;         // 0x1BBB2: 0x40 opponent, 0 player
    std::uint8_t finishFlags = 0;          // 0x1BBB4: bit 7 opponent won, bit 6 best lap owner
    std::uint8_t recordFlags = 0;          // 0x1BBB1
    std::uint8_t raceBestLapPlayer = 0;    // 0x1CA23
    std::uint8_t raceBestTotalPlayer = 0;  // 0x1CA24
    std::uint16_t messageWord = 0;         // low byte 0x1BB8E (shown), high byte 0x5E65A (entries)
    std::uint8_t messageFirstEntry = 0;    // 0x5E65B
    std::uint8_t crossingFraction = 0;     // 0x1BB1A
    std::uint8_t crossingProduct = 0;      // 0x1BB1B
    std::uint8_t recordDisplay = 0;        // 0x1BBE4
    std::uint8_t bannerCode = 0;           // 0x1BB8C
    std::uint8_t winnerCode = 0;           // 0x1BBDE: 7 player won, 11 opponent won
    std::uint16_t displayWord = 0;         // low byte 0x1BBE8, high byte 0x1BB89

    friend bool operator==(const RaceTimingClocks&, const RaceTimingClocks&) = default;
};

// Read-only facts of the timing step.
struct RaceTimingContext {
    std::uint8_t playerSegment = 0;               // 0x1BB1C
    std::uint8_t opponentSegment = 0;             // 0x1BB1D
    std::uint16_t playerProgress = 0;             // 0x1BB0A
    std::uint16_t opponentProgress = 0;           // 0x1BB0C
    std::array<std::uint8_t, 256> playerNames{};  // 0x1ECAB: 16 bytes per player, 12 of name
    std::uint16_t carDistance = 0;                // 0x1BC3E: bit 15 decides ties
    std::uint8_t opponentFlag = 0;                // 0x1CA22: bit 7 the race has an opponent
    std::uint8_t offTrack = 0;                    // 0x1BB9C: bit 6 crossings not counted
    std::uint8_t rearmSegment = 0;                // 0x1CA1D
    std::uint8_t crossingSegment = 0;             // 0x1CA32
    std::uint8_t segmentCount = 0;                // 0x1CA1A
    std::uint8_t lapTotal = 0;                    // 0x1BB99
    std::uint8_t playerIndex = 0;                 // 0x5EB79: 0..11
    std::uint8_t countdownEnableA = 0;            // 0x1BBDF
    std::uint8_t countdownEnableB = 0;            // 0x1BB7E
    std::uint8_t countdownSpeed = 0;              // 0x1BB75: bit 7 the countdown steps twice
};

// Kinds of RaceTimingEvent.
inline constexpr std::uint8_t kLapDisplayEvent = 0;
inline constexpr std::uint8_t kBestLapBannerEvent = 1;
inline constexpr std::uint8_t kLapCrossingEvent = 2;
inline constexpr std::uint8_t kFinishEvent = 3;

struct RaceTimingEvent {
    std::uint8_t kind = 0;
    std::uint8_t code = 0;
    BcdClock time;
    std::uint8_t flags = 0;
    std::uint8_t position = 0;
    std::uint8_t entry = 0;

    friend bool operator==(const RaceTimingEvent&, const RaceTimingEvent&) = default;
};

inline constexpr std::uint32_t kMaxRaceTimingEvents = 12;

// What one timing step did, in the order it happened.
struct RaceTimingEffects {
    std::array<RaceTimingEvent, kMaxRaceTimingEvents> events{};
    std::uint32_t eventCount = 0;
    std::uint8_t lapNumber = 0;  // the player's lap counter after a crossing
    BcdClock lapTime;            // the completed lap when the lap number is not 1
    std::uint8_t lapTimeValid = 0;
    std::uint8_t playerCrossed = 0;

    friend bool operator==(const RaceTimingEffects&, const RaceTimingEffects&) = default;
};

// One tick of the race clocks. Fails before changing anything: a player index above 11 with
// std::out_of_range "Race record player must be 0..11"; a 13th event with std::logic_error
// "Race timing event bound exceeded" (the clocks are then left as they were).
RaceTimingEffects stepRaceTiming(const RaceTimingContext& context, RaceTimingClocks& clocks);

// The step's operations on the clocks, by clock number.
void appendRaceTimingEvent(RaceTimingEffects& effects, const RaceTimingEvent& event);
void bcdAddClock(RaceTimingClocks& clocks, int source, int target);
// Adds n (BCD hundredths) to clock 0 or 1; the minutes stop at 9.
void bcdAddHundredths(std::uint8_t n, int clock, RaceTimingClocks& clocks,
                      RaceTimingEffects& effects);
// Copies clock a over clock b when a is earlier; equal times give false.
bool takeBetterTime(RaceTimingClocks& clocks, int a, int b);
void recordLapTimes(const RaceTimingContext& context, RaceTimingClocks& clocks);
void checkRaceFinish(const RaceTimingContext& context, RaceTimingClocks& clocks,
                     RaceTimingEffects& effects);
void queueFinishBanner(RaceTimingClocks& clocks, RaceTimingEffects& effects);
void queueLapBanner(RaceTimingClocks& clocks, RaceTimingEffects& effects);

}  // namespace tvn
