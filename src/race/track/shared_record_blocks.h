#pragma once

#include <array>

#include "common/image_map/car_addresses.h"
#include "race/player/car_motion_block.h"
#include "common/image_fields.h"
#include "common/image_map/race_addresses.h"
#include "race/track/segment_geometry.h"

// Field lists of the blocks that several records share.
namespace tvn::record_blocks {

using image_fields::Field;

// The geometry copy: the `SegmentGeometry` of the examined segment as the image holds it. The
// piece and shape words keep their database byte order.
inline constexpr std::array<Field<SegmentGeometry>, 20> kGeometryCopy = {
    image_fields::at<&SegmentGeometry::pieceAWord>(0x1BC8C),
    image_fields::at<&SegmentGeometry::pieceBWord>(0x1BC90),
    image_fields::at<&SegmentGeometry::shapeWord>(0x1BCBC),
    image_fields::at<&SegmentGeometry::baseHeightA>(0x1BC0E),
    image_fields::at<&SegmentGeometry::baseHeightB>(0x1BC10),
    image_fields::at<&SegmentGeometry::pieceAByte>(0x1BB79),
    image_fields::at<&SegmentGeometry::pieceBFlag>(0x1BBDC),
    image_fields::at<&SegmentGeometry::headingBits>(0x1BC4A),
    image_fields::at<&SegmentGeometry::reversedFlag>(0x1BC32),
    image_fields::at<&SegmentGeometry::curveType>(0x1BB86),
    image_fields::at<&SegmentGeometry::linkByte>(0x1BB4D),
    image_fields::at<&SegmentGeometry::length>(0x1BB97),
    image_fields::at<&SegmentGeometry::doubleLength>(0x1BB59),
    image_fields::at<&SegmentGeometry::lengthMinus2>(0x1BB98),
    image_fields::at<&SegmentGeometry::lastPointOffset>(0x1BB5A),
    image_fields::at<&SegmentGeometry::pointCount>(0x1BB6A),
    image_fields::at<&SegmentGeometry::endFlag>(0x1BC44),
    image_fields::at<&SegmentGeometry::shapeByte22>(0x1BB7B),
    image_fields::at<&SegmentGeometry::shapeByte23>(0x1BBD9),
    image_fields::at<&SegmentGeometry::shapeByte24>(0x1BBD4),
};

inline constexpr std::array<Field<CarMotionBlock>, 10> kCarMotionBlock = {
    image_fields::at<&CarMotionBlock::quadrantX>(car_address::kMotionBlock),
    image_fields::at<&CarMotionBlock::heightWord>(0x1BCD0),
    image_fields::at<&CarMotionBlock::w1BCD2>(0x1BCD2),
    image_fields::at<&CarMotionBlock::quadrantZ>(0x1BCD4),
    image_fields::at<&CarMotionBlock::worldX>(car_address::kWorldX),
    image_fields::at<&CarMotionBlock::worldY>(car_address::kWorldY),
    image_fields::at<&CarMotionBlock::worldZ>(car_address::kWorldZ),
    image_fields::at<&CarMotionBlock::words>(car_address::kMotionBlockWords),
    image_fields::at<&CarMotionBlock::w1BD5A>(car_address::kMotionBlockTail),
    image_fields::at<&CarMotionBlock::w1BD5C>(0x1BD5C),
};

// The fields before the last two words must cover the image from 0x1BCCC to exactly 0x1BD5A
// without a gap: 4 + 2 + 2 + 4 + 3 x 4 bytes, then 59 words.
constexpr bool motionBlockIsContiguous() {
    constexpr std::uint32_t widths[] = {4, 2, 2, 4, 4, 4, 4, 2 * 59};
    std::uint32_t end = car_address::kMotionBlock;
    for (std::size_t i = 0; i < std::size(widths); ++i) {
        if (kCarMotionBlock[i].address != end) {
            return false;
        }
        end += widths[i];
    }
    return end == car_address::kMotionBlockTail && kCarMotionBlock[8].address == end;
}
static_assert(motionBlockIsContiguous(), "Restart vehicle adapter size mismatch");

struct MotionCoefficientsHolder {
    MotionCoefficients c{};
};
inline constexpr std::array<Field<MotionCoefficientsHolder>, 1> kMotionCoefficients = {
    image_fields::at<&MotionCoefficientsHolder::c>(race_address::kMotionCoefficients),
};

}  // namespace tvn::record_blocks
