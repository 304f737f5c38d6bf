/*
 * Moves the lateral step's data between the memory image and its three records. Tables and facts
 * are only read, while the contact record is read before the step and written back after it. Each
 * record has one list of member and address pairs that drives the copying, so the steering code
 * needs no addresses. A caller reads all three, runs steerOpponentLaterally on them and stores the
 * contact record; until that write the image still holds the old values.
 */
#include "common/image_fields.h"
#include "common/image_map/car_addresses.h"
#include "common/image_map/cockpit_addresses.h"
#include "common/image_map/opponent_addresses.h"
#include "common/image_map/race_addresses.h"
#include "common/image_map/race_startup_addresses.h"
#include "common/image_map/season_addresses.h"
#include "common/image_map/track_addresses.h"
#include "race/opponent/opponent_lateral_steps.h"

namespace tvn {

namespace {

using image_fields::Access;
using image_fields::at;
using T = OpponentLineTables;
using F = OpponentLineFacts;
using C = OpponentContact;

// The three arrays are given by the address of their first byte, and their lengths come from the
// member types: 100 segment types, 16 type flags and 32 skill flags. Those lengths are also the
// limits steerOpponentLaterally checks the skill and segment count against.
constexpr std::array kTableFields = {
    at<&T::segmentCount>(track_address::kSegmentCount, Access::ReadOnly),
    at<&T::segmentType>(track_address::kSegmentType, Access::ReadOnly),
    at<&T::lookAhead>(track_address::kTypeFlags, Access::ReadOnly),
    at<&T::skillFlags>(race_address::kSkillFlags, Access::ReadOnly),
};

constexpr std::array kFactFields = {
    at<&F::skill>(race_startup_address::kOpponent, Access::ReadOnly),
    at<&F::opponentSegment>(opponent_address::kOpponentSegment, Access::ReadOnly),
    at<&F::playerLateral>(car_address::kPlayerLateral, Access::ReadOnly),
    at<&F::carDistance>(opponent_address::kCarDistance, Access::ReadOnly),
    at<&F::leadByte>(opponent_address::kLeadByte, Access::ReadOnly),
    at<&F::mode>(season_address::kLinkMode, Access::ReadOnly),
    at<&F::opponentLateralHigh>(opponent_address::kOpponentLateralWord, Access::ReadOnly),
    at<&F::playerLateralWord>(track_address::kPlayerLateralWord, Access::ReadOnly),
    at<&F::groundFlag>(opponent_address::kOpponentGroundFlag, Access::ReadOnly),
    at<&F::play>(opponent_address::kOpponentPlaying, Access::ReadOnly),
    at<&F::hold>(opponent_address::kOpponentHold, Access::ReadOnly),
    at<&F::onGround>(car_address::kOnGround, Access::ReadOnly),
    at<&F::playerHeight>(car_address::kHeightWord, Access::ReadOnly),
    at<&F::opponentHeight>(opponent_address::kOpponentHeight0, Access::ReadOnly),
    at<&F::opponentSpeed>(opponent_address::kOpponentSpeed, Access::ReadOnly),
    at<&F::playerSpeed>(car_address::kSpeed, Access::ReadOnly),
    at<&F::manoeuvreOverride>(opponent_address::kManoeuvreOverride, Access::ReadOnly),
};

// These entries lack ReadOnly because the same list serves both reading and writing. Two-byte
// impulses stand between single damage bytes, and the order matches the struct, which is the order
// of writing back. The latches and impulses have to be read in first, since the step changes only
// some of them and the rest must return unaltered.
constexpr std::array kContactFields = {
    at<&C::lateral>(opponent_address::kOpponentLateral),
    at<&C::targetLateral>(cockpit_address::kTargetLateral),
    at<&C::gap>(opponent_address::kGap),
    at<&C::side>(track_address::kStepWorkWordA),
    at<&C::alongside>(opponent_address::kAlongside),
    at<&C::heightCountdown>(opponent_address::kHeightCountdown),
    at<&C::speedImpulseLatch>(opponent_address::kSpeedImpulseLatch),
    at<&C::collision>(car_address::kCollision),
    at<&C::lateralImpulse>(car_address::kLateralImpulse),
    at<&C::wheelDamage0>(cockpit_address::kWheelDamage0),
    at<&C::heightImpulse>(car_address::kHeightImpulse),
    at<&C::wheelDamage1>(cockpit_address::kWheelDamage1),
    at<&C::speedImpulse>(car_address::kSpeedImpulse),
    at<&C::wheelDamage2>(cockpit_address::kWheelDamage2),
    at<&C::damageFlag>(cockpit_address::kImpactFlag),
    at<&C::lookAheadCount>(opponent_address::kLookAheadCount),
    at<&C::lookAheadSegment>(track_address::kExaminedSegment),
};

}  // namespace

OpponentLineTables readOpponentLineTables(const ChipRamImage& image) {
    return image_fields::readRecord(image, kTableFields);
}

OpponentLineFacts readOpponentLineFacts(const ChipRamImage& image) {
    return image_fields::readRecord(image, kFactFields);
}

OpponentContact readOpponentContact(const ChipRamImage& image) {
    return image_fields::readRecord(image, kContactFields);
}

// Writes the whole record, including fields the step left alone, so the contact must come from
// readOpponentContact on the same image; a default-constructed one would overwrite the wheel
// damage with zeros.
void writeOpponentContact(ChipRamImage& image, const OpponentContact& contact) {
    image_fields::writeFields<C>(image, kContactFields, contact);
}

}  // namespace tvn
