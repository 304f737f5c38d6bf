/*
 * Checks captureTrackMeshSource against a synthetic lap image. One test captures the intact image
 * and compares the result with the bytes it came from: segment count, cells and 14-byte section
 * records. The parameterized suite then damages one part of a copy at a time and compares the
 * message of the invalid_argument raised. Both halves rely on the same layout: records from
 * 0x7ABDA, their end address at 0x66102, and one long per segment from 0x7AA1A pointing at its
 * first record.
 */
#include "race/track/track_mesh_source.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "fixtures/thrown_message.h"
#include "race/support/synthetic_lap.h"

namespace tvn {
namespace {

using fixtures::invalidArgumentOf;

TEST(TrackMeshSource, TakesTheGeneratedSectionsOfTheLoadedTrack) {
    const ChipRamImage& image = test::syntheticLapImage();
    const TrackMeshSource source = captureTrackMeshSource(image);
    EXPECT_EQ(source.segmentCount, image.readByte(0x1CA1A));
    EXPECT_EQ(source.segmentCells[3], image.readByte(0x1C588 + 3));
    // The long at 0x66102 is an address, not a count: an end of 0x7ABDA + 28 means two records. A
    // mismatch stops the test before a record is indexed.
    ASSERT_EQ(source.sections.size(), (image.readLong(0x66102) - 0x7ABDA) / 14);
    // The record's flag byte comes first, then the segment byte, then six words.
    const std::uint32_t record = 0x7ABDA + 14 * 5;
    const TrackCrossSection& section = source.sections[5];
    EXPECT_EQ(section.sectionFlags, image.readByte(record));
    EXPECT_EQ(section.segment, image.readByte(record + 1));
    // The cast compares bit patterns, so a word such as 0xFF00 matches whether or not the field is
    // signed.
    EXPECT_EQ(static_cast<std::uint16_t>(section.x0), image.readWord(record + 2));
    EXPECT_EQ(static_cast<std::uint16_t>(section.y1), image.readWord(record + 12));
    EXPECT_EQ(source.farLimits, (std::array<std::uint8_t, 100>{}));
}

struct StreamFault {
    const char* name;
    std::function<void(ChipRamImage&)> breakIt;
    const char* message;
};

class TrackMeshSourceFaults : public testing::TestWithParam<StreamFault> {};

TEST_P(TrackMeshSourceFaults, AreRefused) {
    // Each case damages its own copy, so no fault carries over into the next.
    ChipRamImage image = test::syntheticLapImage();
    GetParam().breakIt(image);
    EXPECT_EQ(invalidArgumentOf([&] { captureTrackMeshSource(image); }), GetParam().message);
}

// Puts all sections on segment 0 of a one-segment track whose stream ends after `records`.
void oneSegment(ChipRamImage& image, std::uint32_t records) {
    image.writeByte(0x1CA1A, 1);
    image.writeLong(0x66102, 0x7ABDA + 14 * records);
    // The lap's records may name segments that a count of 1 no longer covers, so each kept record
    // is moved to segment 0. Segment 0's pointer is not written here and must already select
    // 0x7ABDA.
    for (std::uint32_t r = 0; r < records; ++r) {
        image.writeByte(0x7ABDA + 14 * r + 1, 0);
    }
}

// Each fault is sized to reach one particular check. An end moved by -1 splits a record, while one
// moved by -14 keeps whole records but lies before the stream. A count of 0x80 is out of range
// read as 128 or as -128. Segment 1's pointer moved by 2 lands inside a record; moved by 14 it
// still selects a record of segment 1, but that segment's first record now falls in segment 0's
// interval, hence the different message.
INSTANTIATE_TEST_SUITE_P(
    Cases, TrackMeshSourceFaults,
    testing::Values(
        StreamFault{"NoSections", [](ChipRamImage& i) { i.writeLong(0x66102, 0x7ABDA); },
                    "Original generated track stream has invalid bounds"},
        StreamFault{"OneSection", [](ChipRamImage& i) { oneSegment(i, 1); }, ""},
        StreamFault{"EndOffARecord",
                    [](ChipRamImage& i) { i.writeLong(0x66102, i.readLong(0x66102) - 1); },
                    "Original generated track stream has invalid bounds"},
        StreamFault{"EndBeforeTheStream",
                    [](ChipRamImage& i) { i.writeLong(0x66102, 0x7ABDA - 14); },
                    "Original generated track stream has invalid bounds"},
        StreamFault{"EndBeyondTheImage", [](ChipRamImage& i) { i.writeLong(0x66102, 0x80008); },
                    "Original generated track stream has invalid bounds"},
        StreamFault{"NoSegments", [](ChipRamImage& i) { i.writeByte(0x1CA1A, 0); },
                    "Mesh capture has no loaded track"},
        StreamFault{"ASegmentTooMany", [](ChipRamImage& i) { i.writeByte(0x1CA1A, 101); },
                    "Mesh capture has no loaded track"},
        StreamFault{"NegativeCount", [](ChipRamImage& i) { i.writeByte(0x1CA1A, 0x80); },
                    "Mesh capture has no loaded track"},
        StreamFault{"SectionOfAnUnloadedSegment",
                    [](ChipRamImage& i) { i.writeByte(0x7ABDA + 14 * 2 + 1, 99); },
                    "Original mesh section references an unloaded segment"},
        // A hundred segments: the pointers of the unused ones select nothing that fits.
        StreamFault{"AHundredSegments", [](ChipRamImage& i) { i.writeByte(0x1CA1A, 100); },
                    "Original track pointer table does not select its segment"},
        StreamFault{"FirstSegmentLate", [](ChipRamImage& i) { i.writeLong(0x7AA1A, 0x7ABDA + 14); },
                    "Original track pointer table does not select its segment"},
        StreamFault{"PointerOffARecord",
                    [](ChipRamImage& i) { i.writeLong(0x7AA1A + 4, i.readLong(0x7AA1A + 4) + 2); },
                    "Original track pointer table does not select its segment"},
        StreamFault{"PointerPastTheEnd",
                    [](ChipRamImage& i) { i.writeLong(0x7AA1A + 4, i.readLong(0x66102) + 14); },
                    "Original track pointer table does not select its segment"},
        StreamFault{"IntervalOfAnotherSegment",
                    [](ChipRamImage& i) { i.writeLong(0x7AA1A + 4, i.readLong(0x7AA1A + 4) + 14); },
                    "Track cache interval has another segment's geometry"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tvn
