/*
 * Checks the big-endian and little-endian loads and stores against fixed byte patterns.
 */
#include "common/byte_order.h"

#include <gtest/gtest.h>

#include <array>

namespace tvn {
namespace {

TEST(ByteOrder, LoadsReadTheStatedOrder) {
    // Three of the bytes have their top bit set, so a load that sign-extended a byte would give a
    // wrong value.
    const std::array<std::uint8_t, 4> bytes = {0x81, 0x02, 0xC3, 0xF4};
    EXPECT_EQ(loadBigEndian16(bytes.data()), 0x8102);
    EXPECT_EQ(loadBigEndian16(bytes.data() + 2), 0xC3F4);
    EXPECT_EQ(loadBigEndian32(bytes.data()), 0x8102C3F4u);
    EXPECT_EQ(loadLittleEndian32(bytes.data()), 0xF4C30281u);
}

TEST(ByteOrder, StoresWriteTheStatedOrderAndRoundTrip) {
    std::array<std::uint8_t, 4> bytes{};
    storeBigEndian32(bytes.data(), 0xDEADBEEF);
    EXPECT_EQ(bytes, (std::array<std::uint8_t, 4>{0xDE, 0xAD, 0xBE, 0xEF}));
    storeLittleEndian32(bytes.data(), 0xDEADBEEF);
    EXPECT_EQ(bytes, (std::array<std::uint8_t, 4>{0xEF, 0xBE, 0xAD, 0xDE}));
    // An odd offset shows that the store needs no alignment and leaves the bytes on both sides
    // alone.
    storeBigEndian16(bytes.data() + 1, 0xFE01);
    EXPECT_EQ(bytes, (std::array<std::uint8_t, 4>{0xEF, 0xFE, 0x01, 0xDE}));
    EXPECT_EQ(loadLittleEndian32(bytes.data()), 0xDE01FEEFu);
}

}  // namespace
}  // namespace tvn
