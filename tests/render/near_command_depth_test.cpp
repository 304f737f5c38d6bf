#include "render/near/near_command_depth.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace tvn {
namespace {

ObserverTransform levelObserver() {
    ObserverTransform transform;
    transform.rollCosine = 0x7FFF;
    return transform;
}

// A road command whose one quad is the flat ground `below` units under the eye, 10 units to
// either side, from 5 to 50 units ahead.
NearTrackDrawCommand groundCommand(double below) {
    NearTrackDrawCommand command;
    command.kind = 2;
    command.depthQuads.push_back(DepthQuad{RenderPoint{-10, below, 5}, RenderPoint{10, below, 5},
                                           RenderPoint{10, below, 50},
                                           RenderPoint{-10, below, 50}});
    return command;
}

// The ray of the pixel at the view's centre column, row 80: 16.5 rows below the centre at 32
// angle units per row.
double rayDownAtRow80() {
    const double e = 16.5 * 32.0 * 2.0 * std::numbers::pi / 65536.0;
    return std::tan(e);
}

const NearSpanCrossing kNoDepth{0.0, 0.0};

TEST(NearCommandDepth, WithoutRollTermsOnlyTheSpanDepthCounts) {
    ObserverTransform flat;
    const NearTrackDrawCommand command = groundCommand(1.0);
    EXPECT_TRUE(buildNearDepthPlanes(command, flat).empty());
    NearCommandDepth depth(command, flat);
    // J = (14.5 - 10) / 10 between depths 0.2 and 0.4.
    EXPECT_NEAR(depth.pixelDepth({10, 0.2}, {20, 0.4}, 14, 80, 0, 0), 0.29, 1e-6);
    EXPECT_NEAR(depth.pixelDepth({10, 0.2}, {10, 0.4}, 14, 80, 0, 0), 0.2, 1e-6) << "J = 0";
    EXPECT_EQ(depth.pixelDepth({10, 0.0}, {20, 0.4}, 14, 80, 0, 0), 0.0f) << "one depth unknown";
}

TEST(NearCommandDepth, TheGroundQuadGivesTheInverseDepthAlongThePixelRay) {
    const NearTrackDrawCommand command = groundCommand(1.0);
    NearCommandDepth depth(command, levelObserver());
    EXPECT_FALSE(depth.planesBuilt());
    // The ray at row 80 meets the ground 1 unit down at depth 1 / tan(e), about 19.7 ahead.
    const float below = depth.pixelDepth(kNoDepth, kNoDepth, 128, 80, 0, 0);
    EXPECT_TRUE(depth.planesBuilt());
    EXPECT_NEAR(below, rayDownAtRow80(), 1e-4);
    EXPECT_GT(below, 0.04f);
    // Above the horizon the ray never meets the ground: the span depth stays.
    EXPECT_NEAR(depth.pixelDepth({0, 0.3}, {256, 0.3}, 128, 40, 0, 0), 0.3, 1e-6);
    // The viewport's padding and vertical offset move the pixel back to the same ray.
    EXPECT_NEAR(depth.pixelDepth(kNoDepth, kNoDepth, 160, 96, 32, 16), below, 1e-6);
    // Beyond the quad's far end (depth 50, a ray 1 / 50 down: row 64.6) nothing is hit.
    EXPECT_EQ(depth.pixelDepth(kNoDepth, kNoDepth, 128, 64, 0, 0), 0.0f);
}

// The planes a row may meet are chosen per row: a row whose boxes hold none of them, asked
// first, leaves nothing out of the next row's choice, and going back finds the first row again.
TEST(NearCommandDepth, EachRowFindsItsOwnPlanesWhateverRowCameBefore) {
    const NearTrackDrawCommand command = groundCommand(1.0);
    NearCommandDepth depth(command, levelObserver());
    EXPECT_EQ(depth.pixelDepth(kNoDepth, kNoDepth, 128, 40, 0, 0), 0.0f) << "above the ground";
    const float below = depth.pixelDepth(kNoDepth, kNoDepth, 128, 80, 0, 0);
    EXPECT_NEAR(below, rayDownAtRow80(), 1e-4);
    EXPECT_EQ(depth.pixelDepth(kNoDepth, kNoDepth, 129, 40, 0, 0), 0.0f);
    EXPECT_EQ(depth.pixelDepth(kNoDepth, kNoDepth, 128, 80, 0, 0), below);
}

// One depth asked for pixel after pixel, rows revisited, keeps nothing of one pixel for another
// in a rolled view, where a pixel's ray turns with its row as well as its column: every pixel
// reads as it does for a depth asked for it alone.
TEST(NearCommandDepth, PixelsAskedInTurnReadAsEachAlone) {
    ObserverTransform rolled = levelObserver();
    rolled.rollSine = 0x0C00;
    rolled.rollCosine = 0x7F6F;
    const NearTrackDrawCommand command = groundCommand(1.0);
    NearCommandDepth shared(command, rolled);
    int hits = 0;
    for (const std::int32_t row : {70, 80, 90, 80, 100}) {
        for (std::int32_t x = 0; x < 256; x += 9) {
            NearCommandDepth alone(command, rolled);
            const float expected = alone.pixelDepth(kNoDepth, kNoDepth, x, row, 0, 0);
            EXPECT_EQ(shared.pixelDepth(kNoDepth, kNoDepth, x, row, 0, 0), expected)
                << "pixel " << x << ", row " << row;
            hits += expected > 0.0f ? 1 : 0;
        }
    }
    EXPECT_GT(hits, 40) << "most of these pixels look down on the ground";
}

// A ray cache shared by the commands of a picture keeps each ray's trigonometry by its angles:
// level, where rows share the up angle and columns the across angle, and rolled, where no two
// pixels share either, two commands in turn read every pixel as a depth without a cache does,
// pixels asked in any order, again after the other command, and at columns that share a place
// in the cache (3 and 1027, 131 and 1155). The ground reaches behind the eye plane, so that
// every pixel's ray is worked out.
TEST(NearCommandDepth, ACachedRayReadsAsTheRayWorkedOutAlone) {
    ObserverTransform rolled = levelObserver();
    rolled.rollSine = 0x0C00;
    rolled.rollCosine = 0x7F6F;
    const auto ground = [](double below) {
        NearTrackDrawCommand command;
        command.kind = 2;
        command.depthQuads.push_back(
            DepthQuad{RenderPoint{-10, below, 0.5}, RenderPoint{10, below, 0.5},
                      RenderPoint{10, below, 50}, RenderPoint{-10, below, 50}});
        return command;
    };
    const NearTrackDrawCommand near = ground(1.0);
    const NearTrackDrawCommand low = ground(2.0);
    for (const ObserverTransform& observer : {levelObserver(), rolled}) {
        NearRayCache rays;
        int hits = 0;
        for (const std::int32_t row : {80, 90, 80, 70, 100}) {
            for (const NearTrackDrawCommand* command : {&near, &low, &near}) {
                NearCommandDepth cached(*command, observer, &rays);
                for (const std::int32_t x : {128, 3, 1027, 250, 3, 131, 1155, 128, 100}) {
                    NearCommandDepth alone(*command, observer);
                    const float expected = alone.pixelDepth(kNoDepth, kNoDepth, x, row, 0, 0);
                    EXPECT_EQ(cached.pixelDepth(kNoDepth, kNoDepth, x, row, 0, 0), expected)
                        << "pixel " << x << ", row " << row << ", roll " << observer.rollSine;
                    hits += expected > 0.0f ? 1 : 0;
                }
            }
        }
        EXPECT_GT(hits, 60) << "most of these pixels look down on the ground";
    }
}

// In either order: a plane met farther than one already found is passed over without its
// triangle's tests, and a nearer one found after a farther one replaces it.
TEST(NearCommandDepth, TheNearerOfTwoOverlappingTrianglesWins) {
    for (const bool nearerFirst : {false, true}) {
        NearTrackDrawCommand command = groundCommand(nearerFirst ? 0.5 : 1.0);
        command.depthQuads.push_back(groundCommand(nearerFirst ? 1.0 : 0.5).depthQuads.front());
        NearCommandDepth depth(command, levelObserver());
        // The ground half a unit down is met at half the depth: twice the inverse depth.
        EXPECT_NEAR(depth.pixelDepth(kNoDepth, kNoDepth, 128, 80, 0, 0), 2.0 * rayDownAtRow80(),
                    1e-4)
            << (nearerFirst ? "nearer quad first" : "nearer quad second");
    }
}

TEST(BuildNearDepthPlanes, BoxesTheTriangleUnlessItReachesBehindTheEye) {
    const std::vector<NearDepthPlane> planes =
        buildNearDepthPlanes(groundCommand(1.0), levelObserver());
    ASSERT_EQ(planes.size(), 2u);
    // The near corners (+-10, 1, 5) lie about 255 pixels either side of the centre column.
    EXPECT_LT(planes[0].xMin, 0.0);
    EXPECT_GT(planes[0].xMax, 256.0);
    EXPECT_GT(planes[0].yMin, 64.0) << "all below the horizon";
    EXPECT_LT(planes[0].yMax, 200.0);

    NearTrackDrawCommand close = groundCommand(1.0);
    close.depthQuads[0][0].z = 0.5;
    const std::vector<NearDepthPlane> whole = buildNearDepthPlanes(close, levelObserver());
    ASSERT_EQ(whole.size(), 2u);
    EXPECT_EQ(whole[0].xMin, -1e9);
    EXPECT_EQ(whole[0].yMax, 1e9);

    NearTrackDrawCommand degenerate;
    degenerate.depthQuads.push_back(DepthQuad{RenderPoint{0, 1, 5}, RenderPoint{0, 1, 5},
                                              RenderPoint{0, 1, 5}, RenderPoint{0, 1, 5}});
    EXPECT_TRUE(buildNearDepthPlanes(degenerate, levelObserver()).empty());
    NearTrackDrawCommand throughEye;  // a plane through the eye has no inverse depth
    throughEye.depthQuads.push_back(DepthQuad{RenderPoint{0, 0, 5}, RenderPoint{1, 0, 5},
                                              RenderPoint{1, 0, 6}, RenderPoint{0, 0, 6}});
    EXPECT_TRUE(buildNearDepthPlanes(throughEye, levelObserver()).empty());
}

// Quads of a strip share corners, and more than a few of them: every plane of the strip is
// boxed as the same quad's planes are when it stands alone, a rolled view included.
TEST(BuildNearDepthPlanes, AStripsSharedCornersBoxEachQuadAsAlone) {
    ObserverTransform rolled = levelObserver();
    rolled.rollSine = -0x0900;
    rolled.rollCosine = 0x7FAF;
    NearTrackDrawCommand strip;
    for (int k = 0; k < 12; ++k) {
        const double near = 5.0 + 4.0 * k;
        const double far = near + 4.0;
        strip.depthQuads.push_back(DepthQuad{RenderPoint{-6, 1.0, near}, RenderPoint{6, 1.0, near},
                                             RenderPoint{6, 1.0, far}, RenderPoint{-6, 1.0, far}});
    }
    const std::vector<NearDepthPlane> planes = buildNearDepthPlanes(strip, rolled);
    ASSERT_EQ(planes.size(), 2 * strip.depthQuads.size());
    for (std::size_t k = 0; k < strip.depthQuads.size(); ++k) {
        NearTrackDrawCommand alone;
        alone.depthQuads.push_back(strip.depthQuads[k]);
        const std::vector<NearDepthPlane> own = buildNearDepthPlanes(alone, rolled);
        ASSERT_EQ(own.size(), 2u);
        for (std::size_t t = 0; t < 2; ++t) {
            const NearDepthPlane& got = planes[2 * k + t];
            EXPECT_EQ(got.xMin, own[t].xMin) << "quad " << k << ", triangle " << t;
            EXPECT_EQ(got.xMax, own[t].xMax) << "quad " << k << ", triangle " << t;
            EXPECT_EQ(got.yMin, own[t].yMin) << "quad " << k << ", triangle " << t;
            EXPECT_EQ(got.yMax, own[t].yMax) << "quad " << k << ", triangle " << t;
        }
    }
    EXPECT_NE(planes[0].yMax, planes[22].yMax) << "the strip's quads lie at different rows";
}

TEST(NearDepthStepRuns, OnlyUnderAShownGhost) {
    EXPECT_FALSE(nearDepthStepRuns(false, std::nullopt));
    EXPECT_TRUE(nearDepthStepRuns(true, std::nullopt));
    EXPECT_FALSE(nearDepthStepRuns(true, 0.0));
    EXPECT_TRUE(nearDepthStepRuns(true, 0.25));
}

}  // namespace
}  // namespace tvn
