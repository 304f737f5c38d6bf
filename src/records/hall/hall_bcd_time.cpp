/*
 * Converts race clock times from packed BCD to hundredths and to text. decodeHallBcdTime makes all
 * the checks, and formatHallTime goes through it, so a time that is refused there is never shown;
 * formatHundredths takes a plain number and checks nothing.
 */
#include "records/hall/hall_bcd_time.h"

#include <stdexcept>

namespace tvn::runtime {

namespace {

bool isBcd(std::uint8_t byte) {
    // A byte below 0xA0 has a high nibble of at most 9, so both digits are covered.
    return (byte & 0x0F) <= 9 && byte < 0xA0;
}

std::uint32_t bcdValue(std::uint8_t byte) {
    return (byte >> 4) * 10u + (byte & 0x0F);
}

void appendTwoDigits(std::string& text, std::uint32_t value) {
    text += static_cast<char>('0' + value / 10);
    text += static_cast<char>('0' + value % 10);
}

}  // namespace

std::uint32_t decodeHallBcdTime(HallBcdTime time, std::uint8_t raceKind) {
    if (raceKind > 1) {
        throw std::invalid_argument("Invalid Hall record kind");
    }
    if (!isBcd(time.minutes) || !isBcd(time.seconds) || !isBcd(time.hundredths)) {
        throw std::invalid_argument("Invalid Hall BCD time");
    }
    const std::uint32_t seconds = bcdValue(time.seconds);
    // Valid BCD still allows 60 to 99 here; without this check 0:75.00 would pass as 7,500, the
    // same value as 1:15.00.
    if (seconds >= 60) {
        throw std::invalid_argument("Hall time outside native clock bounds");
    }
    const std::uint32_t value =
        bcdValue(time.minutes) * 6000 + seconds * 100 + bcdValue(time.hundredths);
    if (value > (raceKind == 0 ? kMaxHallLapHundredths : kMaxHallRaceHundredths)) {
        throw std::invalid_argument("Hall time outside native clock bounds");
    }
    return value;
}

std::string formatHundredths(std::uint32_t hundredths) {
    // 8,345 gives 1 minute, 83 % 60 = 23 seconds and 45 hundredths, so "1:23.45".
    std::string text = std::to_string(hundredths / 6000);
    text += ':';
    appendTwoDigits(text, hundredths / 100 % 60);
    text += '.';
    appendTwoDigits(text, hundredths % 100);
    return text;
}

std::string formatHallTime(HallBcdTime time, std::uint8_t raceKind) {
    return formatHundredths(decodeHallBcdTime(time, raceKind));
}

}  // namespace tvn::runtime
