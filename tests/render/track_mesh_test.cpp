/*
 * Builds a road mesh from two hand-made cross-sections, then hangs sidewalls on it. Section k
 * supplies vertices 2k and 2k + 1, and the faces join each section to the next and the last back
 * to the first. The sidewall cases depend on that vertex order and on the segment stored in each
 * face. The last case checks side visibility alone, without a mesh.
 */
#include "render/track/track_mesh.h"

#include <gtest/gtest.h>

#include "fixtures/thrown_message.h"
#include "render/track/track_mesh_side_visibility.h"

namespace tvn {
namespace {

using fixtures::invalidArgumentOf;
using fixtures::thrownMessage;

TrackMeshSource twoSectionTrack() {
    TrackMeshSource source;
    source.segmentCount = 2;
    source.segmentCells[0] = 0x23;  // column 3, row 2
    source.segmentCells[1] = 0x24;
    source.sections = {{0, 0x01, -16, 32, 512, 2048, 0, -64}, {1, 0x20, 16, 16, 0, 32, 48, 96}};
    return source;
}

TEST(TrackMesh, TwoSectionsCloseTheLoopAndTakeTheFacingSectionsSegment) {
    const TrackMesh mesh = buildTrackMesh(twoSectionTrack());
    ASSERT_EQ(mesh.vertices.size(), 4u);
    ASSERT_EQ(mesh.faces.size(), 2u);
    // The corners run a, b, c, d along one edge and back along the other. This face leads from
    // section 0 to section 1, so it carries segment 1 and flags 0x20 from the section it reaches.
    EXPECT_EQ(mesh.faces[0], (TrackMeshFace{0, 2, 3, 1, 1, 0x20}));
    EXPECT_EQ(mesh.faces[1], (TrackMeshFace{2, 0, 1, 3, 0, 0x01}));
}

TEST(TrackMesh, VerticesPlaceTheWordsInTheSegmentsCell) {
    const TrackMesh mesh = buildTrackMesh(twoSectionTrack());
    // Column 3 is x 384; -16 sixteenths move it to 383. Height word 512 is 16.0. Row 2 is z 256.
    EXPECT_EQ(mesh.vertices[0], (RenderPoint{383.0, 16.0, 258.0}));
    // 2,048 sixteenths are one more cell; height -64 is -2.0.
    EXPECT_EQ(mesh.vertices[1], (RenderPoint{512.0, -2.0, 256.0}));
    // Horizontal words are sixteenths and heights thirty-seconds: 512 + 32 / 16 = 514, 96 / 32 = 3
    // and 256 + 48 / 16 = 259.
    EXPECT_EQ(mesh.vertices[3], (RenderPoint{514.0, 3.0, 259.0}));  // column 4, row 2
}

TEST(TrackMesh, RefusesTracksItCannotBuild) {
    const std::string shape = "Track mesh requires loaded segments and at least two cross-sections";
    // These counts lie just outside the accepted range of 1 to 100, the size of the cell table.
    for (const std::uint8_t count : {0, 101}) {
        TrackMeshSource source = twoSectionTrack();
        source.segmentCount = count;
        EXPECT_EQ(invalidArgumentOf([&] { buildTrackMesh(source); }), shape) << int{count};
    }
    TrackMeshSource single = twoSectionTrack();
    single.sections.pop_back();
    EXPECT_EQ(invalidArgumentOf([&] { buildTrackMesh(single); }), shape);

    TrackMeshSource unloaded = twoSectionTrack();
    unloaded.sections[1].segment = 2;  // equals the segment count
    EXPECT_EQ(thrownMessage<std::out_of_range>([&] { buildTrackMesh(unloaded); }),
              "Track mesh section references an unloaded segment");
}

TEST(TrackMesh, SidewallsDropFromEachRoadEdgeToTheFixedFoot) {
    TrackMeshSource source = twoSectionTrack();
    // Segments 7 and 8 must lie below the count, or the mesh build would throw before any wall
    // exists.
    source.segmentCount = 9;
    source.sections[0].segment = 8;
    source.sections[1].segment = 7;
    const TrackMesh mesh = buildTrackMesh(source);
    const std::vector<SidewallQuad> walls = buildSidewallMesh(mesh, TrackSidePalette{4, 6, 1});
    ASSERT_EQ(walls.size(), 4u);
    // Face 0 runs towards section 1 (segment 7, odd): the odd-segment colour, never the side
    // colour even though the palette enables it.
    EXPECT_EQ(walls[0].segment, 7);
    EXPECT_EQ(walls[0].paletteIndex, 6);
    // Each face yields two walls, so index 2 is the first wall of face 1, which leads back to
    // section 0.
    EXPECT_EQ(walls[2].segment, 8);
    EXPECT_EQ(walls[2].paletteIndex, 15);
    const RenderPoint& s = mesh.vertices[0];
    const RenderPoint& r = mesh.vertices[2];
    // The top edge comes first, then the foot at height 16.0 in the opposite direction. Height
    // word 512 already puts s at 16.0, so corners 0 and 3 coincide here.
    EXPECT_EQ(walls[0].corners, (std::array<RenderPoint, 4>{s, r, RenderPoint{r.x, 16.0, r.z},
                                                            RenderPoint{s.x, 16.0, s.z}}));
    // The second-edge quad runs from vertex d to vertex c.
    EXPECT_EQ(walls[1].corners[0], mesh.vertices[1]);
    EXPECT_EQ(walls[1].corners[1], mesh.vertices[3]);
}

TEST(TrackMesh, SidewallPaletteComesFromTheStartImage) {
    ChipRamImage image;
    image.writeByte(0x691B2, 6);
    image.writeByte(0x691B3, 4);
    const TrackSidePalette palette = sidewallPaletteOf(image);
    EXPECT_EQ(palette.sideColour, 4);
    EXPECT_EQ(palette.oddSegmentColour, 6);
    EXPECT_EQ(palette.useSideColour, 0);
    EXPECT_EQ(sideFaceColour(7, palette, false), 6);
    EXPECT_EQ(sideFaceColour(8, palette, false), 15);
}

TEST(TrackMesh, SidewallsRefuseBadPalettesAndIndexesOutsideTheMesh) {
    const TrackMesh mesh = buildTrackMesh(twoSectionTrack());
    for (const TrackSidePalette palette :
         {TrackSidePalette{16, 0, 0}, TrackSidePalette{0, 16, 0}}) {
        EXPECT_EQ(invalidArgumentOf([&] { buildSidewallMesh(mesh, palette); }),
                  "Track side palette index exceeds15");
    }
    TrackMesh broken = mesh;
    // Four vertices make 3 the last valid index. Breaking the final face shows that the check does
    // not stop at the first one.
    broken.faces[1].c = 4;
    EXPECT_EQ(thrownMessage<std::out_of_range>([&] { buildSidewallMesh(broken, {}); }),
              "Track side road index outside mesh");
}

TEST(TrackMesh, FarSideVisibility) {
    struct Case {
        bool side;
        std::int16_t value, previous;
        bool equal;
        std::uint8_t flags;
        bool visible;
    };
    // Equal values leave the decision to the equal argument. A larger value shows side true, but
    // side false only with 0x80; a smaller one shows side false, and side true with 0x40. The -2
    // rows need a signed comparison, since as an unsigned word -2 would be 65,534 and count as
    // larger than 1.
    const Case cases[] = {
        {false, 3, 3, true, 0, true},      {false, 3, 3, false, 0, false},
        {true, 4, 3, false, 0, true},      {false, 4, 3, false, 0x80, true},
        {false, 4, 3, false, 0x40, false}, {true, 3, 4, false, 0x40, true},
        {false, -2, 1, false, 0, true},    {true, -2, 1, false, 0, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(farSideVisible(c.side, c.value, c.previous, c.equal, c.flags), c.visible)
            << c.side << " " << c.value << " " << c.previous << " " << c.equal << " "
            << int{c.flags};
    }
}

}  // namespace
}  // namespace tvn
