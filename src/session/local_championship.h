#pragma once

#include <cstdint>

#include "common/chip_ram_image.h"
#include "race/rules/local_driver_race.h"

// The hot-seat local championship of two to eight drivers. The local drivers take the
// per-driver entries 11 down to 12 - n; in each half of a round every local driver, from
// driver 11 down, races that half's pace car (entry 1 in the first half, entry 0 in the
// second) on the division's track of that half; four rounds make a season. All state lives in
// the image. Every operation but the three race hooks first checks the set-up (link mode 0,
// 1..7 additional local players, division at most 3) and fails with std::invalid_argument
// "Local championship requires two through eight drivers" before changing anything; the race
// hooks (race/rules/local_driver_race.h, where the race start and exit reach them) check it
// through currentLocalDriver. Other failures are std::invalid_argument too.
namespace tvn {

// A new round: the league record is encoded, the pace cars chosen and the round's times
// cleared.
void startLocalChampionshipRound(ChipRamImage& image);

// Picks the two pace cars of the division (the division's first two drivers in division 0, a
// random walk over its three otherwise) and copies their driver entries into entries 0 and 1.
// "Invalid original pace car choice" for a driver number above 11.
void choosePaceCars(ChipRamImage& image);

// The round's race times back to 9 minutes and no record holders.
void clearLocalRoundTimes(ChipRamImage& image);

// The next fixture's race: driver, pace car, track of the division and half, its records.
void prepareLocalFixtureRace(ChipRamImage& image);

// The driver bytes of the current fixture. "Invalid local championship fixture" when the
// fixture index passes the last local driver or the half is neither 0 nor 1.
void selectLocalFixtureDriver(ChipRamImage& image);

// The result of the race just run (the pace car's win and fastest lap in the finish flags),
// then the standings.
void recordLocalFixture(ChipRamImage& image);

// The next fixture; false, with the index back at 0, when the half is over.
bool nextLocalFixture(ChipRamImage& image);

enum class LocalHalfEnd : std::uint8_t { SecondHalfFollows = 0, RoundOver = 1, SeasonOver = 2 };

// After a half: the second half follows, or the round is over, or after the fourth round the
// season is reset.
LocalHalfEnd finishLocalHalfRound(ChipRamImage& image);

// Plays every remaining fixture of the half as won by the pace car with its fastest lap.
void completeLocalRound(ChipRamImage& image);

// The round's race and lap record holders score a win and a fastest lap, then the standings.
// "Invalid race record holder" and "Invalid lap record holder" for a holder above 11.
void awardLocalRecordHolders(ChipRamImage& image);

// Points (2 x wins + fastest laps) and the standings of the local drivers: more points first,
// then more wins, then the higher driver number. "Invalid local standings driver" for a driver
// number above 11 in the order the standings start from.
void sortLocalStandings(ChipRamImage& image);

// The first local slot (11 - additional players) and the slot end (12).
void setLocalDriverSlots(ChipRamImage& image);

}  // namespace tvn
