/*
 * Checks that stored mountain data is parsed into shapes and placements, and that these are
 * projected to screen polygons for a given heading, pitch, roll and padding. Parser tests either
 * read the full synthetic payload or encode one small shape with miniPayload, damage one thing and
 * compare the exact message. Projection tests mostly fill a MountainSet by hand, which skips the
 * parser's checks and isolates the arithmetic. Expected numbers are worked out by hand, so a
 * change of rounding or visiting order shows up here.
 */
#include "render/far/mountains.h"

#include <gtest/gtest.h>

#include "common/byte_order.h"
#include "common/image_map/prepared_image_addresses.h"
#include "common/image_map/track_addresses.h"
#include "fixtures/synthetic_disk.h"
#include "fixtures/synthetic_mountains.h"
#include "fixtures/thrown_message.h"
#include "render/far/mountains_projection.h"

namespace tvn {
namespace {

using fixtures::invalidArgumentOf;
using fixtures::thrownMessage;
using fixtures::synthetic_mountains::encodeMountainShape;
using fixtures::synthetic_mountains::StoredMountainShape;
using fixtures::synthetic_mountains::syntheticMountainShape;

// A payload just long enough for the mountain data: every shape table entry names the same
// shape, and the placement list is (angle 0, shape 0) unless a test gives its own bytes.
constexpr std::uint32_t kStream = 0x69B00;
// The spacing leaves the stream 256 bytes, the pool 128 and the list 128; the longest list used
// below takes 1 + 2 * 49 = 99.
constexpr std::uint32_t kPool = 0x69C00;
constexpr std::uint32_t kList = 0x69C80;
constexpr std::uint32_t kEnd = 0x69D00;

// The list is a count byte followed by (angle, shape) byte pairs. Bytes not written stay zero, so
// a list may claim more pairs than it spells out and the rest read as angle 0, shape 0.
std::vector<std::uint8_t> miniPayload(const std::vector<std::uint8_t>& stream,
                                      const std::vector<std::uint8_t>& pool,
                                      const std::vector<std::uint8_t>& list = {1, 0, 0}) {
    std::vector<std::uint8_t> payload(kEnd - prepared_image_address::kPayloadLoadAddress, 0);
    const auto at = [&](std::uint32_t address) {
        return payload.data() + address - prepared_image_address::kPayloadLoadAddress;
    };
    // All 25 entries must hold valid addresses even when a test looks at one shape, because the
    // parser reads the whole table. Each entry is eight bytes, the stream address and then the
    // pool address.
    for (std::uint32_t d = 0; d < 25; ++d) {
        storeBigEndian32(at(track_address::kMountainShapes + 8 * d), kStream);
        storeBigEndian32(at(track_address::kMountainShapes + 8 * d + 4), kPool);
    }
    storeBigEndian32(at(track_address::kMountainPlacementPointer), kList);
    std::copy(stream.begin(), stream.end(), at(kStream));
    std::copy(pool.begin(), pool.end(), at(kPool));
    std::copy(list.begin(), list.end(), at(kList));
    return payload;
}

std::vector<std::uint8_t> miniPayload(const StoredMountainShape& shape) {
    const auto encoded = encodeMountainShape(shape);
    return miniPayload(encoded.stream, encoded.pool);
}

TEST(Mountains, ParsesTheSyntheticShapesAndPlacements) {
    const MountainSet set = parseMountains(fixtures::buildSyntheticPayload());
    // Shape 0: a triangle whose negative x came from the value pool.
    const MountainShape& triangle = set.shapes[0];
    EXPECT_EQ(triangle.vertices, (std::vector<MountainVertex>{{-16, 0}, {0, 24}, {16, 0}}));
    EXPECT_EQ(triangle.lines, (std::vector<std::array<std::uint8_t, 2>>{{0, 1}, {1, 2}, {2, 0}}));
    ASSERT_EQ(triangle.faces.size(), 1u);
    // A face holds colour, edge count, line indices and traced vertices; a three-edged face leaves
    // the fourth slot of both lists zero.
    EXPECT_EQ(triangle.faces[0], (MountainFace{1, 3, {0, 1, 2, 0}, {0, 1, 2, 0}}));
    // Shape 1: a ridge with a peak; the peak's lines (1,4), (4,2), (1,2) trace 1, 4, 2.
    const MountainShape& ridge = set.shapes[1];
    EXPECT_EQ(ridge.vertices,
              (std::vector<MountainVertex>{{-20, 0}, {-10, 26}, {10, 26}, {20, 0}, {0, 38}}));
    ASSERT_EQ(ridge.faces.size(), 2u);
    EXPECT_EQ(ridge.faces[0], (MountainFace{2, 4, {0, 1, 2, 3}, {0, 1, 2, 3}}));
    EXPECT_EQ(ridge.faces[1], (MountainFace{13, 3, {4, 5, 1, 0}, {1, 4, 2, 0}}));
    // The last table entry is checked too, so a loop that stops early or a wrong entry stride
    // would fail.
    EXPECT_EQ(set.shapes[24].vertices[2], (MountainVertex{112, 0}));
    ASSERT_EQ(set.placements.size(), 25u);
    // Both checked placements fit angle 3 + 10k and shape 7k mod 25: k = 24 gives 243, and 168 mod
    // 25 = 18.
    EXPECT_EQ(set.placements[3], (MountainPlacement{33, 21}));
    EXPECT_EQ(set.placements[24], (MountainPlacement{243, 18}));
}

TEST(Mountains, PoolReplacesOnlyValuesWhoseFirstByteHasBit7) {
    StoredMountainShape shape;
    // Placeholder vertices only reserve room: three vertices take twelve bytes after the two-byte
    // count, and those bytes are overwritten below.
    shape.vertices = {{0, 0}, {0, 0}, {0, 0}};
    shape.lineBytes = {{0, 2}, {2, 4}, {4, 0}};
    shape.faces = {{3, {0, 4, 8}}};
    auto encoded = encodeMountainShape(shape);
    // The six vertex words as stored: 0x81.. and 0xFF.. and 0x80.. stand for the next pool
    // word; 0x01.., 0x00.. are the values themselves.
    const std::uint8_t words[] = {0x81, 0x00, 0x01, 0x23, 0x00, 0x05,
                                  0xFF, 0xFF, 0x01, 0x00, 0x80, 0x00};
    std::copy(std::begin(words), std::end(words), encoded.stream.begin() + 2);
    // Pool words are taken in order, whatever the low bits of the stored word say: 0x8100 takes
    // 0xFFF0 = -16, 0xFFFF takes 7 and 0x8000 takes 0x1234.
    const std::vector<std::uint8_t> pool = {0xFF, 0xF0, 0x00, 0x07, 0x12, 0x34};
    const MountainSet set = parseMountains(miniPayload(encoded.stream, pool));
    EXPECT_EQ(set.shapes[7].vertices,
              (std::vector<MountainVertex>{{-16, 0x0123}, {5, 7}, {0x0100, 0x1234}}));
}

StoredMountainShape triangle() {
    StoredMountainShape shape;
    shape.vertices = {{-16, 0}, {0, 24}, {16, 0}};
    shape.lineBytes = {{0, 2}, {2, 4}, {4, 0}};
    shape.faces = {{3, {0, 4, 8}}};
    return shape;
}

// Four vertices make line end 6 (vertex 3) valid, so a test that uses it fails on the boundary
// trace and not on the earlier range check. The face uses the first three lines.
StoredMountainShape square(std::vector<std::array<std::uint8_t, 2>> lines) {
    StoredMountainShape shape;
    shape.vertices = {{0, 0}, {0, 8}, {8, 8}, {8, 0}};
    shape.lineBytes = std::move(lines);
    shape.faces = {{3, {0, 4, 8}}};
    return shape;
}

TEST(Mountains, TracesFaceBoundariesAndRefusesOpenOnes) {
    // Lines (0,1), (2,0), (1,2): from 0 to 1, then the line holding 1 is the third.
    StoredMountainShape closed = square({{0, 2}, {4, 0}, {2, 4}});
    EXPECT_EQ(parseMountains(miniPayload(closed)).shapes[0].faces[0].vertices,
              (std::array<std::uint8_t, 4>{0, 1, 2, 0}));
    // Lines (0,1), (2,3), (3,0): the trace goes from 0 to 1 and finds no other line that holds 1.
    EXPECT_EQ(invalidArgumentOf([&] {
                  parseMountains(miniPayload(square({{0, 2}, {4, 6}, {6, 0}})));
              }),
              "Mountain face edges do not form a closed boundary");
    // Lines (0,1), (1,2), (2,3) do chain, but the trace ends at vertex 3 and not at its start, 0.
    EXPECT_EQ(invalidArgumentOf([&] {
                  parseMountains(miniPayload(square({{0, 2}, {2, 4}, {4, 6}})));
              }),
              "Mountain face boundary is open");
}

TEST(Mountains, RefusesBrokenShapesWithTheirMessages) {
    struct Case {
        const char* what;
        void (*breakIt)(StoredMountainShape&);
        const char* message;
    };
    // Each case breaks one rule and leaves the rest valid, so the message can come only from the
    // check named. The added lines are (0,0), which are legal ends, and the 33 faces are copies of
    // a good one.
    const Case cases[] = {
        {"no vertices", [](StoredMountainShape& s) { s.vertices.clear(); },
         "Invalid original mountain vertex count"},
        {"65 vertices", [](StoredMountainShape& s) { s.vertices.resize(65); },
         "Invalid original mountain vertex count"},
        {"no lines", [](StoredMountainShape& s) { s.lineBytes.clear(); },
         "Invalid original mountain line count"},
        {"65 lines", [](StoredMountainShape& s) { s.lineBytes.resize(65); },
         "Invalid original mountain line count"},
        {"odd line end", [](StoredMountainShape& s) { s.lineBytes[1][0] = 3; },
         "Invalid original mountain line vertex"},
        {"line end past the vertices", [](StoredMountainShape& s) { s.lineBytes[2][1] = 6; },
         "Invalid original mountain line vertex"},
        {"no faces", [](StoredMountainShape& s) { s.faces.clear(); },
         "Invalid original mountain face count"},
        {"33 faces", [](StoredMountainShape& s) { s.faces.resize(33, s.faces[0]); },
         "Invalid original mountain face count"},
        {"colour 16", [](StoredMountainShape& s) { s.faces[0].colour = 16; },
         "Invalid original mountain face"},
        {"two edges", [](StoredMountainShape& s) { s.faces[0].lineBytes.pop_back(); },
         "Invalid original mountain face"},
        {"five edges",
         [](StoredMountainShape& s) {
             // Five valid line offsets, so only the edge count is at fault.
             s.faces[0].lineBytes = {0, 4, 8, 0, 4};
         },
         "Invalid original mountain face"},
        {"unaligned face line", [](StoredMountainShape& s) { s.faces[0].lineBytes[1] = 6; },
         "Invalid original mountain face line"},
        {"face line past the lines", [](StoredMountainShape& s) { s.faces[0].lineBytes[2] = 12; },
         "Invalid original mountain face line"},
    };
    // A fresh triangle for each case keeps one case's damage out of the next.
    for (const Case& c : cases) {
        StoredMountainShape shape = triangle();
        c.breakIt(shape);
        EXPECT_EQ(invalidArgumentOf([&] { parseMountains(miniPayload(shape)); }), c.message)
            << c.what;
    }
}

// Bad values in the list are reported as invalid arguments, while an address the payload does not
// cover raises std::out_of_range; an empty payload has a message of its own.
TEST(Mountains, RefusesBadPlacementListsAndPayloadsThatDoNotHoldTheData) {
    const auto encoded = encodeMountainShape(triangle());
    const auto withList = [&](std::vector<std::uint8_t> list) {
        return miniPayload(encoded.stream, encoded.pool, list);
    };
    EXPECT_EQ(invalidArgumentOf([&] { parseMountains(withList({0})); }),
              "Invalid original mountain placement count");
    // All 49 pairs are really present, so the count itself is refused and not a read past the
    // data.
    std::vector<std::uint8_t> tooMany(1 + 2 * 49, 0);
    tooMany[0] = 49;
    EXPECT_EQ(invalidArgumentOf([&] { parseMountains(withList(tooMany)); }),
              "Invalid original mountain placement count");
    // The first pair names shape 24, the last valid one; the second names 25 and is refused.
    EXPECT_EQ(invalidArgumentOf([&] {
                  parseMountains(withList({2, 0, 24, 9, 25}));
              }),
              "Invalid original mountain shape index");
    EXPECT_NO_THROW(parseMountains(withList({48, 0, 24})));  // 48 placements, the rest zero

    EXPECT_EQ(invalidArgumentOf([] { parseMountains({}); }), "Missing mountain payload");
    const std::string outside = "Mountain payload address outside mapped image";
    std::vector<std::uint8_t> shortPayload = withList({1, 0, 0});
    // The table takes 25 * 8 = 200 bytes; cutting it at 100 leaves twelve whole entries and only
    // the stream address of the next.
    shortPayload.resize(track_address::kMountainShapes + 100 -
                        prepared_image_address::kPayloadLoadAddress);
    EXPECT_EQ(thrownMessage<std::out_of_range>([&] { parseMountains(shortPayload); }), outside);
    std::vector<std::uint8_t> noPointer = withList({1, 0, 0});
    // Leaves three of the pointer's four bytes, so a check of the first byte alone would not be
    // enough.
    noPointer.resize(track_address::kMountainPlacementPointer + 3 -
                     prepared_image_address::kPayloadLoadAddress);
    EXPECT_EQ(thrownMessage<std::out_of_range>([&] { parseMountains(noPointer); }), outside);
    std::vector<std::uint8_t> below = withList({1, 0, 0});
    // Points entry 9's stream two bytes below the load address, where subtracting the base without
    // a check would wrap or go negative.
    storeBigEndian32(below.data() + track_address::kMountainShapes + 8 * 9 -
                         prepared_image_address::kPayloadLoadAddress,
                     prepared_image_address::kPayloadLoadAddress - 2);
    EXPECT_EQ(thrownMessage<std::out_of_range>([&] { parseMountains(below); }), outside);
}

// --- projection ---

ObserverTransform levelObserver() {
    ObserverTransform transform;
    transform.rollSine = 0;
    // 0x7FFF is the largest 16-bit cosine, just under 1.0, hence the small rounding loss the tests
    // below allow for.
    transform.rollCosine = 0x7FFF;
    return transform;
}

TEST(MountainProjection, SyntheticRingAheadOfHeading0x1C00) {
    const MountainSet set = parseMountains(fixtures::buildSyntheticPayload());
    // Heading byte 0x1C with no padding: base angle byte 0, so placements at angle bytes 0..43
    // show (k = 0..4), visited from the last stored.
    const MountainProjection projection = projectMountains(set, 0x1C00, levelObserver(), 0);
    // Placement 4 stands at angle byte 43, the last one inside the arc.
    ASSERT_EQ(projection.placements.size(), 5u);
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(projection.placements[i].placement, 4 - i);
    }
    EXPECT_EQ(projection.placements[0].shape, 3);
    // Shapes 3, 21 and 7 have two faces, 14 and 0 one.
    ASSERT_EQ(projection.polygons.size(), 8u);
    // Placement 0 at angle byte 3: 25 bytes left of the heading, l = -6,400, m = -800. A value
    // through a full-scale cosine loses 1 when positive, nothing when negative.
    const MountainPolygon& last = projection.polygons.back();
    EXPECT_EQ(last.placement, 0);
    EXPECT_EQ(last.shape, 0);
    EXPECT_EQ(last.colour, 1);
    EXPECT_EQ(last.pointCount, 3);
    // The first vertex has h = -800 - 16 = -816, and 128 - 816 / 4 = -76. The peak is 24 high, so
    // it lies at row 64 - 24 / 4 = 58. Points left of the screen are kept, not clipped, and the
    // unused fourth point is zero.
    EXPECT_EQ(last.points,
              (std::array<MountainScreenPoint, 4>{{{-76, 64}, {-72, 58}, {-68, 64}, {0, 0}}}));
    EXPECT_EQ(projection.placements.back().vertices,
              (std::vector<MountainScreenPoint>{{-76, 64}, {-72, 58}, {-68, 64}}));
}

TEST(MountainProjection, YawLowBitsPitchAndRollMoveTheVertices) {
    MountainSet set;
    // One vertex and no face: the vertices are still projected, but no polygon comes out.
    set.shapes[5].vertices = {{40, 8}};
    set.shapes[5].faces = {};
    set.placements = {{28, 5}};
    ObserverTransform transform;
    transform.pitchOffset = -80;  // pitch line 10
    transform.rollSine = 0x4000;
    transform.rollCosine = 0x4000;
    // Heading 0x1C37: the placement stands on the heading's byte; the low bits 0x36 put it
    // 54 units left: m = -7, h = 33, v = 2.
    const MountainProjection projection = projectMountains(set, 0x1C37, transform, 0);
    ASSERT_EQ(projection.placements.size(), 1u);
    // With m = -54 / 8 rounded down to -7, h = 40 - 7 = 33 and v = 10 - 8 = 2. Half scale makes
    // them 16 and 1, and the expected point fits 128 + (16 + 1) / 4 = 132 and 64 + (1 - 16) / 4 =
    // 60, both rounded down.
    EXPECT_EQ(projection.placements[0].vertices, (std::vector<MountainScreenPoint>{{132, 60}}));
    EXPECT_TRUE(projection.polygons.empty());
}

// One angle byte is 8 pixels wide, so 304 pixels of padding add 38 bytes on each side: 28 becomes
// 66 on the left and 15 becomes 53 on the right.
TEST(MountainProjection, VisibleArcWidensWithPadding) {
    MountainSet set;
    set.shapes[0].vertices = {{0, 0}};
    const std::uint16_t yaw = 0x5000;  // heading byte 0x50
    struct Case {
        std::int32_t padding;
        std::uint8_t angle;
        bool visible;
    };
    // Pairs sit on either side of each limit. The last case shows that padding rounds up: a single
    // pixel already admits one more byte on the left.
    const Case cases[] = {
        {0, 0x50 - 28, true},   {0, 0x50 - 29, false},   {0, 0x50 + 15, true},
        {0, 0x50 + 16, false},  {304, 0x50 - 66, true},  {304, 0x50 - 67, false},
        {304, 0x50 + 53, true}, {304, 0x50 + 54, false}, {1, 0x50 - 29, true},
    };
    for (const Case& c : cases) {
        // The shape has no faces, so visibility is read from the placement list and not from
        // polygons.
        set.placements = {{c.angle, 0}};
        EXPECT_EQ(projectMountains(set, yaw, levelObserver(), c.padding).placements.size(),
                  c.visible ? 1u : 0u)
            << c.padding << " " << int{c.angle};
    }
    // 304, used above, is the largest padding accepted; the next value is refused.
    EXPECT_EQ(invalidArgumentOf([&] { projectMountains(set, yaw, levelObserver(), 305); }),
              "Mountain view padding outside 0..304");
}

TEST(MountainProjection, FirstStoredPlacementIsProjectedLast) {
    MountainSet set;
    set.shapes[0].vertices = {{0, 0}, {8, 0}, {0, 8}};
    set.shapes[0].faces = {MountainFace{4, 3, {}, {0, 1, 2, 0}}};
    // Heading byte 0x10 makes the arc run from 0xF4 through zero to 0x1F. 0xF0 lies 32 bytes to
    // the left and drops out, which leaves two polygons and also tests the wrap past zero.
    set.placements = {{0x10, 0}, {0x12, 0}, {0xF0, 0}};
    const MountainProjection projection = projectMountains(set, 0x1000, levelObserver(), 0);
    ASSERT_EQ(projection.polygons.size(), 2u);
    EXPECT_EQ(projection.polygons[0].placement, 1);
    EXPECT_EQ(projection.polygons[1].placement, 0);
    // Placement 1 is visible, so its shape is looked up. The set was filled by hand, so the parser
    // has not refused index 25 and the projection has to.
    set.placements[1].shape = 25;
    EXPECT_THROW(projectMountains(set, 0x1000, levelObserver(), 0), std::out_of_range);
}

}  // namespace
}  // namespace tvn
