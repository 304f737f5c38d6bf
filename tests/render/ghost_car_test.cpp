/*
 * Checks the ghost car from a sampled pose to the finished canvas: fixed-point samples become
 * poses, poses become world-space models, models are drawn into depth and colour buffers with a
 * fade by distance, and those buffers are blended over the canvas. The drawing tests share one
 * observer and put the ghost straight ahead of it, so the ghost's z is its distance. The
 * compositing tests draw nothing and start from hand-filled buffers holding a single ghost pixel.
 * Ghost depth is inverse: 0 marks a pixel without ghost, larger is nearer. Buffers outlive a
 * render, so the result's covered flag decides whether their contents count.
 */
#include "render/cars/ghost_car.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "fixtures/thrown_message.h"
#include "render/hand_polar_tables.h"
#include "render/track/track_renderer.h"

namespace tvn {
namespace {

using fixtures::invalidArgumentOf;
using runtime::GhostPose;
using runtime::ghostPoseFromSample;
using runtime::SampledGhostPose;

TEST(GhostPoseFromSample, PositionIsSixteenSixteenAndTheHeightWordLiftsTheModel) {
    // The lift is word / 256 - 1.25, held between 0 and 16.74609375: 576 / 256 - 1.25 = 1, and
    // 4607 / 256 - 1.25 is exactly the upper limit, which 4608 would pass by 1 / 256. Words from
    // 0x8000 up have the sign bit set and give no lift, not the largest one.
    const std::pair<std::uint16_t, double> lifts[] = {
        {0, 0.0},      {320, 0.0},  // 1.25 - 1.25
        {576, 1.0},    {4607, 16.74609375}, {4608, 16.74609375}, {0x7FFF, 16.74609375},
        {0x8000, 0.0}, {0xFFFF, 0.0},
    };
    for (const auto& [word, lift] : lifts) {
        // The position words are signed with 16 fraction bits: 3 x 65536 + 32768 is 3.5, -65536 is
        // -1 and 16384 is 0.25. These are exact in a double, so the checks below need no
        // tolerance. The angles 1, 2, 3 differ so that a swap of pitch, yaw and roll would show.
        SampledGhostPose sample{3 * 65536 + 32768, -65536, 16384, 1, 2, 3, word};
        const GhostPose pose = ghostPoseFromSample(sample);
        EXPECT_EQ(pose.heightOffset, lift) << word;
        EXPECT_EQ(pose.x, 3.5);
        EXPECT_EQ(pose.y, -1.0);
        EXPECT_EQ(pose.z, 0.25);
        EXPECT_EQ(pose.pitch, 1);
        EXPECT_EQ(pose.yaw, 2);
        EXPECT_EQ(pose.roll, 3);
    }
}

TEST(BuildGhostModel, TurnsTheBoxAboutItsPosition) {
    // A quarter turn of yaw takes model z to world x and model x to world -z; the height offset
    // lifts every point.
    const GhostModel turned = buildGhostModel({100.0, 10.0, 200.0, 0, 0x4000, 0, 1.5});
    // Vertex 0 of the unturned model is (-1.265625, 2.515625, -3.78125). Its z becomes the x
    // offset -3.78125, its x changes sign to become the z offset +1.265625, and its height gains
    // only the 1.5 of lift.
    EXPECT_NEAR(turned.vertices[0].x, 100.0 - 3.78125, 1e-9);
    EXPECT_NEAR(turned.vertices[0].y, 10.0 + 1.5 + 2.515625, 1e-9);
    EXPECT_NEAR(turned.vertices[0].z, 200.0 + 1.265625, 1e-9);
    // A quarter turn of roll lays the box on its side: height goes to x (halved), x to height
    // (doubled, negated).
    const GhostModel rolled = buildGhostModel({0.0, 0.0, 0.0, 0, 0, 0x4000, 0.0});
    // Vertex 1 starts at x -0.94921875 and height 6.3125, so the roll gives x 3.15625 and height
    // +1.8984375. Its z lies along the roll axis and does not change.
    EXPECT_NEAR(rolled.vertices[1].x, 6.3125 / 2, 1e-9);
    EXPECT_NEAR(rolled.vertices[1].y, 2 * 0.94921875, 1e-9);
    EXPECT_NEAR(rolled.vertices[1].z, -3.78125, 1e-9);
    // Axle ends span the car's width at both ends.
    const GhostModel level = buildGhostModel({0.0, 0.0, 0.0, 0, 0, 0, 0.0});
    // The first index picks the axle, 0 at z +3.78125 and 1 at z -3.78125; the second picks the
    // side, 0 at negative x and 1 at positive x.
    EXPECT_EQ(level.axles[0][0], (RenderPoint{-2.53125, 3.78125, 3.78125}));
    EXPECT_EQ(level.axles[1][1], (RenderPoint{2.53125, 3.78125, -3.78125}));
}

TEST(BuildGhostModel, RefusesPositionsThatAreNotFinite) {
    const double inf = std::numeric_limits<double>::infinity();
    // One bad field per pose: x, y, z, then the height offset twice. The last pose is finite, but
    // a negative height offset is refused with the same message.
    const GhostPose bad[] = {{inf, 0, 0, 0, 0, 0, 0},
                             {0, std::nan(""), 0, 0, 0, 0, 0},
                             {0, 0, -inf, 0, 0, 0, 0},
                             {0, 0, 0, 0, 0, 0, inf},
                             {0, 0, 0, 0, 0, 0, -0.5}};
    for (const GhostPose& pose : bad) {
        EXPECT_EQ(invalidArgumentOf([&] { buildGhostModel(pose); }),
                  "Ghost position must be finite");
    }
}

// The observer at world (20, 0, 0) looking along +z; the ghost placed `ahead` units in front.
ObserverTransform observerAtOrigin() {
    // World 20 with 16 fraction bits is 20 x 65536; shifted down by 12 it leaves 320, the same
    // position in sixteenths of a unit. Both values must describe the same place. The cosines hold
    // 0x7FFF, the largest signed 16-bit value, for angles of zero.
    ObserverTransform observer;
    observer.x = 20u << 16;
    observer.quadrantX = observer.x >> 12;
    observer.rollCosine = 0x7FFF;
    observer.yawCosine = 0x7FFF;
    observer.eyeHeight = 0;
    return observer;
}

// The x of 20 equals the observer's, so there is no sideways offset and the distance is `ahead`
// alone.
GhostPose ghostAhead(double ahead) {
    return GhostPose{20.0, 0.0, ahead, 0, 0, 0, 0.0};
}

// In order: full opacity, the distance where the fade starts and the distance where it ends.
const GhostFadeSettings kRaceFade{0.36, 10.0, 24.0};

// The alpha rises linearly from the start distance to the end distance and is held outside them:
// at 17 it is 0.36 x (17 - 10) / (24 - 10) = 0.18. At the start distance itself it is still 0, so
// nothing is drawn there.
TEST(RenderGhostCar, FadesInBetweenTheStartAndEndDistances) {
    const render_test::LinearPolarTables tables;
    const RenderViewport view{0, false, 0};
    const std::pair<double, double> fades[] = {
        {5.0, 0.0}, {10.0, 0.0}, {17.0, 0.18}, {24.0, 0.36}, {40.0, 0.36}};
    for (const auto& [ahead, alpha] : fades) {
        GhostRenderBuffers buffers;
        buffers.depth = {7.0F};  // left over from an earlier picture
        const GhostRenderResult result = renderGhostCar(buffers, ghostAhead(ahead), kRaceFade,
                                                        observerAtOrigin(), tables.view(), view);
        EXPECT_NEAR(result.alpha, alpha, 1e-12) << ahead;
        if (alpha == 0.0) {
            // Nothing drawn: the old buffer stays and is no coverage.
            EXPECT_FALSE(result.covered);
            EXPECT_EQ(buffers.depth, std::vector<float>{7.0F});
            EXPECT_FALSE(result.coverage(buffers).has_value());
        } else {
            EXPECT_TRUE(result.covered) << ahead;
            // Drawing has resized the one-element buffer to the view.
            EXPECT_EQ(buffers.depth.size(), view.pixelCount());
        }
    }
}

// The buffers are reused from picture to picture and cleared only inside the last ghost's box:
// a far ghost after a near one, and any view after another whose buffer has another shape
// (starting from buffers prepared for the widest view), must leave exactly the buffers a fresh
// render leaves, and the box must hold every covered pixel and touch each of its four sides.
TEST(RenderGhostCar, ReusedBuffersKeepNothingOfTheLastGhostAndItsBoxIsTight) {
    const render_test::LinearPolarTables tables;
    struct Step {
        double ahead;
        RenderViewport view;
    };
    // The order matters, since each step inherits what the one before left behind. The ghost at 30
    // after the faded-out one is drawn over the remains of the ghost at 60, so a skipped render
    // must not lose the record of which box still needs clearing.
    const Step steps[] = {{14.0, {0, false, 0}},
                          {40.0, {0, false, 0}},
                          {14.0, {304, true, 56}},
                          {60.0, {304, true, 56}},
                          {5.0, {304, true, 56}},  // faded out: nothing drawn, nothing
                                                   // cleared
                          {30.0, {304, true, 56}},
                          {14.0, {0, false, 0}},
                          {14.0, {32, true, 0}},
                          {14.0, {88, true, 56}},
                          {30.0, {304, true, 56}}};
    GhostRenderBuffers reused;
    prepareGhostBuffers(reused, {304, true, 56});
    for (const Step& step : steps) {
        const GhostRenderResult result =
            renderGhostCar(reused, ghostAhead(step.ahead), kRaceFade, observerAtOrigin(),
                           tables.view(), step.view);
        // After a skipped render the reused buffers still show an earlier ghost, so there is
        // nothing to compare with a fresh render.
        if (!result.covered) {
            continue;
        }
        GhostRenderBuffers fresh;
        renderGhostCar(fresh, ghostAhead(step.ahead), kRaceFade, observerAtOrigin(), tables.view(),
                       step.view);
        EXPECT_EQ(reused.depth, fresh.depth) << "ghost " << step.ahead << " ahead";
        const int width = step.view.width();
        // The box starts inside out, so the first covered pixel sets all four sides: a first pixel
        // at (12, 7) gives {12, 7, 12, 7}. The right and bottom sides are inclusive, the last
        // covered column and row.
        ViewportBox seen{width, step.view.height(), -1, -1};
        for (std::size_t at = 0; at < reused.depth.size(); ++at) {
            if (reused.depth[at] > 0.0F) {
                const int x = static_cast<int>(at % width);
                const int y = static_cast<int>(at / width);
                seen = {std::min(seen.x0, x), std::min(seen.y0, y), std::max(seen.x1, x),
                        std::max(seen.y1, y)};
            }
        }
        EXPECT_EQ(result.box, seen) << "ghost " << step.ahead << " ahead";
    }
}

TEST(RenderGhostCar, RefusesSettingsOutsideTheViews) {
    const render_test::LinearPolarTables tables;
    struct Case {
        const char* name;
        GhostFadeSettings settings;
        RenderViewport view;
        bool passes;
    };
    // Every ordered comparison with NaN is false, so a check that only asks for values below 0 or
    // above 1 would let it through. The infinite end likewise satisfies start below end and needs
    // a check of its own.
    const double nan = std::nan("");
    const Case cases[] = {
        {"race fade, original view", kRaceFade, {0, false, 0}, true},
        {"opacity 1", {1.0, 10, 24}, {0, false, 0}, true},
        {"opacity above 1", {1.0001, 10, 24}, {0, false, 0}, false},
        {"opacity below 0", {-0.1, 10, 24}, {0, false, 0}, false},
        {"opacity not a number", {nan, 10, 24}, {0, false, 0}, false},
        {"start equals end", {0.36, 10, 10}, {0, false, 0}, false},
        {"negative start", {0.36, -1, 24}, {0, false, 0}, false},
        {"infinite end", {0.36, 10, std::numeric_limits<double>::infinity()}, {0, false, 0}, false},
        {"padding without full width", kRaceFade, {32, false, 0}, false},
        {"extended", kRaceFade, {32, true, 0}, true},
        {"ultrawide", kRaceFade, {304, true, 56}, true},
        {"padding above 304", kRaceFade, {305, true, 56}, false},
        {"extra above 56", kRaceFade, {88, true, 57}, false},
    };
    for (const Case& c : cases) {
        GhostRenderBuffers buffers;
        // At 30 the ghost is beyond the end of the race fade, so accepted settings go through
        // drawing and are not cut short by an alpha of 0.
        EXPECT_EQ(invalidArgumentOf([&] {
                      renderGhostCar(buffers, ghostAhead(30.0), c.settings, observerAtOrigin(),
                                     tables.view(), c.view);
                  }),
                  c.passes ? "" : "Invalid ghost presentation settings")
            << c.name;
    }
}

// A 256 x 128 ghost result over a 320 x 200 canvas with one ghost pixel at (5, 5).
struct GhostOverCanvas {
    // The default member initialisers run before this body, so `view` and `at` are already set
    // here. Depth is 0 everywhere but at the one pixel, and the track starts with no depth at all.
    GhostOverCanvas() {
        buffers.depth.assign(view.pixelCount(), 0.0F);
        buffers.colour.assign(view.pixelCount(), 0);
        buffers.depth[at] = 0.5F;
        buffers.colour[at] = 0x55D9EF;
        result.alpha = 0.36;
        result.viewport = view;
        result.covered = true;
        canvas.assign(320 * 200, 0xFF0000);
        mask.assign(view.pixelCount(), 0);
        track.assign(view.pixelCount(), 0.0F);
    }
    std::uint32_t shown() const { return canvas[view.canvasIndex(5, 5)]; }

    RenderViewport view{0, false, 0};
    // Row 5, column 5 of the 256-wide view. The canvas is 320 wide, so its index for the same
    // pixel comes from canvasIndex instead.
    std::size_t at = 5 * 256 + 5;
    GhostRenderBuffers buffers;
    GhostRenderResult result;
    std::vector<std::uint32_t> canvas;
    std::vector<std::uint8_t> mask;
    std::vector<float> track;
};

constexpr std::uint32_t kGhostOverRed = (194u << 16) | (78u << 8) | 86u;

TEST(CompositeGhost, BlendsChannelByChannel) {
    GhostOverCanvas g;
    compositeGhost(g.buffers, g.result, g.canvas, g.mask, std::nullopt);
    // red lround(85 x 0.36 + 255 x 0.64), green lround(217 x 0.36), blue lround(239 x 0.36).
    EXPECT_EQ(g.shown(), kGhostOverRed);
    // The neighbour has depth 0, so the canvas keeps its red there.
    EXPECT_EQ(g.canvas[g.view.canvasIndex(6, 5)], 0xFF0000u);
}

// Half-way mixes round up, as lround rounds halves away from zero: at alpha 0.5 the channels
// 1, 3, 5 over 0 mix to 0.5, 1.5, 2.5 and show 1, 2, 3; 255 over 0 and 0 over 255 mix to 127.5
// and show 128; alpha 1 shows the ghost, alpha 0 the canvas.
TEST(CompositeGhost, HalfWayMixesRoundUp) {
    struct Case {
        double alpha;
        std::uint32_t ghost;
        std::uint32_t below;
        std::uint32_t shown;
    };
    for (const Case& c :
         {Case{0.5, 0x010305, 0x000000, 0x010203}, Case{0.5, 0xFF00FF, 0x00FF00, 0x808080},
          Case{1.0, 0x55D9EF, 0xFF0000, 0x55D9EF}, Case{0.0, 0x55D9EF, 0xFF0000, 0xFF0000}}) {
        // Compositing writes into the canvas, so each case needs a new one.
        GhostOverCanvas g;
        g.result.alpha = c.alpha;
        g.buffers.colour[g.at] = c.ghost;
        g.canvas[g.view.canvasIndex(5, 5)] = c.below;
        compositeGhost(g.buffers, g.result, g.canvas, g.mask, std::nullopt);
        EXPECT_EQ(g.shown(), c.shown) << "alpha " << c.alpha << " ghost " << std::hex << c.ghost;
    }
}

TEST(CompositeGhost, PaintedRoadInFrontHidesTheGhost) {
    // Only road and side pixels can hide the ghost. There a track depth of 0 means painted at an
    // unknown depth and counts as in front; otherwise the track must be nearer by more than a
    // small slack, which lies between 0.0009 and 0.0012 at the ghost's 0.5. Mountains and cars
    // never hide it, not even a car at 0.9.
    struct Probe {
        const char* name;
        SurfaceKind surface;
        float trackDepth;
        bool shown;
    };
    // The ghost's inverse depth is 0.5: larger is nearer.
    const Probe probes[] = {
        {"road painted without depth", SurfaceKind::road, 0.0F, false},
        {"side painted without depth", SurfaceKind::side, 0.0F, false},
        {"road clearly nearer", SurfaceKind::road, 0.6F, false},
        {"road just past the slack", SurfaceKind::road, 0.5012F, false},
        {"road within the slack", SurfaceKind::road, 0.5009F, true},
        {"road farther", SurfaceKind::road, 0.4F, true},
        {"mountain", SurfaceKind::mountain, 0.0F, true},
        {"opponent car", SurfaceKind::car, 0.9F, true},
        {"sky or ground", SurfaceKind::none, 0.0F, true},
    };
    for (const Probe& probe : probes) {
        GhostOverCanvas g;
        g.mask[g.at] = static_cast<std::uint8_t>(probe.surface);
        g.track[g.at] = probe.trackDepth;
        compositeGhost(g.buffers, g.result, g.canvas, g.mask, std::span<const float>(g.track));
        EXPECT_EQ(g.shown(), probe.shown ? kGhostOverRed : 0xFF0000u) << probe.name;
    }
    // Without the track's depth the ghost lies over everything.
    GhostOverCanvas g;
    // The same mask with a track depth of 0 hid the ghost in the first probe; here no depth is
    // passed, so the mask has no effect.
    g.mask[g.at] = static_cast<std::uint8_t>(SurfaceKind::road);
    compositeGhost(g.buffers, g.result, g.canvas, g.mask, std::nullopt);
    EXPECT_EQ(g.shown(), kGhostOverRed);
}

TEST(CompositeGhost, RefusesBuffersOfAnotherViewportAndSkipsWithoutCoverage) {
    GhostOverCanvas g;
    // Large enough to hold the view's pixels, yet refused: the canvas size must match the viewport
    // exactly.
    std::vector<std::uint32_t> wide(432 * 200);
    EXPECT_EQ(
        invalidArgumentOf([&] { compositeGhost(g.buffers, g.result, wide, g.mask, std::nullopt); }),
        "Ghost buffers do not match viewport");
    std::vector<std::uint8_t> shortMask(10);
    EXPECT_EQ(invalidArgumentOf(
                  [&] { compositeGhost(g.buffers, g.result, g.canvas, shortMask, std::nullopt); }),
              "Ghost buffers do not match viewport");
    std::vector<float> shortDepth(10);
    EXPECT_EQ(invalidArgumentOf([&] {
                  compositeGhost(g.buffers, g.result, g.canvas, g.mask,
                                 std::span<const float>(shortDepth));
              }),
              "Painted depth does not match viewport");
    // The buffers match again and the ghost pixel is still in them, so only the cleared flag keeps
    // it off the canvas. The red also shows that the refused calls above left this pixel alone.
    g.result.covered = false;
    compositeGhost(g.buffers, g.result, g.canvas, g.mask, std::nullopt);
    EXPECT_EQ(g.shown(), 0xFF0000u);
}

}  // namespace
}  // namespace tvn
