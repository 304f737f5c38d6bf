#include "render/track/track_renderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <utility>
#include <vector>

#include "fixtures/thrown_message.h"
#include "render/hand_polar_tables.h"
#include "render/near/near_command_fill.h"
#include "render/viewport/viewport_raster.h"

namespace tvn {
namespace {

using fixtures::invalidArgumentOf;

// Entry i is 0x100 + i, so every painted pixel names its palette entry.
RenderPalette namedPalette() {
    RenderPalette palette{};
    for (int i = 0; i < 16; ++i) {
        palette[i] = 0x100 + i;
    }
    return palette;
}

ObserverTransform levelObserver() {
    ObserverTransform transform;
    transform.rollCosine = 0x7FFF;
    transform.yawCosine = 0x7FFF;
    return transform;
}

// A canvas and renderer sized for one viewport, the canvas filled with a value no palette
// entry has.
struct Picture {
    explicit Picture(RenderViewport view)
        : viewport(view),
          canvas(static_cast<std::size_t>(view.rowWidth()) * kCanvasHeight, kUntouched) {
        renderer.width = view.width();
        renderer.height = view.height();
        renderer.depth.assign(view.pixelCount(), 0.0F);
        renderer.surfaceMask.assign(view.pixelCount(), 0);
        renderer.lineMask.assign(view.pixelCount(), 0);
    }
    static constexpr std::uint32_t kUntouched = 0xABCDEF;

    ViewportTarget target() { return ViewportTarget{viewport, canvas, renderer}; }
    std::uint32_t at(int x, int y) const { return canvas[viewport.canvasIndex(x, y)]; }
    std::size_t index(int x, int y) const {
        return static_cast<std::size_t>(y) * viewport.width() + x;
    }
    std::uint8_t mask(int x, int y) const { return renderer.surfaceMask[index(x, y)]; }
    float depth(int x, int y) const { return renderer.depth[index(x, y)]; }

    RenderViewport viewport;
    std::vector<std::uint32_t> canvas;
    TrackRenderer renderer;
};

struct EmptyScene {
    TrackMesh mesh;
    std::vector<SidewallQuad> sidewalls;
    MountainProjection mountains;
    ObserverTransform observer = levelObserver();
    RenderPalette palette = namedPalette();
    render_test::LinearPolarTables tables;

    TrackViewScene scene(const TrackDrawList* list = nullptr) const {
        return TrackViewScene{mesh, sidewalls, mountains, observer, tables.view(), palette, list};
    }
};

struct ViewportCase {
    const char* name;
    RenderViewport viewport;
    int canvasWidth;
    const char* message;  // "" passes
};

class RenderViewportChecks : public testing::TestWithParam<ViewportCase> {};

TEST_P(RenderViewportChecks, RefuseBeforeDrawing) {
    const ViewportCase& c = GetParam();
    std::vector<std::uint32_t> canvas(static_cast<std::size_t>(c.canvasWidth) * kCanvasHeight,
                                      Picture::kUntouched);
    const EmptyScene empty;
    TrackRenderer renderer;
    EXPECT_EQ(
        invalidArgumentOf([&] { renderTrackView(renderer, empty.scene(), canvas, c.viewport); }),
        c.message);
    if (std::string(c.message).empty()) {
        EXPECT_EQ(renderer.depth.size(), c.viewport.pixelCount());
    } else {
        EXPECT_TRUE(std::all_of(canvas.begin(), canvas.end(),
                                [](std::uint32_t p) { return p == Picture::kUntouched; }));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Views, RenderViewportChecks,
    testing::Values(
        ViewportCase{"UltrawidePasses", {304, true, 56}, 864, ""},
        ViewportCase{"PaddingAbove304", {305, true, 56}, 866, "Invalid render viewport padding"},
        // A negative padding would make the buffers negative in size.
        ViewportCase{"NegativePadding", {-1, true, 0}, 254, "Invalid render viewport padding"},
        ViewportCase{"ExtraAbove56", {88, true, 57}, 432, "Invalid render viewport height"},
        ViewportCase{"NegativeExtra", {0, false, -1}, 320, "Invalid render viewport height"},
        ViewportCase{"ExtendedOnTheOriginalCanvas", {32, true, 0}, 320, ""},
        ViewportCase{"FullWidthWithoutPadding",
                     {0, true, 0},
                     320,
                     "Renderer background dimensions do not match its viewport"},
        ViewportCase{"OriginalWindowReachingTheBottom", {0, false, 56}, 320, ""}),
    [](const testing::TestParamInfo<ViewportCase>& info) { return info.param.name; });

TEST(RenderTrackView, RefusesACoverageOfAnotherSize) {
    Picture picture({0, false, 0});
    const EmptyScene empty;
    const std::vector<float> coverage(100, 1.0F);
    EXPECT_EQ(invalidArgumentOf([&] {
                  renderTrackView(picture.renderer, empty.scene(), picture.canvas, picture.viewport,
                                  {true, std::span<const float>(coverage), {}});
              }),
              "Track depth mask does not match viewport");
}

TEST(RenderTrackView, TheOriginalWindowPaintsOnlyItsOwnRectangle) {
    // 256 x 184 from row 16 of the 320-wide canvas; the cockpit area around it stays as it was.
    Picture picture({0, false, 56});
    const EmptyScene empty;
    renderTrackView(picture.renderer, empty.scene(), picture.canvas, picture.viewport);
    for (int y = 0; y < static_cast<int>(kCanvasHeight); ++y) {
        for (int x = 0; x < 320; ++x) {
            const bool inside = x >= 32 && x < 288 && y >= 16;
            EXPECT_EQ(picture.canvas[y * 320 + x] != Picture::kUntouched, inside)
                << "canvas pixel " << x << "," << y;
        }
    }
}

// The horizon of a level observer lies 8 units below the pitch line (row 62 of the original
// view), or on it (row 64) when the draw list raises it; the row on the line is ground.
TEST(RenderTrackView, LevelHorizonSplitsSkyAndGroundAtItsRow) {
    const EmptyScene empty;
    for (const bool raised : {false, true}) {
        for (const RenderViewport viewport :
             {RenderViewport{0, false, 0}, RenderViewport{88, true, 56}}) {
            Picture picture(viewport);
            TrackDrawList list;
            list.horizonFlag = raised ? 0x80 : 0;
            renderTrackView(picture.renderer, empty.scene(raised ? &list : nullptr), picture.canvas,
                            viewport);
            const int line = (raised ? 64 : 62) + viewport.verticalOffset();
            for (int x = 0; x < viewport.width(); x += 7) {
                EXPECT_EQ(picture.at(x, line - 1), 0x107u) << x << " raised " << raised;
                EXPECT_EQ(picture.at(x, line), 0x10Du) << x << " raised " << raised;
                EXPECT_EQ(picture.at(x, 0), 0x107u);
                EXPECT_EQ(picture.at(x, viewport.height() - 1), 0x10Du);
            }
            EXPECT_TRUE(std::all_of(picture.renderer.surfaceMask.begin(),
                                    picture.renderer.surfaceMask.end(),
                                    [](std::uint8_t m) { return m == 0; }));
        }
    }
}

// A rolled observer tilts the horizon. With roll sine and cosine both +-0x4000 and no pitch the
// horizon ends are (-33, 223) and (287, -97), or (-31, -97) and (289, 223): the line x + y = 190
// with sky above and left of it, or x - y = 66 with sky to its right; a pixel on the line is
// ground. Every pixel of the original window and of the ultrawide area (its original view at
// (304, 16)) is checked, so a row whose split column is off by one shows.
TEST(RenderTrackView, RolledHorizonSplitsEveryRowAtItsOwnColumn) {
    struct Case {
        std::int16_t rollSine;
        bool (*sky)(int x, int y);  // in original view coordinates
    };
    const Case cases[] = {{0x4000, [](int x, int y) { return x + y < 190; }},
                          {-0x4000, [](int x, int y) { return x - y > 66; }}};
    for (const Case& c : cases) {
        for (const RenderViewport viewport :
             {RenderViewport{0, false, 0}, RenderViewport{304, true, 56}}) {
            EmptyScene rolled;
            rolled.observer.rollSine = c.rollSine;
            rolled.observer.rollCosine = 0x4000;
            Picture picture(viewport);
            renderTrackView(picture.renderer, rolled.scene(), picture.canvas, viewport);
            int wrong = 0;
            for (int y = 0; y < viewport.height(); ++y) {
                for (int x = 0; x < viewport.width(); ++x) {
                    const bool sky = c.sky(x - viewport.padding, y - viewport.verticalOffset());
                    if (picture.at(x, y) != (sky ? 0x107u : 0x10Du) && wrong++ < 5) {
                        ADD_FAILURE() << "pixel " << x << "," << y << " roll sine " << c.rollSine
                                      << " padding " << viewport.padding << " should be "
                                      << (sky ? "sky" : "ground");
                    }
                }
            }
            EXPECT_EQ(wrong, 0);
        }
    }
}

TEST(RasterDepthTriangle, SharedEdgeGoesToTheNearerOrTheFirstPainted) {
    // The square (0,0)-(4,4) cut along its diagonal: pixel centres (k + 0.5, k + 0.5) lie on
    // the shared edge and pass the inside test of both halves.
    const auto paint = [](double secondDepth) {
        Picture picture({0, false, 0});
        const ViewportTarget target = picture.target();
        rasterDepthTriangle(target, {0, 0, 0.5}, {4, 0, 0.5}, {4, 4, 0.5}, 1, SurfaceKind::road);
        rasterDepthTriangle(target, {0, 0, secondDepth}, {4, 4, secondDepth}, {0, 4, secondDepth},
                            2, SurfaceKind::side);
        return picture;
    };
    const Picture equal = paint(0.5);
    EXPECT_EQ(equal.at(1, 1), 1u);
    EXPECT_EQ(equal.mask(1, 1), 1u);
    EXPECT_EQ(equal.at(1, 2), 2u);
    EXPECT_EQ(equal.at(2, 1), 1u);

    const Picture nearer = paint(0.6);
    EXPECT_EQ(nearer.at(1, 1), 2u);
    EXPECT_EQ(nearer.mask(1, 1), 2u);
    EXPECT_FLOAT_EQ(nearer.depth(1, 1), 0.6F);
    EXPECT_EQ(nearer.at(2, 1), 1u);                   // only in the first half
    EXPECT_EQ(nearer.at(4, 1), Picture::kUntouched);  // centre 4.5 is outside both
}

TEST(RasterDepthTriangle, DegenerateTrianglesDrawNothing) {
    Picture picture({0, false, 0});
    rasterDepthTriangle(picture.target(), {0, 0, 1}, {5, 5, 1}, {10, 10, 1}, 1, SurfaceKind::road);
    // Twice the area 0.0009: below the 0.001 limit.
    rasterDepthTriangle(picture.target(), {0, 0, 1}, {0.03, 0, 1}, {0, 0.03, 1}, 1,
                        SurfaceKind::road);
    EXPECT_TRUE(std::all_of(picture.canvas.begin(), picture.canvas.end(),
                            [](std::uint32_t p) { return p == Picture::kUntouched; }));
}

TEST(DrawViewportLine, ClipsToTheViewportAndTestsDepthWithSlack) {
    Picture picture({0, false, 0});
    picture.renderer.depth[picture.index(10, 5)] = 1.0F;
    picture.renderer.depth[picture.index(20, 5)] = 1.0F;
    const ViewportTarget target = picture.target();
    // 0.99 x 1.015 passes a stored 1.0; 0.98 x 1.015 does not.
    drawViewportLine(target, {-10, 5, 0.99}, {300, 5, 0.99}, 3, true, false);
    EXPECT_EQ(picture.at(0, 5), 3u);
    EXPECT_EQ(picture.at(10, 5), 3u);
    EXPECT_EQ(picture.at(255, 5), 3u);
    EXPECT_EQ(picture.at(10, 4), Picture::kUntouched);
    EXPECT_EQ(picture.renderer.lineMask[picture.index(10, 5)], 0u);
    drawViewportLine(target, {15, 5, 0.98}, {25, 5, 0.98}, 4, true, true);
    EXPECT_EQ(picture.at(15, 5), 4u);
    EXPECT_EQ(picture.at(20, 5), 3u);
    EXPECT_EQ(picture.renderer.lineMask[picture.index(15, 5)], 1u);
    EXPECT_EQ(picture.renderer.lineMask[picture.index(20, 5)], 0u);
    EXPECT_EQ(picture.mask(15, 5), 0u);  // lines never touch the surface mask or depth
    EXPECT_FLOAT_EQ(picture.depth(15, 5), 0.0F);

    // A vertical line just left of the viewport is parallel to that bound: nothing at all.
    drawViewportLine(target, {-0.5, -20, 1}, {-0.5, 300, 1}, 5, false, true);
    EXPECT_EQ(std::count(picture.canvas.begin(), picture.canvas.end(), 5u), 0);
    // A diagonal steps once per pixel of its longer axis, rounding halves away from zero.
    drawViewportLine(target, {100.5, 50, 0}, {104.5, 52, 0}, 6, false, false);
    EXPECT_EQ(picture.at(101, 50), 6u);
    EXPECT_EQ(picture.at(102, 51), 6u);  // t = 0.25: (101.5, 50.5) rounds to (102, 51)
    EXPECT_EQ(picture.at(105, 52), 6u);
    EXPECT_EQ(picture.at(100, 50), Picture::kUntouched);
}

TEST(FillMountainPolygon, FillsPixelCentresInsideItsRows) {
    Picture picture({0, false, 0});
    const std::array<ViewportVertex, 3> triangle = {{{10, 10, 0}, {20, 10, 0}, {10, 20, 0}}};
    fillMountainPolygon(picture.target(), triangle, 9);
    // Row 10 crosses at 10 and 19.5: centres 10.5 .. 18.5.
    EXPECT_EQ(picture.at(9, 10), Picture::kUntouched);
    EXPECT_EQ(picture.at(10, 10), 9u);
    EXPECT_EQ(picture.at(18, 10), 9u);
    EXPECT_EQ(picture.at(19, 10), Picture::kUntouched);
    EXPECT_EQ(picture.mask(18, 10), 3u);
    EXPECT_FLOAT_EQ(picture.depth(18, 10), 0.0F);
    // Row 18 crosses at 10 and 11.5: one pixel; row 19 at 10 and 10.5: none.
    EXPECT_EQ(picture.at(10, 18), 9u);
    EXPECT_EQ(picture.at(11, 18), Picture::kUntouched);
    EXPECT_EQ(picture.at(10, 19), Picture::kUntouched);
    EXPECT_EQ(picture.at(10, 9), Picture::kUntouched);
}

NearPolygonSlot edge(int ax, int ay, int bx, int by, double depthA = 0.0, double depthB = 0.0) {
    NearPolygonSlot slot;
    slot.visible = 1;
    slot.endA.x = ax;
    slot.endA.y = ay;
    slot.endA.depthRatio = depthA;
    slot.endB.x = bx;
    slot.endB.y = by;
    slot.endB.depthRatio = depthB;
    return slot;
}

// The rectangle (10,10)-(30,20) of the original view, its two sides carrying depth ratios.
NearTrackDrawCommand rectangleCommand(std::uint8_t kind, double depth) {
    NearTrackDrawCommand command;
    command.kind = kind;
    command.slots = {edge(10, 10, 30, 10), edge(30, 10, 30, 20, depth, depth), edge(30, 20, 10, 20),
                     edge(10, 20, 10, 10, depth, depth)};
    NearPolygonSlot hidden = edge(0, 0, 200, 120);
    hidden.visible = 0;
    command.slots.push_back(hidden);
    return command;
}

// A reused renderer keeps nothing of earlier drawing: a renderer's first call clears every
// buffer whole, later calls the boxes the drawing wrote, grown by each primitive that leaves
// depth, a surface or a line mark.
TEST(RenderTrackView, AReusedRendererKeepsNothingOfEarlierDrawing) {
    const EmptyScene empty;
    Picture picture({304, true, 56});
    picture.renderer.depth[picture.index(3, 3)] = 0.5F;
    picture.renderer.surfaceMask[picture.index(4, 3)] = 2;
    picture.renderer.lineMask[picture.index(5, 3)] = 1;
    const auto allClear = [&picture] {
        const TrackRenderer& r = picture.renderer;
        return std::all_of(r.depth.begin(), r.depth.end(), [](float d) { return d == 0.0F; }) &&
               std::all_of(r.surfaceMask.begin(), r.surfaceMask.end(),
                           [](std::uint8_t m) { return m == 0; }) &&
               std::all_of(r.lineMask.begin(), r.lineMask.end(),
                           [](std::uint8_t m) { return m == 0; });
    };
    renderTrackView(picture.renderer, empty.scene(), picture.canvas, picture.viewport);
    EXPECT_TRUE(allClear()) << "the first call clears everything";

    std::vector<NearFillCrossing> scratch;
    fillNearCommand(picture.target(), rectangleCommand(2, 0.0), 5, levelObserver(), {}, 0.0,
                    scratch);
    ASSERT_EQ(picture.mask(15 + 304, 15 + 16), 1u);
    renderTrackView(picture.renderer, empty.scene(), picture.canvas, picture.viewport);
    EXPECT_TRUE(allClear()) << "a surface left by a near fill";

    // Under a ghost the fill's spans leave depth from their first column to their last.
    fillNearCommand(picture.target(), rectangleCommand(2, 0.25), 5, ObserverTransform{},
                    {true, {}, {}}, 0.0, scratch);
    ASSERT_FLOAT_EQ(picture.depth(10 + 304, 10 + 16), 0.25F);
    ASSERT_FLOAT_EQ(picture.depth(29 + 304, 19 + 16), 0.25F);
    renderTrackView(picture.renderer, empty.scene(), picture.canvas, picture.viewport);
    EXPECT_TRUE(allClear()) << "depth left by a near fill under a ghost";

    for (const auto& [x, y] : {std::pair{10, 10}, std::pair{850, 190}, std::pair{400, 100}}) {
        // Each primitive lies apart from the others, so that each box has to grow on its own.
        rasterDepthTriangle(picture.target(), {x - 4.0, y - 4.0, 0.5}, {x + 4.0, y - 4.0, 0.5},
                            {x + 0.0, y + 4.0, 0.5}, 1, SurfaceKind::road);
        const double mx = x < 430 ? x + 20.0 : x - 20.0;
        const std::array<ViewportVertex, 3> mountain = {
            {{mx, y - 6.0, 0}, {mx + 6, y - 6.0, 0}, {mx, y + 0.0, 0}}};
        fillMountainPolygon(picture.target(), mountain, 9);
        const double lx = x < 430 ? x + 40.0 : x - 40.0;
        drawViewportLine(picture.target(), {lx, y - 3.0, 0}, {lx, y + 3.0, 0}, 4, false, true);
        ASSERT_FLOAT_EQ(picture.depth(x, y), 0.5F) << x << "," << y;
        ASSERT_EQ(picture.mask(static_cast<int>(mx) + 1, y - 5), 3u) << x << "," << y;
        ASSERT_EQ(picture.renderer.lineMask[picture.index(static_cast<int>(lx), y)], 1u);
        renderTrackView(picture.renderer, empty.scene(), picture.canvas, picture.viewport);
        EXPECT_TRUE(allClear()) << "drawing left around " << x << "," << y;
    }
}

// A renderer prepared for the widest view serves every view, narrower or wider than the last,
// with clean buffers of that view's size: each call clears the last drawing's boxes in the
// layout they were drawn in before the buffers take the new shape.
TEST(RenderTrackView, APreparedRendererServesEveryViewCleanWhateverTheViewBefore) {
    const EmptyScene empty;
    TrackRenderer renderer;
    prepareTrackRenderer(renderer, {304, true, 56});
    const RenderViewport views[] = {
        {0, false, 0}, {304, true, 56}, {32, true, 0}, {88, true, 56}, {0, false, 0}};
    for (const RenderViewport& view : views) {
        std::vector<std::uint32_t> canvas(static_cast<std::size_t>(view.rowWidth()) *
                                          kCanvasHeight);
        renderTrackView(renderer, empty.scene(), canvas, view);
        const auto clear = [&renderer](const auto& buffer) {
            return std::all_of(buffer.begin(), buffer.end(), [](auto v) { return v == 0; });
        };
        EXPECT_EQ(renderer.depth.size(), view.pixelCount());
        EXPECT_EQ(renderer.surfaceMask.size(), view.pixelCount());
        EXPECT_EQ(renderer.lineMask.size(), view.pixelCount());
        EXPECT_TRUE(clear(renderer.depth) && clear(renderer.surfaceMask) &&
                    clear(renderer.lineMask))
            << "drawing left from the view before " << view.width() << "x" << view.height();
        // Marks near the far corner, where another width puts them on other rows.
        const ViewportTarget target{view, canvas, renderer};
        const double x = view.width() - 12.0;
        const double y = view.height() - 10.0;
        rasterDepthTriangle(target, {x - 4.0, y - 4.0, 0.5}, {x + 4.0, y - 4.0, 0.5},
                            {x, y + 4.0, 0.5}, 1, SurfaceKind::road);
        fillMountainPolygon(target,
                            std::array<ViewportVertex, 3>{
                                {{x - 30.0, y - 6.0, 0}, {x - 24.0, y - 6.0, 0}, {x - 30.0, y, 0}}},
                            9);
        drawViewportLine(target, {20.0, y - 3.0, 0}, {20.0, y + 3.0, 0}, 4, false, true);
        ASSERT_FALSE(clear(renderer.depth) || clear(renderer.surfaceMask) ||
                     clear(renderer.lineMask));
    }
}

TEST(FillNearCommand, FillsBetweenCrossingsPlacedByTheViewport) {
    for (const RenderViewport viewport :
         {RenderViewport{0, false, 0}, RenderViewport{32, true, 0}}) {
        Picture picture(viewport);
        std::vector<NearFillCrossing> scratch;
        picture.renderer.lineMask.assign(viewport.pixelCount(), 1);
        fillNearCommand(picture.target(), rectangleCommand(2, 0.0), 5, levelObserver(), {}, 0.0,
                        scratch);
        const int p = viewport.padding;
        const int v = viewport.verticalOffset();
        // Rows 10..19 and columns 10..29 of the original view; the hidden slot adds nothing.
        EXPECT_EQ(picture.at(10 + p, 10 + v), 5u);
        EXPECT_EQ(picture.at(29 + p, 19 + v), 5u);
        EXPECT_EQ(picture.at(30 + p, 15 + v), Picture::kUntouched);
        EXPECT_EQ(picture.at(9 + p, 15 + v), Picture::kUntouched);
        EXPECT_EQ(picture.at(15 + p, 9 + v), Picture::kUntouched);
        EXPECT_EQ(picture.at(15 + p, 20 + v), Picture::kUntouched);
        EXPECT_EQ(std::count(picture.canvas.begin(), picture.canvas.end(), 5u), 200);
        EXPECT_EQ(picture.mask(15 + p, 15 + v), 1u);
        EXPECT_EQ(picture.renderer.lineMask[picture.index(15 + p, 15 + v)], 0u);
        EXPECT_FLOAT_EQ(picture.depth(15 + p, 15 + v), 0.0F);  // no ghost, no depth
    }
}

TEST(FillNearCommand, SurfaceKindFollowsTheCommandKind) {
    const std::pair<std::uint8_t, std::uint8_t> kinds[] = {{0, 2}, {1, 2}, {2, 1}, {3, 4}};
    for (const auto& [kind, surface] : kinds) {
        Picture picture({0, false, 0});
        std::vector<NearFillCrossing> scratch;
        fillNearCommand(picture.target(), rectangleCommand(kind, 0.0), 5, levelObserver(), {}, 0.0,
                        scratch);
        EXPECT_EQ(picture.mask(15, 15), surface) << int{kind};
    }
}

TEST(FillNearCommand, WritesSpanDepthOnlyUnderAShownGhost) {
    std::vector<NearFillCrossing> scratch;
    // Without roll terms no planes are built: the span depth between the two sides counts.
    ObserverTransform unrolled;
    {
        Picture picture({0, false, 0});
        fillNearCommand(picture.target(), rectangleCommand(2, 0.25), 5, unrolled, {true, {}, {}},
                        0.0, scratch);
        EXPECT_FLOAT_EQ(picture.depth(15, 15), 0.25F);
    }
    {
        // Depth ratios of 0 and no quads: the ghost sees depth 0 there, which hides it.
        Picture picture({0, false, 0});
        picture.renderer.depth.assign(picture.viewport.pixelCount(), 0.75F);
        fillNearCommand(picture.target(), rectangleCommand(2, 0.0), 5, unrolled, {true, {}, {}},
                        0.0, scratch);
        EXPECT_FLOAT_EQ(picture.depth(15, 15), 0.0F);
        EXPECT_FLOAT_EQ(picture.depth(5, 5), 0.75F);
    }
    {
        // Where the ghost's coverage is 0 the step is skipped.
        Picture picture({0, false, 0});
        std::vector<float> coverage(picture.viewport.pixelCount(), 0.0F);
        coverage[picture.index(12, 12)] = 0.5F;
        fillNearCommand(picture.target(), rectangleCommand(2, 0.25), 5, unrolled,
                        {true, std::span<const float>(coverage), {}}, 0.0, scratch);
        EXPECT_FLOAT_EQ(picture.depth(12, 12), 0.25F);
        EXPECT_FLOAT_EQ(picture.depth(13, 12), 0.0F);
        EXPECT_EQ(picture.at(13, 12), 5u);
    }
}

// The box (x0, y0)-(x1, y1) of the original view as the outline of a filled command.
NearTrackDrawCommand boxCommand(std::uint8_t kind, int x0, int y0, int x1, int y1) {
    NearTrackDrawCommand command;
    command.kind = kind;
    command.slots = {edge(x0, y0, x1, y0), edge(x1, y0, x1, y1), edge(x1, y1, x0, y1),
                     edge(x0, y1, x0, y0)};
    return command;
}

// The opponent's pixels under a road command painted after them. The car fills rows 80..89,
// columns 120..139 of the original view; the road covers rows 75..94, columns 110..149, and its
// quad is the ground one unit below the eye from 5 to 50 ahead, which the rays of rows 80..89
// meet 19.7 to 12.8 ahead (inverse depths 0.0507 to 0.0784).
TEST(FillNearCommand, ARoadPaintedAfterTheCarCoversItOnlyWhereItsQuadsAreNearer) {
    struct Case {
        const char* name;
        double opponentDepth;
        bool quads;
        bool carStays;
    };
    const Case cases[] = {
        {"no opponent depth (the original view): the painter's order", 0.0, true, false},
        {"the car at depth 10, nearer than the road", 0.1, true, true},
        {"the car at depth 100, beyond the road", 0.01, true, false},
        {"no quads to tell where the road lies", 0.01, false, true},
    };
    constexpr std::uint32_t kCar = 0x105;
    constexpr std::uint32_t kRoad = 0x101;
    for (const Case& c : cases) {
        const RenderViewport viewport{32, true, 0};
        Picture picture(viewport);
        std::vector<NearFillCrossing> scratch;
        fillNearCommand(picture.target(), boxCommand(3, 120, 80, 140, 90), kCar, levelObserver(),
                        {}, c.opponentDepth, scratch);
        NearTrackDrawCommand road = boxCommand(2, 110, 75, 150, 95);
        if (c.quads) {
            road.depthQuads.push_back(DepthQuad{RenderPoint{-10, 1, 5}, RenderPoint{10, 1, 5},
                                                RenderPoint{10, 1, 50}, RenderPoint{-10, 1, 50}});
        }
        fillNearCommand(picture.target(), road, kRoad, levelObserver(), {}, c.opponentDepth,
                        scratch);
        const int p = viewport.padding;
        const int v = viewport.verticalOffset();
        for (const auto& [x, y] : {std::pair{120, 80}, std::pair{139, 89}, std::pair{130, 85}}) {
            EXPECT_EQ(picture.at(x + p, y + v), c.carStays ? kCar : kRoad) << c.name;
            EXPECT_EQ(picture.mask(x + p, y + v), c.carStays ? 4u : 1u) << c.name;
        }
        // Beside the car the road is painted whatever its depth.
        EXPECT_EQ(picture.at(115 + p, 85 + v), kRoad) << c.name;
        EXPECT_EQ(picture.at(130 + p, 92 + v), kRoad) << c.name;
    }
}

TEST(RenderTrackView, LineOnlyCommandsLieOverEverythingUntilAFillCovers) {
    Picture picture({0, false, 0});
    EmptyScene empty;
    TrackDrawList list;
    NearTrackDrawCommand line;
    line.lineOnly = 1;
    line.colour = 11;
    line.slots = {edge(0, 15, 100, 15)};
    NearTrackDrawCommand fill = rectangleCommand(2, 0.0);
    fill.colour = 4;
    list.commands = {line, fill};
    renderTrackView(picture.renderer, empty.scene(&list), picture.canvas, picture.viewport);
    EXPECT_EQ(picture.at(5, 15), 0x10Bu);
    EXPECT_EQ(picture.renderer.lineMask[picture.index(5, 15)], 1u);
    EXPECT_EQ(picture.at(15, 15), 0x104u);
    EXPECT_EQ(picture.renderer.lineMask[picture.index(15, 15)], 0u);

    list.commands[0].colour = 16;
    EXPECT_EQ(invalidArgumentOf([&] {
                  renderTrackView(picture.renderer, empty.scene(&list), picture.canvas,
                                  picture.viewport);
              }),
              "Near command palette index outside range");
}

TEST(RenderTrackView, RefusesMountainPolygonsItCannotFill) {
    Picture picture({0, false, 0});
    EmptyScene empty;
    MountainPolygon polygon;
    polygon.pointCount = 3;
    polygon.colour = 16;
    empty.mountains.polygons = {polygon};
    EXPECT_EQ(invalidArgumentOf([&] {
                  renderTrackView(picture.renderer, empty.scene(), picture.canvas,
                                  picture.viewport);
              }),
              "Invalid mountain polygon");
    empty.mountains.polygons[0].colour = 3;
    empty.mountains.polygons[0].pointCount = 5;
    EXPECT_EQ(invalidArgumentOf([&] {
                  renderTrackView(picture.renderer, empty.scene(), picture.canvas,
                                  picture.viewport);
              }),
              "Invalid mountain polygon");
}

}  // namespace
}  // namespace tvn

namespace tvn {
namespace {

// An observer at the world origin whose yaw cosine is one half, so that a world point's view
// depth is exactly half its z.
ObserverTransform halfDepthObserver() {
    ObserverTransform observer = levelObserver();
    observer.yawCosine = 16384;
    return observer;
}

std::array<RenderPoint, 4> groundQuad(double nearZ, double farZ) {
    return {RenderPoint{-10, 0, nearZ}, RenderPoint{-10, 0, farZ}, RenderPoint{10, 0, farZ},
            RenderPoint{10, 0, nearZ}};
}

TEST(ProjectSubdividedQuad, CutsOnlyQuadsReachingCloserThan48) {
    const render_test::LinearPolarTables tables;
    const RenderViewport view{0, false, 0};
    const auto pieces = [&](const std::array<RenderPoint, 4>& quad) {
        std::vector<ViewportPolygon> out;
        projectSubdividedQuad(quad, halfDepthObserver(), tables.view(), view, 1, SurfaceKind::road,
                              out);
        return out;
    };
    EXPECT_EQ(pieces(groundQuad(95.8, 200)).size(), 64u);  // nearest depth 47.9
    EXPECT_EQ(pieces(groundQuad(96.0, 200)).size(), 1u);   // nearest depth 48.0
    EXPECT_TRUE(pieces(groundQuad(0.2, 1.8)).empty());     // depth 0.1 .. 0.9: behind the eye

    // One corner behind the eye plane: the pieces across it are cut into polygons of up to
    // five points, every point at depth 1 or more.
    const std::array<RenderPoint, 4> reaching = {RenderPoint{-10, 0, 1.0}, RenderPoint{-10, 0, 60},
                                                 RenderPoint{10, 0, 60}, RenderPoint{10, 0, 60}};
    const std::vector<ViewportPolygon> cut = pieces(reaching);
    std::size_t fivePoints = 0;
    for (const ViewportPolygon& polygon : cut) {
        EXPECT_LE(polygon.count, 5);
        fivePoints += polygon.count == 5 ? 1 : 0;
        for (std::uint8_t k = 0; k < polygon.count; ++k) {
            EXPECT_LE(polygon.points[k].depth, 1.0);
        }
    }
    EXPECT_GT(fivePoints, 0u);
}

// The mesh of a two-section loop right in front of a level observer, its faces on segment 0.
struct MeshScene : EmptyScene {
    MeshScene() {
        TrackMeshSource source;
        source.segmentCount = 1;
        source.sections = {{0, 0x01, -160, 400, 0, 160, 400, 0},
                           {0, 0x01, -160, 1600, 0, 160, 1600, 0}};
        mesh = buildTrackMesh(source);
        sidewalls = buildSidewallMesh(mesh, {5, 6, 0});
        observer = halfDepthObserver();
        observer.eyeHeight = 512;
    }
};

TEST(RenderTrackView, TheMeshPaintsOnlySegmentsTheDrawListLeaves) {
    const MeshScene scene;
    Picture painted({0, false, 0});
    renderTrackView(painted.renderer, scene.scene(), painted.canvas, painted.viewport);
    const auto count = [](const Picture& p, SurfaceKind kind) {
        return std::count(p.renderer.surfaceMask.begin(), p.renderer.surfaceMask.end(),
                          static_cast<std::uint8_t>(kind));
    };
    EXPECT_GT(count(painted, SurfaceKind::road), 0);
    // Road faces of even segments take entry 1 and their walls entry 15; a flagged section adds
    // a cross line in entry 15.
    EXPECT_GT(std::count(painted.canvas.begin(), painted.canvas.end(), 0x101u), 0);
    EXPECT_GT(std::count(painted.canvas.begin(), painted.canvas.end(), 0x10Fu), 0);

    TrackDrawList claimed;
    claimed.segmentFlags.fill(1);
    Picture skipped({0, false, 0});
    renderTrackView(skipped.renderer, scene.scene(&claimed), skipped.canvas, skipped.viewport);
    EXPECT_EQ(count(skipped, SurfaceKind::road) + count(skipped, SurfaceKind::side), 0);
    for (int y = 0; y < 128; ++y) {
        for (int x = 0; x < 256; ++x) {
            const std::uint32_t pixel = skipped.at(x, y);
            ASSERT_TRUE(pixel == 0x107u || pixel == 0x10Du) << x << "," << y;
        }
    }
}

TEST(RenderTrackView, RefusesMeshEntriesOutsideItsTables) {
    MeshScene scene;
    scene.sidewalls[0].paletteIndex = 16;
    Picture picture({0, false, 0});
    EXPECT_EQ(invalidArgumentOf([&] {
                  renderTrackView(picture.renderer, scene.scene(), picture.canvas,
                                  picture.viewport);
              }),
              "Invalid sidewall palette index");
    MeshScene broken;
    broken.mesh.faces[0].c = 99;
    EXPECT_EQ(fixtures::thrownMessage<std::out_of_range>([&] {
                  renderTrackView(picture.renderer, broken.scene(), picture.canvas,
                                  picture.viewport);
              }),
              "Road face index outside mesh");
}

}  // namespace
}  // namespace tvn
