#include "audio/engine_sample_octaves.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "fixtures/thrown_message.h"

namespace tvn {
namespace {

// A ramp modulo the prime 251, so that byte i of the sample is i mod 251 and byte j of copy k
// (every 2^k-th sample byte) is 2^k x j mod 251. The modulus keeps the bytes that odd-length
// copies lose to their successor distinct from the successor's first byte (0).
std::vector<std::uint8_t> rampSample() {
    std::vector<std::uint8_t> sample(EngineSampleOctaves::kSampleBytes);
    for (std::size_t i = 0; i < sample.size(); ++i) {
        sample[i] = static_cast<std::uint8_t>(i % 251);
    }
    return sample;
}

struct OctaveRow {
    std::uint32_t address;
    std::uint32_t lengthWords;
    std::size_t bytesCopied;
};

// Each copy starts at the previous start plus the previous count rounded down to even.
constexpr OctaveRow kTable[8] = {
    {0x19DE6, 1586, 3172}, {0x1AA4A, 793, 1586}, {0x1B07C, 396, 793}, {0x1B394, 198, 396},
    {0x1B520, 99, 198},    {0x1B5E6, 49, 99},    {0x1B648, 24, 49},   {0x1B678, 12, 24},
};

TEST(EngineSampleOctaves, EntriesMatchTheOctaveTable) {
    const std::vector<std::uint8_t> sample = rampSample();
    const EngineSampleOctaves octaves = buildEngineSampleOctaves(sample.data(), sample.size());
    for (std::size_t k = 0; k < 8; ++k) {
        EXPECT_EQ(octaves.entries[k].address, kTable[k].address) << "entry " << k;
        EXPECT_EQ(octaves.entries[k].lengthWords, kTable[k].lengthWords) << "entry " << k;
    }
    EXPECT_EQ(octaves.copies.size(), 3142u);
    EXPECT_LE(octaves.copies.size(), EngineSampleOctaves::kCopiesAreaBytes);
}

TEST(EngineSampleOctaves, CopiesHalveTheRampAndOverlapOnOddLengths) {
    const std::vector<std::uint8_t> sample = rampSample();
    const EngineSampleOctaves octaves = buildEngineSampleOctaves(sample.data(), sample.size());
    const std::vector<std::uint8_t>& image = octaves.copies;
    ASSERT_EQ(image.size(), 3142u);

    // Laid down copy after copy, so that a later copy wins where two meet.
    std::vector<std::uint8_t> expected(3142, 0xEE);
    for (std::size_t k = 1; k < 8; ++k) {
        const std::size_t start = kTable[k].address - 0x1AA4A;
        for (std::size_t j = 0; j < kTable[k].bytesCopied; ++j) {
            expected[start + j] = static_cast<std::uint8_t>(((std::size_t{1} << k) * j) % 251);
        }
    }
    EXPECT_EQ(image, expected);

    // A few bytes worked out by hand.
    EXPECT_EQ(image[0], 0);       // copy 1, byte 0: sample byte 0
    EXPECT_EQ(image[1], 2);       // copy 1, byte 1: sample byte 2
    EXPECT_EQ(image[1585], 158);  // copy 1, last byte: sample byte 3170
    EXPECT_EQ(image[1587], 4);    // copy 2, byte 1: sample byte 4
    EXPECT_EQ(image[2377], 152);  // copy 2, byte 791: sample byte 3164
    EXPECT_EQ(image[2378], 0);    // copy 3 overwrote copy 2's byte 792 (156)
    EXPECT_EQ(image[2379], 8);    // copy 3, byte 1
    EXPECT_EQ(image[3069], 92);   // copy 5, byte 97: sample byte 3104
    EXPECT_EQ(image[3070], 0);    // copy 6 overwrote copy 5's byte 98 (124)
    EXPECT_EQ(image[3117], 247);  // copy 6, byte 47: sample byte 3008
    EXPECT_EQ(image[3118], 0);    // copy 7 overwrote copy 6's byte 48 (60)
    EXPECT_EQ(image[3141], 183);  // copy 7, last byte: sample byte 2944
}

TEST(EngineSampleOctaves, RefusesAnythingButTheOriginalSampleLength) {
    const std::vector<std::uint8_t> bytes(3173, 0);
    const std::string message = "Engine sample must contain the original3172bytes";
    for (const auto& [data, count] : {std::pair<const std::uint8_t*, std::size_t>{nullptr, 3172},
                                      {bytes.data(), 3171},
                                      {bytes.data(), 3173},
                                      {bytes.data(), 0}}) {
        EXPECT_EQ(fixtures::thrownMessage<std::invalid_argument>(
                      [&] { buildEngineSampleOctaves(data, count); }),
                  message)
            << "accepted " << count << " bytes" << (data ? "" : " (missing)");
    }
}

}  // namespace
}  // namespace tvn
