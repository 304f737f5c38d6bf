/*
 * Converts between bytes and lowercase hex text; decoding accepts only what encoding gives for 32
 * bytes, so uppercase digits, prefixes and spaces are refused.
 */
#include "common/hex.h"

namespace tvn {

namespace {

constexpr char kDigits[] = "0123456789abcdef";

int lowercaseNibble(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    // A value outside 0..15 lets the caller tell a bad character from the digit 0.
    return -1;
}

}  // namespace

std::string hexFromBytes(std::span<const std::uint8_t> bytes) {
    std::string text;
    text.reserve(bytes.size() * 2);
    for (std::uint8_t byte : bytes) {
        text.push_back(kDigits[byte >> 4]);
        text.push_back(kDigits[byte & 15]);
    }
    return text;
}

std::optional<std::array<std::uint8_t, 32>> bytesFromHex(std::string_view hex) {
    std::array<std::uint8_t, 32> bytes{};
    if (hex.size() != bytes.size() * 2) {
        return std::nullopt;
    }
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const int high = lowercaseNibble(hex[2 * i]);
        const int low = lowercaseNibble(hex[2 * i + 1]);
        if (high < 0 || low < 0) {
            return std::nullopt;
        }
        // "a7" gives 10 * 16 + 7 = 167; the largest pair, "ff", gives 255, so the cast loses
        // nothing.
        bytes[i] = static_cast<std::uint8_t>(high * 16 + low);
    }
    return bytes;
}

}  // namespace tvn
