// The explorer compares each run with its replay by a hash of every frame's image: whatever
// byte of the image a replay changes, the hash of that frame must change with it.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "frame_image_hash.h"

namespace tvn::explorer {
namespace {

constexpr std::size_t kImageBytes = 512 * 1024;

// An image with a value of its own in every byte, as a game's image has.
std::vector<std::uint8_t> patternedImage(std::size_t size) {
    std::vector<std::uint8_t> bytes(size);
    std::uint32_t state = 12345;
    for (std::uint8_t& byte : bytes) {
        state = state * 1103515245u + 12345u;
        byte = static_cast<std::uint8_t>(state >> 16);
    }
    return bytes;
}

TEST(FrameImageHash, EqualImagesHashAlikeAndOneChangedByteAnywhereShows) {
    const std::vector<std::uint8_t> image = patternedImage(kImageBytes);
    const std::uint64_t hash = frameImageHash(image);
    EXPECT_EQ(frameImageHash(patternedImage(kImageBytes)), hash);
    // Each lane of a group, each byte of a word, both ends of the image, and a stretch of
    // neighbouring bytes; every one changed by one bit, by all bits and to zero.
    std::vector<std::size_t> places = {0, 7, 8, 15, 16, 24, 31, 32, 33, kImageBytes - 1};
    for (std::size_t at = 0x1BB00; at < 0x1BB40; ++at) {
        places.push_back(at);
    }
    for (const std::size_t at : places) {
        for (const std::uint8_t change : {0x01, 0x80, 0xFF}) {
            std::vector<std::uint8_t> changed = image;
            changed[at] ^= change;
            EXPECT_NE(frameImageHash(changed), hash) << "byte " << at << " changed by " << +change;
        }
        std::vector<std::uint8_t> zeroed = image;
        zeroed[at] = image[at] == 0 ? 1 : 0;
        EXPECT_NE(frameImageHash(zeroed), hash) << "byte " << at << " zeroed";
    }
}

TEST(FrameImageHash, TwoWordsSwappedOrAByteMovedShows) {
    const std::vector<std::uint8_t> image = patternedImage(kImageBytes);
    const std::uint64_t hash = frameImageHash(image);
    // The same words in another order, within a lane's group and across groups.
    std::vector<std::uint8_t> swapped = image;
    for (std::size_t i = 0; i < 8; ++i) {
        std::swap(swapped[i], swapped[8 + i]);
    }
    EXPECT_NE(frameImageHash(swapped), hash);
    std::vector<std::uint8_t> moved = image;
    for (std::size_t i = 0; i < 8; ++i) {
        std::swap(moved[0x1000 + i], moved[0x2000 + i]);
    }
    EXPECT_NE(frameImageHash(moved), hash);
}

TEST(FrameImageHash, TheBytesPastTheLastWholeGroupAndTheLengthCount) {
    // 40 bytes: one group of four words and eight bytes after it.
    const std::vector<std::uint8_t> image = patternedImage(40);
    const std::uint64_t hash = frameImageHash(image);
    for (std::size_t at = 32; at < 40; ++at) {
        std::vector<std::uint8_t> changed = image;
        changed[at] ^= 1;
        EXPECT_NE(frameImageHash(changed), hash) << "tail byte " << at;
    }
    // An image and the same with a zero byte more.
    std::vector<std::uint8_t> longer = image;
    longer.push_back(0);
    EXPECT_NE(frameImageHash(longer), hash);
    EXPECT_NE(frameImageHash(std::vector<std::uint8_t>(32, 0)),
              frameImageHash(std::vector<std::uint8_t>(33, 0)));
}

}  // namespace
}  // namespace tvn::explorer
