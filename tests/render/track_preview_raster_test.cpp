#include "render/track/track_preview_raster.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <utility>
#include <vector>

namespace tvn {
namespace {

NearPolygonSlot slot(std::int32_t ax, std::int32_t ay, std::int32_t bx, std::int32_t by,
                     std::uint8_t number = 3) {
    NearPolygonSlot s;
    s.endA.x = ax;
    s.endA.y = ay;
    s.endB.x = bx;
    s.endB.y = by;
    s.visible = 1;
    s.flags = 0;
    s.slotNumber = number;
    return s;
}

// The view pixels set (view column, row), read back from the page at (32, 16).
std::set<std::pair<int, int>> drawn(const MenuPixels& page, std::uint8_t colour) {
    std::set<std::pair<int, int>> set;
    for (int row = 0; row < 200; ++row) {
        for (int x = 0; x < 320; ++x) {
            if (page[row * 320 + x] == colour) {
                set.insert({x - 32, row - 16});
            }
        }
    }
    return set;
}

std::unique_ptr<MenuPixels> blankPage() {
    auto page = std::make_unique<MenuPixels>();
    page->fill(0);
    return page;
}

// Steep: from (10, 20) up to (13, 10), 3 columns over 10 rows. The accumulator starts at
// 0xFFFF - 5 and gains 3 a row; it passes 0xFFFF at rows 1, 5 and 8, each time losing 10.
TEST(TracePreviewEdge, SteepEdgesRecordAnXPerRow) {
    const PreviewEdge edge = tracePreviewEdge(slot(13, 10, 10, 20));
    EXPECT_EQ(edge.yStart, 20);
    EXPECT_EQ(edge.yEnd, 10);
    EXPECT_EQ(edge.xStart, 10);
    EXPECT_EQ(edge.xEnd, 13);
    EXPECT_EQ(edge.xs, (std::vector<std::int32_t>{10, 10, 11, 11, 11, 11, 12, 12, 12, 13}));
}

// Shallow: from (0, 5) to (6, 3), 6 columns over 2 rows. The accumulator starts at 0xFFFF - 3
// and gains 2 a column; it passes 0xFFFF at columns 2 and 5, where the row is left.
TEST(TracePreviewEdge, ShallowEdgesRecordWhereEachRowIsLeft) {
    const PreviewEdge edge = tracePreviewEdge(slot(0, 5, 6, 3));
    EXPECT_EQ(edge.xs, (std::vector<std::int32_t>{2, 5}));
    const PreviewEdge back = tracePreviewEdge(slot(6, 5, 0, 3));
    EXPECT_EQ(back.xs, (std::vector<std::int32_t>{4, 1})) << "walking left";
}

TEST(TracePreviewEdge, StartsFromTheLowerEndAndFromEndAOnALevelEdge) {
    EXPECT_EQ(tracePreviewEdge(slot(5, 2, 7, 9)).xStart, 7);
    const PreviewEdge level = tracePreviewEdge(slot(8, 4, 2, 4));
    EXPECT_EQ(level.xStart, 8);
    EXPECT_EQ(level.xEnd, 2);
    EXPECT_TRUE(level.xs.empty());
    EXPECT_TRUE(tracePreviewEdge(slot(3, 3, 3, 3)).xs.empty());
}

// A line is drawn from the row above its lower end: the vertical edge from (3, 10) to (3, 5)
// covers rows 9 down to 4.
TEST(RasterCommand, LinesStartOneRowAboveTheirLowerEnd) {
    auto page = blankPage();
    NearTrackDrawCommand line;
    line.lineOnly = 1;
    line.colour = 7;
    line.slots = {slot(3, 5, 3, 10)};
    rasterCommand(*page, line);
    EXPECT_EQ(drawn(*page, 7),
              (std::set<std::pair<int, int>>{{3, 9}, {3, 8}, {3, 7}, {3, 6}, {3, 5}, {3, 4}}));
}

// From (2, 10) to (0, 2) the crossings are 2, 2, 2, 1, 1, 1, 1, 0; the target 0 is taken as
// -1, so the walk leaves the view after drawing column 0 instead of climbing a row more.
TEST(RasterCommand, ALineReachingColumnZeroStopsThere) {
    auto page = blankPage();
    NearTrackDrawCommand line;
    line.lineOnly = 1;
    line.colour = 5;
    line.slots = {slot(0, 2, 2, 10)};
    rasterCommand(*page, line);
    EXPECT_EQ(drawn(*page, 5),
              (std::set<std::pair<int, int>>{
                  {2, 9}, {2, 8}, {2, 7}, {1, 6}, {1, 5}, {1, 4}, {1, 3}, {0, 2}}));
}

TEST(RasterCommand, LinesSkipInvisibleSlots) {
    auto page = blankPage();
    NearTrackDrawCommand line;
    line.lineOnly = 1;
    line.colour = 5;
    line.slots = {slot(0, 2, 2, 10)};
    line.slots[0].visible = 0;
    rasterCommand(*page, line);
    EXPECT_TRUE(drawn(*page, 5).empty());
}

// A triangle with its lowest corner at (10, 20) and its top edge from (0, 10) to (20, 10),
// outlined clockwise. Filling starts at the one peak and goes up between the left and the right
// edge: row 19 - k spans columns 9 - k .. 10 + k.
TEST(RasterCommand, FillsATriangleFromItsPeakUpwards) {
    auto page = blankPage();
    NearTrackDrawCommand fill;
    fill.kind = 2;
    fill.colour = 4;
    fill.slots = {slot(0, 10, 20, 10), slot(20, 10, 10, 20), slot(10, 20, 0, 10)};
    rasterCommand(*page, fill);
    std::set<std::pair<int, int>> expected;
    for (int k = 0; k < 10; ++k) {
        for (int x = 9 - k; x <= 10 + k; ++x) {
            expected.insert({x, 19 - k});
        }
    }
    EXPECT_EQ(drawn(*page, 4), expected);
}

// Two low corners, at (4, 20) and (12, 20), with a notch up to (8, 14) between them: two peaks,
// the second reserved by the first and scanned nested, so both halves are filled. The nested
// scan runs between the outer edges of the two halves, so the notch is filled with them.
TEST(RasterCommand, APolygonWithTwoPeaksIsFilledAsTwoNestedScans) {
    auto page = blankPage();
    NearTrackDrawCommand fill;
    fill.kind = 2;
    fill.colour = 6;
    fill.slots = {slot(0, 10, 16, 10), slot(16, 10, 12, 20), slot(12, 20, 8, 14),
                  slot(8, 14, 4, 20), slot(4, 20, 0, 10)};
    rasterCommand(*page, fill);
    const auto set = drawn(*page, 6);
    for (const std::pair<int, int>& inside :
         {std::pair{4, 19}, {3, 17}, {11, 19}, {12, 17}, {8, 16}, {8, 12}, {1, 11}, {14, 11}}) {
        EXPECT_TRUE(set.contains(inside)) << inside.first << "," << inside.second;
    }
    EXPECT_FALSE(set.contains({0, 19})) << "outside the left half";
    EXPECT_FALSE(set.contains({12, 19})) << "the right edge is not filled";
    EXPECT_FALSE(set.contains({16, 19})) << "outside the right half";
    EXPECT_FALSE(set.contains({8, 9})) << "above the top edge";
}

// The outline in the other direction has its chains the wrong way round: a span from the right
// edge to the left one is empty, so nothing is drawn.
TEST(RasterCommand, ACounterClockwiseOutlineFillsNothing) {
    auto page = blankPage();
    NearTrackDrawCommand fill;
    fill.kind = 2;
    fill.colour = 4;
    fill.slots = {slot(20, 10, 0, 10), slot(0, 10, 10, 20), slot(10, 20, 20, 10)};
    rasterCommand(*page, fill);
    EXPECT_TRUE(drawn(*page, 4).empty());
}

// From the first slot of the command's own kind (slot number 0 for the road) on, the slots are
// taken in reverse: the triangle's outline given with its last two edges swapped and marked as
// road slots is filled as before.
TEST(RasterCommand, TheOwnKindsSlotsAreWalkedInReverse) {
    auto page = blankPage();
    NearTrackDrawCommand fill;
    fill.kind = 2;
    fill.colour = 4;
    fill.slots = {slot(0, 10, 20, 10), slot(10, 20, 0, 10, 0), slot(20, 10, 10, 20, 0)};
    rasterCommand(*page, fill);
    EXPECT_EQ(drawn(*page, 4).size(), 110u);
}

// A polygon whose outline never turns upwards has no peak and draws nothing.
TEST(RasterCommand, APolygonWithoutAPeakDrawsNothing) {
    auto page = blankPage();
    NearTrackDrawCommand fill;
    fill.kind = 2;
    fill.colour = 4;
    fill.slots = {slot(0, 10, 20, 10), slot(20, 10, 0, 10)};
    rasterCommand(*page, fill);
    EXPECT_TRUE(drawn(*page, 4).empty());
}

}  // namespace
}  // namespace tvn
