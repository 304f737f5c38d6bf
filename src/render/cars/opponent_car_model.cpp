/*
 * Turns the view record of one opponent car into polygon draw commands. The four corners are
 * projected at ground height and at body height, and two screen frames, one across corners 0 and 2
 * and one across 1 and 3, give the points of wheels and body. Edges between the points are built
 * into numbered slots, and each face then names the four slots that enclose it. All edges draw on
 * one fill counter, so the order in which they are built decides which ones are left out when it
 * runs full.
 */
#include "render/cars/opponent_car_model.h"

#include <algorithm>
#include <stdexcept>

#include "common/wrap.h"
#include "race/track/fixed_point_trig.h"
#include "render/cars/opponent_car_model_frame.h"

namespace tvn {
namespace {

// The corner offsets count 2,048 to a cell, as the near track's plan points do: 16 to a unit
// of view depth.
constexpr double kPlanUnitsPerViewUnit = 16.0;

// Screen sums are kept to signed 16-bit words and wrap round, they do not saturate.
NearEdgePoint at(std::int32_t x, std::int32_t y) {
    NearEdgePoint p;
    p.x = wrapSigned16(x);
    p.y = wrapSigned16(y);
    return p;
}

// Corner offsets of the record in corner order 0..3.
std::int16_t cornerX(const OpponentViewRecord& r, int k) {
    const std::uint16_t words[] = {r.cornerX5, r.cornerX8, r.cornerX7, r.cornerX10};
    return static_cast<std::int16_t>(words[k]);
}
std::int16_t cornerZ(const OpponentViewRecord& r, int k) {
    const std::uint16_t words[] = {r.cornerZ5, r.cornerZ8, r.cornerZ7, r.cornerZ10};
    return static_cast<std::int16_t>(words[k]);
}
std::int16_t groundHeight(const OpponentViewRecord& r, int k) {
    const std::uint16_t words[] = {r.bodyHeight0, r.bodyHeight1, r.bodyHeight2, r.bodyHeight3};
    return static_cast<std::int16_t>(words[k]);
}

// Outlines quad p0..p3 into four consecutive slots from `first`.
void outline(OpponentCarModel& model, const CarQuad& quad, int first) {
    for (int i = 0; i < 4; ++i) {
        model.slots[first + i] = opponentEdge(model, quad[i], quad[(i + 1) % 4]);
    }
}

void edge(OpponentCarModel& model, int slot, int from, int to) {
    model.slots[slot] = opponentEdge(model, model.points[from], model.points[to]);
}

// Fills eight slots from firstSlot, four for each wheel. Points 8 to 11 are only a working place:
// the second wheel overwrites the first there, and the next frame overwrites both, while the
// finished slots stay.
void wheelQuads(OpponentCarModel& model, const CarFrame& f, int firstSlot) {
    const CarQuad inner = frameQuad(f, -f[0], -f[2]);
    std::copy(inner.begin(), inner.end(), model.points.begin() + 8);
    outline(model, inner, firstSlot);
    const CarQuad outer = frameQuad(f, f[0] - f[4], f[2] - f[6]);
    std::copy(outer.begin(), outer.end(), model.points.begin() + 8);
    outline(model, outer, firstSlot + 4);
}

void move(NearEdgePoint& p, std::int32_t dx, std::int32_t dy) {
    p.x = wrapSigned16(p.x + dx);
    p.y = wrapSigned16(p.y + dy);
}

}  // namespace

// -32,768 has no positive counterpart in 16 bits, so its magnitude could not be held. Such a
// coordinate is refused and not wrapped.
PolarResult opponentPolar(std::int16_t u, std::int16_t v, const PolarTables& tables) {
    if (u == INT16_MIN || v == INT16_MIN) {
        throw std::out_of_range("Opponent coordinate outside original magnitude domain");
    }
    return originalPolar(u, v, tables);
}

// Finds a corner's direction in plan and its vertical angle from the eye, takes off the camera's
// own angles, then rolls and centres the result on the screen.
NearEdgePoint projectOpponentCorner(const OpponentCarInput& input, const PolarTables& tables,
                                    int corner, std::int16_t height) {
    const OpponentViewRecord& record = input.record;
    const ObserverTransform& camera = record.cameraSlot;
    const std::int16_t a = cornerX(record, corner);
    const std::int16_t b = cornerZ(record, corner);
    const bool halved = (record.viewMode & 0x80) != 0;

    PolarResult plan;
    std::int16_t c = 0;
    if (!halved) {
        plan = opponentPolar(a, b, tables);
        c = static_cast<std::int16_t>(plan.distance);
    } else {
        // In this mode a is halved and b quartered and moved by 0x4900, while the depth for the
        // vertical angle is half of b plus 0x3100. With a = 1000 and b = 2000 the plan takes 500
        // and 19,188, and c is 13,544.
        const std::int32_t b2 = floorShift(b, 1);
        plan = opponentPolar(wrapSigned16(floorShift(a, 1)),
                             wrapSigned16(floorShift(b2, 1) + 0x4900), tables);
        c = wrapSigned16(b2 + 0x3100);
    }
    std::int16_t g = wrapSigned16(floorShift(wrapSigned16(camera.eyeHeight - height), 2));
    // The height is scaled down as well, by 0x4C1B / 32,768 or about 0.595, since the depth it is
    // set against was changed.
    if (halved) {
        g = mulQ15(g, 0x4C1B);
    }
    const PolarResult vertical = opponentPolar(g, c, tables);
    const std::int16_t e = wrapSigned16(plan.angle - camera.yawInQuadrant);
    const std::int16_t l = wrapSigned16(vertical.angle - camera.pitchOffset);
    // The wrapped differences are signed, so a corner just left or right of a full turn stays
    // close to 0. An eighth of each goes on.
    const auto e8 = static_cast<std::int16_t>(e >> 3);
    const auto l8 = static_cast<std::int16_t>(l >> 3);
    // For a negative height the two differences are returned as they are, without roll, scaling or
    // the move to the screen centre.
    if (height < 0) {
        return at(e8, l8);
    }
    const std::int16_t sx =
        wrapSigned16(mulQ15(e8, camera.rollCosine) + mulQ15(l8, camera.rollSine));
    const std::int16_t sy =
        wrapSigned16(mulQ15(l8, camera.rollCosine) - mulQ15(e8, camera.rollSine));
    // A quarter of the rolled value is added to the centre at 128, 64: sx = 80 and sy = -40 give
    // 148, 54.
    return at((sx >> 2) + 128, (sy >> 2) + 64);
}

NearPolygonSlot opponentEdge(OpponentCarModel& model, const NearEdgePoint& a,
                             const NearEdgePoint& b) {
    const NearViewPadding view = model.view();
    // The counter is tested before the edge is built, so the edge that passes the limit is still
    // complete and only later ones come back as default slots.
    if (model.fillCounter >= nearFillLimit(view)) {
        return NearPolygonSlot{};
    }
    NearPolygonSlot slot = buildEdgeSlot(a, b, view);
    model.fillCounter = static_cast<std::uint16_t>(model.fillCounter + slot.area);
    slot.queueOffset = 0xFFFF;
    return slot;
}

// Adds a face only if all four of its edges are visible. The slots are copied into the command, so
// several faces can use the same edge.
void opponentFace(OpponentCarModel& model, std::uint8_t colour, std::array<int, 4> slots) {
    NearTrackDrawCommand command;
    std::uint8_t shared = 0x0F;
    for (const int k : slots) {
        const NearPolygonSlot& slot = model.slots[k];
        if (slot.visible == 0) {
            return;
        }
        // Keeps the flag bits that all four edges have in common. Flags 1, 1, 3, 1 leave 1 and
        // drop the face, while 1, 2, 1, 1 leave 0 and keep it.
        shared &= slot.flags;
        command.slots.push_back(slot);
    }
    if ((shared & 0x0F) != 0) {
        return;
    }
    command.kind = kOpponentCommandKind;
    command.colour = colour;
    command.fromOffset = kOpponentCommandOffset;
    command.toOffset = kOpponentCommandOffset;
    model.commands.push_back(std::move(command));
}

// The largest ratio of the four corners counts as the nearest, and the result is never below 0.
double opponentNearestDepth(const OpponentViewRecord& record) {
    double nearest = 0.0;
    for (int k = 0; k < 4; ++k) {
        nearest = std::max(
            nearest, depthClipRatio(cornerX(record, k), cornerZ(record, k),
                                    static_cast<std::uint16_t>(record.cameraSlot.yawInQuadrant),
                                    kPlanUnitsPerViewUnit));
    }
    return nearest;
}

OpponentCarModel buildOpponentCar(const OpponentCarInput& input, const PolarTables& tables) {
    OpponentCarModel model;
    // The count goes on from the caller's value, so what was filled before this car leaves it less
    // room.
    model.fillCounter = input.fillCounter;
    model.padX = input.padX;
    model.padTop = input.padTop;
    model.padBottom = input.padBottom;
    const OpponentViewRecord& r = input.record;
    const std::uint16_t distance = r.carDistance;
    // A car at distance 9 is refused and one at 10 drawn, 3,199 is drawn and 3,200 refused. A
    // refused car keeps its counter and has no commands.
    if ((r.leadByte & 0x80) != 0 || distance <= 9 || static_cast<std::int16_t>(distance) >= 3200) {
        return model;
    }
    model.drawn = 1;

    const auto w12 = static_cast<std::int16_t>(r.trackHeight0);
    const auto w13 = static_cast<std::int16_t>(r.trackHeight1);
    const auto w14 = static_cast<std::int16_t>(r.trackHeight2);
    // Half the difference between the first two track heights spreads the third over corners 1 and
    // 3. Heights 100, 140 and 130 give e = 20, so the limits for corners 0 to 3 are 180, 190, 220
    // and 230. A lower ground height wins over its limit.
    const std::int16_t e = wrapSigned16(floorShift(wrapSigned16(w13 - w12), 1));
    model.bodyHeights[0] = std::min(wrapSigned16(w12 + 80), groundHeight(r, 0));
    model.bodyHeights[2] = std::min(wrapSigned16(w13 + 80), groundHeight(r, 2));
    model.bodyHeights[1] = std::min(wrapSigned16(w14 - e + 80), groundHeight(r, 1));
    model.bodyHeights[3] = std::min(wrapSigned16(w14 + e + 80), groundHeight(r, 3));

    for (int k = 0; k < 4; ++k) {
        model.points[k] = projectOpponentCorner(input, tables, k, groundHeight(r, k));
    }
    // Points 20 to 23 start as copies because they are shifted below, while 4 to 7 keep the
    // projected places.
    for (int k = 0; k < 4; ++k) {
        model.points[4 + k] = projectOpponentCorner(input, tables, k, model.bodyHeights[k]);
        model.points[20 + k] = model.points[4 + k];
    }
    auto& p = model.points;

    // The first frame, across corners 0 and 2: its wheels and the first body quad.
    CarFrame f = carFrame(p[0], p[2]);
    wheelQuads(model, f, 16);
    p[12] = at(f[12] - f[4] - f[5], f[13] - f[6] - f[7] + 1);
    p[13] = at(f[12] + f[1] - f[8] - f[9], f[13] + f[3] - f[10] - f[11]);
    p[14] = at(f[12] + f[1] + f[8] + f[9] + 1, f[13] + f[3] + f[10] + f[11]);
    p[15] = at(f[12] + f[4] - f[5] + 1, f[13] + f[6] - f[7] + 1);
    for (int i = 0; i < 4; ++i) {
        edge(model, 4 + i, 12 + i, 12 + (i + 1) % 4);
    }
    // These shifts use the first frame, so they must come before f is replaced by the second.
    move(p[20], -f[1], -f[3] + 1);
    move(p[22], -f[1], -f[3] + 1);

    // The second frame, across corners 1 and 3.
    f = carFrame(p[1], p[3]);
    p[16] = at(f[12] - f[4] - f[5], f[13] - f[6] - f[7] + 1);
    p[17] = at(f[12] - f[4], f[13] - f[6]);
    p[18] = at(f[12] + f[4] + 1, f[13] + f[6]);
    p[19] = at(f[12] + f[4] - f[5] + 1, f[13] + f[6] - f[7] + 1);
    for (int i = 0; i < 4; ++i) {
        edge(model, 8 + i, 16 + i, 16 + (i + 1) % 4);
    }
    // Joins each point of the first body quad to its partner in the second, which gives the long
    // edges the side faces share.
    edge(model, 12, 12, 16);
    edge(model, 13, 15, 19);
    edge(model, 14, 13, 17);
    edge(model, 15, 14, 18);
    wheelQuads(model, f, 24);
    move(p[21], -f[1], -f[3]);
    move(p[23], -f[1], -f[3]);

    edge(model, 32, 20, 22);
    edge(model, 33, 20, 21);
    edge(model, 34, 21, 23);
    edge(model, 35, 22, 23);

    // The extra face over points 20 to 23 is added only for words from 28 to 228 and without a
    // side step.
    const auto nearWord = static_cast<std::int16_t>(r.opponentLateralWord);
    if (r.sideStepFlag == 0 && nearWord > 27 && nearWord <= 228) {
        opponentFace(model, 5, {32, 33, 34, 35});
    }
    // The commands keep this order: the wheels of the second frame, then the body, then the wheels
    // of the first frame.
    opponentFace(model, 0, {24, 25, 26, 27});
    opponentFace(model, 0, {28, 29, 30, 31});
    opponentFace(model, 12, {8, 14, 4, 12});
    opponentFace(model, 12, {6, 15, 10, 13});
    opponentFace(model, 10, {4, 5, 6, 7});
    opponentFace(model, 15, {14, 9, 15, 5});
    opponentFace(model, 9, {12, 7, 13, 11});
    opponentFace(model, 0, {16, 17, 18, 19});
    opponentFace(model, 0, {20, 21, 22, 23});
    return model;
}

}  // namespace tvn
