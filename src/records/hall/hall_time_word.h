#pragma once

#include <cstdint>
#include <optional>

#include "records/hall/hall_bcd_time.h"

namespace tvn::runtime {

// How the Hall files store an Original time: one u32 holding the raw BCD bytes, minutes in bits
// 16-23, seconds in bits 8-15 and hundredths in bits 0-7, bits 24-31 zero.
constexpr std::uint32_t hallTimeWord(HallBcdTime time) {
    return (std::uint32_t{time.minutes} << 16) | (std::uint32_t{time.seconds} << 8) |
           time.hundredths;
}

// The time of a stored word; none when bits 24-31 are not zero. The BCD digits are not checked
// here: the records' own checks decode them.
constexpr std::optional<HallBcdTime> hallTimeFromWord(std::uint32_t word) {
    if (word >= 0x1000000) {
        return std::nullopt;
    }
    return HallBcdTime{.minutes = static_cast<std::uint8_t>(word >> 16),
                       .seconds = static_cast<std::uint8_t>(word >> 8),
                       .hundredths = static_cast<std::uint8_t>(word)};
}

}  // namespace tvn::runtime
