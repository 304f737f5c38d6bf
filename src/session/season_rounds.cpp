/*
 * Runs the rounds of a season: it pairs drivers from the ladder, decides the races, counts wins
 * and fastest laps and sorts each division. startSeason comes first; findPlayerFixture then plays
 * rounds until one needs the player to race, and forfeitSeason plays out what is left. The steps
 * hand over through image bytes, so the division must be selected before its fixture is set, and
 * the fixture set before decideSeasonRace. Results also depend on the order and number of
 * generator steps, so adding, dropping or moving one changes every later draw.
 */
#include "session/season_rounds.h"

#include <stdexcept>

#include "common/image_map/menu_addresses.h"
#include "common/image_map/opponent_addresses.h"
#include "common/image_map/race_addresses.h"
#include "common/image_map/race_startup_addresses.h"
#include "common/image_map/season_addresses.h"
#include "common/image_map/track_addresses.h"
#include "common/original_random_generator.h"
#include "session/image_bytes.h"
#include "session/league_record.h"
#include "session/record_tracks.h"

namespace tvn {

namespace {

namespace sa = season_address;
namespace ma = menu_address;
namespace rs = race_startup_address;

// In the race outcome a set bit speaks for the fixture's first driver and a clear bit for the
// second, so XOR with 192 swaps both results.
constexpr std::uint8_t kFirstDriverWins = 0x80;
constexpr std::uint8_t kFirstDriverFastestLap = 0x40;
constexpr std::uint8_t kRecordFlagsOfAFixture = 192;
constexpr std::uint8_t kHighestRound = 5;

void checkOneLocalPlayer(const ChipRamImage& image, const char* message) {
    if (image.readByte(track_address::kAdditionalLocalPlayers) != 0 ||
        image.readByte(sa::kLinkMode) != 0) {
        throw std::invalid_argument(message);
    }
}

// Gives the ladder position where the division begins; the range test keeps the read inside the
// table of first positions.
std::uint8_t checkedDivision(const ChipRamImage& image, std::uint32_t division) {
    checkOneLocalPlayer(image, "Native seasons require one local player");
    if (division >= sa::kDivisions) {
        throw std::invalid_argument("Invalid season division");
    }
    return image.readByte(sa::kDivisionFirstPositions + division);
}

// Sets the first and end ladder positions of `division` for the steps that follow.
void selectDivision(ChipRamImage& image, std::uint32_t division) {
    const std::uint8_t first = checkedDivision(image, division);
    image.writeByte(sa::kDivisionFirst, first);
    image.writeByte(sa::kDivisionEnd, wrap8(first + sa::kDriversPerDivision));
}

std::uint8_t ladderDriver(const ChipRamImage& image, std::uint32_t position) {
    return image.readByte(sa::kLadder + wrap8(position));
}

// The current round's fixture of the division selected last.
void setRoundFixture(ChipRamImage& image) {
    const std::uint8_t round = image.readByte(sa::kRound);
    if (round > kHighestRound) {
        throw std::invalid_argument("Invalid original season round");
    }
    const std::uint8_t first = image.readByte(sa::kDivisionFirst);
    image.writeByte(sa::kFixtureFirstDriver,
                    ladderDriver(image, first + image.readByte(sa::kFixtureFirstOffsets + round)));
    image.writeByte(sa::kFixtureSecondDriver,
                    ladderDriver(image, first + image.readByte(sa::kFixtureSecondOffsets + round)));
    image.writeByte(rs::kLocalPlayer, sa::kPlayerDriver);
}

void setPlayerDivisionFixture(ChipRamImage& image) {
    const std::uint8_t division = image.readByte(sa::kDivision);
    image.writeByte(sa::kDivisionProcessed, division);
    selectDivision(image, division);
    setRoundFixture(image);
}

bool roundsRemain(const ChipRamImage& image) {
    return image.readByte(sa::kRound) < image.readByte(sa::kRoundCount);
}

std::uint8_t driverByte(const ChipRamImage& image, std::uint32_t table, std::uint8_t driver) {
    return image.readByte(table + driver);
}

// The player's race of the round: the track of the division and the round's parity, and its
// records loaded into the working copies.
void setUpPlayerRace(ChipRamImage& image, std::uint8_t opponent) {
    image.writeByte(rs::kOpponent, opponent);
    image.writeByte(race_address::kRecordFlags, kRecordFlagsOfAFixture);
    // Each division has two neighbouring entries, chosen by an even or odd round: division 2 in
    // round 3 gives 5.
    const std::uint32_t entry =
        (image.readByte(sa::kDivision) * 2u + (image.readByte(sa::kRound) & 1u)) & 0x1FFu;
    image.writeByte(track_address::kTrackId, image.readByte(ma::kPracticeTracks + entry));
    // A league byte other than 0 flips bit 0, so entry 5 reads variant 4 and the division's two
    // variants trade rounds.
    const std::uint32_t variant = entry ^ (image.readByte(season_address::kLeague) != 0 ? 1u : 0u);
    image.writeByte(ma::kTrackVariant, image.readByte(ma::kDivisionTrackVariants + variant));
    exchangeRecordTrack(image, RecordExchange::Load);
}

}  // namespace

// The current round is not set here; resetSeason, and the round loops once they run out of rounds,
// leave it at 0.
void startSeason(ChipRamImage& image) {
    const std::uint8_t league = image.readByte(season_address::kLeague);
    if (image.readByte(sa::kDivision) >= sa::kDivisions ||
        (league != rs::kNormalLeague && league != rs::kSuperLeague)) {
        throw std::invalid_argument("Invalid native season context");
    }
    encodeLeagueRecord(image);
    checkOneLocalPlayer(image, "Native seasons require one local player");
    image.writeByte(sa::kRoundCount, sa::kSeasonRounds);
    image.writeByte(sa::kRoundsPlayed, 0);
    // The minutes of clocks 0..15 start at 9; everything after them up to the last clock's
    // hundredths (0x1C918 .. 0x1C94F) at 0.
    fillImage(image, race_address::kClockMinutes, 16, 9);
    fillImage(image, race_address::kClockMinutes + 16, 56, 0);
    image.writeByte(race_address::kRaceBestLapPlayer, 0);
    image.writeByte(race_address::kRaceBestTotalPlayer, 0);
}

// On true the round has been set up but not run or counted, so another call before
// advanceSeasonRound finds the same fixture again. On false every round is done and the round is
// back at 0.
bool findPlayerFixture(ChipRamImage& image) {
    while (roundsRemain(image)) {
        setPlayerDivisionFixture(image);
        const std::uint8_t first = image.readByte(sa::kFixtureFirstDriver);
        const std::uint8_t second = image.readByte(sa::kFixtureSecondDriver);
        // After a forfeit the player's own fixtures are played out like the rounds without the
        // player.
        const bool forfeited = (image.readByte(sa::kForfeitFlags) & 0x80) != 0;
        if (!forfeited && (first == sa::kPlayerDriver || second == sa::kPlayerDriver)) {
            setUpPlayerRace(image, first == sa::kPlayerDriver ? second : first);
            return true;
        }
        runSeasonRound(image);
        advanceSeasonRound(image);
    }
    image.writeByte(sa::kRound, 0);
    return false;
}

// Does not advance the round; callers do that with advanceSeasonRound. It leaves the fixture bytes
// on the last division, so the player's fixture has to be set again for the next round.
void runSeasonRound(ChipRamImage& image) {
    for (std::uint32_t k = sa::kDrivers; k-- > 0;) {
        // Drivers draw from the last to the first, which fixes who gets which number. An output of
        // 200 gives 200 & 63 = 8, so a base of 100 becomes 108; sums above 255 wrap.
        const std::uint8_t output = stepOriginalRandom(image);
        image.writeByte(sa::kPerformance + k,
                        wrap8((output & 63) + image.readByte(sa::kBasePerformance + k)));
    }
    for (std::uint8_t division = 0; division < sa::kDivisions; ++division) {
        image.writeByte(sa::kDivisionProcessed, division);
        selectDivision(image, division);
        setRoundFixture(image);
        decideSeasonRace(image);
        sortDivisionStandings(image);
    }
}

void decideSeasonRace(ChipRamImage& image) {
    const std::uint8_t a = image.readByte(sa::kFixtureFirstDriver);
    const std::uint8_t b = image.readByte(sa::kFixtureSecondDriver);
    // Starts with the second driver as winner: outputs below 160 give that driver the fastest lap
    // too, the rest give it to the first driver. The step is taken even when the player races and
    // the result is replaced.
    std::uint8_t outcome = stepOriginalRandom(image) < 160 ? 0 : kFirstDriverFastestLap;
    incrementImageByte(image, sa::kRaces + a);
    incrementImageByte(image, sa::kRaces + b);
    const std::uint8_t finish = image.readByte(race_address::kFinishFlags);
    // The finish flags are read as if the player were the second driver, so bit 7 means the
    // opponent won. With the player first, both bits are flipped to keep the same meaning.
    if (b == sa::kPlayerDriver) {
        outcome = finish;
    } else if (a == sa::kPlayerDriver) {
        outcome = finish ^ 192;
    } else {
        const std::uint8_t valueA = driverByte(image, sa::kPerformance, a);
        const std::uint8_t valueB = driverByte(image, sa::kPerformance, b);
        // A win for the first driver flips both bits: 0 becomes 192, win and fastest lap, and 0x40
        // becomes 0x80, a win with the fastest lap going to the loser. Only equal values cost
        // another generator step.
        if (valueB < valueA || (valueB == valueA && stepOriginalRandom(image) % 2 == 0)) {
            outcome ^= 192;
        }
    }
    image.writeByte(opponent_address::kRaceOutcome, outcome);
    const std::uint8_t winner = (outcome & kFirstDriverWins) != 0 ? a : b;
    const std::uint8_t fastest = (outcome & kFirstDriverFastestLap) != 0 ? a : b;
    image.writeByte(opponent_address::kWinnerMirror, winner);
    image.writeByte(opponent_address::kFastestLapMirror, fastest);
    incrementImageByte(image, sa::kWins + winner);
    incrementImageByte(image, sa::kFastestLaps + fastest);
    // Keeps the result of the player's division apart, since the mirrors above are overwritten by
    // the next division's race.
    if (image.readByte(sa::kDivisionProcessed) == image.readByte(sa::kDivision)) {
        image.writeByte(sa::kDivisionRaceFastestLap, fastest);
        image.writeByte(sa::kDivisionRaceWinner, winner);
    }
}

void sortDivisionStandings(ChipRamImage& image) {
    const std::uint8_t first = checkedDivision(image, image.readByte(sa::kDivisionProcessed));
    const auto points = [&image](std::uint8_t d) { return driverByte(image, sa::kPoints, d); };
    const auto wins = [&image](std::uint8_t d) { return driverByte(image, sa::kWins, d); };
    // The order is rebuilt from the ladder each time, not from the last standings. Three wins and
    // one fastest lap make 2 x 3 + 1 = 7 points.
    for (std::uint32_t p = first; p < first + sa::kDriversPerDivision; ++p) {
        const std::uint8_t driver = ladderDriver(image, p);
        image.writeByte(sa::kStandings + wrap8(p), driver);
        image.writeByte(sa::kPoints + driver,
                        wrap8(2 * wins(driver) + driverByte(image, sa::kFastestLaps, driver)));
    }
    // Bubble passes until one swaps nothing; equal points and wins are settled by a generator
    // step at every comparison, so two tied drivers may change places pass after pass.
    for (;;) {
        image.writeByte(opponent_address::kSortSwaps, 0);
        for (std::uint32_t p = first; p + 1 < first + sa::kDriversPerDivision; ++p) {
            image.writeByte(opponent_address::kSortPosition, wrap8(p));
            const std::uint8_t higher = image.readByte(sa::kStandings + wrap8(p));
            const std::uint8_t lower = image.readByte(sa::kStandings + wrap8(p + 1));
            // More points rank higher, then more wins: two wins without a fastest lap beat one win
            // with two, both at 4 points. Only a full tie takes a generator step, and an odd one
            // swaps.
            const bool swap =
                points(higher) < points(lower) ||
                (points(higher) == points(lower) &&
                 (wins(higher) < wins(lower) ||
                  (wins(higher) == wins(lower) && stepOriginalRandom(image) % 2 == 1)));
            if (swap) {
                image.writeByte(sa::kStandings + wrap8(p), lower);
                image.writeByte(sa::kStandings + wrap8(p + 1), higher);
                image.writeByte(track_address::kSortMovedDriver, lower);
                incrementImageByte(image, opponent_address::kSortSwaps);
            }
        }
        if (image.readByte(opponent_address::kSortSwaps) == 0) {
            return;
        }
    }
}

// Sets the pairing for the division already in the processed byte, without racing it.
void prepareSeasonPairing(ChipRamImage& image) {
    selectDivision(image, image.readByte(sa::kDivisionProcessed));
    setRoundFixture(image);
}

// The three counts differ in when they restart: the round at the end of the season's loop, the
// rounds played in startSeason, the word over all seasons in resetSeason.
void advanceSeasonRound(ChipRamImage& image) {
    incrementImageByte(image, sa::kRoundsPlayed);
    incrementImageByte(image, sa::kRound);
    image.writeWord(sa::kRoundsPlayedInAllSeasons,
                    wrap16(image.readWord(sa::kRoundsPlayedInAllSeasons) + 1));
}

void forfeitSeason(ChipRamImage& image) {
    checkOneLocalPlayer(image, "Season forfeit requires one local player");
    // decideSeasonRace takes the player's result from these flags, so this one value settles every
    // race the player has left.
    image.writeByte(race_address::kFinishFlags, sa::kLostRace);
    // 192 includes bit 7, the one findPlayerFixture tests before offering the player a race.
    image.writeByte(sa::kForfeitFlags, 192);
    while (roundsRemain(image)) {
        setPlayerDivisionFixture(image);
        runSeasonRound(image);
        advanceSeasonRound(image);
    }
    image.writeByte(sa::kRound, 0);
}

}  // namespace tvn
