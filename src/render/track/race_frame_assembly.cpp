/*
 * Turns a queued near track into one finished draw list and, separately, attaches depth geometry
 * to such a list. The painting half builds the far track from the near frame, charges horizon and
 * mountains, then runs the far painter before the near one. Both painters share one callback and
 * one OpponentPass, so the car goes in at the step that reaches its offset and the fill counter
 * carries on between stages. The depth half works on a copy and looks up road quads for the
 * segments that road and wall commands name.
 */
#include "render/track/race_frame_assembly.h"

#include <optional>
#include <stdexcept>

#include "race/track/track_progress.h"
#include "render/cars/opponent_car_model.h"
#include "render/far/far_track.h"
#include "render/far/far_track_horizon.h"
#include "render/far/far_track_painter.h"
#include "render/near/near_painter.h"
#include "render/near/near_track_points.h"

namespace tvn {
namespace {

bool widenedView(const NearTrackGeometryState& state) {
    return state.padX != 0 || state.padTop != 0 || state.padBottom != 0;
}

// What the painter-slot callback shares with the assembly while both painters run.
struct OpponentPass {
    std::int32_t pending = -1;
    std::uint16_t counter = 0;
    bool widened = false;
};

}  // namespace

// The same word reads differently per view: 0x9000 is -28,672 in the original view but 36,864 in a
// widened one, while 0xFFE0 is -32 in both.
std::int32_t pendingOpponentOffsetOf(std::uint16_t stored, bool widened) {
    if (!widened) {
        return static_cast<std::int16_t>(stored);
    }
    return stored >= 0xFFE0 ? static_cast<std::int32_t>(stored) - 0x10000 : stored;
}

bool opponentOffsetReached(std::int32_t pending, std::uint32_t offset, bool widened) {
    if (!widened) {
        // Both sides are cut to signed 16 bits, so an offset of 0x8000 or more reads as negative
        // here and even a pending -1 can count as reached.
        return static_cast<std::int16_t>(pending) >= static_cast<std::int16_t>(offset);
    }
    return pending >= 0 && static_cast<std::uint32_t>(pending) >= offset;
}

TrackDrawList paintTrackFrame(const NearTrackFrame& nearFrame, const NearPainterRecord& record,
                              const PolarTables& tables, const TrackMeshSource& mesh,
                              const NearTrackGeometryState& state, const MountainSet& mountains,
                              std::uint16_t paintYaw, const ObserverTransform& transform,
                              const OpponentViewRecord& opponent, bool opponentPresent) {
    TrackDrawList list;
    list.entryCount = nearFrame.entryCount;
    list.opponentQueueOffset = nearFrame.opponentQueueOffset;
    list.nextSegment = nearFrame.nextSegment;
    list.nearFillTotal = nearFrame.fillTotal;

    const FarTrackFrame far = buildFarTrack(mesh, tables, state, nearFrame);
    list.state = far.state;
    list.farFillTotal = far.fillTotal;
    list.horizonFlag = list.state.raiseAll;
    list.horizonFlagCopy = list.horizonFlag;
    OpponentPass pass;
    pass.counter = chargeHorizonAndMountains(list.farFillTotal, mountains, paintYaw, transform,
                                             list.horizonFlag, &list.state);
    list.horizonFillTotal = pass.counter;
    pass.widened = widenedView(state);
    // The far frame's offset is the one waited for; list.opponentQueueOffset keeps the near
    // frame's.
    pass.pending =
        opponentPresent ? pendingOpponentOffsetOf(far.opponentQueueOffset, pass.widened) : -1;

    const NearPainterSlotCallback insertOpponent =
        [&](NearTrackPainterSlot slot, std::uint32_t offset,
            std::vector<NearTrackDrawCommand>& commands) {
            if (slot != NearTrackPainterSlot::third ||
                !opponentOffsetReached(pass.pending, offset, pass.widened)) {
                return;
            }
            // Cleared before the car is built, so the offset is used up even if the build fails.
            pass.pending = -1;
            // Without a car the offset is -1, which the original view's signed comparison can
            // still accept, so presence is tested again.
            if (!opponentPresent) {
                return;
            }
            OpponentCarInput input;
            input.record = opponent;
            input.record.cameraSlot = transform;
            input.fillCounter = pass.counter;
            input.padX = state.padX;
            input.padTop = state.padTop;
            input.padBottom = state.padBottom;
            OpponentCarModel model;
            try {
                model = buildOpponentCar(input, tables);
            } catch (const std::out_of_range&) {
                // A corner whose offset has wrapped to -32768 (a car thrown thousands of units
                // off, its 16-bit height wrapping) has no polar form: the car is left out of
                // this picture rather than the race stopped, as it is out of sight anyway.
                list.opponentPassRan = 1;
                return;
            }
            list.opponentPassRan = 1;
            list.opponentDrawn = model.drawn;
            if (pass.widened && model.drawn != 0) {
                list.opponentDepth = opponentNearestDepth(input.record);
            }
            // Taken over only after a successful build; a car left out adds neither fill nor
            // commands.
            pass.counter = model.fillCounter;
            commands.insert(commands.end(), std::make_move_iterator(model.commands.begin()),
                            std::make_move_iterator(model.commands.end()));
        };
    std::vector<NearTrackDrawCommand> farCommands;
    // The far painter must run first: if it inserts the car, pending is already -1 and the counter
    // is already the car model's when the near painter starts.
    paintFarQueue(farCommands, far, record, insertOpponent);
    std::vector<NearTrackDrawCommand> nearCommands;
    paintNearQueue(nearCommands, nearFrame, record, insertOpponent, pass.counter);
    list.commands = std::move(farCommands);
    list.commands.insert(list.commands.end(), std::make_move_iterator(nearCommands.begin()),
                         std::make_move_iterator(nearCommands.end()));
    list.segmentFlags.fill(1);
    list.pendingOpponentOffset = pass.pending;
    list.fillTotal = pass.counter;
    return list;
}

TrackDrawList attachGhostDepth(const TrackDrawList& list, const TrackProgressData& track,
                               const ObserverCameraWords& camera,
                               const ObserverTransform& transform) {
    TrackDrawList copy;
    attachGhostDepth(list, track, camera, transform, copy);
    return copy;
}

void attachGhostDepth(const TrackDrawList& list, const TrackProgressData& track,
                      const ObserverCameraWords& camera, const ObserverTransform& transform,
                      TrackDrawList& into) {
    // Assigning element by element keeps the commands' vectors where they are large enough.
    into = list;
    TrackDrawList& copy = into;
    TrackProgressState head;
    head.worldX = camera.x;
    head.worldY = camera.y;
    head.worldZ = camera.z;
    toQuadrantFrame(TrackProgressCarWords{camera.pitch, camera.yaw, camera.cameraHeight, 0}, head);
    head.eyeHeight = static_cast<std::uint16_t>(transform.eyeHeight);
    // Wall top in the scale of the quads: an eye height of 512 gives 0 and 1,536 gives 16.
    const double top = (transform.eyeHeight - 512) / 64.0;
    // Quads are built once per segment, however many commands name it. The optional tells a
    // segment not yet built from one that yielded no quads.
    std::array<std::optional<std::vector<DepthQuad>>, 100> roadQuads;
    for (NearTrackDrawCommand& command : copy.commands) {
        if (command.lineOnly != 0 || command.kind > 2) {
            continue;
        }
        command.depthQuads.clear();
        for (const std::uint8_t segment : command.segments) {
            // Guards both the loaded track and the 100-entry cache. On a throw, `into` is left
            // with only the commands before this one completed.
            if (segment >= track.tables.segmentCount || segment >= roadQuads.size()) {
                throw std::out_of_range("Ghost depth references an unloaded segment");
            }
            std::optional<std::vector<DepthQuad>>& quads = roadQuads[segment];
            if (!quads.has_value()) {
                quads = buildDetailedDepthQuads(track, head, segment);
            }
            for (const DepthQuad& q : *quads) {
                // Kind 2 takes the road quad whole. Kind 0 stands on the edge from corner 0 to
                // corner 3, any other kind left here on the edge from 1 to 2.
                if (command.kind == 2) {
                    command.depthQuads.push_back(q);
                } else {
                    // A wall stands on its road edge and reaches up to the wall top.
                    const RenderPoint& a = command.kind == 0 ? q[0] : q[1];
                    const RenderPoint& b = command.kind == 0 ? q[3] : q[2];
                    // The corners run up from a, across the top and down to b; the top corners
                    // reuse the edge's x and z, so the wall is vertical.
                    command.depthQuads.push_back(
                        DepthQuad{a, RenderPoint{a.x, top, a.z}, RenderPoint{b.x, top, b.z}, b});
                }
            }
        }
    }
}

}  // namespace tvn
