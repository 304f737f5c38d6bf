#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "render/viewport/viewport_raster.h"

namespace tvn {
namespace {

struct Visited {
    std::int32_t x = 0;
    std::int32_t y = 0;
    double depth = 0.0;

    friend bool operator==(const Visited&, const Visited&) = default;
};

constexpr std::int32_t kWidth = 320;
constexpr std::int32_t kHeight = 120;

std::vector<Visited> visitedBy(const ViewportVertex& t0, const ViewportVertex& t1,
                               const ViewportVertex& t2, double degenerate = 1e-4) {
    std::vector<Visited> out;
    forEachTrianglePixel(t0, t1, t2, degenerate, kWidth, kHeight,
                         [&](std::int32_t x, std::int32_t y, double depth) {
                             out.push_back({x, y, depth});
                         });
    return out;
}

// The rule itself: every pixel of the clamped box, row by row, its centre tested against the
// three weights exactly as written in the rule, the inverse depth interpolated where it passes.
std::vector<Visited> ruleOverTheWholeBox(const ViewportVertex& t0, const ViewportVertex& t1,
                                         const ViewportVertex& t2, double degenerate = 1e-4) {
    std::vector<Visited> out;
    const double e = (t1.y - t0.y) * (t2.x - t0.x) - (t2.y - t0.y) * (t1.x - t0.x);
    if (std::abs(e) < degenerate) {
        return out;
    }
    const auto toInt = [](double v) { return static_cast<std::int32_t>(std::clamp(v, -1e9, 1e9)); };
    const std::int32_t x0 = std::max(0, toInt(std::floor(std::min({t0.x, t1.x, t2.x}))));
    const std::int32_t x1 = std::min(toInt(std::ceil(std::max({t0.x, t1.x, t2.x}))), kWidth - 1);
    const std::int32_t y0 = std::max(0, toInt(std::floor(std::min({t0.y, t1.y, t2.y}))));
    const std::int32_t y1 = std::min(toInt(std::ceil(std::max({t0.y, t1.y, t2.y}))), kHeight - 1);
    for (std::int32_t y = y0; y <= y1; ++y) {
        const double py = y + 0.5;
        for (std::int32_t x = x0; x <= x1; ++x) {
            const double px = x + 0.5;
            const double w0 = ((t2.y - t1.y) * (px - t1.x) - (t2.x - t1.x) * (py - t1.y)) / e;
            const double w1 = ((t0.y - t2.y) * (px - t2.x) - (t0.x - t2.x) * (py - t2.y)) / e;
            const double w2 = 1.0 - w0 - w1;
            if (w0 < -1e-6 || w1 < -1e-6 || w2 < -1e-6) {
                continue;
            }
            out.push_back({x, y, w0 * t0.depth + w1 * t1.depth + w2 * t2.depth});
        }
    }
    return out;
}

// The first pixel where the two lists part, for the failure message.
std::string firstDifference(const std::vector<Visited>& got, const std::vector<Visited>& want) {
    for (std::size_t i = 0; i < std::max(got.size(), want.size()); ++i) {
        if (i >= got.size()) {
            return "missing (" + std::to_string(want[i].x) + ", " + std::to_string(want[i].y) +
                   ") at visit " + std::to_string(i);
        }
        if (i >= want.size() || !(got[i] == want[i])) {
            return "extra or different (" + std::to_string(got[i].x) + ", " +
                   std::to_string(got[i].y) + ") at visit " + std::to_string(i);
        }
    }
    return "none";
}

// Worked by hand: the right triangle (0, 0), (4, 0), (0, 4) holds the centres with
// x + y + 1 <= 4, the diagonal's own centres included (their weight is exactly 0): 4 + 3 + 2 + 1
// pixels, row by row from the left. Either winding visits the same pixels.
TEST(TrianglePixels, HandWorkedRightTriangleInEitherWinding) {
    const std::vector<std::pair<std::int32_t, std::int32_t>> expected = {
        {0, 0}, {1, 0}, {2, 0}, {3, 0}, {0, 1}, {1, 1}, {2, 1}, {0, 2}, {1, 2}, {0, 3}};
    const ViewportVertex a{0, 0, 1.0};
    const ViewportVertex b{4, 0, 1.0};
    const ViewportVertex c{0, 4, 1.0};
    for (const auto& visited : {visitedBy(a, b, c), visitedBy(a, c, b)}) {
        ASSERT_EQ(visited.size(), expected.size());
        for (std::size_t i = 0; i < expected.size(); ++i) {
            EXPECT_EQ(visited[i].x, expected[i].first) << "visit " << i;
            EXPECT_EQ(visited[i].y, expected[i].second) << "visit " << i;
            EXPECT_EQ(visited[i].depth, 1.0) << "visit " << i;
        }
    }
}

struct NamedTriangle {
    const char* name;
    ViewportVertex t0;
    ViewportVertex t1;
    ViewportVertex t2;
};

// Shapes where the columns a row may test are easiest to get wrong: edges through pixel
// centres, slivers along either axis, corners far outside the viewport, a nearly flat edge
// whose crossing moves by many columns per row, and a triangle just above the degenerate area.
const NamedTriangle kHardTriangles[] = {
    {"edgesThroughCentres", {10.5, 5.5, 0.1}, {30.5, 5.5, 0.2}, {10.5, 25.5, 0.3}},
    {"horizontalSliver", {2.0, 40.2, 0.5}, {700.0, 40.9, 0.25}, {3.0, 40.4, 0.125}},
    {"verticalSliver", {100.3, 1.0, 0.5}, {100.6, 118.0, 0.25}, {100.4, 3.0, 0.75}},
    {"farCorners", {-1.0e7, -3.0e6, 0.01}, {2.0e7, 60.5, 0.02}, {231.5, 9.0e6, 0.03}},
    {"nearlyFlatEdge", {-5000.0, 10.0, 0.2}, {5000.0, 11.0, 0.4}, {0.0, 100.0, 0.6}},
    {"justAboveDegenerate", {0.0, 0.0, 1.0}, {300.0, 0.00001, 1.0}, {600.0, 0.001, 1.0}},
    {"wholeViewport", {-2000.0, -2000.0, 0.5}, {4000.0, -10.0, 0.5}, {-10.0, 4000.0, 0.5}},
    {"outsideToTheRight", {400.0, 10.0, 0.5}, {450.0, 10.0, 0.5}, {420.0, 60.0, 0.5}},
};

TEST(TrianglePixels, HardShapesVisitWhatTheWholeBoxRuleVisits) {
    for (const NamedTriangle& triangle : kHardTriangles) {
        for (const bool flipped : {false, true}) {
            const ViewportVertex& second = flipped ? triangle.t2 : triangle.t1;
            const ViewportVertex& third = flipped ? triangle.t1 : triangle.t2;
            const std::vector<Visited> got = visitedBy(triangle.t0, second, third);
            const std::vector<Visited> want = ruleOverTheWholeBox(triangle.t0, second, third);
            EXPECT_EQ(got, want) << triangle.name << (flipped ? " flipped" : "") << ": "
                                 << firstDifference(got, want);
        }
    }
}

// Random triangles at the scales the 3D area meets, from a few pixels to far beyond the
// viewport, corners often on exact half-pixel centres where the weight test is decided by its
// last rounding.
TEST(TrianglePixels, RandomTrianglesVisitWhatTheWholeBoxRuleVisits) {
    std::mt19937_64 random(0x7A1C0FFEEull);
    std::size_t visits = 0;
    for (int n = 0; n < 800; ++n) {
        const double scale = std::array{4.0, 40.0, 400.0, 4.0, 40.0, 400.0, 4.0, 40000.0,
                                        4.0, 40.0, 400.0, 4.0, 40.0, 400.0, 4.0, 40.0}[n % 16];
        std::uniform_real_distribution<double> offset(-0.1 * scale, scale);
        const double cx = std::uniform_real_distribution<double>(0.0, kWidth)(random);
        const double cy = std::uniform_real_distribution<double>(0.0, kHeight)(random);
        const auto corner = [&]() {
            double x = cx + offset(random);
            double y = cy + offset(random);
            if (n % 3 == 0) {
                x = std::round(x) + 0.5;
                y = std::round(y) + 0.5;
            }
            return ViewportVertex{x, y, std::uniform_real_distribution<double>(0.01, 1.0)(random)};
        };
        const ViewportVertex t0 = corner();
        const ViewportVertex t1 = corner();
        const ViewportVertex t2 = corner();
        const std::vector<Visited> got = visitedBy(t0, t1, t2, 0.001);
        const std::vector<Visited> want = ruleOverTheWholeBox(t0, t1, t2, 0.001);
        ASSERT_EQ(got, want) << "triangle " << n << ": " << firstDifference(got, want);
        visits += want.size();
    }
    EXPECT_GT(visits, 20000u) << "the random triangles should cover many pixels";
}

}  // namespace
}  // namespace tvn
