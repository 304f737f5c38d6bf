#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "race/opponent/opponent_view_record.h"
#include "render/near/near_draw_command.h"
#include "render/near/near_edge_slot.h"
#include "render/viewport/render_coordinates.h"

// The opponent car as the original draws it: a handful of flat quads built in screen space
// around eight projected corners, each outlined by edge slots under the frame's fill budget and
// filled in one palette colour.
namespace tvn {

struct OpponentCarInput {
    OpponentViewRecord record;  // the painting transform in its camera slot
    std::uint16_t fillCounter = 0;
    std::int32_t padX = 0;
    std::int32_t padTop = 0;
    std::int32_t padBottom = 0;
};

struct OpponentCarModel {
    std::array<std::int16_t, 4> bodyHeights{};  // raised heights of corners 0..3
    // 0..3 ground corners, 4..7 raised corners, 8..11 the wheel quad being outlined, 12..15
    // and 16..19 the two body quads, 20..23 the roof corners.
    std::array<NearEdgePoint, 24> points{};
    std::array<NearPolygonSlot, 36> slots{};
    std::vector<NearTrackDrawCommand> commands;
    std::uint16_t fillCounter = 0;
    std::uint8_t drawn = 0;  // 1 once the distance window was passed
    std::int32_t padX = 0;
    std::int32_t padTop = 0;
    std::int32_t padBottom = 0;

    NearViewPadding view() const { return NearViewPadding{padX, padTop, padBottom}; }
};

// Kind and queue offset of the car's commands.
inline constexpr std::uint8_t kOpponentCommandKind = 3;
inline constexpr std::uint16_t kOpponentCommandOffset = 0x5E0;

OpponentCarModel buildOpponentCar(const OpponentCarInput& input, const PolarTables& tables);

// Corner k (0..3) at height h on the screen; a negative height gives the raw angles / 8.
NearEdgePoint projectOpponentCorner(const OpponentCarInput& input, const PolarTables& tables,
                                    int corner, std::int16_t height);

// The inverse view depth (1 / depth, at most 1) of the car's nearest ground corner, from the
// corner offsets and the yaw of the record's camera slot.
double opponentNearestDepth(const OpponentViewRecord& record);

// `originalPolar` failing with "Opponent coordinate outside original magnitude domain".
PolarResult opponentPolar(std::int16_t u, std::int16_t v, const PolarTables& tables);

// An outline edge charged to the model's fill counter; empty once the budget is spent.
NearPolygonSlot opponentEdge(OpponentCarModel& model, const NearEdgePoint& a,
                             const NearEdgePoint& b);

// A filled face from four slots, dropped when one is empty or all lie beyond one border.
void opponentFace(OpponentCarModel& model, std::uint8_t colour, std::array<int, 4> slots);

}  // namespace tvn
