/*
 * Ties the members of three structures to the image addresses that hold them, one table per
 * structure, so that records sharing a block can use the same list. The tables are constexpr, so a
 * wrong address in the car motion block can be caught while building: a static_assert walks that
 * table and stops the build on a gap, an overlap or a changed order. The geometry and coefficient
 * tables have no such check, so an edit there needs its own care.
 */
#pragma once

#include <array>

#include "common/image_fields.h"
#include "common/image_map/car_addresses.h"
#include "common/image_map/race_addresses.h"
#include "common/image_map/track_addresses.h"
#include "race/player/car_motion_block.h"
#include "race/track/segment_geometry.h"

// Field lists of the blocks that several records share.
namespace tvn::record_blocks {

using image_fields::Field;

// The geometry copy: the `SegmentGeometry` of the examined segment as the image holds it. The
// piece and shape words keep their database byte order.
inline constexpr std::array<Field<SegmentGeometry>, 20> kGeometryCopy = {
    image_fields::at<&SegmentGeometry::pieceAWord>(track_address::kPieceAWord),
    image_fields::at<&SegmentGeometry::pieceBWord>(track_address::kPieceBWord),
    image_fields::at<&SegmentGeometry::shapeWord>(track_address::kShapeWord),
    image_fields::at<&SegmentGeometry::baseHeightA>(track_address::kGeometryBaseHeightA),
    image_fields::at<&SegmentGeometry::baseHeightB>(track_address::kGeometryBaseHeightB),
    image_fields::at<&SegmentGeometry::pieceAByte>(track_address::kPieceAByte),
    image_fields::at<&SegmentGeometry::pieceBFlag>(track_address::kCarriedFlag),
    image_fields::at<&SegmentGeometry::headingBits>(track_address::kHeadingBits),
    image_fields::at<&SegmentGeometry::reversedFlag>(track_address::kReversedFlag),
    image_fields::at<&SegmentGeometry::curveType>(track_address::kCurveType),
    image_fields::at<&SegmentGeometry::linkByte>(track_address::kLinkByte),
    image_fields::at<&SegmentGeometry::length>(track_address::kLength),
    image_fields::at<&SegmentGeometry::doubleLength>(track_address::kDoubleLength),
    image_fields::at<&SegmentGeometry::lengthMinus2>(track_address::kLengthMinus2),
    image_fields::at<&SegmentGeometry::lastPointOffset>(track_address::kLastPointOffset),
    image_fields::at<&SegmentGeometry::pointCount>(track_address::kPointCount),
    image_fields::at<&SegmentGeometry::endFlag>(track_address::kEndFlag),
    image_fields::at<&SegmentGeometry::shapeByte22>(track_address::kShapeByte22),
    image_fields::at<&SegmentGeometry::shapeByte23>(track_address::kShapeByte23),
    image_fields::at<&SegmentGeometry::shapeByte24>(track_address::kShapeByte24),
};

// The order of the entries is part of the contract: motionBlockIsContiguous() reads them by index,
// the first eight as one gapless run and entry 8 as the word right after it. Entry 9, the speed
// magnitude, is outside the check.
inline constexpr std::array<Field<CarMotionBlock>, 10> kCarMotionBlock = {
    image_fields::at<&CarMotionBlock::quadrantX>(car_address::kMotionBlock),
    image_fields::at<&CarMotionBlock::heightWord>(car_address::kHeightWord),
    image_fields::at<&CarMotionBlock::w1BCD2>(car_address::kWord1BCD2),
    image_fields::at<&CarMotionBlock::quadrantZ>(car_address::kQuadrantZ),
    image_fields::at<&CarMotionBlock::worldX>(car_address::kWorldX),
    image_fields::at<&CarMotionBlock::worldY>(car_address::kWorldY),
    image_fields::at<&CarMotionBlock::worldZ>(car_address::kWorldZ),
    image_fields::at<&CarMotionBlock::words>(car_address::kPitch),
    image_fields::at<&CarMotionBlock::roadDirection>(car_address::kRoadDirection),
    image_fields::at<&CarMotionBlock::speedMagnitude>(car_address::kSpeedMagnitude),
};

// The fields before the last two words must cover the image from 0x1BCCC to exactly 0x1BD5A
// without a gap: 4 + 2 + 2 + 4 + 3 x 4 bytes, then 59 words.
constexpr bool motionBlockIsContiguous() {
    // Byte widths of the first eight entries in table order. They are written out by hand, so a
    // member whose size changes needs its width changed here too. Their sum is 142, or 0x8E, and
    // 0x1BCCC + 0x8E = 0x1BD5A.
    constexpr std::uint32_t widths[] = {4, 2, 2, 4, 4, 4, 4, 2 * 59};
    std::uint32_t end = car_address::kMotionBlock;
    for (std::size_t i = 0; i < std::size(widths); ++i) {
        // An entry has to start where the previous one stopped: after the 4-byte quadrantX at
        // 0x1BCCC, heightWord must be at 0x1BCD0.
        if (kCarMotionBlock[i].address != end) {
            return false;
        }
        end += widths[i];
    }
    // The run must stop at the road direction's address, and the table's own entry 8 must name
    // that same address.
    return end == car_address::kRoadDirection && kCarMotionBlock[8].address == end;
}
static_assert(motionBlockIsContiguous(), "Restart vehicle adapter size mismatch");

// The table entries are built from pointers to members, so the coefficients sit inside a holder to
// give the whole block a member that can be named.
struct MotionCoefficientsHolder {
    MotionCoefficients c{};
};
inline constexpr std::array<Field<MotionCoefficientsHolder>, 1> kMotionCoefficients = {
    image_fields::at<&MotionCoefficientsHolder::c>(race_address::kMotionCoefficients),
};

}  // namespace tvn::record_blocks
