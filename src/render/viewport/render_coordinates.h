#pragma once

#include <array>
#include <cstdint>

#include "race/track/fixed_point_trig.h"
#include "race/track/observer_transform.h"

// The fixed-point conventions every race renderer places things with: polar conversion through
// the original arctangent and distance tables, and the angle-driven projection into the
// original 256x128 view. Everything here is a pure function of its arguments.
namespace tvn {

// The image's 2,048-word polar tables (0x1CC46 and 0x1DC46), indexed by the ratio of the
// smaller to the larger vector component in steps of 1/2048.
using PolarTable = std::array<std::uint16_t, 2048>;

struct PolarTables {
    const PolarTable& arctangent;
    const PolarTable& distance;
};

// A world point (x = original x / 65,536, z likewise, y = 16-bit height / 32) or a view point
// (x right, y down from the eye, z forwards).
struct RenderPoint {
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;

    friend bool operator==(const RenderPoint&, const RenderPoint&) = default;
};

// The point a fraction `t` of the way from `a` to `b`.
constexpr RenderPoint lerp(const RenderPoint& a, const RenderPoint& b, double t) {
    return RenderPoint{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
}

// A point in the original view: x 0..255, y 0..127, centre (128, 64); values outside are legal
// and mean off-view.
struct RenderProjection {
    std::int32_t screenX = 0;
    std::int32_t screenY = 0;
    std::uint16_t distance = 0;
    bool inFront = false;

    friend bool operator==(const RenderProjection&, const RenderProjection&) = default;
};

struct PolarResult {
    std::uint16_t angle = 0;
    std::uint16_t distance = 0;

    friend bool operator==(const PolarResult&, const PolarResult&) = default;
};

// Angle of (u, v) measured from +v towards +u, and its approximate length.
PolarResult originalPolar(std::int16_t u, std::int16_t v, const PolarTables& tables);

RenderProjection projectRenderPoint(const RenderPoint& world, const ObserverTransform& transform,
                                    const PolarTables& tables);

RenderPoint toObserverView(const RenderPoint& world, const ObserverTransform& transform);

// (a, b) turned by angle and divided by divisor; y is 0.
RenderPoint rotateRenderOffset(std::int16_t a, std::int16_t b, std::uint16_t angle, double divisor);

// 1 / max(rotated depth, 1): scales detail down with depth, never above 1.
double depthClipRatio(std::int16_t a, std::int16_t b, std::uint16_t angle, double divisor);

}  // namespace tvn
