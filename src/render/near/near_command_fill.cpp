#include "render/near/near_command_fill.h"

#include <algorithm>
#include <optional>

#include "render/layers/layer_pixel_spans.h"
#include "render/near/near_command_depth.h"

namespace tvn {
namespace {

SurfaceKind surfaceOf(std::uint8_t commandKind) {
    switch (commandKind) {
        case 3:
            return SurfaceKind::car;
        case 2:
            return SurfaceKind::road;
        default:
            return SurfaceKind::side;
    }
}

bool spanHoldsCar(const ViewportTarget& target, std::size_t first, std::size_t count) {
    const auto mask = target.renderer.surfaceMask.begin() + static_cast<std::ptrdiff_t>(first);
    return std::find(mask, mask + static_cast<std::ptrdiff_t>(count),
                     static_cast<std::uint8_t>(SurfaceKind::car)) !=
           mask + static_cast<std::ptrdiff_t>(count);
}

// A span over the opponent's pixels: each of them stays the car's unless the command's own
// depth quads meet that pixel's ray nearer than the car's nearest corner.
void fillBesideCar(const ViewportTarget& target, NearCommandDepth& depth, const SpanColumns& span,
                   std::int32_t row, std::int32_t colour, SurfaceKind surface,
                   double opponentDepth) {
    const RenderViewport& viewport = target.viewport;
    for (std::int32_t x = span.first; x <= span.last; ++x) {
        const std::size_t at = target.bufferIndex(x, row);
        if (target.renderer.surfaceMask[at] == static_cast<std::uint8_t>(SurfaceKind::car) &&
            !(depth.planeDepth(x, row, viewport.padding, viewport.verticalOffset()) >
              opponentDepth)) {
            continue;
        }
        target.pixel(x, row) = static_cast<std::uint32_t>(colour);
        target.renderer.surfaceMask[at] = static_cast<std::uint8_t>(surface);
        target.renderer.lineMask[at] = 0;
    }
}

// Left to right, crossings at the same x kept in the order of their slots. A row has a handful
// of them: an insertion sort, where a stable sort would take a buffer from the heap each row.
void sortCrossings(std::vector<NearFillCrossing>& crossings) {
    for (std::size_t k = 1; k < crossings.size(); ++k) {
        const NearFillCrossing moving = crossings[k];
        std::size_t j = k;
        for (; j > 0 && moving.x < crossings[j - 1].x; --j) {
            crossings[j] = crossings[j - 1];
        }
        crossings[j] = moving;
    }
}

// The rows a command's visible edges cross, from the top of the highest edge to the bottom of
// the lowest, in the edges' own rows (before the viewport's offset).
struct EdgeRows {
    std::int32_t top = 0;
    std::int32_t bottom = 0;
};

// Each visible edge listed with the rows low + v to high + v - 1 that it crosses, in the slots'
// order; none when no slot is visible.
std::optional<EdgeRows> listVisibleEdges(const NearTrackDrawCommand& command, std::int32_t v,
                                         std::vector<NearSlotRows>& edges) {
    std::optional<EdgeRows> rows;
    edges.clear();
    for (const NearPolygonSlot& slot : command.slots) {
        if (slot.visible == 0) {
            continue;
        }
        const std::int32_t low = std::min(slot.endA.y, slot.endB.y);
        const std::int32_t high = std::max(slot.endA.y, slot.endB.y);
        rows = rows ? EdgeRows{std::min(rows->top, low), std::max(rows->bottom, high)}
                    : EdgeRows{low, high};
        edges.push_back(NearSlotRows{low + v, high + v, &slot});
    }
    return rows;
}

// The depth step of one filled span for the ghost: every pixel that holds the command's
// surface takes the command's depth there. With a coverage the step runs only under the
// ghost, inside its box.
void giveSpanDepth(const ViewportTarget& target, const TrackViewGhost& ghost,
                   NearCommandDepth& depth, SurfaceKind surface, const SpanColumns& span,
                   std::int32_t row, const NearFillCrossing& left, const NearFillCrossing& right,
                   double padding, std::int32_t v) {
    std::int32_t from = span.first;
    std::int32_t to = span.last;
    if (ghost.coverage.has_value()) {
        if (row < ghost.box.y0 || row > ghost.box.y1) {
            return;
        }
        from = std::max(from, ghost.box.x0);
        to = std::min(to, ghost.box.x1);
    }
    const std::size_t rowStart =
        static_cast<std::size_t>(row) * static_cast<std::size_t>(target.viewport.width());
    // The first and the last column given depth widen the written box, as each would.
    std::int32_t firstWritten = to + 1;
    std::int32_t lastWritten = from - 1;
    for (std::int32_t x = from; x <= to; ++x) {
        const std::size_t at = rowStart + static_cast<std::size_t>(x);
        const std::optional<double> covered = ghost.coverage.has_value()
                                                  ? std::optional<double>((*ghost.coverage)[at])
                                                  : std::nullopt;
        if (nearDepthStepRuns(true, covered) &&
            target.renderer.surfaceMask[at] == static_cast<std::uint8_t>(surface)) {
            target.renderer.depth[at] =
                depth.pixelDepth({left.x, left.depth}, {right.x, right.depth}, x, row, padding, v);
            firstWritten = std::min(firstWritten, x);
            lastWritten = x;
        }
    }
    if (firstWritten <= lastWritten) {
        target.renderer.depthWritten.include(firstWritten, row);
        target.renderer.depthWritten.include(lastWritten, row);
    }
}

}  // namespace

void fillNearCommand(const ViewportTarget& target, const NearTrackDrawCommand& command,
                     std::int32_t colour, const ObserverTransform& observer,
                     const TrackViewGhost& ghost, double opponentDepth,
                     std::vector<NearFillCrossing>& scratch) {
    const RenderViewport& viewport = target.viewport;
    const std::int32_t v = viewport.verticalOffset();
    const double padding = viewport.padding;
    // Rows whose centre h = row + 0.5 - v can cross an edge: top <= h < bottom. With whole
    // ends, h lies below an end's y exactly when row - v does, so an edge from low to high
    // crosses the rows low + v to high + v - 1: each visible edge is listed with those rows, in
    // the slots' order, so that a row tests two integers per edge.
    std::vector<NearSlotRows>& edges = target.renderer.nearSlotRows;
    const std::optional<EdgeRows> rows = listVisibleEdges(command, v, edges);
    if (!rows) {
        return;
    }
    const std::int32_t firstRow = std::max(0, rows->top + v);
    const std::int32_t lastRow = std::min(viewport.height() - 1, rows->bottom + v - 1);
    const SurfaceKind surface = surfaceOf(command.kind);
    NearCommandDepth depth(command, observer, &target.renderer.nearRays);
    const bool guardsCar = opponentDepth > 0.0 && surface != SurfaceKind::car;
    const std::int32_t width = viewport.width();
    for (std::int32_t row = firstRow; row <= lastRow; ++row) {
        const double h = row + 0.5 - v;
        scratch.clear();
        for (const NearSlotRows& edge : edges) {
            if (row < edge.first || row >= edge.end) {
                continue;
            }
            const NearEdgePoint& a = edge.slot->endA;
            const NearEdgePoint& b = edge.slot->endB;
            const double t = (h - a.y) / (b.y - a.y);
            const double x = (h - a.y) * (b.x - a.x) / (b.y - a.y) + a.x + padding;
            const double d = a.depthRatio > 0.0 && b.depthRatio > 0.0
                                 ? a.depthRatio + (b.depthRatio - a.depthRatio) * t
                                 : 0.0;
            scratch.push_back(NearFillCrossing{x, d});
        }
        sortCrossings(scratch);
        for (std::size_t k = 0; k + 1 < scratch.size(); k += 2) {
            const NearFillCrossing& left = scratch[k];
            const NearFillCrossing& right = scratch[k + 1];
            const SpanColumns span = spanColumns(left.x, right.x, width);
            if (span.first > span.last) {
                continue;
            }
            const std::size_t first = target.bufferIndex(span.first, row);
            const std::size_t count = static_cast<std::size_t>(span.last - span.first) + 1;
            target.renderer.surfaceWritten.include(span.first, row);
            target.renderer.surfaceWritten.include(span.last, row);
            if (guardsCar && spanHoldsCar(target, first, count)) {
                fillBesideCar(target, depth, span, row, colour, surface, opponentDepth);
            } else {
                std::uint32_t* pixels = &target.pixel(span.first, row);
                fillPixelSpan(pixels, count, static_cast<std::uint32_t>(colour));
                std::fill_n(target.renderer.surfaceMask.begin() + first, count,
                            static_cast<std::uint8_t>(surface));
                std::fill_n(target.renderer.lineMask.begin() + first, count, std::uint8_t{0});
            }
            if (ghost.present) {
                giveSpanDepth(target, ghost, depth, surface, span, row, left, right, padding, v);
            }
        }
    }
}

}  // namespace tvn
