/*
 * Turns world quads into screen polygons and paints triangles, lines and mountain faces into the
 * canvas and the renderer's buffers. Quads are cut into pieces, clipped in world space at view
 * depth 1 and only then projected, so each vertex carries an inverse depth of at most 1. Triangles
 * test and write that depth, lines can test it but leave it alone, and mountain fills ignore it,
 * so the order of drawing matters. Painted pixels also widen the matching written boxes, except
 * for lines drawn without marking. The column bounds only narrow the search for a triangle's
 * pixels; its weight tests still decide.
 */
#include "render/viewport/viewport_raster.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "render/layers/layer_pixel_spans.h"

namespace tvn {
namespace {

// Keeps a double inside the range an int32 can take before it is cast.
// The bilinear point of a quad: s runs from edge P0-P3 to edge P1-P2, t from P0-P1 to P3-P2.
RenderPoint bilinear(const std::array<RenderPoint, 4>& p, double s, double t) {
    const RenderPoint left = lerp(p[0], p[1], s);
    const RenderPoint right = lerp(p[3], p[2], s);
    return lerp(left, right, t);
}

}  // namespace

// Walks the edges in order, emitting the crossing before the current corner so that the outline
// keeps its winding. The arrays hold six points and a convex polygon gains at most one, so up to
// five convex corners fit. A corner exactly at depth 1 counts as inside and may appear twice.
WorldPolygon clipAtEyePlane(std::span<const RenderPoint> corners,
                            const ObserverTransform& observer) {
    WorldPolygon out;
    if (corners.empty()) {
        return out;
    }
    std::array<double, 6> depth{};
    for (std::size_t k = 0; k < corners.size(); ++k) {
        depth[k] = toObserverView(corners[k], observer).z;
    }
    // Starting from the last corner makes the first pass handle the closing edge.
    std::size_t previous = corners.size() - 1;
    for (std::size_t k = 0; k < corners.size(); ++k) {
        const bool previousIn = depth[previous] >= 1.0;
        const bool currentIn = depth[k] >= 1.0;
        if (previousIn != currentIn) {
            // The ends lie on opposite sides of depth 1, so the divisor is not zero. Depths -1 and
            // 3 give t = 2 / 4 = 0.5. View depth is linear in world position, so the world-space
            // point at t lies on the plane.
            const double t = (1.0 - depth[previous]) / (depth[k] - depth[previous]);
            out.points[out.count++] = lerp(corners[previous], corners[k], t);
        }
        if (currentIn) {
            out.points[out.count++] = corners[k];
        }
        previous = k;
    }
    return out;
}

void projectSubdividedQuad(const std::array<RenderPoint, 4>& corners,
                           const ObserverTransform& observer, const PolarTables& tables,
                           const RenderViewport& viewport, std::int32_t colour, SurfaceKind kind,
                           std::vector<ViewportPolygon>& out) {
    double nearest = 0.0;
    double farthest = 0.0;
    for (std::size_t k = 0; k < corners.size(); ++k) {
        const double z = toObserverView(corners[k], observer).z;
        nearest = k == 0 ? z : std::min(nearest, z);
        farthest = k == 0 ? z : std::max(farthest, z);
    }
    // Every piece lies between the corners' depths, so here the clip would leave nothing to
    // append.
    if (farthest < 1.0) {
        return;
    }
    // Only pieces near the eye bend visibly under the angle projection.
    const int n = nearest < 48.0 ? 8 : 1;
    for (int r = 0; r < n; ++r) {
        for (int c = 0; c < n; ++c) {
            // Neighbouring pieces compute a shared edge from the same fractions, so their common
            // corners match exactly before clipping and leave no gap. With n = 8, piece 2 ends and
            // piece 3 starts at 3 / 8.
            const double s0 = static_cast<double>(r) / n;
            const double s1 = static_cast<double>(r + 1) / n;
            const double t0 = static_cast<double>(c) / n;
            const double t1 = static_cast<double>(c + 1) / n;
            // The corners go round the piece's outline, as the edge walk in clipAtEyePlane needs.
            const std::array<RenderPoint, 4> piece = {
                bilinear(corners, s0, t0), bilinear(corners, s1, t0), bilinear(corners, s1, t1),
                bilinear(corners, s0, t1)};
            const WorldPolygon clipped = clipAtEyePlane(piece, observer);
            // Fewer than three points enclose no area.
            if (clipped.count <= 2) {
                continue;
            }
            ViewportPolygon polygon;
            polygon.colour = colour;
            polygon.kind = kind;
            polygon.count = clipped.count;
            for (std::uint8_t k = 0; k < clipped.count; ++k) {
                const RenderPoint& world = clipped.points[k];
                const RenderProjection projection = projectRenderPoint(world, observer, tables);
                const double z = toObserverView(world, observer).z;
                // Rounding can leave a clipped point just under depth 1, so the maximum keeps the
                // inverse depth from exceeding 1. The offsets move the point from the 256x128 view
                // into the wider viewport.
                polygon.points[k] = ViewportVertex{
                    static_cast<double>(viewport.padding + projection.screenX),
                    static_cast<double>(viewport.verticalOffset() + projection.screenY),
                    1.0 / std::max(z, 1.0)};
            }
            out.push_back(polygon);
        }
    }
}

void rasterDepthTriangle(const ViewportTarget& target, const ViewportVertex& t0,
                         const ViewportVertex& t1, const ViewportVertex& t2, std::int32_t colour,
                         SurfaceKind kind) {
    forEachTrianglePixel(t0, t1, t2, 0.001, target.viewport.width(), target.viewport.height(),
                         [&](std::int32_t x, std::int32_t y, double z) {
                             const std::size_t at = target.bufferIndex(x, y);
                             // Depth is stored inverted, so larger means nearer. A value equal to
                             // the stored one does not repaint the pixel.
                             if (z > static_cast<double>(target.renderer.depth[at])) {
                                 target.renderer.depth[at] = static_cast<float>(z);
                                 target.renderer.depthWritten.include(x, y);
                                 target.renderer.surfaceMask[at] = static_cast<std::uint8_t>(kind);
                                 target.renderer.surfaceWritten.include(x, y);
                                 target.pixel(x, y) = static_cast<std::uint32_t>(colour);
                             }
                         });
}

void drawViewportLine(const ViewportTarget& target, ViewportVertex a, ViewportVertex b,
                      std::int32_t colour, bool depthTest, bool markLine) {
    const double xMax = target.viewport.width() - 1;
    const double yMax = target.viewport.height() - 1;
    double enter = 0.0;
    double leave = 1.0;
    // One bound p t <= q of the parametric clip.
    const auto bound = [&](double p, double q) {
        // A negative p means the line is entering through this edge, a positive p that it is
        // leaving. From x = -10 with dx = 20, the left edge gives -10 / -20, so enter becomes 0.5
        // and the line starts at x = 0. The near-zero tests below keep p from being zero.
        if (p < 0.0) {
            enter = std::max(enter, q / p);
        } else {
            leave = std::min(leave, q / p);
        }
    };
    const double dx = b.x - a.x;
    const double dy = b.y - a.y;
    if (std::abs(dx) < 1e-12) {
        if (a.x < 0.0 || a.x > xMax) {
            return;
        }
    } else {
        bound(-dx, a.x);
        bound(dx, xMax - a.x);
    }
    if (std::abs(dy) < 1e-12) {
        if (a.y < 0.0 || a.y > yMax) {
            return;
        }
    } else {
        bound(-dy, a.y);
        bound(dy, yMax - a.y);
    }
    // The line passes outside a corner of the viewport or misses it altogether.
    if (enter > leave) {
        return;
    }
    const ViewportVertex from{a.x + dx * enter, a.y + dy * enter,
                              a.depth + (b.depth - a.depth) * enter};
    const ViewportVertex to{a.x + dx * leave, a.y + dy * leave,
                            a.depth + (b.depth - a.depth) * leave};
    const double cx = to.x - from.x;
    const double cy = to.y - from.y;
    // Stepping by the longer axis keeps neighbouring samples at most one pixel apart, so the line
    // has no holes. The minimum of 1 avoids dividing by zero when both ends coincide.
    const std::int32_t n = std::max(1, ceilViewportInt(std::max(std::abs(cx), std::abs(cy))));
    const std::int32_t w = target.viewport.width();
    const std::int32_t h = target.viewport.height();
    // The viewport's measures held here: the line mask's bytes could be any of them.
    const auto rowWidth = static_cast<std::size_t>(target.viewport.rowWidth());
    const auto originX = static_cast<std::size_t>(target.viewport.originX());
    const auto originY = static_cast<std::size_t>(target.viewport.originY());
    std::uint32_t* const canvas = target.canvas.data();
    // The corners of the marked points widen the written box once, as each point would.
    ViewportBox marked{
        std::numeric_limits<std::int32_t>::max(), std::numeric_limits<std::int32_t>::max(),
        std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::min()};
    for (std::int32_t i = 0; i <= n; ++i) {
        const double t = static_cast<double>(i) / n;
        const std::int32_t x = roundedViewportInt(from.x + cx * t);
        const std::int32_t y = roundedViewportInt(from.y + cy * t);
        // The clipped ends can stray by a rounding error, and the indices below need the point
        // inside.
        if (x < 0 || x >= w || y < 0 || y >= h) {
            continue;
        }
        const std::size_t at =
            static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x);
        if (depthTest) {
            const double depth = from.depth + (to.depth - from.depth) * t;
            // With 0.5 stored, a line at 0.495 passes (about 0.5024) and one at 0.49 does not
            // (about 0.4974). The negated form also skips a NaN depth.
            if (!(depth * 1.015 + 1e-6 >= static_cast<double>(target.renderer.depth[at]))) {
                continue;
            }
        }
        // Canvas rows are wider than buffer rows unless the viewport is full width. With no
        // padding in the 320-wide picture, pixel (0, 0) is buffer index 0 but canvas index 16 *
        // 320 + 32 = 5152.
        canvas[(static_cast<std::size_t>(y) + originY) * rowWidth + static_cast<std::size_t>(x) +
               originX] = static_cast<std::uint32_t>(colour);
        if (markLine) {
            target.renderer.lineMask[at] = 1;
            marked.x0 = std::min(marked.x0, x);
            marked.y0 = std::min(marked.y0, y);
            marked.x1 = std::max(marked.x1, x);
            marked.y1 = std::max(marked.y1, y);
        }
    }
    // The box starts inverted and stays empty if no point was marked, which keeps its extreme
    // starting values out of lineWritten.
    if (!marked.empty()) {
        target.renderer.lineWritten.include(marked.x0, marked.y0);
        target.renderer.lineWritten.include(marked.x1, marked.y1);
    }
}

namespace {

// A bound px = offset + slope py, rising weight where `lower`. The margin is a billionth of
// every magnitude the weight and the bound are rounded over, in pixels: the weight's rounding
// is a few units of 2^-53 of those magnitudes, a million times less.
TriangleColumnBound columnBound(double offset, double slope, bool lower, double step,
                                double magnitude, double yReach) {
    TriangleColumnBound bound;
    bound.offset = offset;
    bound.slope = slope;
    bound.lower = lower;
    // Dividing the magnitude by the step turns an error in the weight's numerator into pixels, so
    // a nearly level edge gets a wider margin.
    bound.margin =
        1e-9 * (1.0 + magnitude / std::abs(step) + std::abs(offset) + std::abs(slope) * yReach);
    // With a zero step the weight does not change along a row and cannot limit its columns. An
    // unused bound leaves the range as it is, and the per-pixel test does the work.
    bound.used =
        step != 0.0 && std::isfinite(offset) && std::isfinite(slope) && std::isfinite(bound.margin);
    return bound;
}

// The terms of (a (px - cx) - b (py - cy)) over the box, in absolute value.
double weightMagnitude(double a, double b, double cx, double cy, double xReach, double yReach) {
    return std::abs(a) * (xReach + std::abs(cx)) + std::abs(b) * (yReach + std::abs(cy));
}

}  // namespace

// Solves the edge equation for px as a line in py. With a = 4, b = 2, corner (10, 3) and level 0,
// the offset is 8.5 and the slope 0.5, which gives px = 10 at py = 3. The weight grows with px
// when a and e share a sign, which makes this a left limit; otherwise it is a right limit.
TriangleColumnBound triangleColumnBound(double a, double b, double cx, double cy, double level,
                                        double e, double xReach, double yReach) {
    // a (px - cx) - b (py - cy) = level.
    return columnBound(cx + (level - b * cy) / a, b / a, (a > 0.0) == (e > 0.0), a,
                       weightMagnitude(a, b, cx, cy, xReach, yReach) + std::abs(level), yReach);
}

// The third weight is what the other two leave of 1, so w2 >= -1e-6 means w0 + w1 <= 1 + 1e-6.
// That reverses the direction, hence the sign test opposite to triangleColumnBound's. The two
// steps cancel when the edge between the first two corners is level, and the bound then goes
// unused.
TriangleColumnBound thirdWeightColumnBound(double a0, double b0, double c0x, double c0y, double a1,
                                           double b1, double c1x, double c1y, double e,
                                           double xReach, double yReach) {
    // w0 + w1 = 1 + 1e-6: (a0 + a1) px = (1 + 1e-6) e + a0 c0x + a1 c1x + (b0 + b1) py
    // - b0 c0y - b1 c1y; w2 rises with x where (a0 + a1) / e is negative.
    const double step = a0 + a1;
    const double level = (1.0 + 1e-6) * e;
    return columnBound((level + a0 * c0x + a1 * c1x - b0 * c0y - b1 * c1y) / step, (b0 + b1) / step,
                       (step > 0.0) != (e > 0.0), step,
                       weightMagnitude(a0, b0, c0x, c0y, xReach, yReach) +
                           weightMagnitude(a1, b1, c1x, c1y, xReach, yReach) + std::abs(level),
                       yReach);
}

// Leaves the depth buffer untouched, so later triangles are tested as if the mountain were not
// there.
void fillMountainPolygon(const ViewportTarget& target, std::span<const ViewportVertex> points,
                         std::int32_t colour) {
    if (points.empty()) {
        return;
    }
    double top = points[0].y;
    double bottom = points[0].y;
    for (const ViewportVertex& p : points) {
        top = std::min(top, p.y);
        bottom = std::max(bottom, p.y);
    }
    const std::int32_t w = target.viewport.width();
    const std::int32_t first = std::max(0, floorViewportInt(top));
    const std::int32_t last = std::min(floorViewportInt(bottom), target.viewport.height() - 1);
    std::array<double, 6> crossings{};
    for (std::int32_t row = first; row <= last; ++row) {
        const double yc = row + 0.5;
        std::size_t count = 0;
        for (std::size_t k = 0; k < points.size() && count < crossings.size(); ++k) {
            const ViewportVertex& p = points[k];
            const ViewportVertex& q = points[(k + 1) % points.size()];
            // Counting an end on the row centre as above it makes a shared corner count
            // consistently for both edges. Level edges never cross, so the division is by a
            // nonzero height. An edge from (10, 0) to (20, 10) meets row 4 at x = 14.5.
            if ((yc < p.y) != (yc < q.y)) {
                crossings[count++] = p.x + (q.x - p.x) * (yc - p.y) / (q.y - p.y);
            }
        }
        // At most six crossings: an insertion sort keeps them in order.
        for (std::size_t k = 1; k < count; ++k) {
            for (std::size_t j = k; j > 0 && crossings[j] < crossings[j - 1]; --j) {
                std::swap(crossings[j], crossings[j - 1]);
            }
        }
        // Sorted crossings alternate between entering and leaving, so each pair bounds one filled
        // stretch and the gaps of a concave outline stay open.
        for (std::size_t k = 0; k + 1 < count; k += 2) {
            // The right crossing is exclusive: 14.5 to 17.5 covers columns 14 to 16, and a
            // neighbour starting at 17.5 takes column 17, so neither paints the other's pixels.
            const SpanColumns span = spanColumns(crossings[k], crossings[k + 1], w);
            if (span.first > span.last) {
                continue;
            }
            target.renderer.surfaceWritten.include(span.first, row);
            target.renderer.surfaceWritten.include(span.last, row);
            // A row's columns lie side by side in the canvas and in the mask.
            const auto count = static_cast<std::size_t>(span.last - span.first) + 1;
            fillPixelSpan(&target.pixel(span.first, row), count,
                          static_cast<std::uint32_t>(colour));
            std::fill_n(target.renderer.surfaceMask.begin() +
                            static_cast<std::ptrdiff_t>(target.bufferIndex(span.first, row)),
                        count, static_cast<std::uint8_t>(SurfaceKind::mountain));
        }
    }
}

}  // namespace tvn
