/*
 * Paints one preview command into the menu page as palette indices, either as separate lines or as
 * a filled polygon. Both start from tracePreviewEdge, which reduces a slot to the x of its row
 * crossings, so lines and fills take the same steps. For a polygon the traced edges form a ring,
 * findPeaks picks the bottoms where the outline turns upwards, and PolygonScan climbs from them
 * with a cursor on either side. In both, row r of an edge paints view row r - 1.
 */
#include "render/track/track_preview_raster.h"

#include <algorithm>
#include <cstdlib>
#include <stdexcept>

namespace tvn {

namespace {

constexpr std::int32_t kViewLeft = 32;
constexpr std::int32_t kViewTop = 16;
constexpr std::int32_t kViewColumns = 256;
constexpr std::int32_t kViewRows = 128;
constexpr std::uint32_t kMostLineSteps = 65'536;
constexpr std::uint32_t kMostScanSteps = 1'024;

// Adds the view's offset but checks nothing, so the caller must have kept x and row inside the
// view. With a page width of 320, view position (0, 0) is index 16 * 320 + 32 = 5152.
void plot(MenuPixels& page, std::int32_t x, std::int32_t row, std::uint8_t colour) {
    page[static_cast<std::size_t>(row + kViewTop) * kMenuPageWidth +
         static_cast<std::size_t>(x + kViewLeft)] = colour;
}

bool insideView(std::int32_t x, std::int32_t row) {
    return row >= 0 && row < kViewRows && static_cast<std::uint32_t>(x) < kViewColumns;
}

// A target column of 0 is taken as -1, so the walk stops after drawing column 0.
std::int32_t targetColumn(std::int32_t x) {
    return x == 0 ? -1 : x;
}

// Paints a row up to and including the target column, then goes one row up. An edge from (10, 10)
// to (14, 8) has crossings 12 and 14: columns 10 to 12 go on row 9, 13 and 14 on row 8, and the
// added far end puts 14 on row 7.
void rasterLine(MenuPixels& page, const NearPolygonSlot& slot, std::uint8_t colour) {
    const PreviewEdge edge = tracePreviewEdge(slot);
    const std::int32_t step = edge.xStart >= edge.xEnd ? -1 : 1;
    // The targets: each recorded crossing, then the far end once.
    std::vector<std::int32_t> targets = edge.xs;
    targets.push_back(edge.xEnd);
    std::size_t next = 0;
    std::int32_t target = targetColumn(targets[next++]);
    std::int32_t x = edge.xStart;
    std::int32_t row = edge.yStart - 1;
    bool targetLeft = true;
    std::uint32_t steps = 0;
    while (targetLeft && insideView(x, row)) {
        if (++steps > kMostLineSteps) {
            throw std::runtime_error("Preview edge raster did not terminate");
        }
        plot(page, x, row, colour);
        if (x == target) {
            targetLeft = next < targets.size();
            if (targetLeft) {
                target = targetColumn(targets[next++]);
            }
            --row;
            // A steep edge repeats its target; x must then stay put to paint the same column one
            // row higher.
            if (x != target) {
                x += step;
            }
        } else {
            x += step;
        }
    }
}

// A position on one edge of the polygon: the edge and the row crossing reached.
struct Cursor {
    std::int32_t edge = 0;
    std::int32_t step = 0;
};

// Fills the outline between cursor a, which follows the edge ring forward, and cursor b, which
// follows it backward. Nested scans share the used marks, so a peak starts only one part; peaks_
// is never resized, which keeps pointers into it valid.
class PolygonScan {
public:
    PolygonScan(MenuPixels& page, std::vector<PreviewEdge> edges, std::vector<PreviewPeak> peaks,
                std::uint8_t colour)
        : page_(page), edges_(std::move(edges)), peaks_(std::move(peaks)), colour_(colour) {}

    void run() {
        if (peaks_.empty()) {
            return;
        }
        PreviewPeak& lowest = *largestY([](const PreviewPeak&) { return true; });
        lowest.used = 1;
        scan(Cursor{lowest.forwardEdge, 0}, Cursor{lowest.backwardEdge, 0}, lowest.y, 0);
    }

private:
    std::int32_t count() const { return static_cast<std::int32_t>(edges_.size()); }

    // Whether `edge` lies on the way forward from `from` to `to`, both included.
    bool inRange(std::int32_t edge, std::int32_t from, std::int32_t to) const {
        // Distances are taken forward round the ring. With 6 edges, from 4 to 1 is 3 steps: edge 5
        // is 1 step away and inside, edge 2 is 4 away and outside.
        const std::int32_t n = count();
        return ((edge - from + n) % n) <= ((to - from + n) % n);
    }

    template <class Predicate>
    PreviewPeak* largestY(Predicate wanted) {
        PreviewPeak* best = nullptr;
        for (PreviewPeak& peak : peaks_) {
            if (peak.used == 0 && wanted(peak) && (best == nullptr || peak.y >= best->y)) {
                best = &peak;
            }
        }
        return best;
    }

    // Claims the lowest unused peak between the cursors, the last in the list among equals; null
    // means the span does not split again.
    PreviewPeak* reserve(const Cursor& a, const Cursor& b) {
        PreviewPeak* peak =
            largestY([&](const PreviewPeak& p) { return inRange(p.backwardEdge, a.edge, b.edge); });
        if (peak != nullptr) {
            peak->used = 1;
        }
        return peak;
    }

    // A horizontal edge has no crossings, so it is exhausted at step 0 and the cursors pass over
    // it.
    bool exhausted(const Cursor& cursor) const {
        return cursor.step >= static_cast<std::int32_t>(edges_[cursor.edge].xs.size());
    }

    // Moves an exhausted cursor to the next edge with crossings in `direction`; false when the
    // walk meets the other cursor's edge, an edge not starting on row `row`, or goes round.
    bool advanceEdge(Cursor& cursor, const Cursor& other, std::int32_t direction,
                     std::int32_t row) const {
        std::int32_t moves = 0;
        while (exhausted(cursor)) {
            if (++moves > count()) {
                return false;
            }
            cursor.edge = (cursor.edge + direction + count()) % count();
            cursor.step = 0;
            // An edge has one crossing per row it spans, so once they are used up the row equals
            // its yEnd, and an outline that climbs on starts its next edge there.
            if (cursor.edge == other.edge || edges_[cursor.edge].yStart != row) {
                return false;
            }
        }
        return true;
    }

    void fillRow(std::int32_t row, std::int32_t from, std::int32_t to) {
        for (std::int32_t x = from; x < to; ++x) {
            if (x >= 0 && x < kViewColumns) {
                plot(page_, x, row, colour_);
            }
        }
    }

    // Climbs until a cursor finds no further edge. Take edges with y 20 to 5, 8 to 5 and 20 to 8,
    // a on edge 0 and b on edge 2 at row 20: at row 8 b moves to edge 1, at row 5 a would meet it
    // there, and view rows 19 to 5 are filled.
    void scan(Cursor a, Cursor b, std::int32_t row, std::int32_t nesting) {
        if (nesting > count()) {
            throw std::runtime_error("Preview polygon nesting exceeded edge count");
        }
        // Rows 1 to 128 paint view rows 0 to 127. As fillRow clips only columns, this check and
        // the stop at row 1 keep plot inside the view.
        if (row < 1 || row > kViewRows) {
            return;
        }
        PreviewPeak* peak = reserve(a, b);
        for (std::uint32_t steps = 0;; ++steps) {
            if (steps >= kMostScanSteps) {
                throw std::runtime_error("Preview polygon scan did not terminate");
            }
            if (peak != nullptr && peak->y == row) {
                // A second peak inside the span: the part up to it is a polygon of its own.
                scan(a, Cursor{peak->backwardEdge, 0}, row, nesting + 1);
                // This scan keeps the part beyond the peak and reserves its next peak before
                // painting, since that one may lie on the same row.
                a = Cursor{peak->forwardEdge, 0};
                peak = reserve(a, b);
                continue;
            }
            if (!advanceEdge(a, b, 1, row) || !advanceEdge(b, a, -1, row)) {
                return;
            }
            fillRow(row - 1, edges_[a.edge].xs[a.step], edges_[b.edge].xs[b.step]);
            if (row <= 1) {
                return;
            }
            --row;
            ++a.step;
            ++b.step;
        }
    }

    MenuPixels& page_;
    std::vector<PreviewEdge> edges_;
    std::vector<PreviewPeak> peaks_;
    std::uint8_t colour_;
};

// Follows the ring from edge 1 round to edge 0, with flag true while the outline heads for larger
// y; bit 0x40 in firstFlags makes it start out climbing. Edges with y 20 to 5, 8 to 5 and 20 to 8
// and that bit set give one peak at y 20, forward edge 0, backward edge 2.
std::vector<PreviewPeak> findPeaks(const std::vector<PreviewEdge>& edges, std::uint8_t firstFlags) {
    std::vector<PreviewPeak> peaks;
    const std::int32_t n = static_cast<std::int32_t>(edges.size());
    const bool firstKept = (firstFlags & 0x40) != 0;
    bool flag = !firstKept;
    std::int32_t previous = 0;
    for (std::int32_t k = 1; k <= n; ++k) {
        const std::int32_t index = k % n;
        const PreviewEdge& edge = edges[index];
        const PreviewEdge& before = edges[previous];
        const bool horizontal = edge.yStart == edge.yEnd;
        if (horizontal && !(index == 0 && firstKept)) {
            // passed over
        } else if (edge.yEnd == before.yStart && edge.yStart != before.yEnd) {
            flag = true;
        } else if ((!horizontal && edge.yStart != before.yEnd && edge.yEnd != before.yStart) ||
                   flag) {
            // Both kinds of turn arrive here: at a top flag becomes true and nothing is recorded,
            // at a bottom it falls back to false and the peak is stored.
            const bool wasSet = flag;
            flag = !flag;
            if (wasSet) {
                peaks.push_back(PreviewPeak{edge.yStart, index, previous, 0});
            }
        }
        // Horizontal edges count as previous too, so a flat bottom can be a peak's backwardEdge.
        previous = index;
    }
    return peaks;
}

void rasterPolygon(MenuPixels& page, const NearTrackDrawCommand& command) {
    if (command.slots.empty()) {
        return;
    }
    std::vector<NearPolygonSlot> slots = command.slots;
    // The range from the first slot of the command's own kind on is walked the other way.
    const std::uint8_t ownSlot = command.kind == 2 ? 0 : (command.kind == 1 ? 1 : 2);
    // Slot 0 is never moved, because findPeaks is given its flags as those of edge 0.
    for (std::size_t i = 1; i < slots.size(); ++i) {
        if (slots[i].slotNumber == ownSlot) {
            std::reverse(slots.begin() + static_cast<std::ptrdiff_t>(i), slots.end());
            break;
        }
    }
    std::vector<PreviewEdge> edges;
    edges.reserve(slots.size());
    for (const NearPolygonSlot& slot : slots) {
        edges.push_back(tracePreviewEdge(slot));
    }
    // The peaks must be found before the edges are moved into the scan.
    std::vector<PreviewPeak> peaks = findPeaks(edges, slots[0].flags);
    PolygonScan(page, std::move(edges), std::move(peaks), command.colour).run();
}

}  // namespace

PreviewEdge tracePreviewEdge(const NearPolygonSlot& slot) {
    const bool aStarts = slot.endA.y >= slot.endB.y;
    const NearEdgePoint& start = aStarts ? slot.endA : slot.endB;
    const NearEdgePoint& end = aStarts ? slot.endB : slot.endA;
    PreviewEdge edge{start.y, end.y, start.x, end.x, {}};
    const std::int32_t n = std::abs(edge.xEnd - edge.xStart);
    const std::int32_t d = edge.yStart - edge.yEnd;
    const std::int32_t step = edge.xEnd < edge.xStart ? -1 : 1;
    const std::int32_t major = n < d ? d : n;
    // Starting half the longer side below overflow centres the steps. From (10, 10) to (12, 6), n
    // is 2, d is 4 and the start is 65533, which records 10, 10, 11, 11; the end column 12 is not
    // among them.
    std::uint32_t accumulator = static_cast<std::uint16_t>(0xFFFF - major / 2);
    std::int32_t x = edge.xStart;
    if (n < d) {
        for (std::int32_t row = 0; row < d; ++row) {
            edge.xs.push_back(x);
            const std::uint32_t sum = accumulator + static_cast<std::uint32_t>(n);
            accumulator = sum & 0xFFFF;
            if (sum > 0xFFFF) {
                accumulator = (sum - static_cast<std::uint32_t>(d)) & 0xFFFF;
                x += step;
            }
        }
    } else if (n > 0) {
        // Here x moves before it is recorded. A 45 degree edge comes this way too, so going right
        // from x 10 its first crossing is 11.
        for (std::int32_t column = 0; column < n; ++column) {
            x += step;
            const std::uint32_t sum = accumulator + static_cast<std::uint32_t>(d);
            accumulator = sum & 0xFFFF;
            if (sum > 0xFFFF) {
                accumulator = (sum - static_cast<std::uint32_t>(n)) & 0xFFFF;
                edge.xs.push_back(x);
            }
        }
    }
    return edge;
}

// Only lines honour visible. A polygon takes every slot, as dropping one would open the ring the
// scan walks.
void rasterCommand(MenuPixels& page, const NearTrackDrawCommand& command) {
    if (command.lineOnly != 0) {
        for (const NearPolygonSlot& slot : command.slots) {
            if (slot.visible != 0) {
                rasterLine(page, slot, command.colour);
            }
        }
        return;
    }
    rasterPolygon(page, command);
}

}  // namespace tvn
