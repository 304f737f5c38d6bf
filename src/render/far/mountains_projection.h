#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "race/track/observer_transform.h"
#include "render/far/mountains.h"

// The mountain placements visible for a heading, put into the original 256x128 view. Made per
// picture; the extended renderer fills the polygons and the far track charges their outlines.
namespace tvn {

struct MountainScreenPoint {
    std::int32_t x = 0;
    std::int32_t y = 0;

    friend bool operator==(const MountainScreenPoint&, const MountainScreenPoint&) = default;
};

struct MountainPlacementProjection {
    std::uint8_t placement = 0;
    std::uint8_t shape = 0;
    std::vector<MountainScreenPoint> vertices;

    friend bool operator==(const MountainPlacementProjection&,
                           const MountainPlacementProjection&) = default;
};

struct MountainPolygon {
    std::array<MountainScreenPoint, 4> points{};  // the fourth is (0, 0) for a triangle
    std::uint8_t pointCount = 0;
    std::uint8_t colour = 0;
    std::uint8_t placement = 0;
    std::uint8_t shape = 0;

    friend bool operator==(const MountainPolygon&, const MountainPolygon&) = default;
};

// Placements in visiting order, last stored first, so the first stored ones are painted on top.
struct MountainProjection {
    std::vector<MountainPlacementProjection> placements;
    std::vector<MountainPolygon> polygons;
};

// yaw is the frame's camera yaw word; padding the columns added on each side of the view
// (0..304): each 8 columns widen the visible arc by one angle byte per side.
MountainProjection projectMountains(const MountainSet& mountains, std::uint16_t yaw,
                                    const ObserverTransform& transform, std::int32_t padding);

}  // namespace tvn
