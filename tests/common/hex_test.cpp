/*
 * Checks hex output for byte strings of different lengths and the strict parser that takes exactly
 * 64 lowercase digits.
 */
#include "common/hex.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace tvn {
namespace {

TEST(Hex, BytesBecomeLowercaseDigitsHighNibbleFirst) {
    const std::vector<std::uint8_t> bytes = {0x00, 0x0F, 0xA5, 0xFF, 0x10};
    EXPECT_EQ(hexFromBytes(bytes), "000fa5ff10");
    EXPECT_EQ(hexFromBytes({}), "");
}

TEST(Hex, SixtyFourDigitsSpellThirtyTwoBytes) {
    std::string text;
    std::array<std::uint8_t, 32> expected{};
    for (int i = 0; i < 32; ++i) {
        // The products wrap at 256, which spreads the values: byte 28 is 252 (fc) and byte 29 is
        // 261 - 256 = 5 (05).
        expected[i] = static_cast<std::uint8_t>(i * 9);
    }
    text = "0009121b242d363f48515a636c757e879099a2abb4bdc6cfd8e1eaf3fc050e17";
    const auto bytes = bytesFromHex(text);
    ASSERT_TRUE(bytes.has_value());
    EXPECT_EQ(*bytes, expected);
    EXPECT_EQ(hexFromBytes(*bytes), text);
}

TEST(Hex, AnythingElseGivesNone) {
    const std::string good(64, 'a');
    EXPECT_TRUE(bytesFromHex(good).has_value());
    EXPECT_FALSE(bytesFromHex(std::string(63, 'a')).has_value());
    EXPECT_FALSE(bytesFromHex(std::string(65, 'a')).has_value());
    EXPECT_FALSE(bytesFromHex("").has_value());
    // Uppercase is refused, and '/', ':', '`' and 'g' are the direct neighbours of the ranges 0-9
    // and a-f.
    for (char bad : {'A', 'F', 'g', ' ', '/', ':', '`'}) {
        std::string text = good;
        // The last position proves that the parser checks the text to its end.
        text[63] = bad;
        EXPECT_FALSE(bytesFromHex(text).has_value()) << "digit '" << bad << "'";
    }
}

}  // namespace
}  // namespace tvn
