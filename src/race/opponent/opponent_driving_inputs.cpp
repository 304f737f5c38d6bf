#include "common/image_fields.h"
#include "race/opponent/opponent_driving.h"

namespace tvn {

namespace {

using image_fields::Access;
using image_fields::at;
using I = OpponentInputs;

constexpr std::array kFields = {
    at<&I::play>(0x1BBC4, Access::ReadOnly),
    at<&I::hold>(0x1BB74, Access::ReadOnly),
    at<&I::mode>(0x57C3C, Access::ReadOnly),
    at<&I::playerControl>(0x1BBCD, Access::ReadOnly),
    at<&I::skill>(0x1CA29, Access::ReadOnly),
    at<&I::throttleLow>(0x1BAFC, Access::ReadOnly),
    at<&I::throttleHigh>(0x1BAFD, Access::ReadOnly),
    at<&I::headingLow>(0x1BC4B, Access::ReadOnly),
};

}  // namespace

OpponentInputs readOpponentInputs(const ChipRamImage& image) {
    return image_fields::readRecord(image, kFields);
}

}  // namespace tvn
