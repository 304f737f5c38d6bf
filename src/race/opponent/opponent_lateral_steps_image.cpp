#include "common/image_fields.h"
#include "race/opponent/opponent_lateral_steps.h"

namespace tvn {

namespace {

using image_fields::Access;
using image_fields::at;
using T = OpponentLineTables;
using F = OpponentLineFacts;
using C = OpponentContact;

constexpr std::array kTableFields = {
    at<&T::segmentCount>(0x1CA1A, Access::ReadOnly),
    at<&T::segmentType>(0x1C5EC, Access::ReadOnly),
    at<&T::lookAhead>(0x1F0C2, Access::ReadOnly),
    at<&T::skillFlags>(0x1ED8A, Access::ReadOnly),
};

constexpr std::array kFactFields = {
    at<&F::skill>(0x1CA29, Access::ReadOnly),
    at<&F::opponentSegment>(0x1BB1D, Access::ReadOnly),
    at<&F::playerLateral>(0x1BBA1, Access::ReadOnly),
    at<&F::carDistance>(0x1BC38, Access::ReadOnly),
    at<&F::leadByte>(0x1BBB8, Access::ReadOnly),
    at<&F::mode>(0x57C3C, Access::ReadOnly),
    at<&F::b1BBEC>(0x1BBEC, Access::ReadOnly),
    at<&F::playerLateralWord>(0x1BC5E, Access::ReadOnly),
    at<&F::groundFlag>(0x1BB44, Access::ReadOnly),
    at<&F::play>(0x1BBC4, Access::ReadOnly),
    at<&F::hold>(0x1BB74, Access::ReadOnly),
    at<&F::b1BB7E>(0x1BB7E, Access::ReadOnly),
    at<&F::playerHeight>(0x1BCD0, Access::ReadOnly),
    at<&F::opponentHeight>(0x1BD66, Access::ReadOnly),
    at<&F::opponentSpeed>(0x1BBEE, Access::ReadOnly),
    at<&F::playerSpeed>(0x1BD30, Access::ReadOnly),
    at<&F::manoeuvreOverride>(0x1BBBD, Access::ReadOnly),
};

constexpr std::array kContactFields = {
    at<&C::lateral>(0x1BBED),
    at<&C::targetLateral>(0x1BBA7),
    at<&C::gap>(0x1BBF7),
    at<&C::side>(0x1BBF6),
    at<&C::alongside>(0x1BBC7),
    at<&C::heightCountdown>(0x1BBC3),
    at<&C::speedImpulseLatch>(0x1BBEB),
    at<&C::collision>(0x1BB46),
    at<&C::lateralImpulse>(0x1BD54),
    at<&C::wheelDamage0>(0x1BB4F),
    at<&C::heightImpulse>(0x1BD56),
    at<&C::wheelDamage1>(0x1BB50),
    at<&C::speedImpulse>(0x1BD58),
    at<&C::wheelDamage2>(0x1BB51),
    at<&C::damageFlag>(0x1BB54),
    at<&C::lookAheadCount>(0x1BB19),
    at<&C::lookAheadSegment>(0x1BB85),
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

void writeOpponentContact(ChipRamImage& image, const OpponentContact& contact) {
    image_fields::writeFields<C>(image, kContactFields, contact);
}

}  // namespace tvn
