#include "platform/random_bytes.h"

#include <gtest/gtest.h>

#include <array>

namespace tvn::platform {
namespace {

TEST(SystemRandomBytes, TwoFillsDiffer) {
    // Zeroed buffers: a fill that does nothing leaves both equal.
    std::array<std::uint8_t, 32> first{};
    std::array<std::uint8_t, 32> second{};
    ASSERT_TRUE(fillSystemRandomBytes(first));
    ASSERT_TRUE(fillSystemRandomBytes(second));
    EXPECT_NE(first, second);
    EXPECT_NE(first, (std::array<std::uint8_t, 32>{}));
}

TEST(SystemRandomBytes, EmptyRangeSucceeds) {
    EXPECT_TRUE(fillSystemRandomBytes({}));
}

}  // namespace
}  // namespace tvn::platform
