/*
 * Checks the run list that stores a chip RAM image as its differences from a base image. A list is
 * a run count followed by the start, length and bytes of each run, all numbers being 32 bits wide.
 * Writing compares the image with the base, and reading lays the runs over a target, which must
 * hold the same base for the image to come back. The reader checks the whole list before it copies
 * anything; the last test takes that check, the laying and the clearing as separate steps. Faulty
 * lists are put together by hand.
 */
#include "storage/chip_ram_ranges.h"

#include <gtest/gtest.h>

#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "fixtures/thrown_message.h"

namespace tvn::runtime {
namespace {

using Bytes = std::vector<std::uint8_t>;
constexpr std::uint32_t kImageSize = ChipRamImage::kSize;

Bytes rangesOf(const ChipRamImage& base, const ChipRamImage& image) {
    Bytes out;
    appendChipRamRanges(out, base, image);
    return out;
}

// Reads `list` over a copy of `base`; returns the message of the std::runtime_error thrown, or
// "" when the whole list was read to its end.
std::string readFailure(const Bytes& list, ChipRamImage& target) {
    return fixtures::runtimeErrorOf([&] {
        CheckpointCursor cursor(list);
        readChipRamRanges(cursor, target);
        // Bytes left over after the last run count as a failure too, so an empty message means
        // that the list was used up exactly.
        expectCheckpointEnd(cursor);
    });
}

// The header words are the run count and, if given, the first run's start and length. The tail
// continues with that run's bytes, and any second run has to be spelled out there byte by byte,
// its start 0x12 as 0x12, 0, 0, 0.
Bytes list(std::initializer_list<std::uint32_t> header, const Bytes& tail = {}) {
    Bytes bytes;
    for (const std::uint32_t value : header) {
        appendCheckpointU32(bytes, value);
    }
    bytes.insert(bytes.end(), tail.begin(), tail.end());
    return bytes;
}

TEST(ChipRamRanges, AnUnchangedImageIsAnEmptyList) {
    ChipRamImage base;
    // A base that is not all zero shows that the image is compared with the base and not with an
    // empty image.
    base.writeLong(0x100, 0x12345678);
    const Bytes ranges = rangesOf(base, base);
    EXPECT_EQ(ranges, (Bytes{0, 0, 0, 0}));

    ChipRamImage target = base;
    EXPECT_EQ(readFailure(ranges, target), "");
    EXPECT_EQ(target, base);
}

TEST(ChipRamRanges, StoresTheDifferingRunsInAddressOrder) {
    const ChipRamImage base;
    ChipRamImage image;
    image.writeByte(0x10, 0x01);
    image.writeByte(0x11, 0x02);
    image.writeByte(0x12, 0x03);
    // A run may end exactly at the end of the image: 0x7FFFF + 1 = 0x80000, the image size.
    image.writeByte(0x7FFFF, 0xFF);
    const Bytes expected = {0x02, 0x00, 0x00, 0x00,                          // two runs
                            0x10, 0x00, 0x00, 0x00, 0x03, 0x00, 0x00, 0x00,  // start, length
                            0x01, 0x02, 0x03,                                // bytes
                            0xFF, 0xFF, 0x07, 0x00, 0x01, 0x00, 0x00, 0x00,  // the last byte
                            0xFF};
    const Bytes ranges = rangesOf(base, image);
    EXPECT_EQ(ranges, expected);

    ChipRamImage target = base;
    EXPECT_EQ(readFailure(ranges, target), "");
    EXPECT_EQ(target, image);
}

TEST(ChipRamRanges, RunsAreMaximalAndSplitByOneEqualByte) {
    ChipRamImage base;
    for (std::uint32_t a = 0; a < 8; ++a) {
        base.writeByte(a, 0x55);
    }
    ChipRamImage image = base;
    // Offsets 1-2 and 4 differ; offset 3 keeps the base value between them. A byte written with
    // the base's own value does not count as a change.
    image.writeByte(1, 0xA1);
    image.writeByte(2, 0xA2);
    image.writeByte(3, 0x55);
    image.writeByte(4, 0xA4);
    // Offsets 1 and 2 make a run of length 2 and offset 4 one of length 1. Bridging offset 3 would
    // cost one byte instead of the eight of a new start and length, but runs hold differing bytes
    // only.
    EXPECT_EQ(rangesOf(base, image),
              list({2, 1, 2}, Bytes{0xA1, 0xA2, 4, 0, 0, 0, 1, 0, 0, 0, 0xA4}));
}

TEST(ChipRamRanges, EveryByteDifferentIsOneRunOverTheWholeImage) {
    const ChipRamImage base;
    ChipRamImage image;
    for (std::uint32_t a = 0; a < kImageSize; ++a) {
        // The values go from 1 to 255 and start again, never reaching 0, so no byte can equal the
        // zeroed base.
        image.writeByte(a, static_cast<std::uint8_t>(a % 255 + 1));
    }
    const Bytes ranges = rangesOf(base, image);
    // Twelve bytes come before the data: the count, the start and the length, four each.
    ASSERT_EQ(ranges.size(), 12u + kImageSize);
    EXPECT_EQ(Bytes(ranges.begin(), ranges.begin() + 12), list({1, 0, kImageSize}));
    ChipRamImage target;
    EXPECT_EQ(readFailure(ranges, target), "");
    EXPECT_EQ(target, image);
}

TEST(ChipRamRanges, EverySecondByteDifferentIsTheLargestCount) {
    const ChipRamImage base;
    ChipRamImage image;
    for (std::uint32_t a = 0; a < kImageSize; a += 2) {
        image.writeByte(a, 0xEE);
    }
    Bytes ranges = rangesOf(base, image);
    // Every even address is a run of its own, 524,288 / 2 = 262,144 of them, and each takes nine
    // bytes: four for the start, four for the length and one of data.
    ASSERT_EQ(ranges.size(), 4u + kMaxChipRamRanges * 9u);
    EXPECT_EQ(Bytes(ranges.begin(), ranges.begin() + 4), list({262'144}));
    ChipRamImage target;
    EXPECT_EQ(readFailure(ranges, target), "");
    EXPECT_EQ(target, image);

    // One more run than any image can need is refused before a single run is looked at.
    ChipRamImage untouched;
    // The data holds one run fewer than this count claims, so without the limit the message would
    // be about truncation.
    EXPECT_EQ(readFailure(list({262'145}, Bytes(ranges.begin() + 4, ranges.end())), untouched),
              "Too many checkpoint ranges");
    EXPECT_EQ(readFailure(list({0xFFFFFFFFu}), untouched), "Too many checkpoint ranges");
    EXPECT_EQ(untouched, ChipRamImage());
}

struct RangeCase {
    const char* name;
    Bytes list;
    // Empty when the list must be accepted.
    const char* failure;
};

class ChipRamRangeRead : public testing::TestWithParam<RangeCase> {};

TEST_P(ChipRamRangeRead, RefusesRunsOutsideTheImageOrOutOfOrder) {
    ChipRamImage target;
    EXPECT_EQ(readFailure(GetParam().list, target), GetParam().failure);
    if (*GetParam().failure != '\0') {
        // The whole list is checked first: runs before the faulty one are not copied either.
        EXPECT_TRUE(target == ChipRamImage()) << "a refused list wrote into the target";
    }
}

// LengthWraps guards the end calculation: in 32 bits 0x10 + 0xFFFFFFF8 comes to 8, which would
// look like an end inside the image. StartsInsidePreviousRun begins at 0x13, the last byte of the
// run 0x10 to 0x13. A start equal to the previous end is accepted, here 0x12 after 0x10 and 0x11,
// although the writer would have joined the two runs.
INSTANTIATE_TEST_SUITE_P(
    Cases, ChipRamRangeRead,
    testing::Values(
        RangeCase{"LengthZero", list({1, 0x10, 0}), "Invalid checkpoint range"},
        RangeCase{"StartAtImageEnd", list({1, kImageSize, 1}, Bytes{1}),
                  "Invalid checkpoint range"},
        RangeCase{"RunPastImageEnd", list({1, kImageSize - 1, 2}, Bytes{1, 2}),
                  "Invalid checkpoint range"},
        RangeCase{"LengthWraps", list({1, 0x10, 0xFFFFFFF8u}), "Invalid checkpoint range"},
        RangeCase{"StartsInsidePreviousRun",
                  list({2, 0x10, 4}, Bytes{1, 2, 3, 4, 0x13, 0, 0, 0, 1, 0, 0, 0, 9}),
                  "Invalid checkpoint range"},
        RangeCase{"GoesBackwards", list({2, 0x10, 1}, Bytes{1, 0x08, 0, 0, 0, 1, 0, 0, 0, 9}),
                  "Invalid checkpoint range"},
        RangeCase{"AdjacentRunsAreAccepted",
                  list({2, 0x10, 2}, Bytes{1, 2, 0x12, 0, 0, 0, 1, 0, 0, 0, 3}), ""},
        RangeCase{"LastByteOfTheImage", list({1, kImageSize - 1, 1}, Bytes{7}), ""},
        RangeCase{"CountCutOff", Bytes{1, 0, 0}, "Truncated checkpoint"},
        RangeCase{"OneRunOfSixBytes", list({1}, Bytes{0x10, 0, 0, 0, 1, 0}),
                  "Truncated checkpoint"},
        RangeCase{"RunLongerThanTheData", list({1, 0x10, 4}, Bytes{1, 2, 3}),
                  "Truncated checkpoint"},
        RangeCase{"MissingSecondRun", list({2, 0x10, 1}, Bytes{1}), "Truncated checkpoint"}),
    [](const testing::TestParamInfo<RangeCase>& info) { return info.param.name; });

TEST(ChipRamRanges, BytesOutsideTheRunsKeepWhatTheTargetHeld) {
    ChipRamImage target;
    target.writeLong(0x20, 0xCAFEF00D);
    EXPECT_EQ(readFailure(list({1, 0x21, 2}, Bytes{0x11, 0x22}), target), "");
    // Longs are read with the most significant byte first, so addresses 0x21 and 0x22 are the
    // middle two bytes: FE F0 becomes 11 22 while CA and 0D stay.
    EXPECT_EQ(target.readLong(0x20), 0xCA11220Du);
}

TEST(ChipRamRanges, ACheckedListIsLaidLaterAndClearedUnderItsRunsOnly) {
    ChipRamImage base;
    for (std::uint32_t a = 0x100; a < 0x110; ++a) {
        base.writeByte(a, 0x55);
    }
    // Two runs, 0x101..0x102 and 0x10E..0x10F, followed by a byte that is not part of the list.
    const Bytes bytes =
        list({2, 0x101, 2}, Bytes{0xA1, 0xA2, 0x0E, 1, 0, 0, 2, 0, 0, 0, 0xB1, 0xB2, 0xEE});
    CheckpointCursor cursor(bytes);
    // The check moves the cursor past the list and stops there; what follows belongs to the
    // caller, here the single byte 0xEE.
    const std::span<const std::uint8_t> checked = checkChipRamRanges(cursor);
    EXPECT_EQ(cursor.position(), bytes.size() - 1);
    // The span points into the caller's own bytes, starting at the run count, so those bytes must
    // outlive it.
    EXPECT_EQ(checked.data(), bytes.data());
    EXPECT_EQ(checked.size(), bytes.size() - 1);

    ChipRamImage target = base;
    target.writeByte(0x108, 0x77);  // outside the runs: neither laying nor clearing touches it
    // Laying and clearing both take the span that the check returned, so the check has to come
    // first.
    layChipRamRanges(checked, target);
    // The run covers the middle two bytes of this long; its neighbours at 0x100 and 0x103 keep the
    // base's 0x55.
    EXPECT_EQ(target.readLong(0x100), 0x55A1A255u);
    EXPECT_EQ(target.readLong(0x10C), 0x5555B1B2u);
    EXPECT_EQ(target.readByte(0x108), 0x77);

    // Clearing uses the list only for the places and takes the values from the base, so the runs
    // go back to 0x55 and not to zero.
    clearChipRamRanges(checked, base, target);
    EXPECT_EQ(target.readLong(0x100), 0x55555555u);
    EXPECT_EQ(target.readLong(0x10C), 0x55555555u);
    EXPECT_EQ(target.readByte(0x108), 0x77);
    // The stray byte is the one difference left, so once it is put back the whole image must equal
    // the base.
    target.writeByte(0x108, 0x55);
    EXPECT_TRUE(target == base);
}

}  // namespace
}  // namespace tvn::runtime
