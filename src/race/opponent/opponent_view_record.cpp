/*
 * Takes a one-way snapshot of the opponent and camera values that a presentation frame keeps.
 * Plain members come straight from the address table, then separate reads fill the camera slot and
 * the depth word. The image itself is not changed.
 */
#include "race/opponent/opponent_view_record.h"

#include "common/image_fields.h"
#include "common/image_map/car_addresses.h"
#include "common/image_map/opponent_addresses.h"
#include "common/image_map/track_addresses.h"
#include "common/wrap.h"

namespace tvn {

namespace {

using image_fields::at;
using V = OpponentViewRecord;

constexpr std::uint32_t kDepthBias = 15'744;

// sixteenthWord and spare have no entry and stay at their zero defaults; cameraSlot and depthWord
// have none either and are set by the reader.
constexpr std::array kFields = {
    at<&V::bodyHeight0>(opponent_address::kBodyHeight0),
    at<&V::bodyHeight1>(opponent_address::kBodyHeight1),
    at<&V::bodyHeight2>(opponent_address::kBodyHeight2),
    at<&V::bodyHeight3>(opponent_address::kBodyHeight3),
    at<&V::cornerX5>(opponent_address::kCornerX5),
    at<&V::cornerX8>(opponent_address::kCornerX8),
    at<&V::cornerX7>(opponent_address::kCornerX7),
    at<&V::cornerX10>(opponent_address::kCornerX10),
    at<&V::cornerZ5>(opponent_address::kCornerZ5),
    at<&V::cornerZ8>(opponent_address::kCornerZ8),
    at<&V::cornerZ7>(opponent_address::kCornerZ7),
    at<&V::cornerZ10>(opponent_address::kCornerZ10),
    at<&V::trackHeight0>(opponent_address::kTrackHeight0),
    at<&V::trackHeight1>(opponent_address::kTrackHeight1),
    at<&V::trackHeight2>(opponent_address::kTrackHeight2),
    at<&V::carDistance>(opponent_address::kCarDistance),
    at<&V::opponentLateralWord>(opponent_address::kOpponentLateralWord),
    at<&V::leadByte>(opponent_address::kLeadByte),
    at<&V::sideStepFlag>(opponent_address::kSideStepFlag),
    at<&V::viewMode>(opponent_address::kViewMode),
};

}  // namespace

OpponentViewRecord readOpponentViewRecord(const ChipRamImage& image) {
    OpponentViewRecord record = image_fields::readRecord(image, kFields);
    record.cameraSlot.quadrant = image.readWord(track_address::kQuadrantWord);
    // The image holds raw 16-bit words, so a negative value needs the conversion: 0xFFFF becomes
    // -1.
    record.cameraSlot.eyeHeight = asSigned16(image.readWord(track_address::kEyeHeight));
    record.cameraSlot.yawInQuadrant = asSigned16(image.readWord(track_address::kQuadrantHeading));
    record.cameraSlot.pitchOffset = asSigned16(image.readWord(car_address::kPitchOffset));
    record.cameraSlot.rollSine = asSigned16(image.readWord(car_address::kRollSine));
    record.cameraSlot.rollCosine = asSigned16(image.readWord(car_address::kRollCosine));
    const std::uint32_t depth = image.readLong(opponent_address::kDepthLong);
    // The test comes first because the unsigned subtraction would wrap below the bias: 15,743
    // gives 0 and 15,745 gives 1. The result keeps 16 bits, so 81,280 gives 0 again.
    record.depthWord = depth < kDepthBias ? std::uint16_t{0} : wrap16(depth - kDepthBias);
    return record;
}

}  // namespace tvn
