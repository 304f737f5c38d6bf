/*
 * Checks the planar picture decoder in three stages: how many bytes a picture takes, how a
 * run-length stream unpacks into planes, and how planes merge into one byte per pixel. The stream
 * holds a pixel row's plane rows one after another, while the decoded bytes hold plane 0 complete,
 * then plane 1, and so on; several tests exist to catch a mix-up of these two orders. The
 * hand-made picture passes through both steps, with the planar bytes expected from the first used
 * as input to the second. Two parameterised suites then cover single control bytes on a one-row
 * picture and the refusals with their exact messages.
 */
#include "picture/planar_image.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "fixtures/thrown_message.h"

namespace tvn {
namespace {

using Bytes = std::vector<std::uint8_t>;

// The parentheses matter: with braces, the vector's initializer-list constructor could be chosen
// and give two bytes, the count and the value, instead of a run.
Bytes repeated(std::size_t count, std::uint8_t value) {
    return Bytes(count, value);
}

Bytes joined(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const Bytes& part : parts) {
        all.insert(all.end(), part.begin(), part.end());
    }
    return all;
}

// Compares the whole message, so a call refused for a different reason fails the test just as one
// that is not refused.
void expectInvalidArgument(const std::function<void()>& call, const std::string& message) {
    EXPECT_EQ(fixtures::thrownMessage<std::invalid_argument>([&] { call(); }), message)
        << "expected std::invalid_argument \"" << message << "\"";
}

// 16 x 2 pixels, 2 planes: rows of two bytes, stored row by row and plane by plane.
//   row 0 plane 0: literal A5 0F     row 0 plane 1: 3C repeated twice
//   row 1 plane 0: no-op, literal 11, literal 22     row 1 plane 1: C3 repeated twice
const Bytes kHandStream = {0x01, 0xA5, 0x0F, 0xFF, 0x3C, 0x80, 0x00, 0x11, 0x00, 0x22, 0xFF, 0xC3};

// Control 0x01 copies the next 1 + 1 = 2 bytes, 0xFF repeats the next byte 257 - 255 = 2 times,
// and 0x80 takes up no data. The second pair decoded, 3C 3C, belongs to plane 1, so it lands at
// offset 4, after both rows of plane 0, and not at offset 2 where stream order would put it.
TEST(PlanarRleDecode, HandMadeStreamGivesPlaneMajorBytes) {
    const Bytes planar = decodePlanarRle(kHandStream.data(), kHandStream.size(), 16, 2, 2);
    // Plane 0's two rows first, then plane 1's.
    EXPECT_EQ(planar, (Bytes{0xA5, 0x0F, 0x11, 0x22, 0x3C, 0x3C, 0xC3, 0xC3}));
}

// Bit 7 of a byte is the leftmost pixel, and plane 0 supplies the lowest bit of the result. Pixel
// 2 of row 0 has a 1 in both planes and reads 1 + 2 = 3; pixel 3 has only plane 1 and reads 2.
TEST(PlanarToChunky, HandMadePictureGivesPlaneBitsPerPixel) {
    const Bytes planar = {0xA5, 0x0F, 0x11, 0x22, 0x3C, 0x3C, 0xC3, 0xC3};
    const PlanarImage image = planarToChunky(planar.data(), planar.size(), 16, 2, 2);
    EXPECT_EQ(image.width, 16u);
    EXPECT_EQ(image.height, 2u);
    // Row 0: plane 0 = 1010 0101 0000 1111, plane 1 = 0011 1100 0011 1100.
    // Row 1: plane 0 = 0001 0001 0010 0010, plane 1 = 1100 0011 1100 0011.
    const Bytes expected = {1, 0, 3, 2, 2, 3, 0, 1, 0, 0, 2, 2, 3, 3, 1, 1,
                            2, 2, 0, 1, 0, 0, 2, 3, 2, 2, 1, 0, 0, 0, 3, 2};
    EXPECT_EQ(image.pixels, expected);
}

TEST(PlanarToChunky, PlaneKSetsBitK) {
    // One row of 8 pixels, 4 planes: only the leftmost pixel has planes 1 and 3 set.
    const Bytes fourPlanes = {0x00, 0x80, 0x00, 0x80};
    // Planes 1 and 3 give 2 + 8 = 10; the reverse plane order would give 5.
    EXPECT_EQ(planarToChunky(fourPlanes.data(), 4, 8, 1, 4).pixels,
              (Bytes{10, 0, 0, 0, 0, 0, 0, 0}));

    // Eight planes: the rightmost pixel has every plane, the leftmost only plane 7.
    const Bytes eightPlanes = {0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x81};
    // The last byte, 0x81, sets plane 7 for both end pixels: 128 alone on the left, and the top
    // bit of 255 on the right.
    EXPECT_EQ(planarToChunky(eightPlanes.data(), 8, 8, 1, 8).pixels,
              (Bytes{128, 0, 0, 0, 0, 0, 0, 255}));
}

TEST(PlanarToChunky, RefusesBytesOfTheWrongExtent) {
    const Bytes planar(8, 0);
    const std::string mismatch = "Planar image byte extent mismatch";
    // 16 x 2 pixels in 2 planes need 2 x 2 x 2 = 8 bytes exactly. A null pointer is refused even
    // with the right length, and one byte too few or too many is refused alike.
    expectInvalidArgument([&] { planarToChunky(nullptr, 8, 16, 2, 2); }, mismatch);
    expectInvalidArgument([&] { planarToChunky(planar.data(), 7, 16, 2, 2); }, mismatch);
    expectInvalidArgument([&] { planarToChunky(planar.data(), 9, 16, 2, 2); }, mismatch);
    // Zero planes would also fail the byte count, so this message shows that the dimensions are
    // checked first.
    expectInvalidArgument([&] { planarToChunky(planar.data(), 8, 16, 2, 0); },
                          "Unsupported planar image dimensions");
}

// A row takes width / 8 bytes, so 320 x 200 in 4 planes is 40 x 200 x 4 = 32000. The product needs
// more than 32 bits for the largest dimensions: 0x1FFFFFFF x 0xFFFFFFFF x 8 cut to 32 bits would
// be just 8, well inside the limit.
TEST(PlanarImageByteCount, CountsRowBytesTimesRowsTimesPlanes) {
    EXPECT_EQ(planarImageByteCount(320, 200, 4), 32000u);
    EXPECT_EQ(planarImageByteCount(8, 1, 1), 1u);
    EXPECT_EQ(planarImageByteCount(24, 3, 8), 72u);
    // 8192 bytes x 1024 rows x 8 planes is exactly 64 MiB, the largest picture allowed.
    EXPECT_EQ(planarImageByteCount(65536, 1024, 8), 0x4000000u);
    expectInvalidArgument([] { planarImageByteCount(65536, 1025, 8); },
                          "Planar image exceeds bounded decode domain");
    // The largest dimensions must not wrap around into a small count.
    expectInvalidArgument([] { planarImageByteCount(0xFFFFFFF8u, 0xFFFFFFFFu, 8); },
                          "Planar image exceeds bounded decode domain");
}

TEST(PlanarRleDecode, FullScreenPictureFillsEveryPlaneRow) {
    // 320 x 200 in 4 planes: each of the 800 plane rows is two runs of 20 bytes (control 0xED).
    Bytes stream;
    for (unsigned y = 0; y < 200; ++y) {
        // Planes form the inner loop because the stream gives the four plane rows of one pixel row
        // before moving to the next row.
        for (unsigned k = 0; k < 4; ++k) {
            // The left half of a plane row carries the row number and the right half the plane
            // number, so a row stored in the wrong place shows which one it was. Control 0xED
            // repeats 257 - 237 = 20 times.
            stream.insert(stream.end(), {0xED, static_cast<std::uint8_t>(y), 0xED,
                                         static_cast<std::uint8_t>(0xF0 | k)});
        }
    }
    const Bytes planar = decodePlanarRle(stream.data(), stream.size(), 320, 200, 4);
    ASSERT_EQ(planar.size(), 32000u);
    // The checks run plane by plane, as the output is laid out: 40 x 200 = 8000 bytes per plane.
    // Plane 2, row 199, byte 39 is therefore at 16000 + 7960 + 39 = 23999.
    for (unsigned k = 0; k < 4; ++k) {
        for (unsigned y = 0; y < 200; ++y) {
            for (unsigned x = 0; x < 40; ++x) {
                const std::uint8_t expected = x < 20 ? y : 0xF0 | k;
                // ASSERT ends the test at the first wrong byte, which keeps one misplaced row from
                // printing thousands of failures.
                ASSERT_EQ(planar[k * 8000 + y * 40 + x], expected)
                    << "plane " << k << " row " << y << " byte " << x;
            }
        }
    }
    // Last byte of plane 2's last row.
    EXPECT_EQ(planar[23999], 0xF2);
}

// One stream and the row it must decode to. The name becomes part of the GoogleTest test name, so
// it must be unique in the suite and made of letters, digits or underscores. The row has width / 8
// bytes.
struct RunCase {
    const char* name;
    std::uint32_t width;  // one row, one plane
    Bytes stream;
    Bytes row;
};

class PlanarRleRuns : public testing::TestWithParam<RunCase> {};

// With one row and one plane there is no reordering, so the output is the unpacked runs themselves
// and a failure points at the control byte handling.
TEST_P(PlanarRleRuns, DecodeOneRow) {
    const RunCase& c = GetParam();
    EXPECT_EQ(decodePlanarRle(c.stream.data(), c.stream.size(), c.width, 1, 1), c.row);
}

// Control 0x7F announces 127 + 1 = 128 literal bytes, the longest literal. The values wrap modulo
// 256, but as 3 is odd the 128 of them are all different, so a skipped or doubled byte shows.
Bytes literalOf128() {
    Bytes stream = {0x7F};
    for (int i = 0; i < 128; ++i) {
        stream.push_back(static_cast<std::uint8_t>(i * 3));
    }
    return stream;
}

// The same 128 values without the control byte; the two loops must stay in step.
Bytes bytesOfLiteralOf128() {
    Bytes row;
    for (int i = 0; i < 128; ++i) {
        row.push_back(static_cast<std::uint8_t>(i * 3));
    }
    return row;
}

// 0x81 repeats 257 - 129 = 128 times, the longest repeat, and fills the 1024 / 8 = 128 bytes
// exactly. In the last case decoding must stop once the row is full: 0xD8 read as a control would
// start a run of 41 and be refused.
INSTANTIATE_TEST_SUITE_P(
    ControlBytes, PlanarRleRuns,
    testing::Values(RunCase{"RepeatFFTwice", 16, {0xFF, 0x7E}, {0x7E, 0x7E}},
                    RunCase{"Repeat81For128", 1024, {0x81, 0x5A}, repeated(128, 0x5A)},
                    RunCase{"Literal7FOf128", 1024, literalOf128(), bytesOfLiteralOf128()},
                    RunCase{"Literal00OfOne", 8, {0x00, 0x99}, {0x99}},
                    RunCase{"NoOpSkipsOnlyItself", 16, {0x80, 0x01, 0x12, 0x34}, {0x12, 0x34}},
                    RunCase{"NoOpsBetweenRuns",
                            24,
                            {0x80, 0x00, 0xAA, 0x80, 0x80, 0xFF, 0xBB},
                            {0xAA, 0xBB, 0xBB}},
                    RunCase{"TwoRepeatsOf20Fill40",
                            320,
                            {0xED, 0x11, 0xED, 0x22},
                            joined({repeated(20, 0x11), repeated(20, 0x22)})},
                    RunCase{"BytesAfterLastRowIgnored", 8, {0x00, 0x99, 0xD8, 0xFF, 0x28}, {0x99}}),
    [](const testing::TestParamInfo<RunCase>& info) { return std::string(info.param.name); });

// One refused call and its message. The fields are filled by position in the table below, so a new
// field in the middle shifts the values of each case.
struct RefusalCase {
    const char* name;
    bool missingStream;
    Bytes stream;
    std::size_t length;  // used when the stream is missing
    std::uint32_t width;
    std::uint32_t height;
    std::uint32_t planes;
    const char* message;
};

class PlanarRleRefusals : public testing::TestWithParam<RefusalCase> {};

TEST_P(PlanarRleRefusals, ThrowWithFixedMessage) {
    const RefusalCase& c = GetParam();
    // A null pointer has to be passed explicitly, since data() of an empty vector may or may not
    // be null.
    const std::uint8_t* stream = c.missingStream ? nullptr : c.stream.data();
    const std::size_t length = c.missingStream ? c.length : c.stream.size();
    expectInvalidArgument([&] { decodePlanarRle(stream, length, c.width, c.height, c.planes); },
                          c.message);
}

constexpr const char* kDimensions = "Unsupported planar image dimensions";
constexpr const char* kTruncated = "Truncated planar RLE stream";
constexpr const char* kCrosses = "Planar RLE run crosses row boundary";

// The cases also fix the order of the checks: dimensions, then missing input, then the stream. A
// run is held to the current plane row, not to the picture: 0xED then 0xEC makes 20 + 21 = 41
// bytes for a row of 40, and a literal of 3 is refused in a two-plane picture of 4 bytes because
// each plane row holds 2. A null pointer of length 0 counts as an empty stream, so it is reported
// as truncated and not as missing.
INSTANTIATE_TEST_SUITE_P(
    Streams, PlanarRleRefusals,
    testing::Values(
        RefusalCase{"Width12", false, {0xFF, 0}, 0, 12, 1, 1, kDimensions},
        RefusalCase{"Width0", false, {0xFF, 0}, 0, 0, 1, 1, kDimensions},
        RefusalCase{"Height0", false, {0xFF, 0}, 0, 8, 0, 1, kDimensions},
        RefusalCase{"NoPlanes", false, {0xFF, 0}, 0, 8, 1, 0, kDimensions},
        RefusalCase{"NinePlanes", false, {0xFF, 0}, 0, 8, 1, 9, kDimensions},
        RefusalCase{"DimensionsCheckedBeforeInput", true, {}, 4, 12, 1, 1, kDimensions},
        RefusalCase{"AboveBoundedDomain",
                    false,
                    {},
                    0,
                    0xFFFFFFF8u,
                    0xFFFFFFFFu,
                    8,
                    "Planar image exceeds bounded decode domain"},
        RefusalCase{"MissingInput", true, {}, 4, 8, 1, 1, "Missing RLE input"},
        RefusalCase{"MissingEmptyInput", true, {}, 0, 8, 1, 1, kTruncated},
        // The run length is refused before its data byte is looked for.
        RefusalCase{"RepeatOf41In40ByteRow", false, {0xD8}, 0, 320, 1, 1, kCrosses},
        RefusalCase{"LiteralOf41In40ByteRow", false, {0x28}, 0, 320, 1, 1, kCrosses},
        RefusalCase{
            "RepeatOverfillsPartRow", false, {0xED, 0x11, 0xEC, 0x22}, 0, 320, 1, 1, kCrosses},
        RefusalCase{"LiteralRunsIntoNextPlane", false, {0x02, 1, 2, 3}, 0, 16, 1, 2, kCrosses},
        RefusalCase{"EndsBeforeLastRow", false, {0xFF, 0x11}, 0, 16, 2, 1, kTruncated},
        RefusalCase{"EndsAfterRepeatControl", false, {0xFF, 0x11, 0xFF}, 0, 16, 2, 1, kTruncated},
        RefusalCase{"EndsInsideLiteral", false, {0xFF, 0x11, 0x01, 0x22}, 0, 16, 2, 1, kTruncated},
        RefusalCase{"OnlyNoOps", false, {0x80, 0x80}, 0, 8, 1, 1, kTruncated}),
    [](const testing::TestParamInfo<RefusalCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tvn
