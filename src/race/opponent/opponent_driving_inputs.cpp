/*
 * Copies the opponent's input bytes out of the memory image into a plain record, so that the
 * driving steps can run without access to the image.
 */
#include "common/image_fields.h"
#include "common/image_map/car_addresses.h"
#include "common/image_map/opponent_addresses.h"
#include "common/image_map/race_addresses.h"
#include "common/image_map/race_startup_addresses.h"
#include "common/image_map/season_addresses.h"
#include "race/opponent/opponent_driving.h"

namespace tvn {

namespace {

using image_fields::Access;
using image_fields::at;
using I = OpponentInputs;

// Ties each member to its address, and readRecord works from this list alone, so a new member
// needs an entry here as well. ReadOnly marks them as bytes the opponent's steps do not write
// back.
constexpr std::array kFields = {
    at<&I::play>(opponent_address::kOpponentPlaying, Access::ReadOnly),
    at<&I::hold>(opponent_address::kOpponentHold, Access::ReadOnly),
    at<&I::mode>(season_address::kLinkMode, Access::ReadOnly),
    at<&I::playerControl>(race_address::kPlayerControl, Access::ReadOnly),
    at<&I::skill>(race_startup_address::kOpponent, Access::ReadOnly),
    at<&I::throttleLow>(opponent_address::kThrottleLow, Access::ReadOnly),
    at<&I::throttleHigh>(opponent_address::kThrottleHigh, Access::ReadOnly),
    at<&I::headingLow>(car_address::kHeadingByte, Access::ReadOnly),
};

}  // namespace

OpponentInputs readOpponentInputs(const ChipRamImage& image) {
    return image_fields::readRecord(image, kFields);
}

}  // namespace tvn
