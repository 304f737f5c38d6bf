/*
 * Decodes a three-byte BCD lap time into hundredths, checking the bytes before it decodes them.
 */
#include "records/ghost/ghost_lap_time.h"

#include <stdexcept>

namespace tvn::runtime {

namespace {

// Below 0xA0 the high digit is at most 9: 0x59 passes, 0x5A and 0xA0 fail.
bool isBcd(std::uint8_t byte) {
    return byte < 0xA0 && (byte & 0x0F) <= 9;
}

std::uint32_t bcdValue(std::uint8_t byte) {
    return (byte >> 4) * 10u + (byte & 0x0Fu);
}

}  // namespace

std::uint32_t ghostLapHundredths(HallBcdTime time) {
    if (!isBcd(time.minutes) || !isBcd(time.seconds) || !isBcd(time.hundredths)) {
        throw std::invalid_argument("Invalid ghost lap BCD time");
    }
    const std::uint32_t minutes = bcdValue(time.minutes);
    const std::uint32_t seconds = bcdValue(time.seconds);
    if (minutes > 9 || seconds >= 60) {
        throw std::invalid_argument("Ghost lap time outside original clock");
    }
    // 0x01, 0x23, 0x45 give (60 + 23) x 100 + 45 = 8,345.
    return (minutes * 60 + seconds) * 100 + bcdValue(time.hundredths);
}

void checkGhostLapTime(HallBcdTime time) {
    (void)ghostLapHundredths(time);
}

}  // namespace tvn::runtime
