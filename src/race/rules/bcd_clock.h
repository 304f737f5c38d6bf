#pragma once

#include <cstdint>

// Packed BCD race clocks and the decimal add of the original processor.
namespace tvn {

// A race clock as the image holds it: minutes, seconds and hundredths, one packed BCD byte each
// (high nibble tens, low nibble units).
struct BcdClock {
    std::uint8_t minutes = 0;
    std::uint8_t seconds = 0;
    std::uint8_t hundredths = 0;

    friend bool operator==(const BcdClock&, const BcdClock&) = default;
};

struct BcdByteSum {
    std::uint8_t value = 0;
    bool carry = false;
};

// One decimal byte add with carry-in: the low digit is adjusted by 6 when it passes 9, and a sum
// above 0x99 is adjusted by 0x60 (mod 256) with a carry out.
BcdByteSum bcdAddByte(std::uint8_t a, std::uint8_t b, bool carryIn);

// Adds a whole clock onto another: hundredths and seconds carry on (the seconds wrap at 60), the
// minutes wrap at 100.
void bcdAddClockTime(const BcdClock& source, BcdClock& target);

// Minutes, then seconds, then hundredths, compared unsigned.
bool isEarlier(const BcdClock& a, const BcdClock& b);

}  // namespace tvn
