#include "render/cars/opponent_car_model.h"

#include <gtest/gtest.h>

#include <sstream>

#include "fixtures/thrown_message.h"
#include "hand_polar_tables.h"
#include "near_track_frame_scene.h"
#include "render/cars/opponent_car_model_frame.h"

namespace tvn {
namespace {

using fixtures::thrownMessage;

NearEdgePoint xy(std::int32_t x, std::int32_t y) {
    NearEdgePoint p;
    p.x = x;
    p.y = y;
    return p;
}

void setCorner(OpponentViewRecord& r, int k, std::int16_t x, std::int16_t z) {
    std::uint16_t* xs[] = {&r.cornerX5, &r.cornerX8, &r.cornerX7, &r.cornerX10};
    std::uint16_t* zs[] = {&r.cornerZ5, &r.cornerZ8, &r.cornerZ7, &r.cornerZ10};
    *xs[k] = static_cast<std::uint16_t>(x);
    *zs[k] = static_cast<std::uint16_t>(z);
}

void setGround(OpponentViewRecord& r, std::array<std::int16_t, 4> heights) {
    std::uint16_t* words[] = {&r.bodyHeight0, &r.bodyHeight1, &r.bodyHeight2, &r.bodyHeight3};
    for (int k = 0; k < 4; ++k) {
        *words[k] = static_cast<std::uint16_t>(heights[k]);
    }
}

// The opponent about 1,500 units ahead, its rear corners 0 and 2 and front corners 1 and 3,
// 120 units apart across, on level ground under an eye at 600. `across` moves it sideways.
OpponentCarInput carAhead(std::int16_t across = 0, const NearViewPadding& view = {}) {
    OpponentCarInput input;
    OpponentViewRecord& r = input.record;
    setCorner(r, 0, static_cast<std::int16_t>(across - 60), 1400);
    setCorner(r, 2, static_cast<std::int16_t>(across + 60), 1400);
    setCorner(r, 1, static_cast<std::int16_t>(across - 60), 1700);
    setCorner(r, 3, static_cast<std::int16_t>(across + 60), 1700);
    setGround(r, {200, 200, 200, 200});
    r.trackHeight0 = 40;
    r.trackHeight1 = 40;
    r.trackHeight2 = 40;
    r.cameraSlot.eyeHeight = 600;
    r.cameraSlot.rollCosine = 0x7FFF;
    r.carDistance = 1500;         // distance word
    r.opponentLateralWord = 100;  // near word: the roof shows
    input.padX = view.padX;
    input.padTop = view.padTop;
    input.padBottom = view.padBottom;
    return input;
}

TEST(OpponentCarFrame, HalfVectorsAndQuadsWorkedByHand) {
    // (100, 50) to (140, 70): half vector (20, 10); F3 = -10, F1 = 5; halves 10 and 5,
    // quarters 5 and 2, eighths 2 and 1; F5 = 2, F7 = -5; midpoint (120, 60).
    const CarFrame f = carFrame(xy(100, 50), xy(140, 70));
    EXPECT_EQ(f, (CarFrame{20, 5, 10, -10, 10, 2, 5, -5, 5, 2, 2, 1, 120, 60}));
    const auto wheels = carFrameQuads(xy(100, 50), xy(140, 70));
    const auto points = [](const CarQuad& q) {
        std::vector<std::pair<int, int>> out;
        for (const NearEdgePoint& p : q) {
            out.emplace_back(p.x, p.y);
        }
        return out;
    };
    using Points = std::vector<std::pair<int, int>>;
    EXPECT_EQ(points(wheels[0]), (Points{{95, 61}, {100, 50}, {111, 55}, {106, 66}}));
    EXPECT_EQ(points(wheels[1]), (Points{{125, 76}, {130, 65}, {141, 70}, {136, 81}}));

    // Negative halves round down; the shrunk values keep their sign.
    EXPECT_EQ(carFrame(xy(0, 0), xy(-7, -3)),
              (CarFrame{-4, -1, -2, 2, -2, 0, -1, 1, -1, 0, 0, 0, -4, -2}));
    // 600 pixels apart: the half vector is clamped to 255, the midpoint is not.
    const CarFrame wide = carFrame(xy(0, 0), xy(600, -600));
    EXPECT_EQ(wide[0], 255);
    EXPECT_EQ(wide[2], -255);
    EXPECT_EQ(wide[12], 300);
    EXPECT_EQ(wide[13], -300);
}

TEST(OpponentCarModel, CornerProjectionWorkedByHand) {
    const render_test::LinearPolarTables tables;
    OpponentCarInput input = carAhead();
    setCorner(input.record, 0, 0, 1000);
    input.record.cameraSlot.eyeHeight = 400;
    // Straight ahead: angle 0. Height 0: g = 100, (100, 1,000) has ratio index 204, angle 816,
    // / 8 = 102, through the full-scale cosine 101, / 4 = 25: row 89.
    const NearEdgePoint ground = projectOpponentCorner(input, tables.view(), 0, 0);
    EXPECT_EQ(ground.x, 128);
    EXPECT_EQ(ground.y, 89);
    // A negative height: g = 102, index 208, 832 / 8 = 104, no roll and no centre.
    const NearEdgePoint below = projectOpponentCorner(input, tables.view(), 0, -10);
    EXPECT_EQ(below.x, 0);
    EXPECT_EQ(below.y, 104);
    // Roll: x takes the vertical through the sine, y loses the horizontal through it.
    input.record.cameraSlot.rollSine = 0x4000;
    input.record.cameraSlot.rollCosine = 0x4000;
    const NearEdgePoint rolled = projectOpponentCorner(input, tables.view(), 0, 0);
    EXPECT_EQ(rolled.x, 140);
    EXPECT_EQ(rolled.y, 76);
    // The halved form: plan (0, 250 + 0x4900), distance 500 + 0x3100 = 12,644; g = 100 scaled
    // by 0x4C1B to 59; (59, 12,644) has index 9, angle 36, / 8 = 4 -> 3 -> row 64.
    input.record.cameraSlot.rollSine = 0;
    input.record.cameraSlot.rollCosine = 0x7FFF;
    input.record.viewMode = 0x80;
    const NearEdgePoint halved = projectOpponentCorner(input, tables.view(), 0, 0);
    EXPECT_EQ(halved.x, 128);
    EXPECT_EQ(halved.y, 64);

    setCorner(input.record, 0, -32768, 1000);
    input.record.viewMode = 0;
    EXPECT_EQ(thrownMessage<std::out_of_range>(
                  [&] { projectOpponentCorner(input, tables.view(), 0, 0); }),
              "Opponent coordinate outside original magnitude domain");
}

TEST(OpponentCarModel, DrawnOnlyInsideTheDistanceWindowAndWhenNotHidden) {
    const render_test::LinearPolarTables tables;
    struct Case {
        std::uint16_t distance;
        std::uint8_t hidden;
        bool drawn;
    };
    const Case cases[] = {
        {9, 0, false},       {10, 0, true},      {3199, 0, true},
        {3200, 0, false},    {0xFFFB, 0, true},  // -5: above 9 unsigned, below 3,200 signed
        {1500, 0x80, false}, {1500, 0x7F, true},
    };
    for (const Case& c : cases) {
        OpponentCarInput input = carAhead();
        input.record.carDistance = c.distance;
        input.record.leadByte = c.hidden;
        input.fillCounter = 123;
        const OpponentCarModel model = buildOpponentCar(input, tables.view());
        EXPECT_EQ(model.drawn, c.drawn ? 1 : 0) << c.distance << " " << int{c.hidden};
        EXPECT_EQ(model.commands.empty(), !c.drawn) << c.distance << " " << int{c.hidden};
        if (!c.drawn) {
            EXPECT_EQ(model.fillCounter, 123);
        }
    }
}

TEST(OpponentCarModel, BodyHeightsAreCappedByTheGround) {
    const render_test::LinearPolarTables tables;
    OpponentCarInput input = carAhead();
    setGround(input.record, {200, 150, 130, 300});
    input.record.trackHeight0 = 40;   // rear left
    input.record.trackHeight1 = 60;   // rear right: e = 10
    input.record.trackHeight2 = 100;  // front
    const OpponentCarModel model = buildOpponentCar(input, tables.view());
    EXPECT_EQ(model.bodyHeights, (std::array<std::int16_t, 4>{120, 150, 130, 190}));
}

TEST(OpponentCarModel, FacesInTheOriginalOrderAndTheRoofWindow) {
    const render_test::LinearPolarTables tables;
    const auto colours = [&](std::int16_t nearWord, std::uint8_t roofFlag) {
        OpponentCarInput input = carAhead();
        input.record.opponentLateralWord = static_cast<std::uint16_t>(nearWord);
        input.record.sideStepFlag = roofFlag;
        std::string out;
        for (const NearTrackDrawCommand& c : buildOpponentCar(input, tables.view()).commands) {
            EXPECT_EQ(c.kind, kOpponentCommandKind);
            EXPECT_EQ(c.fromOffset, 0x5E0);
            EXPECT_EQ(c.toOffset, 0x5E0);
            EXPECT_TRUE(c.segments.empty());
            EXPECT_EQ(c.slots.size(), 4u);
            out += std::to_string(c.colour) + " ";
        }
        return out;
    };
    // The car ahead shows every face: roof, two wheels, the two sides, the rear, the top,
    // the front, two wheels.
    EXPECT_EQ(colours(28, 0), "5 0 0 12 12 10 15 9 0 0 ");
    EXPECT_EQ(colours(228, 0), "5 0 0 12 12 10 15 9 0 0 ");
    EXPECT_EQ(colours(27, 0), "0 0 12 12 10 15 9 0 0 ");
    EXPECT_EQ(colours(229, 0), "0 0 12 12 10 15 9 0 0 ");
    EXPECT_EQ(colours(100, 1), "0 0 12 12 10 15 9 0 0 ");
}

TEST(OpponentCarModel, EdgesChargeTheFillBudgetAndStopWhenItIsSpent) {
    const render_test::LinearPolarTables tables;
    OpponentCarInput input = carAhead();
    input.fillCounter = 1000;
    const OpponentCarModel model = buildOpponentCar(input, tables.view());
    std::uint32_t charged = 0;
    for (const NearPolygonSlot& slot : model.slots) {
        if (slot.visible != 0) {
            EXPECT_EQ(slot.queueOffset, 0xFFFF);
            charged += slot.area;
        }
    }
    EXPECT_EQ(model.fillCounter, 1000 + charged);
    EXPECT_EQ(model.slots[0].visible, 0);  // slots 0..3 are never used

    // With the original budget of 9,000 spent, every edge is empty and no face is made.
    input.fillCounter = 9000;
    const OpponentCarModel spent = buildOpponentCar(input, tables.view());
    EXPECT_EQ(spent.drawn, 1);
    EXPECT_TRUE(spent.commands.empty());
    EXPECT_EQ(spent.fillCounter, 9000);
    // The ultrawide budget is larger: the same counter still draws there.
    input.padX = 304;
    input.padTop = 16;
    input.padBottom = 56;
    EXPECT_FALSE(buildOpponentCar(input, tables.view()).commands.empty());
}

std::string dumpModel(const OpponentCarModel& model) {
    std::ostringstream out;
    out << "drawn " << int{model.drawn} << " fill " << model.fillCounter << " heights";
    for (const std::int16_t h : model.bodyHeights) {
        out << " " << h;
    }
    out << "\npoints";
    for (const NearEdgePoint& p : model.points) {
        out << " " << p.x << "," << p.y;
    }
    out << "\n";
    return out.str() + render_test::dumpNearCommands(model.commands);
}

// The scene: the opponent 1,400..1,700 units ahead and 700 units to the right, so that in the
// original view it stands across the right border. Look for: the corner points, identical in
// every view; the roof (colour 5) first, then wheels, sides, rear, top and front in the
// original order; in the original view the faces beyond column 256 dropped and the edges
// crossing it clipped to 256, in the widened views the whole car inside.
TEST(OpponentCarModelGolden, CarAtTheRightBorderInEachView) {
    const render_test::LinearPolarTables tables;
    for (const render_test::NamedView& view : render_test::kViews) {
        const OpponentCarModel model = buildOpponentCar(carAhead(700, view.padding), tables.view());
        EXPECT_EQ(render_test::compareWithGolden(std::string("opponent_right_") + view.name,
                                                 dumpModel(model)),
                  "")
            << view.name;
    }
}

}  // namespace
}  // namespace tvn
