/*
 * Checks buildObserverTransform, which turns camera words into a position, a quadrant, an eye
 * height and angle values, against results worked out by hand. The three cases together reach all
 * four quadrant values and pass the same synthetic cosine table. The sine and cosine expectations
 * come from the library's own helpers, so they check which angle is used, not the values in the
 * table.
 */
#include "race/track/observer_transform_builder.h"

#include <gtest/gtest.h>

#include "fixtures/synthetic_trig_tables.h"

namespace tvn {
namespace {

const QuarterCosineTable& cosineTable() {
    // Built on the first call and then shared, so the transform and the expected sines read one
    // table.
    static const QuarterCosineTable table = fixtures::syntheticQuarterCosine();
    return table;
}

TEST(BuildObserverTransform, NudgesPositionsOffTheWordBoundaryAndRotatesByQuadrant) {
    ObserverCameraWords camera;
    camera.x = 0x02340000;  // low word 0: used as 0x02340001
    camera.y = 0x00100000;
    camera.z = 0x05678000;  // kept
    camera.yaw = 0x5000;    // quadrant (0x7000 & 0xC000) = 0x4000
    camera.pitch = 0xFFF0;  // -16
    camera.roll = 0x0800;
    camera.cameraHeight = 0x0400;
    const ObserverTransform t = buildObserverTransform(camera, cosineTable());
    EXPECT_EQ(t.x, 0x02340001u);
    EXPECT_EQ(t.y, 0x00100000u);
    EXPECT_EQ(t.z, 0x05678000u);
    EXPECT_EQ(t.quadrant, 0x4000);
    // (2^27 - z, x) >> 12.
    EXPECT_EQ(t.quadrantX, 0x2988u);
    EXPECT_EQ(t.quadrantZ, 0x2340u);
    // h = 0x400 + 0x780, minus floor(-16 / 2): 0xB88; eye = 0x200 + 0xB8.
    EXPECT_EQ(t.eyeHeight, 0x2B8);
    EXPECT_EQ(t.yawInQuadrant, 0x1000);
    EXPECT_EQ(t.pitchOffset, 16);
    EXPECT_EQ(t.rollSine, sineOfAngle(0x0800, cosineTable()));
    EXPECT_EQ(t.rollCosine, cosineOfAngle(0x0800, cosineTable()));
    // The yaw sine and cosine take the full 0x5000, not the 0x1000 left within the quadrant.
    EXPECT_EQ(t.yawSine, sineOfAngle(0x5000, cosineTable()));
    EXPECT_EQ(t.yawCosine, cosineOfAngle(0x5000, cosineTable()));
}

TEST(BuildObserverTransform, HighCameraAndHeadingJustPastAQuadrantEdge) {
    ObserverCameraWords camera;
    camera.x = 0x01000010;
    camera.z = 0x03000020;
    camera.yaw = 0xE001;  // (0xE001 + 0x2000) wraps to 1: quadrant 0
    camera.pitch = 0x0100;
    camera.cameraHeight = 0x0600;  // 2w + 0x280
    const ObserverTransform t = buildObserverTransform(camera, cosineTable());
    EXPECT_EQ(t.quadrant, 0);
    EXPECT_EQ(t.quadrantX, 0x1000u);
    EXPECT_EQ(t.quadrantZ, 0x3000u);
    EXPECT_EQ(t.eyeHeight, 0xE8);
    // As a signed word 0xE001 is -0x1FFF, so the expected -0x2000 has the lowest bit cleared.
    EXPECT_EQ(t.yawInQuadrant, -0x2000);
    EXPECT_EQ(t.pitchOffset, -0x100);
}

TEST(BuildObserverTransform, RemainingQuadrantsAndANegativeEyeTerm) {
    ObserverCameraWords camera;
    camera.x = 0x01000010;
    camera.z = 0x03000020;
    camera.cameraHeight = 0xC001;  // 2w + 0x280 wraps to 0x8282 = -32,126: floor(/16) = -2,008
    camera.yaw = 0x8000;
    ObserverTransform t = buildObserverTransform(camera, cosineTable());
    EXPECT_EQ(t.quadrant, 0x8000);
    // The subtraction comes before the shift: 0x06FFFFF0 >> 12 is 0x6FFF, while shifting x first
    // would give 0x7000.
    EXPECT_EQ(t.quadrantX, 0x6FFFu);  // (2^27 - 0x01000010) >> 12
    EXPECT_EQ(t.quadrantZ, 0x4FFFu);
    EXPECT_EQ(t.eyeHeight, -2008);
    camera.yaw = 0xC000;
    t = buildObserverTransform(camera, cosineTable());
    EXPECT_EQ(t.quadrant, 0xC000);
    EXPECT_EQ(t.quadrantX, 0x3000u);
    EXPECT_EQ(t.quadrantZ, 0x6FFFu);
}

}  // namespace
}  // namespace tvn
