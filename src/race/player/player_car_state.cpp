#include "race/player/player_car_state.h"

#include "common/image_fields.h"
#include "common/image_map/car_addresses.h"
#include "common/image_map/cockpit_addresses.h"
#include "common/image_map/opponent_addresses.h"
#include "common/image_map/race_addresses.h"
#include "common/image_map/race_startup_addresses.h"
#include "common/image_map/random_addresses.h"
#include "common/image_map/season_addresses.h"
#include "common/image_map/sound_addresses.h"
#include "common/image_map/track_addresses.h"
#include "race/track/shared_record_blocks.h"

namespace tvn {

namespace {

using image_fields::Access;
using image_fields::at;
using image_fields::Field;
using image_fields::nested;
using image_fields::splitLong;

using G = PlayerCarGeometryBlock;
constexpr std::array kGeometryBlock = {
    nested<&G::geometry, record_blocks::kGeometryCopy>(),
    at<&G::b1BB85>(track_address::kStreamSegment),
    at<&G::b1BBF9>(car_address::kByte1BBF9),
    at<&G::b1BBA3>(car_address::kByte1BBA3),
    at<&G::b1BC4D>(car_address::kByte1BC4D),
    at<&G::b1BBA1>(car_address::kPlayerLateral),
    at<&G::w1BC40>(car_address::kWord1BC40),
    at<&G::w1BC22>(car_address::kWord1BC22),
    at<&G::w1BC02>(opponent_address::kSideHeight0),
    at<&G::w1BC04>(opponent_address::kSideHeight1),
    at<&G::w1BC06>(opponent_address::kSideHeight2),
    at<&G::w1BC08>(opponent_address::kSideHeight3),
    at<&G::l1BCA4>(car_address::kGroundHeight0),
    at<&G::l1BCA8>(car_address::kGroundHeight1),
    at<&G::l1BCAC>(car_address::kGroundHeight2),
    at<&G::l1BB18>(opponent_address::kLong1BB18),
    at<&G::b1BB65>(car_address::kByte1BB65),
    at<&G::b1BB9A>(car_address::kByte1BB9A),
    at<&G::b1BBDA>(cockpit_address::kWheelBounceBits),
};

using W = PlayerWheelBlock;
constexpr std::array kWheelBlock = {
    at<&W::compression>(car_address::kCompression),
    at<&W::load>(car_address::kWheelLoad0),
    at<&W::previousLoad>(car_address::kPreviousLoad),
    at<&W::spring>(car_address::kSpring),
    at<&W::damage>(cockpit_address::kWheelDamage0),
    at<&W::w1BC3A>(car_address::kPeakLoad),
    at<&W::b1BB7D>(car_address::kHardLandings),
    at<&W::b1BB56>(car_address::kImpactCount),
    at<&W::b1BB54>(cockpit_address::kImpactFlag),
    at<&W::w1BBF6>(track_address::kStepWorkWordA),
    at<&W::w1BD38>(car_address::kCameraHeight),
    at<&W::w1BD28>(car_address::kRollTorqueSource),
    at<&W::w1BD26>(car_address::kPitchTorqueSource),
    at<&W::b1BB7E>(car_address::kOnGround),
    at<&W::w1BD40>(car_address::kSuspensionTorque0),
    at<&W::b1BD4E>(car_address::kByte1BD4E),
    at<&W::b1BB1A>(track_address::kByte1BB1A),
    at<&W::b1BB1B>(track_address::kByte1BB1B),
    at<&W::b1BB2B>(car_address::kByte1BB2B),
    at<&W::b1BB2C>(car_address::kWord1BB2C),
    at<&W::b1BB2D>(car_address::kByte1BB2D),
    at<&W::b1BBBB>(car_address::kByte1BBBB),
};

using T = PlayerTwelveWords;
constexpr std::array kTwelveWords = {
    at<&T::w1BD2C>(car_address::kCarVelocityX), at<&T::w1BD2E>(car_address::kCarVelocityY),
    at<&T::w1BD30>(car_address::kSpeed),        at<&T::w1BCF6>(car_address::kForceX),
    at<&T::w1BCF8>(car_address::kForceY),       at<&T::w1BCFA>(car_address::kForceZ),
    at<&T::w1BD3A>(car_address::kPitchStep),    at<&T::w1BD3C>(car_address::kYawStep),
    at<&T::w1BD3E>(car_address::kRollStep),     at<&T::w1BD0E>(car_address::kGravityX),
    at<&T::w1BD10>(car_address::kGravityY),     at<&T::w1BD12>(car_address::kGravityZ),
};

using I = PlayerInputBlock;
constexpr std::array kInputBlock = {
    at<&I::b1BBDF>(car_address::kCrashCounter),
    at<&I::b1BBC4>(opponent_address::kOpponentPlaying),
    at<&I::b1BBE1>(car_address::kFallSide),
    at<&I::w1BC00>(car_address::kCrashTilt),
    at<&I::w1BCE8>(car_address::kRoll),
    at<&I::w1BD26>(car_address::kPitchTorqueSource),
    at<&I::b1BB74>(opponent_address::kOpponentHold),
    at<&I::b1BB9C>(race_address::kOffTrack),
    at<&I::b1BB8E>(race_address::kMessageShown),
    at<&I::b5E65B>(race_address::kMessageFirstEntry),
    at<&I::b5E65A>(race_address::kMessageEntries),
    at<&I::l625A2>(random_address::kState),
    at<&I::b625A6>(random_address::kOutput),
    at<&I::b1BB46>(car_address::kCollision),
    at<&I::b63EE0>(car_address::kCollisionCountdown),
    at<&I::w1BBEE>(opponent_address::kOpponentSpeed),
    at<&I::w1BD76>(opponent_address::kOpponentVerticalSpeed0),
    at<&I::w1BD78>(opponent_address::kOpponentVerticalSpeed1),
    at<&I::w1BD7A>(opponent_address::kOpponentVerticalSpeed2),
    at<&I::w1BD54>(car_address::kLateralImpulse),
    at<&I::w1BD56>(car_address::kHeightImpulse),
    at<&I::w1BD58>(car_address::kSpeedImpulse),
    at<&I::w1BD40>(car_address::kSuspensionTorque0),
    at<&I::b620B6>(car_address::kLandingCountdown),
    at<&I::b1B705>(sound_address::kLandingVolume),
};

using C = PlayerControlWords;
constexpr std::array kControlWords = {
    at<&C::w1BD2A>(car_address::kThrust),  at<&C::w1BD34>(car_address::kSlipY),
    at<&C::w1BD36>(car_address::kSlipZ),   at<&C::w1BD32>(car_address::kSlipX),
    at<&C::b1BBC1>(car_address::kSliding),
};

using S = PlayerSegmentBlock;
constexpr std::array kSegmentBlock = {
    nested<&S::geometry, record_blocks::kGeometryCopy>(),
    at<&S::b1BB85>(track_address::kStreamSegment),
    at<&S::b1BBC6>(car_address::kHeadingDirection),
    at<&S::b1BB5D>(car_address::kHeadingSign),
    at<&S::b1BB1A>(track_address::kByte1BB1A),
    at<&S::b1BB1B>(track_address::kByte1BB1B),
    at<&S::w1BCE6>(car_address::kHeading),
    at<&S::w1BC2A>(track_address::kDistanceAccumulator),
    at<&S::w1BC3C>(car_address::kHeadingError),
    at<&S::w1BBF6>(track_address::kStepWorkWordA),
    at<&S::w1BCFE>(car_address::kYawTorque),
};

using P = PlayerPoseBlock;
constexpr std::array kPoseBlock = {
    at<&P::l1BCD8>(car_address::kWorldX),         at<&P::l1BCDC>(car_address::kWorldY),
    at<&P::l1BCE0>(car_address::kWorldZ),         at<&P::w1BCE4>(car_address::kPitch),
    at<&P::w1BCE6>(car_address::kHeading),        at<&P::w1BCE8>(car_address::kRoll),
    at<&P::w1BCEA>(car_address::kVelocityX),      at<&P::w1BCEC>(car_address::kVelocityY),
    at<&P::w1BCEE>(car_address::kVelocityZ),      at<&P::w1BCF0>(car_address::kPitchRate),
    at<&P::w1BCF2>(car_address::kYawRate),        at<&P::w1BCF4>(car_address::kRollRate),
    at<&P::b1BBAB>(car_address::kPitchLimitFlag), at<&P::w1BC42>(car_address::kPitchOffset),
};

using D = PlayerSoundDriverWords;
constexpr std::array kSoundDriverWords = {
    at<&D::wF350>(sound_address::kSoundWord0),    at<&D::wF354>(sound_address::kSoundWord1),
    at<&D::wF358>(sound_address::kSoundWord2),    at<&D::wF35C>(sound_address::kSoundWord3),
    at<&D::wF3EE>(sound_address::kSoundMaskWord),
};

using R = PlayerCarState;

// Blocks 2, 9 and 14 are split longs; block 4 has no image address.
constexpr auto kBlock1 = at<&R::motionCoefficients>(race_address::kMotionCoefficients);
constexpr auto kBlock3 = nested<&R::carGeometry, kGeometryBlock>();
constexpr auto kBlock5 = at<&R::contactLongs>(car_address::kWheelHeight0, Access::WriteOnly);
constexpr auto kBlock6 = at<&R::workWord>(track_address::kStepWorkWordA, Access::WriteOnly);
constexpr auto kBlock7 = nested<&R::wheels, kWheelBlock>();
constexpr auto kBlock8 = nested<&R::twelveWords, kTwelveWords>();
constexpr auto kBlock9 =
    splitLong<&R::driveLong>(car_address::kDriveWord, car_address::kSpeedMagnitude);
constexpr auto kBlock10 = nested<&R::input, kInputBlock>();
constexpr auto kBlock11 = nested<&R::controls, kControlWords>();
constexpr auto kBlock12 = nested<&R::segment, kSegmentBlock>();
constexpr auto kBlock13 = nested<&R::pose, kPoseBlock>();
constexpr auto kBlock14 =
    splitLong<&R::torqueLong>(car_address::kRollTorque, car_address::kPitchTorque);
constexpr auto kBlock15 = nested<&R::soundDriver, kSoundDriverWords>();

// The three split longs of block 2: (high, low) word addresses.
constexpr std::uint32_t kWheelOffsetWords[3][2] = {
    {0x1BD08, 0x1BD02}, {0x1BD0A, 0x1BD04}, {0x1BD0C, 0x1BD06}};

void readWheelOffsets(const ChipRamImage& image, const Field<R>&, R& state) {
    for (int i = 0; i < 3; ++i) {
        state.wheelOffsets[i] = (std::uint32_t{image.readWord(kWheelOffsetWords[i][0])} << 16) |
                                image.readWord(kWheelOffsetWords[i][1]);
    }
}

void writeWheelOffsets(ChipRamImage& image, const Field<R>&, const R& state) {
    for (int i = 0; i < 3; ++i) {
        image.writeWord(kWheelOffsetWords[i][0],
                        static_cast<std::uint16_t>(state.wheelOffsets[i] >> 16));
        image.writeWord(kWheelOffsetWords[i][1], static_cast<std::uint16_t>(state.wheelOffsets[i]));
    }
}

constexpr Field<R> kBlock2 = {0x1BD08, 0x1BD02, Access::ReadWrite, &readWheelOffsets,
                              &writeWheelOffsets};

constexpr std::array kReadOrder = {
    kBlock1, kBlock2,  kBlock3,  kBlock5,  kBlock6,  kBlock7,  kBlock8,
    kBlock9, kBlock10, kBlock11, kBlock12, kBlock13, kBlock14, kBlock15,
};

constexpr std::array kWriteOrder = {
    kBlock1, kBlock2,  kBlock3,  kBlock5,  kBlock6,  kBlock7,  kBlock8,
    kBlock9, kBlock10, kBlock11, kBlock12, kBlock14, kBlock13, kBlock15,
};

using N = PlayerStepInput;
constexpr std::array kStepInput = {
    at<&N::w1BD5A>(car_address::kRoadDirection),
    at<&N::w1BC5E>(track_address::kPlayerLateralWord),
    at<&N::w1BB10>(track_address::kAlong),
    at<&N::w1BCD0>(car_address::kHeightWord),
    at<&N::w1BC60>(car_address::kRestHeight),
    at<&N::w1BC5C>(track_address::kEdgeOffset),
    at<&N::l1BCA0>(car_address::kSuspensionBias),
    at<&N::b1BB1C>(track_address::kPlayerSegment),
    at<&N::b1BB1D>(opponent_address::kOpponentSegment),
    at<&N::b00FF>(race_address::kFrameParity),
    at<&N::b1BB0A>(track_address::kPlayerProgress),
    at<&N::b1BC33>(car_address::kHeadingLowByte),
    at<&N::b1BB01>(car_address::kSpringBias),
    at<&N::b63CE2>(track_address::kSkillTrailerByte),
    at<&N::b1CA33>(track_address::kTrackId),
    at<&N::b1BB72>(car_address::kFullDriving),
    at<&N::b1BBCD>(race_address::kPlayerControl),
    at<&N::b57C3C>(season_address::kLinkMode),
    at<&N::b1BBE0>(car_address::kByte1BBE0),
    at<&N::b1CA22>(race_address::kRaceFlags),
    at<&N::b1BB70>(car_address::kByte1BB70),
    at<&N::b1BB75>(race_address::kCountdownSpeed),
    at<&N::b1BBC7>(opponent_address::kAlongside),
    at<&N::b1BBB8>(opponent_address::kLeadByte),
};

}  // namespace

PlayerCarState readPlayerCarState(const ChipRamImage& image) {
    return image_fields::readRecord(image, kReadOrder);
}

void writePlayerCarState(ChipRamImage& image, const PlayerCarState& state) {
    image_fields::writeFields<R>(image, kWriteOrder, state);
}

PlayerStepInput readPlayerStepInput(const ChipRamImage& image) {
    return image_fields::readRecord(image, kStepInput);
}

}  // namespace tvn
