#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <span>

#include "race/track/observer_transform.h"
#include "render/track/track_renderer.h"
#include "render/viewport/render_coordinates.h"
#include "render/viewport/render_viewport.h"

// The double-precision drawing primitives of the 3D area: depth-tested triangles, lines and
// plain polygon fills, all in viewport coordinates.
namespace tvn {

struct ViewportVertex {
    double x = 0.0;
    double y = 0.0;
    double depth = 0.0;  // inverse view depth

    friend bool operator==(const ViewportVertex&, const ViewportVertex&) = default;
};

// A clipped piece of a quad: at most five points survive the eye-plane clip of four.
struct ViewportPolygon {
    std::array<ViewportVertex, 6> points{};
    std::uint8_t count = 0;
    std::int32_t colour = 0;
    SurfaceKind kind = SurfaceKind::road;
};

// Where the primitives draw: the renderer's buffers and the canvas that holds the viewport.
struct ViewportTarget {
    RenderViewport viewport;
    std::span<std::uint32_t> canvas;
    TrackRenderer& renderer;

    std::uint32_t& pixel(std::int32_t x, std::int32_t y) const {
        return canvas[viewport.canvasIndex(x, y)];
    }
    std::size_t bufferIndex(std::int32_t x, std::int32_t y) const {
        return static_cast<std::size_t>(y) * static_cast<std::size_t>(viewport.width()) +
               static_cast<std::size_t>(x);
    }
};

// At most four corners and one more per clipped corner.
struct WorldPolygon {
    std::array<RenderPoint, 6> points{};
    std::uint8_t count = 0;
};

// The part of a polygon at view depth 1 or more (Sutherland-Hodgman against the eye plane).
WorldPolygon clipAtEyePlane(std::span<const RenderPoint> corners,
                            const ObserverTransform& observer);

// A quad of world points as viewport polygons: cut 8 x 8 when its nearest corner is closer
// than 48, each piece clipped at the eye plane; nothing when every corner is behind depth 1.
void projectSubdividedQuad(const std::array<RenderPoint, 4>& corners,
                           const ObserverTransform& observer, const PolarTables& tables,
                           const RenderViewport& viewport, std::int32_t colour, SurfaceKind kind,
                           std::vector<ViewportPolygon>& out);

// A coordinate as a pixel index, kept far from the integer limits.
inline std::int32_t clampedViewportInt(double value) {
    return static_cast<std::int32_t>(std::clamp(value, -1e9, 1e9));
}

// clampedViewportInt of std::round, std::ceil and std::floor of the value, the same for every
// double: inside the clamp the integer part and the exact remainder decide without a library
// call per pixel; anything else (beyond the clamp, not a number) takes the library's way.
inline std::int32_t roundedViewportInt(double value) {
    if (value > -1e9 && value < 1e9) {
        const auto whole = static_cast<std::int32_t>(value);
        const double rest = value - static_cast<double>(whole);
        return whole + (rest >= 0.5 ? 1 : 0) - (rest <= -0.5 ? 1 : 0);
    }
    return clampedViewportInt(std::round(value));
}

inline std::int32_t ceilViewportInt(double value) {
    if (value > -1e9 && value < 1e9) {
        const auto whole = static_cast<std::int32_t>(value);
        return whole + (static_cast<double>(whole) < value ? 1 : 0);
    }
    return clampedViewportInt(std::ceil(value));
}

inline std::int32_t floorViewportInt(double value) {
    if (value > -1e9 && value < 1e9) {
        const auto whole = static_cast<std::int32_t>(value);
        return whole - (static_cast<double>(whole) > value ? 1 : 0);
    }
    return clampedViewportInt(std::floor(value));
}

// The columns one weight of a triangle can pass at a row: the weight reaches -1e-6 at
// px = offset + slope * py and grows with x when `lower` is set. `margin` (pixels) is far wider
// than every rounding of the weight's own expression and of the bound's, so that no column
// beyond the bound could pass the weight test; the few inside it that fail are still tested.
struct TriangleColumnBound {
    double offset = 0.0;
    double slope = 0.0;
    double margin = 0.0;
    bool lower = false;
    bool used = false;
};

// The bound of the weight (a (px - cx) - b (py - cy)) / e where its numerator reaches `level`.
// xReach and yReach bound |px| and |py| over the triangle's box.
TriangleColumnBound triangleColumnBound(double a, double b, double cx, double cy, double level,
                                        double e, double xReach, double yReach);

// The bound of w2 = 1 - w0 - w1 at -1e-6, w0 and w1 the two weights of that form with the
// steps and corners (a0, b0, c0) and (a1, b1, c1).
TriangleColumnBound thirdWeightColumnBound(double a0, double b0, double c0x, double c0y, double a1,
                                           double b1, double c1x, double c1y, double e,
                                           double xReach, double yReach);

// Narrows [first, last] to the columns the bound leaves at row centre py.
inline void narrowColumns(const TriangleColumnBound& bound, double py, std::int32_t& first,
                          std::int32_t& last) {
    if (!bound.used) {
        return;
    }
    const double at = bound.offset + bound.slope * py;
    // Columns x with x + 0.5 on the passing side of at, widened by the margin.
    if (bound.lower) {
        first = std::max(first, ceilViewportInt(at - bound.margin - 0.5));
    } else {
        last = std::min(last, floorViewportInt(at + bound.margin - 0.5));
    }
}

// Calls visit(x, y, depth) for every pixel of the width x height box whose centre lies in the
// triangle (barycentric weights down to -1e-6), with the inverse depth interpolated there.
// Nothing is visited when the triangle's doubled area is below `degenerate`. Each row tests
// only the columns between its three weight bounds, in the same order as the whole box.
template <typename Visit>
void forEachTrianglePixel(const ViewportVertex& t0, const ViewportVertex& t1,
                          const ViewportVertex& t2, double degenerate, std::int32_t width,
                          std::int32_t height, Visit&& visit) {
    const double e = (t1.y - t0.y) * (t2.x - t0.x) - (t2.y - t0.y) * (t1.x - t0.x);
    if (std::abs(e) < degenerate) {
        return;
    }
    const std::int32_t x0 = std::max(0, floorViewportInt(std::min({t0.x, t1.x, t2.x})));
    const std::int32_t x1 = std::min(ceilViewportInt(std::max({t0.x, t1.x, t2.x})), width - 1);
    const std::int32_t y0 = std::max(0, floorViewportInt(std::min({t0.y, t1.y, t2.y})));
    const std::int32_t y1 = std::min(ceilViewportInt(std::max({t0.y, t1.y, t2.y})), height - 1);
    if (x0 > x1 || y0 > y1) {
        return;
    }
    const double xReach = std::max(std::abs(x0), std::abs(x1)) + 1.0;
    const double yReach = std::max(std::abs(y0), std::abs(y1)) + 1.0;
    const TriangleColumnBound bounds[3] = {
        triangleColumnBound(t2.y - t1.y, t2.x - t1.x, t1.x, t1.y, -1e-6 * e, e, xReach, yReach),
        triangleColumnBound(t0.y - t2.y, t0.x - t2.x, t2.x, t2.y, -1e-6 * e, e, xReach, yReach),
        thirdWeightColumnBound(t2.y - t1.y, t2.x - t1.x, t1.x, t1.y, t0.y - t2.y, t0.x - t2.x, t2.x,
                               t2.y, e, xReach, yReach)};
    for (std::int32_t y = y0; y <= y1; ++y) {
        const double py = y + 0.5;
        std::int32_t first = x0;
        std::int32_t last = x1;
        for (const TriangleColumnBound& bound : bounds) {
            narrowColumns(bound, py, first, last);
        }
        for (std::int32_t x = first; x <= last; ++x) {
            const double px = x + 0.5;
            const double w0 = ((t2.y - t1.y) * (px - t1.x) - (t2.x - t1.x) * (py - t1.y)) / e;
            const double w1 = ((t0.y - t2.y) * (px - t2.x) - (t0.x - t2.x) * (py - t2.y)) / e;
            const double w2 = 1.0 - w0 - w1;
            if (w0 < -1e-6 || w1 < -1e-6 || w2 < -1e-6) {
                continue;
            }
            visit(x, y, w0 * t0.depth + w1 * t1.depth + w2 * t2.depth);
        }
    }
}

// Fills the triangle where it is strictly nearer than what the depth buffer holds.
void rasterDepthTriangle(const ViewportTarget& target, const ViewportVertex& t0,
                         const ViewportVertex& t1, const ViewportVertex& t2, std::int32_t colour,
                         SurfaceKind kind);

// A line clipped to the viewport; with the depth test it shows only where it is about as near
// as what was painted (1.5 % slack). It never writes depth or the surface mask.
void drawViewportLine(const ViewportTarget& target, ViewportVertex a, ViewportVertex b,
                      std::int32_t colour, bool depthTest, bool markLine);

// A mountain face: a plain scanline fill at row centres, no depth.
void fillMountainPolygon(const ViewportTarget& target, std::span<const ViewportVertex> points,
                         std::int32_t colour);

// The columns a span between crossings xa <= xb covers at a row: pixel centres inside it.
struct SpanColumns {
    std::int32_t first = 0;
    std::int32_t last = -1;
};
inline SpanColumns spanColumns(double xa, double xb, std::int32_t width) {
    return SpanColumns{std::max(0, ceilViewportInt(xa - 0.5)),
                       std::min(ceilViewportInt(xb - 0.5) - 1, width - 1)};
}

}  // namespace tvn
