/*
 * Clips the near track's outline edges to the padded view with integer steps and measures the rows
 * each one spans. buildEdgeSlot orders the two ends by y, tests both against the view's sides and
 * has clipToRow move an end that lies beyond the top or bottom. Overshoot to the left or right is
 * not cut along the edge but only clamped in the stored clipped ends. The ends as given stay in
 * endA and endB.
 */
#include "render/near/near_edge_slot.h"
#include "common/wrap.h"

#include <algorithm>
#include <cstdlib>
#include <stdexcept>

namespace tvn {
namespace {

std::uint32_t checkedMagnitude(std::int32_t value16) {
    // The original takes magnitudes of 16-bit words: -32768 has none.
    if (value16 == INT16_MIN) {
        throw std::out_of_range("Near clipping ratio outside original magnitude domain");
    }
    return static_cast<std::uint32_t>(std::abs(value16));
}

int outcode(const NearEdgePoint& p, const NearViewPadding& view) {
    int code = 0;
    if (p.x < -view.padX) {
        code |= 8;
    } else if (p.x >= 256 + view.padX) {
        code |= 4;
    }
    if (p.y < -view.padTop) {
        code |= 2;
    } else if (p.y >= 128 + view.padBottom) {
        code |= 1;
    }
    return code;
}

// Both limits are inclusive here, so a clipped end can lie at x = 256 + padX, which outcode counts
// as outside. The depth follows the move in x alone, and a vertical edge keeps the depth of
// `from`.
NearEdgePoint clippedEnd(const NearEdgePoint& from, const NearEdgePoint& towards,
                         const NearViewPadding& view) {
    NearEdgePoint result;
    result.x = std::clamp(from.x, -view.padX, 256 + view.padX);
    result.y = std::clamp(from.y, -view.padTop, 128 + view.padBottom);
    double t = 0.0;
    if (towards.x != from.x) {
        t = std::clamp(static_cast<double>(result.x - from.x) / (towards.x - from.x), 0.0, 1.0);
    }
    result.depthRatio = std::max(0.0, from.depthRatio + (towards.depthRatio - from.depthRatio) * t);
    return result;
}

}  // namespace

std::uint16_t nearFillLimit(const NearViewPadding& view) {
    const std::int64_t rows = view.padTop + view.padBottom + 128;
    const std::int64_t columns = 2 * std::int64_t{view.padX} + 256;
    // For the unpadded view 128 x 256 x 9000 >> 15 is exactly 9000; the cap keeps larger views
    // within 16 bits.
    return static_cast<std::uint16_t>(
        std::min<std::int64_t>(60'000, (rows * columns * 9000) >> 15));
}

NearEdgePoint nearEdgePointOf(const NearVertex& vertex) {
    return NearEdgePoint{wrapSigned16(vertex.horizontal), wrapSigned16(vertex.vertical),
                         vertex.depthRatio, vertex.view};
}

std::uint64_t clipStepMagnitude(std::uint64_t t, std::uint64_t x, std::uint64_t y) {
    if (y < x) {
        // With t = 10, x = 100 and y = 40 the fraction is 16384 and the step 25.
        return y <= t ? x : (x * ((t << 16) / y)) >> 16;
    }
    // With t = 30, x = 10 and y = 30 the fraction truncates to 21845, so the step is 9 and not 10.
    return y == x ? t : (t * ((x << 16) / y)) >> 16;
}

void clipToRow(NearEdgePoint& p, const NearEdgePoint& q, std::int32_t row) {
    const std::int32_t dx = wrapSigned16(q.x - p.x);
    const std::int32_t dy = wrapSigned16(q.y - p.y);
    if (dy == 0) {
        throw std::out_of_range("Near clipping encountered horizontal outside edge");
    }
    const std::int32_t t = wrapSigned16(row - p.y);
    const auto step = static_cast<std::int32_t>(
        clipStepMagnitude(checkedMagnitude(t), checkedMagnitude(dx), checkedMagnitude(dy)));
    p.y = row;
    p.x = wrapSigned16(p.x + (dx < 0 ? -step : step));
    p.depthRatio += (q.depthRatio - p.depthRatio) * t / dy;
}

NearPolygonSlot buildEdgeSlot(const NearEdgePoint& a, const NearEdgePoint& b,
                              const NearViewPadding& view) {
    NearPolygonSlot slot;
    slot.endA = a;
    slot.endB = b;
    slot.visible = 1;
    slot.flags = 0;
    NearEdgePoint p1 = a;
    NearEdgePoint p2 = b;
    if (a.y < b.y) {
        std::swap(p1, p2);
        slot.flags |= 0x40;
    }
    p1.view = RenderPoint{};
    p2.view = RenderPoint{};
    // Ends beyond the same side skip the clipping, which also keeps a horizontal edge above or
    // below the view away from clipToRow's throw.
    int shared = outcode(p1, view) & outcode(p2, view);
    if (shared == 0) {
        const std::int32_t top = -view.padTop;
        const std::int32_t bottom = 128 + view.padBottom;
        const auto clipEnd = [&](NearEdgePoint& p, const NearEdgePoint& q) {
            if (p.y < top) {
                clipToRow(p, q, top);
            } else if (p.y >= bottom) {
                clipToRow(p, q, bottom);
            }
        };
        clipEnd(p1, p2);
        clipEnd(p2, p1);
        // Tested again because an edge that passes a corner may share a side only once its ends
        // have moved to the top or bottom row.
        shared = outcode(p1, view) & outcode(p2, view);
    }
    if (shared != 0) {
        slot.flags |= static_cast<std::uint8_t>(shared | 0x80);
    }
    const std::int32_t y1 = std::clamp(p1.y, -view.padTop, 128 + view.padBottom);
    const std::int32_t y2 = std::clamp(p2.y, -view.padTop, 128 + view.padBottom);
    slot.area = static_cast<std::uint16_t>(2 * std::abs(y1 - y2) + 10);
    slot.clippedA = clippedEnd(p1, p2, view);
    slot.clippedB = clippedEnd(p2, p1, view);
    return slot;
}

}  // namespace tvn
