/*
 * Builds a small memory image by hand and checks what is read back from it. The image holds a
 * segment count, a cell table, fourteen-byte section records and the pointers that bound them. The
 * capture turns these into a source, from which the first flags of each segment are then derived;
 * the far limits come from a separate read of the same image.
 */
#include "render/track/track_mesh_capture.h"
#include "race/track/track_mesh_source.h"

#include <gtest/gtest.h>

#include <memory>

namespace tvn {
namespace {

constexpr std::uint32_t kStream = 0x7ABDA;
constexpr std::uint32_t kPointers = 0x7AA1A;
constexpr std::uint32_t kEndPointer = 0x66102;

// Two loaded segments: records 0 and 1 belong to segment 0, record 2 to segment 1.
std::unique_ptr<ChipRamImage> twoSegmentStream() {
    auto image = std::make_unique<ChipRamImage>();
    image->writeByte(0x1CA1A, 2);
    image->writeByte(0x1C588, 0x23);
    image->writeByte(0x1C589, 0x24);
    image->writeByte(0x1C588 + 99, 0x77);
    const std::uint8_t segments[] = {0, 0, 1};
    const std::uint8_t flags[] = {0x21, 0x40, 0x80};
    for (std::uint32_t k = 0; k < 3; ++k) {
        const std::uint32_t at = kStream + 14 * k;
        image->writeByte(at, flags[k]);
        image->writeByte(at + 1, segments[k]);
        for (std::uint32_t w = 0; w < 6; ++w) {
            // Each word encodes its own position, so a swapped or shifted field shows up: record
            // 2, word 5 holds -205, stored as 0xFF33.
            image->writeWord(at + 2 + 2 * w, static_cast<std::uint16_t>(-(100 * k + w)));
        }
    }
    image->writeLong(kPointers, kStream);
    image->writeLong(kPointers + 4, kStream + 28);
    // The end pointer is exclusive: three records of 14 bytes end at offset 42.
    image->writeLong(kEndPointer, kStream + 42);
    image->writeByte(0x65E70, 9);
    image->writeByte(0x65E70 + 99, 11);
    return image;
}

TEST(TrackMeshCapture, FarLimitsAndEachSegmentsFirstSectionFlags) {
    const auto image = twoSegmentStream();
    const TrackMeshSource source = captureTrackMeshSource(*image);
    EXPECT_EQ(source.segmentCount, 2);
    EXPECT_EQ(source.segmentCells[0], 0x23);
    EXPECT_EQ(source.segmentCells[99], 0x77);
    ASSERT_EQ(source.sections.size(), 3u);
    EXPECT_EQ(source.sections[0], (TrackCrossSection{0, 0x21, 0, -1, -2, -3, -4, -5}));
    EXPECT_EQ(source.sections[2], (TrackCrossSection{1, 0x80, -200, -201, -202, -203, -204, -205}));
    // The capture leaves the far limits at zero although the image holds 9 and 11.
    EXPECT_EQ(source.farLimits, (std::array<std::uint8_t, 100>{}));

    const std::array<std::uint8_t, 100> limits = readFarLimits(*image);
    EXPECT_EQ(limits[0], 9);
    EXPECT_EQ(limits[99], 11);
    // The first section of each segment gives its flags; segments without one keep 0.
    const std::array<std::uint8_t, 100> first = firstSectionFlags(source);
    EXPECT_EQ(first[0], 0x21);
    EXPECT_EQ(first[1], 0x80);
    EXPECT_EQ(first[2], 0);
}

}  // namespace
}  // namespace tvn
