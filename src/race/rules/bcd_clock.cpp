/*
 * Adds and compares race clocks held as packed decimal bytes. The addition runs from hundredths
 * through seconds to minutes, because each carry feeds the next byte, and the adjustments assume
 * that both nibbles of a byte are decimal digits.
 */
#include "race/rules/bcd_clock.h"

namespace tvn {

BcdByteSum bcdAddByte(std::uint8_t a, std::uint8_t b, bool carryIn) {
    const unsigned c = carryIn ? 1 : 0;
    const unsigned low = (a & 0x0Fu) + (b & 0x0Fu) + c;
    // 0x47 + 0x38 is 0x7F with a low sum of 15, so adding 6 gives 0x85.
    const unsigned t = a + b + c + (low > 9 ? 6u : 0u);
    if (t > 0x99) {
        return {static_cast<std::uint8_t>(t + 0x60), true};
    }
    return {static_cast<std::uint8_t>(t), false};
}

void bcdAddClockTime(const BcdClock& source, BcdClock& target) {
    const BcdByteSum hundredths = bcdAddByte(target.hundredths, source.hundredths, false);
    target.hundredths = hundredths.value;

    // The seconds wrap at 60 rather than at 100; the original corrects the decimal sum by hand.
    const unsigned c = hundredths.carry ? 1 : 0;
    const unsigned low = (target.seconds & 0x0Fu) + (source.seconds & 0x0Fu) + c;
    const unsigned sum = target.seconds + source.seconds + c + (low > 9 ? 6u : 0u);
    const bool exceeded = sum > 0x99;
    unsigned v = exceeded ? ((sum + 0x60) & 0xFFu) : sum;
    bool carry = false;
    if (exceeded || v >= 0x60) {
        if ((v & 0x0Fu) > 9) {
            v -= 6;
        }
        // 45 + 30 seconds gives 0x75, which becomes 0x15. 59 + 59 passes 0x99 and leaves 0x18,
        // standing for 118, so adding 0x40 gives 0x58.
        v = v >= 0x60 ? v - 0x60 : v + 0x40;
        carry = true;
    }
    target.seconds = static_cast<std::uint8_t>(v);
    target.minutes = bcdAddByte(target.minutes, source.minutes, carry).value;
}

bool isEarlier(const BcdClock& a, const BcdClock& b) {
    // Packed decimal bytes sort like their values, so they need no decoding; equal clocks give
    // false.
    if (a.minutes != b.minutes) {
        return a.minutes < b.minutes;
    }
    if (a.seconds != b.seconds) {
        return a.seconds < b.seconds;
    }
    return a.hundredths < b.hundredths;
}

}  // namespace tvn
