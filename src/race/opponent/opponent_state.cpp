/*
 * Copies the opponent's race state from the chip RAM image into an OpponentState and back again.
 * One table ties record members to image addresses, and both directions run from it, so a read and
 * a later write agree on where a value lives. A caller reads the record, changes it and writes it
 * back whole. Image values changed in between by other code are therefore overwritten with the
 * older ones, unless their entry is read only.
 */
#include "race/opponent/opponent_state.h"

#include "common/image_fields.h"
#include "common/image_map/car_addresses.h"
#include "common/image_map/opponent_addresses.h"
#include "common/image_map/random_addresses.h"
#include "common/image_map/track_addresses.h"
#include "race/track/track_progress_fields.h"

namespace tvn {

namespace {

using image_fields::Access;
using image_fields::at;
using image_fields::nested;
using O = OpponentState;

// An array entry gives just the address of its first element; the rest follow two bytes apart.
// cornerX starts at 0x1BD8E, so its sixteenth word is at 0x1BDAC, right before cornerZ at 0x1BDAE,
// and a longer array would run into its neighbour. A member with no entry is not exchanged with
// the image. l1BB18 covers the same bytes as b1BB18 and b1BB19, so writing it too could put old
// bytes over new ones.
constexpr std::array kFields = {
    nested<&O::progress, record_blocks::kTrackProgressState>(),
    at<&O::randomState>(random_address::kState),
    at<&O::randomOutput>(random_address::kOutput),
    at<&O::opponentSegment>(opponent_address::kOpponentSegment),
    at<&O::progressFraction>(opponent_address::kProgressFraction),
    at<&O::opponentGroundFlag>(opponent_address::kOpponentGroundFlag),
    at<&O::leadByte>(opponent_address::kLeadByte),
    at<&O::alongside>(opponent_address::kAlongside),
    at<&O::manoeuvreCountdown>(opponent_address::kManoeuvreCountdown),
    at<&O::manoeuvrePhase>(opponent_address::kManoeuvrePhase),
    at<&O::manoeuvreTimer>(opponent_address::kManoeuvreTimer),
    at<&O::manoeuvreOverride>(opponent_address::kManoeuvreOverride),
    at<&O::steerLeft>(opponent_address::kSteerLeft),
    at<&O::steerRight>(opponent_address::kSteerRight),
    at<&O::throttleState>(opponent_address::kThrottleState),
    at<&O::targetSpeed>(opponent_address::kTargetSpeed),
    at<&O::opponentLateral>(opponent_address::kOpponentLateral, Access::ReadOnly),
    at<&O::opponentProgress>(opponent_address::kOpponentProgress),
    at<&O::opponentSpeed>(opponent_address::kOpponentSpeed),
    at<&O::opponentThrottle>(opponent_address::kOpponentThrottle),
    at<&O::largestCompression>(opponent_address::kLargestCompression),
    at<&O::springLoads>(opponent_address::kSpringLoad0),
    at<&O::previousCompressions>(opponent_address::kPreviousCompression0),
    at<&O::verticalSpeeds>(opponent_address::kOpponentVerticalSpeed0),
    at<&O::springTerms>(opponent_address::kSpringTerm0),
    at<&O::heights>(opponent_address::kOpponentHeight0),
    at<&O::trackHeights>(opponent_address::kTrackHeight0),
    at<&O::bodyHeights>(opponent_address::kBodyHeight0),
    at<&O::cornerX>(opponent_address::kCornerX0),
    at<&O::cornerZ>(opponent_address::kCornerZ0),
    at<&O::sideHeight0>(opponent_address::kSideHeight0),
    at<&O::sideHeight1>(opponent_address::kSideHeight1),
    at<&O::sideHeight2>(opponent_address::kSideHeight2),
    at<&O::sideHeight3>(opponent_address::kSideHeight3),
    at<&O::sideHeight4>(opponent_address::kSideHeight4),
    at<&O::sideHeight5>(opponent_address::kSideHeight5),
    at<&O::behindProgress>(opponent_address::kBehindProgress),
    at<&O::behindPointProgress>(opponent_address::kBehindPointProgress),
    at<&O::relativeHeading>(track_address::kRelativeHeading),
    at<&O::wheelLateral>(opponent_address::kWheelLateral),
    at<&O::sideInterpolation>(opponent_address::kSideInterpolation),
    at<&O::outlineZ>(opponent_address::kOutlineZ),
    at<&O::w1BB2C>(car_address::kWord1BB2C),
    at<&O::opponentLateralWord>(opponent_address::kOpponentLateralWord),
    at<&O::l1BB18>(opponent_address::kLong1BB18, Access::ReadOnly),
    at<&O::behindSegment>(opponent_address::kBehindSegment),
    at<&O::opponentBehindSegment>(opponent_address::kOpponentBehindSegment),
    at<&O::tilt>(opponent_address::kTilt),
    at<&O::sideCarry>(opponent_address::kSideCarry),
    at<&O::sideFraction>(opponent_address::kSideFraction),
    at<&O::sideStepFlag>(opponent_address::kSideStepFlag),
    at<&O::databaseByte>(track_address::kStreamShapeStart),
    at<&O::b1BB18>(opponent_address::kLong1BB18),
    at<&O::b1BB19>(opponent_address::kByte1BB19),
};

}  // namespace

// The long and the bytes it overlaps agree right after the read, but a later change to b1BB18 or
// b1BB19 does not reach l1BB18 in the record.
OpponentState readOpponentState(const ChipRamImage& image) {
    return image_fields::readRecord(image, kFields);
}

// Changes made to opponentLateral or l1BB18 in the record are lost here.
void writeOpponentState(ChipRamImage& image, const OpponentState& state) {
    image_fields::writeFields<O>(image, kFields, state);
}

}  // namespace tvn
