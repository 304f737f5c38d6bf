#include "render/viewport/render_coordinates.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "fixtures/thrown_message.h"
#include "hand_polar_tables.h"

namespace tvn {
namespace {

using fixtures::thrownMessage;

// arctangent[k] = offset + step x k, distance[k] = 32 k (so distance[2047] = 65,504).
struct HandTables : render_test::HandPolarTables {
    HandTables(std::uint16_t offset, std::uint16_t step) : HandPolarTables(offset, step, 32) {}
};

struct PolarCase {
    const char* name;
    std::int16_t u;
    std::int16_t v;
    std::uint16_t angle;
    std::uint16_t distance;
};

// arctangent[k] = 3 + k, so t0 = 3. For (100, 300) the ratio index is
// ((100 << 16) / 300) >> 5 = 21,845 >> 5 = 682, t = 685, and the length is
// 300 + ((32 x 682 x 100) >> 16) = 300 + 33.
const PolarCase kPolarCases[] = {
    {"AlongPlusV", 0, 5, 3, 5},
    {"AlongPlusU", 5, 0, 0x4000 - 3, 5},
    {"AlongMinusV", 0, -5, 0x8000 - 3, 5},
    {"AlongMinusU", -5, 0, 0xC000 + 3, 5},
    {"Diagonal", 7, 7, 0x2000, 7 + ((65504 * 7) >> 16)},
    {"DiagonalMirrored", -7, 7, 0xE000, 13},
    {"Origin", 0, 0, 0x2000, 0},
    {"SteepFirstQuadrant", 100, 300, 685, 333},
    {"FlatFourthOctant", 300, -100, 0x4000 + 685, 333},
    {"FlatThirdQuadrant", -300, -100, 0xC000 - 685, 333},
    {"SteepThirdQuadrant", -100, -300, 0x8000 + 685, 333},
    {"LargestMagnitude", 32767, 0, 0x3FFD, 32767},
};

class OriginalPolarTest : public testing::TestWithParam<PolarCase> {};

TEST_P(OriginalPolarTest, AngleAndLengthFollowTheTables) {
    const HandTables tables(3, 1);
    const PolarCase& c = GetParam();
    const PolarResult result = originalPolar(c.u, c.v, tables.view());
    EXPECT_EQ(result.angle, c.angle) << c.name;
    EXPECT_EQ(result.distance, c.distance) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Cases, OriginalPolarTest, testing::ValuesIn(kPolarCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(OriginalPolar, RefusesTheMostNegativeWordInEitherComponent) {
    const HandTables tables(3, 1);
    const std::string message = "Render coordinate exceeds original signed magnitude domain";
    EXPECT_EQ(thrownMessage<std::out_of_range>([&] { originalPolar(-32768, 1, tables.view()); }),
              message);
    EXPECT_EQ(thrownMessage<std::out_of_range>([&] { originalPolar(1, -32768, tables.view()); }),
              message);
}

// A transform at quadrant 0 whose observer sits at (0x1000, 0x1000) in the 0x8000 space, eye
// height 0x100, looking straight along +z with no pitch; rollCosine 0x7FFF.
ObserverTransform straightAheadObserver() {
    ObserverTransform t;
    t.quadrant = 0;
    t.quadrantX = 0x1000;
    t.quadrantZ = 0x1000;
    t.eyeHeight = 0x100;
    t.rollCosine = 0x7FFF;
    return t;
}

// arctangent[k] = 4k (arctangent[0] = 0) for the projection cases.
const HandTables& projectionTables() {
    static const HandTables tables(0, 4);
    return tables;
}

TEST(ProjectRenderPoint, PointStraightAheadAtEyeHeightLandsOnTheViewCentre) {
    // X = 16 x 256 = 0x1000 gives U = 0x800 - 0x800 = 0; Z = 0x1400 gives V = 0x200; Y = 0x100.
    const RenderProjection p = projectRenderPoint(
        RenderPoint{256.0, 8.0, 320.0}, straightAheadObserver(), projectionTables().view());
    EXPECT_EQ(p, (RenderProjection{128, 64, 512, true}));
}

TEST(ProjectRenderPoint, SidewaysAndVerticalOffsetsRoundTowardsMinusInfinity) {
    // U = 100, V = 512: index (100 << 16) / 512 >> 5 = 400, angle 1,600, A8 = 200, length
    // 512 + (12,800 x 100 >> 16) = 531; sx = 200 x 0x7FFF >> 15 = 199 -> x = 49 + 128.
    // Y = 336: H = floor(-80 / 8) = -10, index (10 << 16) / 531 >> 5 = 38, angle -152,
    // B8 = -19, sy = -19 x 0x7FFF >> 15 = -19 -> y = floor(-19 / 4) + 64 = 59.
    const RenderProjection p = projectRenderPoint(
        RenderPoint{268.5, 10.5, 320.0}, straightAheadObserver(), projectionTables().view());
    EXPECT_EQ(p, (RenderProjection{177, 59, 531, true}));
}

TEST(ProjectRenderPoint, RollTurnsTheAngularOffsetsAboutTheCentre) {
    ObserverTransform t = straightAheadObserver();
    t.rollSine = 0x4000;
    t.rollCosine = 0x4000;
    // A8 = 200, B8 = -19: sx = floor(-9.5) + 100 = 90 -> 150; sy = -10 - 100 -> floor(-27.5).
    const RenderProjection p =
        projectRenderPoint(RenderPoint{268.5, 10.5, 320.0}, t, projectionTables().view());
    EXPECT_EQ(p, (RenderProjection{150, 36, 531, true}));
}

TEST(ProjectRenderPoint, PointBehindStillProjectsButIsNotInFront) {
    // V = -512 straight behind: angle 0x8000, A = -32768, A8 = -4096 -> sx = -4096.
    const RenderProjection p = projectRenderPoint(
        RenderPoint{256.0, 8.0, 192.0}, straightAheadObserver(), projectionTables().view());
    EXPECT_EQ(p, (RenderProjection{-896, 64, 512, false}));
}

TEST(ProjectRenderPoint, HalfTurnQuadrantMirrorsBothAxes) {
    ObserverTransform t = straightAheadObserver();
    t.quadrant = 0x8000;
    // P = 0x8000 - 0x7000 = 0x1000 and Q = 0x8000 - 0x6C00 = 0x1400: the centre case again.
    const RenderProjection p =
        projectRenderPoint(RenderPoint{1792.0, 8.0, 1728.0}, t, projectionTables().view());
    EXPECT_EQ(p, (RenderProjection{128, 64, 512, true}));
}

TEST(ProjectRenderPoint, RefusesPointsOutsideTheLocalDomain) {
    const std::string message = "Render world coordinate outside local geometry domain";
    const ObserverTransform t = straightAheadObserver();
    const PolarTables tables = projectionTables().view();
    const auto failure = [&](RenderPoint point) {
        return thrownMessage<std::out_of_range>([&] { projectRenderPoint(point, t, tables); });
    };
    EXPECT_EQ(failure(RenderPoint{62500.1, 0.0, 0.0}), message);
    EXPECT_EQ(failure(RenderPoint{0.0, 0.0, -62500.1}), message);
    EXPECT_EQ(failure(RenderPoint{0.0, 31250.1, 0.0}), message);
    EXPECT_EQ(failure(RenderPoint{std::numeric_limits<double>::quiet_NaN(), 0.0, 0.0}), message);
    EXPECT_EQ(failure(RenderPoint{0.0, 0.0, std::numeric_limits<double>::infinity()}), message);
    EXPECT_EQ(failure(RenderPoint{62500.0, 0.0, 62500.0}), "");
}

TEST(ToObserverView, TurnsTheOffsetByTheYawTerms) {
    ObserverTransform t;
    t.x = 0x00020000;  // 2.0
    t.z = 0x00030000;  // 3.0
    t.yawCosine = 0x4000;
    t.yawSine = 0x2000;
    t.eyeHeight = 640;
    // dx = 2, dz = 4: x = 0.5 x 2 - 0.25 x 4, z = 0.5 x 4 + 0.25 x 2, y = 640 / 64 - 10 / 2.
    EXPECT_EQ(toObserverView(RenderPoint{4.0, 10.0, 7.0}, t), (RenderPoint{0.0, 5.0, 2.5}));
}

TEST(RotateRenderOffset, QuarterTurnSwapsTheComponents) {
    const RenderPoint straight = rotateRenderOffset(3, -8, 0, 2.0);
    EXPECT_EQ(straight, (RenderPoint{1.5, 0.0, -4.0}));
    const RenderPoint turned = rotateRenderOffset(3, -8, 0x4000, 2.0);
    EXPECT_NEAR(turned.x, 4.0, 1e-12);
    EXPECT_NEAR(turned.z, 1.5, 1e-12);
    EXPECT_EQ(turned.y, 0.0);
}

TEST(DepthClipRatio, IsOneUpToTheDivisorAndFallsBeyondIt) {
    EXPECT_EQ(depthClipRatio(0, 16, 0, 8.0), 0.5);
    EXPECT_EQ(depthClipRatio(0, 8, 0, 8.0), 1.0);
    EXPECT_EQ(depthClipRatio(0, 4, 0, 8.0), 1.0);
    EXPECT_EQ(depthClipRatio(0, -100, 0, 8.0), 1.0);
    EXPECT_NEAR(depthClipRatio(32, 0, 0x4000, 8.0), 0.25, 1e-12);
}

}  // namespace
}  // namespace tvn
