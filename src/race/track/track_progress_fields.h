#pragma once

#include <array>

#include "common/image_fields.h"
#include "common/image_map/car_addresses.h"
#include "common/image_map/cockpit_addresses.h"
#include "common/image_map/opponent_addresses.h"
#include "common/image_map/race_addresses.h"
#include "common/image_map/track_addresses.h"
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
    image_fields::at<&S::quadrantX>(car_address::kMotionBlock),
    image_fields::at<&S::quadrantZ>(car_address::kQuadrantZ),
    image_fields::at<&S::quadrantWord>(track_address::kQuadrantWord),
    image_fields::at<&S::heightWord>(car_address::kHeightWord),
    image_fields::at<&S::eyeHeight>(track_address::kEyeHeight),
    image_fields::at<&S::quadrantHeading>(track_address::kQuadrantHeading),
    image_fields::at<&S::offsetX>(track_address::kStreamOriginX),
    image_fields::at<&S::offsetZ>(track_address::kStreamOriginZ),
    image_fields::at<&S::relativeHeading>(track_address::kRelativeHeading),
    image_fields::at<&S::segmentX>(track_address::kStepWorkWordA),
    image_fields::at<&S::segmentZ>(track_address::kStepWorkWordB),
    image_fields::at<&S::polarAngle>(track_address::kPolarAngle),
    image_fields::at<&S::radius>(track_address::kRadius),
    image_fields::at<&S::lateral>(track_address::kPlayerLateralWord),
    image_fields::at<&S::edgeOffset>(track_address::kEdgeOffset),
    image_fields::at<&S::along>(track_address::kAlong),
    image_fields::at<&S::roadDirection>(car_address::kRoadDirection),
    image_fields::at<&S::progress>(track_address::kPlayerProgress),
    image_fields::at<&S::progressAhead>(track_address::kProgressAhead),
    image_fields::at<&S::aheadPointWord1>(track_address::kPointCountWord),
    image_fields::at<&S::aheadPointWord2>(track_address::kAheadPointWord2),
    image_fields::at<&S::xCell>(track_address::kCellX),
    image_fields::at<&S::zCell>(track_address::kCellZ),
    image_fields::at<&S::xFraction>(track_address::kFractionX),
    image_fields::at<&S::zFraction>(track_address::kFractionZ),
    image_fields::at<&S::fineX>(track_address::kFineX),
    image_fields::at<&S::fineZ>(track_address::kFineZ),
    image_fields::at<&S::cellDx>(track_address::kCellDx),
    image_fields::at<&S::cellDz>(track_address::kCellDz),
    image_fields::at<&S::clearWordHigh>(track_address::kClearWordHigh),
    image_fields::at<&S::clearWordLow>(track_address::kClearWordLow),
    image_fields::at<&S::examinedSegment>(track_address::kExaminedSegment),
    image_fields::at<&S::carSegment>(track_address::kPlayerSegment),
    image_fields::at<&S::lastRoadSegment>(race_address::kLastRoadSegment),
    image_fields::at<&S::quadrantByte>(opponent_address::kQuadrantByte),
    image_fields::at<&S::factorByte>(track_address::kProgressFactor),
    image_fields::at<&S::workByte>(track_address::kProgressWorkByte),
    image_fields::at<&S::aheadStep2>(track_address::kAheadStep2),
    image_fields::at<&S::aheadStep1>(track_address::kAheadStep1),
    image_fields::at<&S::aheadPointByte1>(track_address::kAheadPointByte1),
    image_fields::at<&S::aheadHighByte>(track_address::kAheadHighByte),
    image_fields::at<&S::aheadPointByte2>(track_address::kAheadPointByte2),
    image_fields::at<&S::offTrack>(race_address::kOffTrack),
    image_fields::at<&S::edgeFlags>(track_address::kEdgeFlags),
    image_fields::at<&S::fallSide>(car_address::kFallSide),
    image_fields::at<&S::fallTimer>(race_address::kFallTimer),
    image_fields::at<&S::fallByte>(race_address::kFallByte),
    image_fields::at<&S::particleY>(cockpit_address::kParticleY),
};

}  // namespace tvn::record_blocks
