#include "race/rules/race_timing_image.h"

#include "common/image_fields.h"

namespace tvn {

namespace {

using image_fields::Access;
using image_fields::at;
using image_fields::Field;
using C = RaceTimingClocks;
using X = RaceTimingContext;

constexpr std::uint32_t kClockMinutes = 0x1C908;
constexpr std::uint32_t kClockSeconds = 0x1C920;
constexpr std::uint32_t kClockHundredths = 0x1C938;

// The 24 clocks lie as three rows of 24 bytes: all minutes, all seconds, all hundredths.
void readClocks(const ChipRamImage& image, const Field<C>&, C& block) {
    for (std::uint32_t k = 0; k < block.clocks.size(); ++k) {
        block.clocks[k] = {image.readByte(kClockMinutes + k), image.readByte(kClockSeconds + k),
                           image.readByte(kClockHundredths + k)};
    }
}

void writeClocks(ChipRamImage& image, const Field<C>&, const C& block) {
    for (std::uint32_t k = 0; k < block.clocks.size(); ++k) {
        image.writeByte(kClockMinutes + k, block.clocks[k].minutes);
        image.writeByte(kClockSeconds + k, block.clocks[k].seconds);
        image.writeByte(kClockHundredths + k, block.clocks[k].hundredths);
    }
}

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
    block.*member = static_cast<std::uint16_t>(image.readByte(field.address) |
                                               (image.readByte(field.secondAddress) << 8));
}

template <std::uint16_t C::*member>
void writeBytePair(ChipRamImage& image, const Field<C>& field, const C& block) {
    image.writeByte(field.address, static_cast<std::uint8_t>(block.*member));
    image.writeByte(field.secondAddress, static_cast<std::uint8_t>(block.*member >> 8));
}

template <std::uint16_t C::*member>
constexpr Field<C> bytePair(std::uint32_t lowAddress, std::uint32_t highAddress) {
    return {lowAddress, highAddress, Access::ReadWrite, &readBytePair<member>,
            &writeBytePair<member>};
}

constexpr std::array kClockFields = {
    Field<C>{0, 0, Access::ReadWrite, &readClocks, &writeClocks},
    at<&C::playerLatch>(0x1BB1E),
    at<&C::opponentLatch>(0x1BB1F),
    at<&C::playerLapCounter>(0x1BB20),
    at<&C::opponentLapCounter>(0x1BB21),
    Field<C>{0x57C6B, 0, Access::ReadWrite, &readLastLap, &writeLastLap},
    at<&C::lapRecordHolder>(0x5EC48),
    at<&C::raceRecordHolder>(0x5EC55),
    at<&C::tickCounter>(0x1BBC9),
    at<&C::paceByte>(0x1BBCF),
    at<&C::paceBorrow>(0x1BBCD),
    at<&C::bannerCountdown>(0x1BBCC),
    at<&C::finishCountdown>(0x1BB6C),
    at<&C::finishBlink>(0x1BB88),
    at<&C::finishDone>(0x1BB6F),
    at<&C::raceComplete>(0x1BBAF),
    at<&C::bestLapOwner>(0x1BBB2),
    at<&C::finishFlags>(0x1BBB4),
    at<&C::recordFlags>(0x1BBB1),
    at<&C::raceBestLapPlayer>(0x1CA23),
    at<&C::raceBestTotalPlayer>(0x1CA24),
    bytePair<&C::messageWord>(0x1BB8E, 0x5E65A),
    at<&C::messageFirstEntry>(0x5E65B),
    at<&C::crossingFraction>(0x1BB1A),
    at<&C::crossingProduct>(0x1BB1B),
    at<&C::recordDisplay>(0x1BBE4),
    at<&C::bannerCode>(0x1BB8C),
    at<&C::winnerCode>(0x1BBDE),
    bytePair<&C::displayWord>(0x1BBE8, 0x1BB89),
};

constexpr std::array kContextFields = {
    at<&X::playerSegment>(0x1BB1C, Access::ReadOnly),
    at<&X::opponentSegment>(0x1BB1D, Access::ReadOnly),
    at<&X::playerProgress>(0x1BB0A, Access::ReadOnly),
    at<&X::opponentProgress>(0x1BB0C, Access::ReadOnly),
    at<&X::playerNames>(0x1ECAB, Access::ReadOnly),
    at<&X::carDistance>(0x1BC3E, Access::ReadOnly),
    at<&X::opponentFlag>(0x1CA22, Access::ReadOnly),
    at<&X::offTrack>(0x1BB9C, Access::ReadOnly),
    at<&X::rearmSegment>(0x1CA1D, Access::ReadOnly),
    at<&X::crossingSegment>(0x1CA32, Access::ReadOnly),
    at<&X::segmentCount>(0x1CA1A, Access::ReadOnly),
    at<&X::lapTotal>(0x1BB99, Access::ReadOnly),
    at<&X::playerIndex>(0x5EB79, Access::ReadOnly),
    at<&X::countdownEnableA>(0x1BBDF, Access::ReadOnly),
    at<&X::countdownEnableB>(0x1BB7E, Access::ReadOnly),
    at<&X::countdownSpeed>(0x1BB75, Access::ReadOnly),
};

}  // namespace

RaceTimingClocks readRaceTimingClocks(const ChipRamImage& image) {
    return image_fields::readRecord(image, kClockFields);
}

void writeRaceTimingClocks(ChipRamImage& image, const RaceTimingClocks& clocks) {
    image_fields::writeFields<C>(image, kClockFields, clocks);
}

RaceTimingContext readRaceTimingContext(const ChipRamImage& image) {
    return image_fields::readRecord(image, kContextFields);
}

}  // namespace tvn
