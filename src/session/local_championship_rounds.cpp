/*
 * Runs the hot-seat season directly on bytes of the memory image, keeping no state of its own
 * between calls. A round starts by choosing the pace cars and clearing times; each fixture is then
 * prepared, raced, recorded and advanced, and finishing a half either opens the second one or
 * closes the round. The fixture index and the half together name the two racers, so both must be
 * in range before a fixture is used. Recording draws from the shared random generator, so the
 * number and order of draws belong to the behaviour.
 */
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
#include "session/local_championship.h"
#include "session/local_standings_sort.h"
#include "session/record_tracks.h"
#include "session/season_end.h"
#include "session/season_rounds.h"

namespace tvn {

namespace {

namespace sa = season_address;
namespace ma = menu_address;
namespace rs = race_startup_address;

// These are bits of the finish flags as seen from the pace car: a set bit credits the pace car, a
// clear bit credits the local driver.
constexpr std::uint8_t kPaceCarWins = 0x80;
constexpr std::uint8_t kPaceCarFastestLap = 0x40;
// The half counts down 1, 0 and then wraps to 255, which ends the round. While it is 0 or 1 it
// also serves as the pace car's driver entry.
constexpr std::uint8_t kFirstHalf = 1;

// The count leaves out the first player, so four drivers are stored as 3 and totals need one
// added.
std::uint8_t additionalPlayers(const ChipRamImage& image) {
    return image.readByte(track_address::kAdditionalLocalPlayers);
}

std::uint8_t division(const ChipRamImage& image) {
    return image.readByte(sa::kDivision);
}

void checkSetUp(const ChipRamImage& image) {
    checkLocalChampionshipSetUp(image);
}

// With 3 additional players this gives 11 - 3 = 8, so the local drivers hold slots 8 to 11.
std::uint8_t firstLocalSlot(const ChipRamImage& image) {
    return wrap8(sa::kPlayerDriver - additionalPlayers(image));
}

struct Fixture {
    std::uint8_t driver;  // 11 - fixture index
    std::uint8_t half;    // the pace car's entry
};

// An index equal to the additional player count is still valid, being the last driver's fixture:
// with 3 additional players, indices 0 to 3 give drivers 11 to 8.
Fixture checkedFixture(const ChipRamImage& image) {
    const std::uint8_t index = image.readByte(sa::kRound);
    const std::uint8_t half = image.readByte(sa::kHalf);
    if (index > additionalPlayers(image) || half > 1) {
        throw std::invalid_argument("Invalid local championship fixture");
    }
    return {wrap8(sa::kPlayerDriver - index), half};
}

// Rewrites the driver bytes from the index and half on each call, so callers need not rely on
// earlier values. The slots are written before the fixture is checked.
Fixture setFixtureDrivers(ChipRamImage& image) {
    setLocalDriverSlots(image);
    const Fixture fixture = checkedFixture(image);
    image.writeByte(rs::kLocalPlayer, fixture.driver);
    image.writeByte(sa::kFixtureFirstDriver, fixture.driver);
    image.writeByte(sa::kFixtureSecondDriver, fixture.half);
    return fixture;
}

void recordFixtureRace(ChipRamImage& image) {
    const Fixture fixture = setFixtureDrivers(image);
    // The drawn value is not used, but the step moves the generator on; dropping it would change
    // every later draw.
    stepOriginalRandom(image);
    incrementImageByte(image, sa::kRaces + fixture.driver);
    incrementImageByte(image, sa::kRaces + fixture.half);
    const std::uint8_t finish = image.readByte(race_address::kFinishFlags);
    // Flipping the top two bits turns the pace car's view into the local driver's: 0x40, a lost
    // fastest lap only, becomes 0x80.
    image.writeByte(opponent_address::kRaceOutcome, finish ^ 0xC0);
    const std::uint8_t winner = (finish & kPaceCarWins) != 0 ? fixture.half : fixture.driver;
    const std::uint8_t fastest = (finish & kPaceCarFastestLap) != 0 ? fixture.half : fixture.driver;
    image.writeByte(opponent_address::kWinnerMirror, winner);
    image.writeByte(opponent_address::kFastestLapMirror, fastest);
    incrementImageByte(image, sa::kWins + winner);
    incrementImageByte(image, sa::kFastestLaps + fastest);
    image.writeByte(sa::kDivisionRaceFastestLap, fastest);
    image.writeByte(sa::kDivisionRaceWinner, winner);
    // Sorting comes last because points are computed from the win and lap counts just raised.
    sortLocalStandings(image);
}

}  // namespace

// Encoding the record steps the generator, so the pace car walk depends on running after it.
void startLocalChampionshipRound(ChipRamImage& image) {
    checkSetUp(image);
    encodeLeagueRecord(image);
    choosePaceCars(image);
    clearLocalRoundTimes(image);
}

void choosePaceCars(ChipRamImage& image) {
    checkSetUp(image);
    image.writeByte(sa::kHalf, kFirstHalf);
    const std::uint8_t first = image.readByte(sa::kDivisionFirstPositions + division(image));
    // Entry 1, the first half's car, is chosen before entry 0, so it takes the first draw of the
    // walk.
    for (std::uint8_t i = 2; i-- > 0;) {
        image.writeByte(track_address::kPaceCarChoice, i);
        std::uint8_t choice = i;
        if (division(image) != 0) {
            // A random walk over the division's three drivers.
            const std::uint8_t s =
                wrap8((stepOriginalRandom(image) & 1) + image.readByte(sa::kPaceCarWalk));
            // From a walk value of 0 to 2 this moves on by one or two places modulo 3: from 1, a
            // draw of 0 gives 2 and a draw of 1 gives 0. The choice therefore differs from the
            // previous one, and a round's two pace cars differ too.
            choice = (s == 255 || s <= 1) ? wrap8(s + 1) : wrap8(s - 2);
            image.writeByte(sa::kPaceCarWalk, choice);
        }
        const std::uint8_t driver = wrap8(choice + first);
        if (driver >= sa::kDrivers) {
            throw std::invalid_argument("Invalid original pace car choice");
        }
        image.writeByte(sa::kPaceCars + i, driver);
        // Skill flags sit at the same offset in the table copy as in the live table. Reading the
        // copy matters because entries 0 and 1 of the live table are overwritten here, and a later
        // choice may name one of those drivers.
        const std::uint32_t skillCopy =
            sa::kDriverTableCopy + (race_address::kSkillFlags - sa::kDriverTable);
        image.writeByte(race_address::kSkillFlags + i, image.readByte(skillCopy + driver));
        copyImage(image, sa::kDriverTableCopy + sa::kDriverEntryBytes * driver,
                  sa::kDriverTable + sa::kDriverEntryBytes * i, sa::kDriverEntryBytes);
    }
    // This is the number of fixtures in one half, one per local driver, and is the limit the
    // fixture index is compared with.
    image.writeByte(sa::kRoundCount, wrap8(additionalPlayers(image) + 1));
    image.writeByte(sa::kRoundsPlayed, 0);
}

void clearLocalRoundTimes(ChipRamImage& image) {
    checkSetUp(image);
    fillImage(image, race_address::kClockMinutes, 16, 9);
    fillImage(image, race_address::kClockMinutes + 16, 56, 0);
    // Zero can stand for no holder because local drivers are never numbered below 11 - 7 = 4.
    image.writeByte(race_address::kRaceBestTotalPlayer, 0);
    image.writeByte(race_address::kRaceBestLapPlayer, 0);
}

void selectLocalFixtureDriver(ChipRamImage& image) {
    checkSetUp(image);
    setFixtureDrivers(image);
}

void prepareLocalFixtureRace(ChipRamImage& image) {
    checkSetUp(image);
    image.writeByte(sa::kDivisionProcessed, division(image));
    const Fixture fixture = setFixtureDrivers(image);
    image.writeByte(rs::kOpponent, fixture.half);
    image.writeByte(race_address::kRecordFlags, 192);
    image.writeByte(ma::kPageCode, ma::kRoundPage);
    // Each division has two consecutive entries, first half first: division 2 uses entry 4 while
    // the half is 1 and entry 5 while it is 0. The fixture check keeps the subtraction from going
    // below zero.
    const std::uint32_t entry = division(image) * 2u + (1u - fixture.half);
    image.writeByte(track_address::kTrackId, image.readByte(ma::kPracticeTracks + entry));
    // In the super league the two halves swap track variants, entry 4 reading variant 5 and the
    // reverse, while the track itself stays the same.
    const bool super = image.readByte(season_address::kLeague) == rs::kSuperLeague;
    image.writeByte(ma::kTrackVariant,
                    image.readByte(ma::kDivisionTrackVariants + (super ? entry ^ 1u : entry)));
    exchangeRecordTrack(image, RecordExchange::Load);
}

void recordLocalFixture(ChipRamImage& image) {
    checkSetUp(image);
    // Draws run from driver 11 down to 0, each adding 0 to 63 to the base performance modulo 256.
    // Changing the direction would give the draws to other drivers.
    for (std::uint32_t d = sa::kDrivers; d-- > 0;) {
        const std::uint8_t output = stepOriginalRandom(image);
        image.writeByte(sa::kPerformance + d,
                        wrap8((output & 0x3F) + image.readByte(sa::kBasePerformance + d)));
    }
    // The original walks the division byte over all four divisions and records the race in
    // the championship's own; the byte is left at the last division walked.
    for (std::uint8_t walked = 0; walked < sa::kDivisions; ++walked) {
        image.writeByte(sa::kDivisionProcessed, walked);
        // The set-up check limits the division to 0 to 3, so the race is recorded once per call.
        if (walked == division(image)) {
            recordFixtureRace(image);
        }
    }
}

bool nextLocalFixture(ChipRamImage& image) {
    checkSetUp(image);
    advanceSeasonRound(image);
    if (image.readByte(sa::kRound) < image.readByte(sa::kRoundCount)) {
        return true;
    }
    // With four drivers the index runs 0 to 3; reaching 4 rewinds it so the next half starts at
    // driver 11 again.
    image.writeByte(sa::kRound, 0);
    return false;
}

LocalHalfEnd finishLocalHalfRound(ChipRamImage& image) {
    checkSetUp(image);
    image.writeByte(sa::kForfeitFlags, 0);
    const std::uint8_t half = wrap8(image.readByte(sa::kHalf) - 1);
    image.writeByte(sa::kHalf, half);
    // A half of 1 becomes 0 and play goes on; 0 becomes 255, negative as a signed byte, and the
    // round is over. Times are cleared only between halves here, so the second half's times
    // outlast the round until a new one starts.
    if (asSigned8(half) >= 0) {
        clearLocalRoundTimes(image);
        return LocalHalfEnd::SecondHalfFollows;
    }
    // This byte counts finished rounds, and the season ends when it reaches the limit.
    const std::uint8_t rounds = wrap8(image.readByte(sa::kSeasonReset) + 1);
    image.writeByte(sa::kSeasonReset, rounds);
    if (rounds < sa::kHalfRounds) {
        return LocalHalfEnd::RoundOver;
    }
    resetSeason(image);
    return LocalHalfEnd::SeasonOver;
}

void completeLocalRound(ChipRamImage& image) {
    checkSetUp(image);
    // The flags are set once before the loop because recording only reads them.
    image.writeByte(race_address::kFinishFlags, sa::kLostRace);
    image.writeByte(sa::kForfeitFlags, 192);
    // The loop starts at the current index, so fixtures already raced keep their results. The
    // division byte is set again each turn because recording leaves it at the last division
    // walked.
    for (;;) {
        image.writeByte(sa::kDivisionProcessed, division(image));
        setFixtureDrivers(image);
        recordLocalFixture(image);
        checkSetUp(image);
        advanceSeasonRound(image);
        if (image.readByte(sa::kRound) >= image.readByte(sa::kRoundCount)) {
            image.writeByte(sa::kRound, 0);
            return;
        }
    }
}

// One driver holding both records gains 2 + 1 = 3 points. The holders are not cleared here, so a
// second call in the same round would award them again.
void awardLocalRecordHolders(ChipRamImage& image) {
    checkSetUp(image);
    const std::uint8_t raceHolder = image.readByte(race_address::kRaceBestTotalPlayer);
    if (raceHolder != 0) {
        if (raceHolder > sa::kPlayerDriver) {
            throw std::invalid_argument("Invalid race record holder");
        }
        incrementImageByte(image, sa::kWins + raceHolder);
    }
    const std::uint8_t lapHolder = image.readByte(race_address::kRaceBestLapPlayer);
    if (lapHolder != 0) {
        if (lapHolder > sa::kPlayerDriver) {
            throw std::invalid_argument("Invalid lap record holder");
        }
        incrementImageByte(image, sa::kFastestLaps + lapHolder);
    }
    sortLocalStandings(image);
}

void sortLocalStandings(ChipRamImage& image) {
    checkSetUp(image);
    // The slot bytes are refreshed with the order because the standings table starts reading at
    // the first slot.
    setLocalDriverSlots(image);
    sortLocalDriverStandings(image, firstLocalSlot(image), "Invalid local standings driver");
}

void setLocalDriverSlots(ChipRamImage& image) {
    checkSetUp(image);
    image.writeByte(sa::kDivisionFirst, firstLocalSlot(image));
    image.writeByte(sa::kDivisionEnd, sa::kDrivers);
}

}  // namespace tvn
