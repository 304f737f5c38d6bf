#pragma once

#include <array>

#include "common/image_map/car_addresses.h"
#include "common/image_fields.h"
#include "race/track/shared_record_blocks.h"
#include "race/track/track_progress_state.h"

namespace tvn::record_blocks {

using S = TrackProgressState;

// The head block of the near-track frame inputs, in image order.
inline constexpr std::array<Field<TrackProgressState>, 52> kTrackProgressState = {
    image_fields::nested<&S::geometry, kGeometryCopy>(),
    image_fields::at<&S::worldX>(car_address::kWorldX),
    image_fields::at<&S::worldY>(car_address::kWorldY),
    image_fields::at<&S::worldZ>(car_address::kWorldZ),
    image_fields::at<&S::quadrantX>(0x1BCCC),
    image_fields::at<&S::quadrantZ>(0x1BCD4),
    image_fields::at<&S::quadrantWord>(0x1BC30),
    image_fields::at<&S::heightWord>(0x1BCD0),
    image_fields::at<&S::eyeHeight>(0x1BBFA),
    image_fields::at<&S::quadrantHeading>(0x1BC2E),
    image_fields::at<&S::offsetX>(0x1BB22),
    image_fields::at<&S::offsetZ>(0x1BB26),
    image_fields::at<&S::relativeHeading>(0x1BBF2),
    image_fields::at<&S::segmentX>(0x1BBF6),
    image_fields::at<&S::segmentZ>(0x1BBF8),
    image_fields::at<&S::polarAngle>(0x1BC1C),
    image_fields::at<&S::radius>(0x1BC36),
    image_fields::at<&S::lateral>(0x1BC5E),
    image_fields::at<&S::edgeOffset>(0x1BC5C),
    image_fields::at<&S::along>(0x1BB10),
    image_fields::at<&S::roadDirection>(car_address::kRoadDirection),
    image_fields::at<&S::progress>(0x1BB0A),
    image_fields::at<&S::progressAhead>(0x1BB0E),
    image_fields::at<&S::aheadPointWord1>(0x1BC26),
    image_fields::at<&S::aheadPointWord2>(0x1BC28),
    image_fields::at<&S::xCell>(0x1BB04),
    image_fields::at<&S::zCell>(0x1BB06),
    image_fields::at<&S::xFraction>(0x1BB07),
    image_fields::at<&S::zFraction>(0x1BB09),
    image_fields::at<&S::fineX>(0x1BB2E),
    image_fields::at<&S::fineZ>(0x1BB32),
    image_fields::at<&S::cellDx>(0x65EC0),
    image_fields::at<&S::cellDz>(0x65EC2),
    image_fields::at<&S::clearWordHigh>(0x1BBD5),
    image_fields::at<&S::clearWordLow>(0x1BBD6),
    image_fields::at<&S::examinedSegment>(0x1BB85),
    image_fields::at<&S::carSegment>(0x1BB1C),
    image_fields::at<&S::lastRoadSegment>(0x1BB9B),
    image_fields::at<&S::quadrantByte>(0x1BB19),
    image_fields::at<&S::factorByte>(0x1BB1A),
    image_fields::at<&S::workByte>(0x1BB1B),
    image_fields::at<&S::aheadStep2>(0x1BBE5),
    image_fields::at<&S::aheadStep1>(0x1BB60),
    image_fields::at<&S::aheadPointByte1>(0x1BB58),
    image_fields::at<&S::aheadHighByte>(0x1BB9F),
    image_fields::at<&S::aheadPointByte2>(0x1BB9E),
    image_fields::at<&S::offTrack>(0x1BB9C),
    image_fields::at<&S::edgeFlags>(0x1BBD1),
    image_fields::at<&S::fallSide>(0x1BBE1),
    image_fields::at<&S::fallTimer>(0x1BB41),
    image_fields::at<&S::fallByte>(0x1BB75),
    image_fields::at<&S::particleY>(0x1C3C0),
};

}  // namespace tvn::record_blocks
