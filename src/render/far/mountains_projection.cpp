/*
 * Turns a camera heading into screen points and coloured polygons for the mountains around it.
 * projectMountains keeps the placements whose angle byte falls in an arc about the yaw's high
 * byte, sends the vertices of their shapes through projectVertex, and builds each face from those
 * projected points. Nothing is clipped here, so points may lie outside the view.
 */
#include "render/far/mountains_projection.h"

#include <stdexcept>
#include <utility>

#include "common/wrap.h"
#include "race/track/fixed_point_trig.h"

namespace tvn {
namespace {

MountainScreenPoint projectVertex(const MountainVertex& vertex, std::int16_t m,
                                  std::int16_t pitchLine, const ObserverTransform& transform) {
    const std::int16_t h = wrapSigned16(m + vertex.x);
    const std::int16_t v = wrapSigned16(pitchLine - vertex.y);
    // Rolls the point about the view's centre. The shifts below then drop two fraction bits,
    // rounding down: sx 100 gives column 153 and sy -10 gives row 61.
    const std::int16_t sx =
        wrapSigned16(mulQ15(v, transform.rollSine) + mulQ15(h, transform.rollCosine));
    const std::int16_t sy =
        wrapSigned16(mulQ15(v, transform.rollCosine) - mulQ15(h, transform.rollSine));
    return MountainScreenPoint{128 + (sx >> 2), 64 + (sy >> 2)};
}

}  // namespace

MountainProjection projectMountains(const MountainSet& mountains, std::uint16_t yaw,
                                    const ObserverTransform& transform, std::int32_t padding) {
    if (padding < 0 || padding > 304) {
        throw std::invalid_argument("Mountain view padding outside 0..304");
    }
    // Rounds up so that a partly covered angle step still counts: padding 20 gives 3 steps per
    // side.
    const std::int32_t d = (padding + 7) / 8;
    const auto base = static_cast<std::uint8_t>((yaw >> 8) - d - 28);
    const std::int32_t yawLow = yaw & 0xFE;
    const std::int16_t pitchLine = wrapSigned16(-(transform.pitchOffset >> 3));

    MountainProjection result;
    // Room for every placement and every face of its shape: each list is allocated once.
    std::size_t faces = 0;
    for (const MountainPlacement& placement : mountains.placements) {
        if (placement.shape < kMountainShapeCount) {
            faces += mountains.shapes[placement.shape].faces.size();
        }
    }
    result.placements.reserve(mountains.placements.size());
    result.polygons.reserve(faces);
    for (std::size_t k = mountains.placements.size(); k-- > 0;) {
        const MountainPlacement& placement = mountains.placements[k];
        // Byte subtraction wraps, so an arc across angle 0 needs no special case: with padding 0
        // and yaw 0x0500, base is 233 and angle 2 gives rel 25.
        const auto rel = static_cast<std::uint8_t>(placement.angle - base);
        if (rel >= 2 * d + 44) {
            continue;
        }
        // Comes after the arc test, so a bad shape index outside the arc is passed over without an
        // exception.
        if (placement.shape >= kMountainShapeCount) {
            throw std::out_of_range("Mountain placement shape index outside 0..24");
        }
        const MountainShape& shape = mountains.shapes[placement.shape];
        // Signed distance from the heading, 256 per angle step. In the example above l is -768 and
        // m is -96, which is 24 pixels left before roll.
        const std::int16_t l = wrapSigned16(((rel - d - 28) << 8) - yawLow);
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
                polygon.points[i] = record.vertices.at(face.vertices[i]);
            }
            result.polygons.push_back(polygon);
        }
        result.placements.push_back(std::move(record));
    }
    return result;
}

}  // namespace tvn
