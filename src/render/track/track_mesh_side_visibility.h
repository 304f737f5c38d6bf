#pragma once

#include <cstdint>

namespace tvn {

// Whether a far-track side vertex raises its wall top: an unchanged angle when the counts are
// equal; otherwise side A (false) when its angle fell or flag bit 7 is set, side B (true) when
// its angle grew or flag bit 6 is set. Angles compare as signed 16-bit values.
constexpr bool farSideVisible(bool side, std::int16_t value, std::int16_t previous,
                              bool equalCounts, std::uint8_t sectionFlags) {
    if (value == previous && equalCounts) {
        return true;
    }
    if (!side) {
        return value < previous || (sectionFlags & 0x80) != 0;
    }
    return value > previous || (sectionFlags & 0x40) != 0;
}

}  // namespace tvn
