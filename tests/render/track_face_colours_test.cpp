/*
 * Checks how parity, flag bits and palette settings pick the colours of edge lines, road faces and
 * side faces.
 */
#include "render/track/track_face_colours.h"

#include <gtest/gtest.h>

namespace tvn {
namespace {

TEST(TrackFaceColours, EdgeLineBandsAndParity) {
    EXPECT_EQ(edgeLineColourOf(37, false), 9);
    EXPECT_EQ(edgeLineColourOf(-5, false), 9);
    EXPECT_EQ(edgeLineColourOf(41, false), 10);
    EXPECT_EQ(edgeLineColourOf(42, false), 11);
    EXPECT_EQ(edgeLineColourOf(40, true), 3);
    EXPECT_EQ(edgeLineColourOf(44, false), 0x8B);
    EXPECT_EQ(edgeLineColourOf(44, true), 0x8B);
}

TEST(TrackFaceColours, RoadAlternatesAndSideAsksForItsColourOnlyWhenEnabled) {
    // Flag 0x20 overrides parity.
    EXPECT_EQ(roadFaceColour(5, 0x20), 0);
    EXPECT_EQ(roadFaceColour(5, 0), 2);
    EXPECT_EQ(roadFaceColour(4, 0), 1);
    const TrackSidePalette off{7, 12, 0};
    const TrackSidePalette on{7, 12, 1};
    EXPECT_EQ(sideFaceColour(3, off, true), 12);
    EXPECT_EQ(sideFaceColour(4, off, true), 15);
    // For segment 4, colour 7 needs both useSideColour and the last argument; without either one
    // the result is 15.
    EXPECT_EQ(sideFaceColour(4, on, true), 7);
    EXPECT_EQ(sideFaceColour(4, on, false), 15);
}

}  // namespace
}  // namespace tvn
