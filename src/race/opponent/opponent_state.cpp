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

constexpr std::array kFields = {
    nested<&O::progress, record_blocks::kTrackProgressState>(),
    at<&O::l625A2>(random_address::kState),
    at<&O::b625A6>(random_address::kOutput),
    at<&O::b1BB1D>(opponent_address::kOpponentSegment),
    at<&O::b1BB3C>(opponent_address::kProgressFraction),
    at<&O::b1BB44>(opponent_address::kOpponentGroundFlag),
    at<&O::b1BBB8>(opponent_address::kLeadByte),
    at<&O::b1BBC7>(opponent_address::kAlongside),
    at<&O::b1BBC0>(opponent_address::kManoeuvreCountdown),
    at<&O::b1BBC2>(opponent_address::kManoeuvrePhase),
    at<&O::b1BB9D>(opponent_address::kManoeuvreTimer),
    at<&O::b1BBBD>(opponent_address::kManoeuvreOverride),
    at<&O::b1BBBE>(opponent_address::kSteerLeft),
    at<&O::b1BBBF>(opponent_address::kSteerRight),
    at<&O::b1BB45>(opponent_address::kThrottleState),
    at<&O::b1BB4A>(opponent_address::kTargetSpeed),
    at<&O::b1BBED>(opponent_address::kOpponentLateral, Access::ReadOnly),
    at<&O::w1BB0C>(opponent_address::kOpponentProgress),
    at<&O::w1BBEE>(opponent_address::kOpponentSpeed),
    at<&O::w1BBF0>(opponent_address::kOpponentThrottle),
    at<&O::w63EDE>(opponent_address::kLargestCompression),
    at<&O::w1BD5E>(opponent_address::kSpringLoad0),
    at<&O::w1BD6E>(opponent_address::kPreviousCompression0),
    at<&O::w1BD76>(opponent_address::kOpponentVerticalSpeed0),
    at<&O::w1BD7E>(opponent_address::kSpringTerm0),
    at<&O::w1BD66>(opponent_address::kOpponentHeight0),
    at<&O::w1BD86>(opponent_address::kTrackHeight0),
    at<&O::w1BF64>(opponent_address::kBodyHeight0),
    at<&O::w1BD8E>(opponent_address::kCornerX0),
    at<&O::w1BDAE>(opponent_address::kCornerZ0),
    at<&O::w1BC02>(opponent_address::kSideHeight0),
    at<&O::w1BC04>(opponent_address::kSideHeight1),
    at<&O::w1BC06>(opponent_address::kSideHeight2),
    at<&O::w1BC08>(opponent_address::kSideHeight3),
    at<&O::w1BC0A>(opponent_address::kSideHeight4),
    at<&O::w1BC0C>(opponent_address::kSideHeight5),
    at<&O::w1BB12>(opponent_address::kBehindProgress),
    at<&O::w1BC24>(opponent_address::kBehindPointProgress),
    at<&O::w1BBF2>(track_address::kStreamSectionQuadrant),
    at<&O::w1BC4C>(opponent_address::kWheelLateral),
    at<&O::w5A54E>(opponent_address::kSideInterpolation),
    at<&O::w1BB2A>(opponent_address::kOutlineZ),
    at<&O::w1BB2C>(car_address::kWord1BB2C),
    at<&O::w1BBEC>(opponent_address::kOpponentLateralWord),
    at<&O::l1BB18>(opponent_address::kLong1BB18, Access::ReadOnly),
    at<&O::b1BB40>(opponent_address::kBehindSegment),
    at<&O::b1BBA6>(opponent_address::kOpponentBehindSegment),
    at<&O::b1BB43>(opponent_address::kTilt),
    at<&O::b1BBE6>(opponent_address::kSideCarry),
    at<&O::b1BC41>(opponent_address::kSideFraction),
    at<&O::b1BBBA>(opponent_address::kSideStepFlag),
    at<&O::b1BB91>(track_address::kStreamShapeStart),
    at<&O::b1BB18>(opponent_address::kLong1BB18),
    at<&O::b1BB19>(opponent_address::kByte1BB19),
};

}  // namespace

OpponentState readOpponentState(const ChipRamImage& image) {
    return image_fields::readRecord(image, kFields);
}

void writeOpponentState(ChipRamImage& image, const OpponentState& state) {
    image_fields::writeFields<O>(image, kFields, state);
}

}  // namespace tvn
