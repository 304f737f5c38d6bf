/*
 * Projects the mountains near the viewing direction into screen polygons. Placements are picked by
 * their angle from the yaw, then each shape's vertices are shifted, rolled and scaled with 16-bit
 * wrapping arithmetic. The result keeps both the projected vertices of each placement and the
 * polygons built from them, in reverse placement order.
 */
#include "render/mountains_projection.h"

#include <stdexcept>
#include <utility>

#include "race/track/fixed_point_trig.h"

namespace tvn {
namespace {

constexpr std::int16_t asI16(std::int32_t value) {
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(static_cast<std::uint32_t>(value)));
}

// Rotates the offset by the roll, then divides by four around the centre (128, 64): an sx of 40
// lands at x = 138.
MountainScreenPoint projectVertex(const MountainVertex& vertex, std::int16_t m,
                                  std::int16_t pitchLine, const ObserverTransform& transform) {
    const std::int16_t h = asI16(m + vertex.x);
    const std::int16_t v = asI16(pitchLine - vertex.y);
    const std::int16_t sx = asI16(mulQ15(v, transform.rollSine) + mulQ15(h, transform.rollCosine));
    const std::int16_t sy = asI16(mulQ15(v, transform.rollCosine) - mulQ15(h, transform.rollSine));
    return MountainScreenPoint{128 + (sx >> 2), 64 + (sy >> 2)};
}

}  // namespace

MountainProjection projectMountains(const MountainSet& mountains, std::uint16_t yaw,
                                    const ObserverTransform& transform, std::int32_t padding) {
    if (padding < 0 || padding > 304) {
        throw std::invalid_argument("Mountain view padding outside 0..304");
    }
    // One angle step is 256 yaw units, which >> 3 and then >> 2 turn into 8 pixels. Padding is
    // thus rounded up to whole steps: 1 gives 1, 304 gives 38.
    const std::int32_t d = (padding + 7) / 8;
    const auto base = static_cast<std::uint8_t>((yaw >> 8) - d - 28);
    const std::int32_t yawLow = yaw & 0xFE;
    const std::int16_t pitchLine = asI16(-(transform.pitchOffset >> 3));

    MountainProjection result;
    for (std::size_t k = mountains.placements.size(); k-- > 0;) {
        const MountainPlacement& placement = mountains.placements[k];
        // Angles wrap at 256. With yaw high byte 10 and d = 0, base is 238, and a placement at 10
        // gets rel 28, straight ahead. Steps 0 to 43 are then in view.
        const auto rel = static_cast<std::uint8_t>(placement.angle - base);
        if (rel >= 2 * d + 44) {
            continue;
        }
        // Checked only for placements in view; a bad shape index elsewhere goes unnoticed.
        if (placement.shape >= kMountainShapeCount) {
            throw std::out_of_range("Mountain placement shape index outside 0..24");
        }
        const MountainShape& shape = mountains.shapes[placement.shape];
        const std::int16_t l = asI16(((rel - d - 28) << 8) - yawLow);
        const auto m = static_cast<std::int16_t>(l >> 3);

        MountainPlacementProjection record;
        record.placement = static_cast<std::uint8_t>(k);
        record.shape = placement.shape;
        record.vertices.reserve(shape.vertices.size());
        for (const MountainVertex& vertex : shape.vertices) {
            record.vertices.push_back(projectVertex(vertex, m, pitchLine, transform));
        }
        for (const MountainFace& face : shape.faces) {
            MountainPolygon polygon;
            polygon.pointCount = face.edgeCount;
            polygon.colour = face.colour;
            polygon.placement = record.placement;
            polygon.shape = record.shape;
            for (int i = 0; i < face.edgeCount; ++i) {
                // at throws std::out_of_range if a face names a vertex the shape does not have.
                polygon.points[i] = record.vertices.at(face.vertices[i]);
            }
            result.polygons.push_back(polygon);
        }
        result.placements.push_back(std::move(record));
    }
    return result;
}

}  // namespace tvn
