#pragma once

#include <cstdint>
#include <vector>

#include "render/near/near_draw_command.h"
#include "render/near/near_track_frame.h"

// The near painter: turns the queue into draw commands from the far end towards the observer,
// each polygon bounded by the chains of edges of its span and closed along the view border.
namespace tvn {

// Appends the near track's commands in painting order. The callback may insert commands (far
// track, opponent) at its three places in every painter step; fillCounter is the frame's fill
// counter, charged with the border edges.
void paintNearQueue(std::vector<NearTrackDrawCommand>& commands, const NearTrackFrame& frame,
                    const NearPainterRecord& record, const NearPainterSlotCallback& callback,
                    std::uint16_t& fillCounter);

// Paints kind 0 (side A), 1 (side B) or 2 (road) over the span from queue offset a down to b and
// returns the offset at which the strip started.
std::uint16_t buildStrip(std::vector<NearTrackDrawCommand>& commands, const NearTrackFrame& frame,
                         const NearPainterRecord& record, std::uint16_t a, std::uint16_t b,
                         std::uint8_t kind, std::uint16_t& fillCounter);

// Closes a polygon along the view border, clockwise from end 1 to end 2. kindCode is 0x80 for
// side A, 2 for side B and 0 for the road. Returns false when the border cannot be walked.
bool walkViewBorder(std::vector<NearPolygonSlot>& chain, NearEdgePoint end1, NearEdgePoint end2,
                    std::uint8_t kindCode, const NearPainterRecord& record,
                    std::uint16_t& fillCounter, const NearViewPadding& view);

// The view-space quad between two chain edges, for the ghost car's depth test.
void addDepthQuad(std::vector<DepthQuad>& quads, const NearPolygonSlot& first,
                  const NearPolygonSlot& second);

void emitLine(std::vector<NearTrackDrawCommand>& commands, const NearPolygonSlot& slot,
              std::uint8_t colour, std::uint8_t kind, std::uint16_t from, std::uint16_t to);

}  // namespace tvn
