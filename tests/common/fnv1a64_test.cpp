/*
 * Checks the 64-bit FNV-1a hash against known values, both in one call and continued over several
 * pieces.
 */
#include "common/fnv1a64.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string_view>
#include <vector>

namespace tvn {
namespace {

std::uint64_t hashOf(std::string_view text) {
    return fnv1a64(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
}

// The published FNV-1a 64-bit test vectors.
TEST(Fnv1a64, MatchesThePublishedVectors) {
    EXPECT_EQ(hashOf(""), 0xcbf29ce484222325u) << "no bytes give the offset basis";
    EXPECT_EQ(hashOf("a"), 0xaf63dc4c8601ec8cu);
    EXPECT_EQ(hashOf("foobar"), 0x85944171f73967e8u);
}

TEST(Fnv1a64, CountsEveryByteIncludingZeros) {
    const std::vector<std::uint8_t> zero = {0};
    // XOR with a zero byte changes nothing, but the multiplication that follows still does, so the
    // number of zeros counts.
    EXPECT_EQ(fnv1a64(zero), 0xaf63bd4c8601b7dfu);
    EXPECT_NE(fnv1a64(zero), fnv1a64(std::vector<std::uint8_t>{0, 0}));
    // Only the first `count` bytes are hashed.
    const std::vector<std::uint8_t> bytes = {'a', 'b'};
    EXPECT_EQ(fnv1a64(bytes.data(), 1), 0xaf63dc4c8601ec8cu);
}

TEST(Fnv1a64, ContinuesAHashOverMoreBytes) {
    const std::vector<std::uint8_t> oo = {'o', 'o'};
    const std::vector<std::uint8_t> bar = {'b', 'a', 'r'};
    // The running hash is the whole state, so the places where the input is cut do not matter.
    EXPECT_EQ(fnv1a64Continued(fnv1a64Continued(hashOf("f"), oo), bar), 0x85944171f73967e8u)
        << "\"f\", \"oo\", \"bar\" hash as \"foobar\"";
    // Continuing over no bytes must return the hash unchanged.
    EXPECT_EQ(fnv1a64Continued(hashOf("a"), {}), 0xaf63dc4c8601ec8cu);
}

}  // namespace
}  // namespace tvn
