/*
 * Copies the player car's race state between the memory image and typed records, using
 * compile-time tables that pair a record member with an image address. Block tables are nested
 * into one field per block, and two order arrays list those fields for reading and for writing.
 * The image is loaded into a PlayerCarState and a PlayerStepInput, and only the first of these is
 * stored back. Several addresses belong to more than one block, so their copies start equal after
 * a read and the block written last decides what the image keeps.
 */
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
// The geometry copy and examinedSegment are mapped again in kSegmentBlock, which is written later.
// A change made only to the copies in this block is therefore lost on the write back.
constexpr std::array kGeometryBlock = {
    nested<&G::geometry, record_blocks::kGeometryCopy>(),
    at<&G::examinedSegment>(track_address::kExaminedSegment),
    at<&G::b1BBF9>(car_address::kByte1BBF9),
    at<&G::b1BBA3>(car_address::kByte1BBA3),
    at<&G::b1BC4D>(car_address::kByte1BC4D),
    at<&G::playerLateral>(car_address::kPlayerLateral),
    at<&G::w1BC40>(car_address::kWord1BC40),
    at<&G::w1BC22>(car_address::kWord1BC22),
    at<&G::sideHeight0>(opponent_address::kSideHeight0),
    at<&G::sideHeight1>(opponent_address::kSideHeight1),
    at<&G::sideHeight2>(opponent_address::kSideHeight2),
    at<&G::sideHeight3>(opponent_address::kSideHeight3),
    at<&G::groundHeight0>(car_address::kGroundHeight0),
    at<&G::groundHeight1>(car_address::kGroundHeight1),
    at<&G::groundHeight2>(car_address::kGroundHeight2),
    at<&G::l1BB18>(opponent_address::kLong1BB18),
    at<&G::b1BB65>(car_address::kByte1BB65),
    at<&G::b1BB9A>(car_address::kByte1BB9A),
    at<&G::wheelBounceBits>(cockpit_address::kWheelBounceBits),
};

using W = PlayerWheelBlock;
// Array members name only the address of their first element; the rest follow at the element size,
// so load[2] lies 4 bytes after load[0]. Of suspensionWords, the first four words are overwritten
// by the input block and only the last three reach the image from here. pitchTorqueSource, w1BBF6,
// b1BB1A and b1BB1B are likewise replaced by later blocks.
constexpr std::array kWheelBlock = {
    at<&W::compression>(car_address::kCompression),
    at<&W::load>(car_address::kWheelLoad0),
    at<&W::previousLoad>(car_address::kPreviousLoad),
    at<&W::spring>(car_address::kSpring),
    at<&W::damage>(cockpit_address::kWheelDamage0),
    at<&W::peakLoad>(car_address::kPeakLoad),
    at<&W::hardLandings>(car_address::kHardLandings),
    at<&W::impactCount>(car_address::kImpactCount),
    at<&W::impactFlag>(cockpit_address::kImpactFlag),
    at<&W::w1BBF6>(track_address::kStepWorkWordA),
    at<&W::cameraHeight>(car_address::kCameraHeight),
    at<&W::rollTorqueSource>(car_address::kRollTorqueSource),
    at<&W::pitchTorqueSource>(car_address::kPitchTorqueSource),
    at<&W::onGround>(car_address::kOnGround),
    at<&W::suspensionWords>(car_address::kSuspensionWords),
    at<&W::b1BD4E>(car_address::kByte1BD4E),
    at<&W::b1BB1A>(track_address::kByte1BB1A),
    at<&W::b1BB1B>(track_address::kByte1BB1B),
    at<&W::b1BB2B>(car_address::kByte1BB2B),
    at<&W::b1BB2C>(car_address::kWord1BB2C),
    at<&W::b1BB2D>(car_address::kByte1BB2D),
    at<&W::b1BBBB>(car_address::kByte1BBBB),
};

using T = PlayerTwelveWords;
// None of these address constants is repeated in another table, so these words need no agreement
// with a second copy.
constexpr std::array kTwelveWords = {
    at<&T::carVelocityX>(car_address::kCarVelocityX),
    at<&T::carVelocityY>(car_address::kCarVelocityY),
    at<&T::speed>(car_address::kSpeed),
    at<&T::forceX>(car_address::kForceX),
    at<&T::forceY>(car_address::kForceY),
    at<&T::forceZ>(car_address::kForceZ),
    at<&T::pitchStep>(car_address::kPitchStep),
    at<&T::yawStep>(car_address::kYawStep),
    at<&T::rollStep>(car_address::kRollStep),
    at<&T::gravityX>(car_address::kGravityX),
    at<&T::gravityY>(car_address::kGravityY),
    at<&T::gravityZ>(car_address::kGravityZ),
};

using I = PlayerInputBlock;
// Written after the wheel block, so pitchTorqueSource and the four suspension words here override
// the wheel block's values. The roll copy is in turn overridden by the pose block: code that
// changes the roll must change it there.
constexpr std::array kInputBlock = {
    at<&I::crashCounter>(car_address::kCrashCounter),
    at<&I::opponentPlaying>(opponent_address::kOpponentPlaying),
    at<&I::fallSide>(car_address::kFallSide),
    at<&I::crashTilt>(car_address::kCrashTilt),
    at<&I::roll>(car_address::kRoll),
    at<&I::pitchTorqueSource>(car_address::kPitchTorqueSource),
    at<&I::opponentHold>(opponent_address::kOpponentHold),
    at<&I::offTrack>(race_address::kOffTrack),
    at<&I::messageShown>(race_address::kMessageShown),
    at<&I::messageFirstEntry>(race_address::kMessageFirstEntry),
    at<&I::messageEntries>(race_address::kMessageEntries),
    at<&I::randomState>(random_address::kState),
    at<&I::randomOutput>(random_address::kOutput),
    at<&I::collision>(car_address::kCollision),
    at<&I::collisionCountdown>(car_address::kCollisionCountdown),
    at<&I::opponentSpeed>(opponent_address::kOpponentSpeed),
    at<&I::opponentVerticalSpeed0>(opponent_address::kOpponentVerticalSpeed0),
    at<&I::opponentVerticalSpeed1>(opponent_address::kOpponentVerticalSpeed1),
    at<&I::opponentVerticalSpeed2>(opponent_address::kOpponentVerticalSpeed2),
    at<&I::lateralImpulse>(car_address::kLateralImpulse),
    at<&I::heightImpulse>(car_address::kHeightImpulse),
    at<&I::speedImpulse>(car_address::kSpeedImpulse),
    at<&I::suspensionWords>(car_address::kSuspensionWords),
    at<&I::landingCountdown>(car_address::kLandingCountdown),
    at<&I::landingVolume>(sound_address::kLandingVolume),
};

using C = PlayerControlWords;
constexpr std::array kControlWords = {
    at<&C::thrust>(car_address::kThrust),   at<&C::slipY>(car_address::kSlipY),
    at<&C::slipZ>(car_address::kSlipZ),     at<&C::slipX>(car_address::kSlipX),
    at<&C::sliding>(car_address::kSliding),
};

using S = PlayerSegmentBlock;
// Holds the surviving copy of the segment geometry, examinedSegment, b1BB1A, b1BB1B and w1BBF6,
// because the blocks that share them are written earlier. The heading is the exception, since the
// pose block follows.
constexpr std::array kSegmentBlock = {
    nested<&S::geometry, record_blocks::kGeometryCopy>(),
    at<&S::examinedSegment>(track_address::kExaminedSegment),
    at<&S::headingDirection>(car_address::kHeadingDirection),
    at<&S::headingSign>(car_address::kHeadingSign),
    at<&S::b1BB1A>(track_address::kByte1BB1A),
    at<&S::b1BB1B>(track_address::kByte1BB1B),
    at<&S::heading>(car_address::kHeading),
    at<&S::headingErrorMagnitude>(track_address::kHeadingErrorMagnitude),
    at<&S::headingError>(car_address::kHeadingError),
    at<&S::w1BBF6>(track_address::kStepWorkWordA),
    at<&S::yawTorque>(car_address::kYawTorque),
};

using P = PlayerPoseBlock;
constexpr std::array kPoseBlock = {
    at<&P::worldX>(car_address::kWorldX),
    at<&P::worldY>(car_address::kWorldY),
    at<&P::worldZ>(car_address::kWorldZ),
    at<&P::pitch>(car_address::kPitch),
    at<&P::heading>(car_address::kHeading),
    at<&P::roll>(car_address::kRoll),
    at<&P::velocityX>(car_address::kVelocityX),
    at<&P::velocityY>(car_address::kVelocityY),
    at<&P::velocityZ>(car_address::kVelocityZ),
    at<&P::pitchRate>(car_address::kPitchRate),
    at<&P::yawRate>(car_address::kYawRate),
    at<&P::rollRate>(car_address::kRollRate),
    at<&P::pitchLimitFlag>(car_address::kPitchLimitFlag),
    at<&P::pitchOffset>(car_address::kPitchOffset),
};

using D = PlayerSoundDriverWords;
constexpr std::array kSoundDriverWords = {
    at<&D::soundWord0>(sound_address::kSoundWord0),
    at<&D::soundWord1>(sound_address::kSoundWord1),
    at<&D::soundWord2>(sound_address::kSoundWord2),
    at<&D::soundWord3>(sound_address::kSoundWord3),
    at<&D::soundMaskWord>(sound_address::kSoundMaskWord),
};

using R = PlayerCarState;

// Blocks 2, 9 and 14 are split longs; block 4 has no image address.
constexpr auto kBlock1 = at<&R::motionCoefficients>(race_address::kMotionCoefficients);
constexpr auto kBlock3 = nested<&R::carGeometry, kGeometryBlock>();
// Results only: the read leaves these longs alone, yet the write stores all three, so the step has
// to fill them before the state is written back.
constexpr auto kBlock5 = at<&R::contactLongs>(car_address::kWheelHeight0, Access::WriteOnly);
// This word goes out first and is then replaced by w1BBF6 of the wheel block and finally by that
// of the segment block, which share its address.
constexpr auto kBlock6 = at<&R::workWord>(track_address::kStepWorkWordA, Access::WriteOnly);
constexpr auto kBlock7 = nested<&R::wheels, kWheelBlock>();
constexpr auto kBlock8 = nested<&R::twelveWords, kTwelveWords>();
// The first address supplies the upper 16 bits and the second the lower 16. Swapping the arguments
// would still compile but exchange the halves.
constexpr auto kBlock9 =
    splitLong<&R::driveLong>(car_address::kDriveWord, car_address::kSpeedMagnitude);
constexpr auto kBlock10 = nested<&R::input, kInputBlock>();
constexpr auto kBlock11 = nested<&R::controls, kControlWords>();
constexpr auto kBlock12 = nested<&R::segment, kSegmentBlock>();
constexpr auto kBlock13 = nested<&R::pose, kPoseBlock>();
// The roll torque is the upper half and the pitch torque the lower half, so code that unpacks
// torqueLong must shift by 16 to get the roll torque.
constexpr auto kBlock14 =
    splitLong<&R::torqueLong>(car_address::kRollTorque, car_address::kPitchTorque);
constexpr auto kBlock15 = nested<&R::soundDriver, kSoundDriverWords>();

// The three split longs of block 2: (high, low) word addresses.
constexpr std::uint32_t kWheelOffsetWords[3][2] = {
    {car_address::kWheelOffset3, car_address::kWheelOffset0},
    {car_address::kWheelOffset4, car_address::kWheelOffset1},
    {car_address::kWheelOffset5, car_address::kWheelOffset2}};

// Joins each pair of separate words into one long. The unused field parameter is there because
// kBlock2 stores this function as its read callback.
void readWheelOffsets(const ChipRamImage& image, const Field<R>&, R& state) {
    for (int i = 0; i < 3; ++i) {
        // The high word is widened to 32 unsigned bits before the shift; shifting the promoted
        // signed int could run into its sign bit. High 0x0001 with low 0x8000 gives 0x00018000.
        state.wheelOffsets[i] = (std::uint32_t{image.readWord(kWheelOffsetWords[i][0])} << 16) |
                                image.readWord(kWheelOffsetWords[i][1]);
    }
}

// Exact inverse of readWheelOffsets: both use the same address pairs, so an unchanged offset goes
// back bit for bit.
void writeWheelOffsets(ChipRamImage& image, const Field<R>&, const R& state) {
    for (int i = 0; i < 3; ++i) {
        image.writeWord(kWheelOffsetWords[i][0],
                        static_cast<std::uint16_t>(state.wheelOffsets[i] >> 16));
        // The cast keeps the low 16 bits: 0x00018000 stores 0x8000 here, after 0x0001 went to the
        // high address.
        image.writeWord(kWheelOffsetWords[i][1], static_cast<std::uint16_t>(state.wheelOffsets[i]));
    }
}

// Built by hand because one member covers three split longs. The two addresses given are just the
// first pair; the callbacks walk all three pairs of kWheelOffsetWords.
constexpr Field<R> kBlock2 = {car_address::kWheelOffset3, car_address::kWheelOffset0,
                              Access::ReadWrite, &readWheelOffsets, &writeWheelOffsets};

// A block missing from this list keeps its defaults after a read, as block 4 does. A new block has
// to be added both here and to kWriteOrder, or its changes will not survive a round trip.
constexpr std::array kReadOrder = {
    kBlock1, kBlock2,  kBlock3,  kBlock5,  kBlock6,  kBlock7,  kBlock8,
    kBlock9, kBlock10, kBlock11, kBlock12, kBlock13, kBlock14, kBlock15,
};

// The order is part of the result, not a matter of style. Block 10 must follow 7, block 12 must
// follow 3, 6 and 7, and block 13 must follow 10 and 12, so that the intended copy of each shared
// address is stored last.
constexpr std::array kWriteOrder = {
    kBlock1, kBlock2,  kBlock3,  kBlock5,  kBlock6,  kBlock7,  kBlock8,
    kBlock9, kBlock10, kBlock11, kBlock12, kBlock14, kBlock13, kBlock15,
};

using N = PlayerStepInput;
// These fields have a table for reading but no write order, so changing a PlayerStepInput has no
// effect on the image.
constexpr std::array kStepInput = {
    at<&N::roadDirection>(car_address::kRoadDirection),
    at<&N::playerLateralWord>(track_address::kPlayerLateralWord),
    at<&N::along>(track_address::kAlong),
    at<&N::heightWord>(car_address::kHeightWord),
    at<&N::restHeight>(car_address::kRestHeight),
    at<&N::edgeOffset>(track_address::kEdgeOffset),
    at<&N::suspensionBias>(car_address::kSuspensionBias),
    at<&N::playerSegment>(track_address::kPlayerSegment),
    at<&N::opponentSegment>(opponent_address::kOpponentSegment),
    at<&N::defaultContactLateral>(race_address::kDefaultContactLateral),
    at<&N::playerProgress>(track_address::kPlayerProgress),
    at<&N::headingLowByte>(car_address::kHeadingLowByte),
    at<&N::springBias>(car_address::kSpringBias),
    at<&N::skillTrailerByte>(track_address::kSkillTrailerByte),
    at<&N::trackId>(track_address::kTrackId),
    at<&N::fullDriving>(car_address::kFullDriving),
    at<&N::playerControl>(race_address::kPlayerControl),
    at<&N::linkMode>(season_address::kLinkMode),
    at<&N::b1BBE0>(car_address::kByte1BBE0),
    at<&N::raceFlags>(race_address::kRaceFlags),
    at<&N::fireReleased>(car_address::kFireReleased),
    at<&N::fallByte>(race_address::kFallByte),
    at<&N::alongside>(opponent_address::kAlongside),
    at<&N::leadByte>(opponent_address::kLeadByte),
};

}  // namespace

// Returns a detached copy: later changes to the image do not show up in it, and changes to it need
// writePlayerCarState to take effect.
PlayerCarState readPlayerCarState(const ChipRamImage& image) {
    return image_fields::readRecord(image, kReadOrder);
}

// Stores the blocks one after another with no check that shared copies agree. A step that changes
// a shared value must put it in the copy written last.
void writePlayerCarState(ChipRamImage& image, const PlayerCarState& state) {
    image_fields::writeFields<R>(image, kWriteOrder, state);
}

// Takes its values at the moment of the call, so anything that updates these addresses has to run
// first if the step is to see it.
PlayerStepInput readPlayerStepInput(const ChipRamImage& image) {
    return image_fields::readRecord(image, kStepInput);
}

}  // namespace tvn
