/*
 * Interpolates a surface height between four corners, and filters a contact height into a record
 * kept between steps. The filter first corrects a sample flagged as outside the road, then
 * averages it with the stored height or replaces that height. It clears the outside flag on each
 * call, so the caller must set it again for each such sample.
 */
#include "race/player/wheel_contact_filters.h"

#include "common/wrap.h"

namespace tvn {

std::int32_t interpolateCornerHeights(std::int16_t h0, std::int16_t h1, std::int16_t h2,
                                      std::int16_t h3, std::uint8_t fx, std::uint8_t fy) {
    const std::int32_t e = std::int32_t{h0} * 256 + fx * std::int32_t{asSigned16(wrap16(h1 - h0))};
    const std::int32_t d = std::int32_t{h2} * 256 + fx * std::int32_t{asSigned16(wrap16(h3 - h2))};
    const std::int32_t difference = d - e;
    std::int32_t g = difference;
    std::int32_t scale = 1;
    // Corners 0, 100, 200, 200 with fx 128 and fy 64 give e = 12800 and a difference of 38400.
    // That is reduced to 4800, and the result is 12800 + 9600 = 22400, or 87.5.
    if (difference < -32767 || difference > 32767) {
        g = difference >> 3;
        scale = 8;
    }
    // Masking the magnitude truncates towards zero: g = -100 and fy = 10 give -768, hence -3,
    // where shifting -1000 would give -4.
    const std::int32_t step = g >= 0 ? g * fy : -(((-g) * fy) & ~0xFF);
    return e + ((step * scale) >> 8);
}

void filterWheelContactHeight(std::uint32_t height, std::uint16_t lateralWord,
                              std::uint8_t reversedFlag, std::uint8_t speedByte,
                              std::uint8_t pitchByte, WheelContactFilterState& contact) {
    std::uint32_t a = height;
    contact.rawHeight = a;
    const bool outside = (contact.flags & 0x80) != 0;
    contact.flags = static_cast<std::uint8_t>(contact.flags & 0x7F);
    if (outside) {
        const std::int32_t p = asSigned16(lateralWord);
        // Distance beyond the nearer edge, 0 or 384: p = 400 gives d = 16 and a drop of 512.
        const std::int32_t d = p >= 0 ? (384 - p < 0 ? p - 384 : 384 - p) : -p;
        a = wrap32(std::int64_t{a} - ((d & 255) * 16 + 256));
        if (d > 48 || asSigned32(a) < 4096) {
            a = 4096;
            contact.rawHeight = 4096;
            // Shifts a set bit in from the top, so repeated hits fill the byte.
            contact.kerbByte = static_cast<std::uint8_t>((contact.kerbByte >> 1) | 0x80);
        } else {
            contact.rawHeight = a;
            const bool reversed = (reversedFlag & 0x80) != 0;
            const bool negative = (lateralWord & 0x8000) != 0;
            contact.sideByte = reversed != negative ? 128 : 64;
        }
    }
    const int speed = asSigned8(speedByte);
    const int pitch = asSigned8(pitchByte);
    if (speed < 10 && (pitch < 0 ? -pitch : pitch) <= 5) {
        // The 64-bit sum keeps the carry that a 32-bit addition would lose.
        contact.storedHeight =
            static_cast<std::uint32_t>((std::uint64_t{contact.storedHeight} + a) >> 1);
    } else {
        contact.storedHeight = a;
    }
}

}  // namespace tvn
