/*
 * Holds the arithmetic that takes a track point from the geometry database to the screen. Plan
 * points and heights are read and turned into the observer's quadrant, then projectNearPlanPoint,
 * nearVerticalAngle and nearScreenPoint are applied in this order, handing planDistance on through
 * the state and reusing the vertex fields for angles and then pixels. buildDetailedDepthQuads
 * takes the same database points straight to view space, without angles or hiding.
 */
#include "render/near/near_track_points.h"
#include "common/wrap.h"

#include <stdexcept>

namespace tvn {
namespace {}  // namespace

PolarTables polarTablesOf(const TrackProgressData& track) {
    return PolarTables{track.arctangent, track.hypotenuse};
}

std::uint8_t nearDatabaseByte(std::span<const std::uint8_t> database, std::uint32_t offset) {
    if (offset >= database.size()) {
        throw std::out_of_range("Near geometry database read outside image");
    }
    return database[offset];
}

std::uint16_t nearDatabaseWord(std::span<const std::uint8_t> database, std::uint32_t offset) {
    if (offset + 1 >= database.size()) {
        throw std::out_of_range("Near geometry database read outside image");
    }
    // Low byte first, unlike the two-byte heights in pointHeight, which are stored high byte
    // first.
    return static_cast<std::uint16_t>(database[offset] | (database[offset + 1] << 8));
}

std::uint16_t pointHeight(std::span<const std::uint8_t> database, const SegmentGeometry& geometry,
                          int side, std::uint32_t point) {
    const std::uint32_t piece =
        databaseOffsetOf(side == 0 ? geometry.pieceAWord : geometry.pieceBWord);
    std::uint32_t value = 0;
    if ((geometry.pieceAByte & 0x80) != 0) {
        // Bit 7 of the first byte is the point's flag, never part of the height.
        value = ((nearDatabaseByte(database, piece + 2 * point) << 8) & 0x7FFF) |
                nearDatabaseByte(database, piece + 2 * point + 1);
    } else {
        // The one-byte form packs a coarser height: the low four bits become bits 8 to 11 and bits
        // 4 to 6 become bits 5 to 7, so 0x53 gives 0x3A0. Bit 7 is dropped here as well.
        const std::uint8_t b = nearDatabaseByte(database, piece + point);
        value = ((b & 0x0Fu) << 8) | ((b & 0x70u) << 1);
    }
    const std::uint16_t base = side == 0 ? geometry.baseHeightA : geometry.baseHeightB;
    return static_cast<std::uint16_t>(value + base);
}

NearPlanPoint readPlanPoint(std::span<const std::uint8_t> database, std::uint32_t shape,
                            std::uint8_t k, std::uint8_t sectionQuadrant, std::uint16_t cellOffsetX,
                            std::uint16_t cellOffsetZ) {
    // The second word's offset wraps at 256 like the first: shape records are addressed with
    // 8-bit offsets.
    const std::int32_t u = nearDatabaseWord(database, shape + k);
    const std::int32_t w = nearDatabaseWord(database, shape + wrap8(k + 2));
    const std::int32_t ox = cellOffsetX;
    const std::int32_t oz = cellOffsetZ;
    // Turns the point by quarter turns inside its cell, whose side is 0x800; adding 0x800 to a
    // negated coordinate keeps it in the cell. For u 0x100 and w 0x300, quadrant 0x40 adds (0x500,
    // 0x100) to the offsets and 0xC0 adds (0x300, 0x700).
    switch (sectionQuadrant & 0xC0) {
        case 0x40:
            return NearPlanPoint{wrapSigned16(ox - w + 0x800), wrapSigned16(oz + u)};
        case 0x80:
            return NearPlanPoint{wrapSigned16(ox - u + 0x800), wrapSigned16(oz - w + 0x800)};
        case 0xC0:
            return NearPlanPoint{wrapSigned16(ox + w), wrapSigned16(oz - u + 0x800)};
        default:
            return NearPlanPoint{wrapSigned16(ox + u), wrapSigned16(oz + w)};
    }
}

void segmentCellOffset(const TrackProgressData& track, std::uint8_t segment,
                       TrackProgressState& head) {
    if (segment >= track.segmentCell.size()) {
        throw std::out_of_range("Near segment outside the segment cell table");
    }
    // The cell byte holds the x cell in its low four bits and the z cell in its high four.
    const std::int32_t cell = track.segmentCell[segment];
    const std::int32_t cx = cell & 0x0F;
    const std::int32_t cz = cell >> 4;
    const std::int32_t ox = head.xCell;
    const std::int32_t oz = head.zCell;
    std::int32_t dx = cx - ox;
    std::int32_t dz = cz - oz;
    // Turns the cell distance the same way as readPlanPoint turns points. From cell (2, 3) to (5,
    // 4) the distance is (3, 1), and 0x4000 makes it (-1, 3). The word is compared whole, so a
    // value with other bits set is left unturned.
    switch (head.quadrantWord) {
        case 0x4000:
            dx = oz - cz;
            dz = cx - ox;
            break;
        case 0x8000:
            dx = ox - cx;
            dz = oz - cz;
            break;
        case 0xC000:
            dx = cz - oz;
            dz = ox - cx;
            break;
        default:
            break;
    }
    head.cellDx = wrap8(dx);
    head.cellDz = wrap8(dz);
    // A cell counts 8 in the high byte, which is the 0x800 cell side of readPlanPoint. With dx 2
    // and fineX 3 the high byte is 19; the low byte keeps what head held.
    head.offsetX =
        static_cast<std::uint16_t>((wrap8(dx * 8 + head.fineX) << 8) | (head.offsetX & 0xFF));
    head.offsetZ =
        static_cast<std::uint16_t>((wrap8(dz * 8 + head.fineZ) << 8) | (head.offsetZ & 0xFF));
}

PolarResult nearPolar(std::int16_t u, std::int16_t v, const PolarTables& tables) {
    // -32768 has no positive counterpart in 16 bits, so its magnitude can't be formed.
    if (u == INT16_MIN || v == INT16_MIN) {
        throw std::out_of_range("Near geometry exceeds original signed magnitude domain");
    }
    return originalPolar(u, v, tables);
}

// Besides the vertex this updates segmentX, segmentZ and planDistance in the state. planDistance
// describes the last projected point only, so nearVerticalAngle must follow before another point
// is projected.
void projectNearPlanPoint(NearVertex& vertex, NearPlanPoint point, NearTrackGeometryState& state,
                          const PolarTables& tables) {
    TrackProgressState& head = state.head.block;
    head.segmentX = static_cast<std::uint16_t>(point.x);
    head.segmentZ = static_cast<std::uint16_t>(point.z);
    const std::uint16_t yaw = head.quadrantHeading;
    vertex.depthRatio = depthClipRatio(point.x, point.z, yaw, 16.0);
    vertex.view = rotateRenderOffset(point.x, point.z, yaw, 16.0);
    PolarResult polar;
    if ((state.viewMode & 0x80) != 0) {
        // The halved form keeps the magnitudes of distant points inside 16 bits.
        const std::int16_t x2 = wrapSigned16(point.x >> 1);
        const std::int16_t z2 = wrapSigned16(point.z >> 1);
        const auto raw = static_cast<std::uint16_t>(z2);
        // Adds 0x31 to the high byte with wrap, so a z2 of 0x0200 gives 0x3300. In this form the
        // distance comes from z alone and not from the polar result, while the angle uses z halved
        // once more.
        state.planDistance = wrapSigned16(
            (raw & 0xFF) | (static_cast<std::uint32_t>(wrap8((raw >> 8) + 0x31)) << 8));
        polar = nearPolar(x2, wrapSigned16((z2 >> 1) + 0x4900), tables);
    } else {
        polar = nearPolar(point.x, point.z, tables);
        state.planDistance = wrapSigned16(polar.distance);
    }
    // Wrapping gives the signed turn the short way round: angle 0x0100 against yaw 0xFF00 is
    // 0x200, stored as 64.
    vertex.horizontal = wrapSigned16(polar.angle - yaw) >> 3;
}

void nearVerticalAngle(NearVertex& vertex, const NearTrackGeometryState& state,
                       const PolarTables& tables) {
    const std::int16_t e = wrapSigned16(state.head.block.eyeHeight - vertex.height);
    vertex.view.y = e / 64.0;
    // The height difference is quartered to match the scale of planDistance; the halved form
    // shrinks it further, by about 0.59.
    std::int16_t h = wrapSigned16(e >> 2);
    if ((state.viewMode & 0x80) != 0) {
        h = mulQ15(h, 0x4C1B);
    }
    const PolarResult polar = nearPolar(h, state.planDistance, tables);
    vertex.vertical = wrapSigned16(polar.angle - state.head.transform.pitchOffset) >> 3;
}

// Undoes the roll, then scales by a quarter around the centre (128, 64) of the 256 by 128 view:
// rotated angles 40 and -20 give column 138 and row 59. It overwrites its own input, so it may run
// only once after a projection.
void nearScreenPoint(NearVertex& vertex, const ObserverTransform& transform) {
    const std::int16_t a = wrapSigned16(vertex.horizontal);
    const std::int16_t b = wrapSigned16(vertex.vertical);
    const std::int16_t sx =
        wrapSigned16(mulQ15(b, transform.rollSine) + mulQ15(a, transform.rollCosine));
    const std::int16_t sy =
        wrapSigned16(mulQ15(b, transform.rollCosine) - mulQ15(a, transform.rollSine));
    vertex.horizontal = (sx >> 2) + 128;
    vertex.vertical = (sy >> 2) + 64;
}

std::vector<DepthQuad> buildDetailedDepthQuads(const TrackProgressData& track,
                                               const TrackProgressState& head,
                                               std::uint8_t segment) {
    // Works on a copy, because segmentCellOffset writes cell distances and offsets into the head
    // it is given.
    TrackProgressState local = head;
    const SegmentGeometry g = loadSegmentGeometry(track.tables, segment);
    local.geometry = g;
    segmentCellOffset(track, segment, local);
    const std::uint32_t length = g.length;
    if (2 * length < 4 || 2 * length > 120) {
        throw std::out_of_range("Detailed depth exceeds segment coordinate buffer");
    }
    const std::span<const std::uint8_t> db = track.tables.database;
    const std::uint32_t shape = databaseOffsetOf(g.shapeWord);
    const std::uint8_t quadrant = wrap8((local.quadrantWord >> 8) - g.headingBits);
    const bool reversed = g.reversedFlag != 0;
    const std::uint8_t first = nearDatabaseByte(db, shape);
    const std::uint8_t shapeBase = reversed ? wrap8(length * 4 + 3 + first) : wrap8(first + 7);

    std::vector<RenderPoint> points;
    points.reserve(length);
    for (std::uint32_t j = 0; j < 2 * length; j += 2) {
        const std::uint8_t k = reversed ? wrap8(shapeBase - 2 * static_cast<std::int32_t>(j))
                                        : wrap8(shapeBase + 2 * j);
        const NearPlanPoint p = readPlanPoint(db, shape, k, quadrant, local.offsetX, local.offsetZ);
        RenderPoint view = rotateRenderOffset(p.x, p.z, local.quadrantHeading, 16.0);
        // Bit 1 of j is the side and j >> 2 the point, the same numbering as the near vertices
        // use.
        const std::uint16_t height = pointHeight(db, g, static_cast<int>((j >> 1) & 1), j >> 2);
        view.y = wrapSigned16(local.eyeHeight - height) / 64.0;
        points.push_back(view);
    }
    std::vector<DepthQuad> quads;
    // Joins neighbouring points, going round the quad: side 0 and side 1 of point k, then side 1
    // and side 0 of point k + 1. A length of 8 is four points and gives three quads; a length of 2
    // gives none.
    for (std::uint32_t k = 0; 2 * k + 3 < length; ++k) {
        quads.push_back(
            DepthQuad{points[2 * k], points[2 * k + 1], points[2 * k + 3], points[2 * k + 2]});
    }
    return quads;
}

}  // namespace tvn
