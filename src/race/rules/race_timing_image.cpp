/*
 * Carries the race timing state and the read-only facts of a timing step between their records and
 * the machine's memory image. Two constant tables pair record members with image addresses, and
 * the public functions hand a table to the shared field helpers. A member stored as one run of
 * bytes in the image takes a plain row; the clocks, the last lap and the two split words need
 * their own reader and writer, which must mirror each other. Only the clock state has a way back
 * into the image.
 */
#include "race/rules/race_timing_image.h"

#include "common/image_fields.h"
#include "common/image_map/car_addresses.h"
#include "common/image_map/cockpit_addresses.h"
#include "common/image_map/opponent_addresses.h"
#include "common/image_map/race_addresses.h"
#include "common/image_map/race_startup_addresses.h"
#include "common/image_map/track_addresses.h"

namespace tvn {

namespace {

using image_fields::Access;
using image_fields::at;
using image_fields::Field;
using C = RaceTimingClocks;
using X = RaceTimingContext;

// The 24 clocks lie as three rows of 24 bytes: all minutes, all seconds, all hundredths.
void readClocks(const ChipRamImage& image, const Field<C>&, C& block) {
    // The rows are 24 bytes apart, so clock k takes one byte from each. By the addresses beside
    // the record, clock 12 is read from 0x1C914, 0x1C92C and 0x1C944. A 25th clock would run from
    // the minutes row into the seconds row.
    for (std::uint32_t k = 0; k < block.clocks.size(); ++k) {
        block.clocks[k] = {image.readByte(race_address::kClockMinutes + k),
                           image.readByte(race_address::kClockSeconds + k),
                           image.readByte(race_address::kClockHundredths + k)};
    }
}

// Takes its addresses from the same three row constants as readClocks and ignores its field
// argument. All 24 clocks are written, changed or not.
void writeClocks(ChipRamImage& image, const Field<C>&, const C& block) {
    for (std::uint32_t k = 0; k < block.clocks.size(); ++k) {
        image.writeByte(race_address::kClockMinutes + k, block.clocks[k].minutes);
        image.writeByte(race_address::kClockSeconds + k, block.clocks[k].seconds);
        image.writeByte(race_address::kClockHundredths + k, block.clocks[k].hundredths);
    }
}

// Unlike the numbered clocks, this one has its three parts in consecutive bytes, so the address of
// its table row is enough to find them.
void readLastLap(const ChipRamImage& image, const Field<C>& field, C& block) {
    block.lastLapClock = {image.readByte(field.address), image.readByte(field.address + 1),
                          image.readByte(field.address + 2)};
}

void writeLastLap(ChipRamImage& image, const Field<C>& field, const C& block) {
    image.writeByte(field.address, block.lastLapClock.minutes);
    image.writeByte(field.address + 1, block.lastLapClock.seconds);
    image.writeByte(field.address + 2, block.lastLapClock.hundredths);
}

// A word kept as two bytes at unrelated addresses: `address` the low byte, `secondAddress` the
// high byte.
template <std::uint16_t C::*member>
void readBytePair(const ChipRamImage& image, const Field<C>& field, C& block) {
    // With 0x34 at the low address and 0x12 at the high one the member becomes 0x1234.
    block.*member = static_cast<std::uint16_t>(image.readByte(field.address) |
                                               (image.readByte(field.secondAddress) << 8));
}

// The inverse of readBytePair: the first cast keeps the low eight bits, the shift brings down the
// high eight, so 0x1234 is stored as 0x34 and 0x12.
template <std::uint16_t C::*member>
void writeBytePair(ChipRamImage& image, const Field<C>& field, const C& block) {
    image.writeByte(field.address, static_cast<std::uint8_t>(block.*member));
    image.writeByte(field.secondAddress, static_cast<std::uint8_t>(block.*member >> 8));
}

// The member is a template argument rather than a stored value, so each use yields ordinary
// functions whose addresses can stand in a constant table row. Low address first: swapping the
// arguments would swap the halves in both directions, and a round trip would not show it.
template <std::uint16_t C::*member>
constexpr Field<C> bytePair(std::uint32_t lowAddress, std::uint32_t highAddress) {
    return {lowAddress, highAddress, Access::ReadWrite, &readBytePair<member>,
            &writeBytePair<member>};
}

// A new member of the record needs a row here, or neither direction carries it. The first row has
// zero addresses because the clock functions do not look at them.
constexpr std::array kClockFields = {
    Field<C>{0, 0, Access::ReadWrite, &readClocks, &writeClocks},
    at<&C::playerLatch>(race_address::kPlayerLatch),
    at<&C::opponentLatch>(race_address::kOpponentLatch),
    at<&C::playerLapCounter>(race_address::kPlayerLapCounter),
    at<&C::opponentLapCounter>(race_address::kOpponentLapCounter),
    Field<C>{race_address::kLastLapClock, 0, Access::ReadWrite, &readLastLap, &writeLastLap},
    at<&C::lapRecordHolder>(race_address::kLapRecordHolder),
    at<&C::raceRecordHolder>(race_address::kRaceRecordHolder),
    at<&C::tickCounter>(race_address::kTickCounter),
    at<&C::paceByte>(race_address::kPaceByte),
    at<&C::paceBorrow>(race_address::kPaceBorrow),
    at<&C::bannerCountdown>(race_address::kBannerCountdown),
    at<&C::finishCountdown>(race_address::kFinishCountdown),
    at<&C::finishBlink>(race_address::kFinishBlink),
    at<&C::finishDone>(race_address::kFinishDone),
    at<&C::raceComplete>(race_address::kRaceComplete),
    at<&C::bestLapOwner>(race_address::kBestLapOwner),
    at<&C::finishFlags>(race_address::kFinishFlags),
    at<&C::recordFlags>(race_address::kRecordFlags),
    at<&C::raceBestLapPlayer>(race_address::kRaceBestLapPlayer),
    at<&C::raceBestTotalPlayer>(race_address::kRaceBestTotalPlayer),
    bytePair<&C::messageWord>(race_address::kMessageShown, race_address::kMessageEntries),
    at<&C::messageFirstEntry>(race_address::kMessageFirstEntry),
    at<&C::crossingFraction>(track_address::kCrossingFraction),
    at<&C::crossingProduct>(track_address::kCrossingProduct),
    at<&C::recordDisplay>(cockpit_address::kRecordDisplay),
    at<&C::bannerCode>(race_address::kBannerCode),
    at<&C::winnerCode>(race_address::kWinnerCode),
    bytePair<&C::displayWord>(cockpit_address::kTimerEntry, cockpit_address::kTimerFlags),
};

// Each row is marked read-only, since the timing step takes the context as const and nothing here
// writes it back.
constexpr std::array kContextFields = {
    at<&X::playerSegment>(track_address::kPlayerSegment, Access::ReadOnly),
    at<&X::opponentSegment>(opponent_address::kOpponentSegment, Access::ReadOnly),
    at<&X::playerProgress>(track_address::kPlayerProgress, Access::ReadOnly),
    at<&X::opponentProgress>(opponent_address::kOpponentProgress, Access::ReadOnly),
    at<&X::playerNames>(race_address::kPlayerNames, Access::ReadOnly),
    at<&X::carDistance>(race_address::kSignedCarDistance, Access::ReadOnly),
    at<&X::opponentFlag>(race_address::kRaceFlags, Access::ReadOnly),
    at<&X::offTrack>(race_address::kOffTrack, Access::ReadOnly),
    at<&X::rearmSegment>(track_address::kReArmSegment, Access::ReadOnly),
    at<&X::crossingSegment>(track_address::kNextToStartSegment, Access::ReadOnly),
    at<&X::segmentCount>(track_address::kSegmentCount, Access::ReadOnly),
    at<&X::lapTotal>(race_address::kLapTotal, Access::ReadOnly),
    at<&X::playerIndex>(race_startup_address::kLocalPlayer, Access::ReadOnly),
    at<&X::countdownEnableA>(car_address::kCrashCounter, Access::ReadOnly),
    at<&X::countdownEnableB>(car_address::kOnGround, Access::ReadOnly),
    at<&X::countdownSpeed>(race_address::kCountdownSpeed, Access::ReadOnly),
};

}  // namespace

RaceTimingClocks readRaceTimingClocks(const ChipRamImage& image) {
    return image_fields::readRecord(image, kClockFields);
}

// Uses the same table as the read, so clocks that were read, stepped by stepRaceTiming and written
// return to the addresses they came from.
void writeRaceTimingClocks(ChipRamImage& image, const RaceTimingClocks& clocks) {
    image_fields::writeFields<C>(image, kClockFields, clocks);
}

RaceTimingContext readRaceTimingContext(const ChipRamImage& image) {
    return image_fields::readRecord(image, kContextFields);
}

}  // namespace tvn
