#pragma once

#include <cstdint>
#include <string>

namespace tvn::runtime {

// The Original time exactly as the game's race clock holds it: minutes, seconds and hundredths,
// each one packed BCD byte (high nibble tens, low nibble units).
struct HallBcdTime {
    std::uint8_t minutes = 0;
    std::uint8_t seconds = 0;
    std::uint8_t hundredths = 0;
    friend bool operator==(const HallBcdTime&, const HallBcdTime&) = default;
};

// The largest value a record may hold, in hundredths: 9:59.99 for a lap, three times that
// (29:59.97) for a three-lap race.
constexpr std::uint32_t kMaxHallLapHundredths = 59'999;
constexpr std::uint32_t kMaxHallRaceHundredths = 179'997;

// The time in hundredths (minutes x 6000 + seconds x 100 + hundredths), checked in this order
// (std::invalid_argument): race kind above 1 "Invalid Hall record kind"; a nibble above 9 in any
// byte "Invalid Hall BCD time"; seconds of 60 or more, or a value above the race kind's bound,
// "Hall time outside native clock bounds".
std::uint32_t decodeHallBcdTime(HallBcdTime time, std::uint8_t raceKind);

// A time in hundredths as M:SS.hh, the minutes without leading zeros.
std::string formatHundredths(std::uint32_t hundredths);

// M:SS.hh, minutes without leading zeros; the same refusals as decodeHallBcdTime.
std::string formatHallTime(HallBcdTime time, std::uint8_t raceKind);

}  // namespace tvn::runtime
