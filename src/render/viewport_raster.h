#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "race/track/observer_transform.h"
#include "render/render_coordinates.h"
#include "render/render_viewport.h"
#include "render/track_renderer.h"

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
SpanColumns spanColumns(double xa, double xb, std::int32_t width);

}  // namespace tvn
