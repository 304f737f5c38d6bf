#include "race/rules/race_flow_state.h"

#include "common/image_fields.h"

namespace tvn {

namespace {

using image_fields::at;
using F = RaceFlowState;
using I = RaceFlowInput;

constexpr std::uint32_t kPauseKey = 0xEAEF;
constexpr std::uint32_t kQuitKey = 0xEB1B;
constexpr std::uint8_t kKeyDown = 0xB3;

constexpr std::array kStateFields = {
    at<&F::b1BB6F>(0x1BB6F), at<&F::b1BBC8>(0x1BBC8), at<&F::b1BB41>(0x1BB41),
    at<&F::b1BB6C>(0x1BB6C), at<&F::b1BB75>(0x1BB75), at<&F::b1BBB4>(0x1BBB4),
    at<&F::b1BB63>(0x1BB63), at<&F::b57C5B>(0x57C5B), at<&F::b1BBA4>(0x1BBA4),
    at<&F::b1BBB9>(0x1BBB9), at<&F::b1BB8E>(0x1BB8E), at<&F::b5E65A>(0x5E65A),
    at<&F::b5E65B>(0x5E65B), at<&F::b1BB8C>(0x1BB8C), at<&F::b5DABE>(0x5DABE),
    at<&F::b616D8>(0x616D8), at<&F::b1BCC8>(0x1BCC8), at<&F::b1B816>(0x1B816),
    at<&F::b5D724>(0x5D724), at<&F::b1C9CF>(0x1C9CF), at<&F::w1BBF4>(0x1BBF4),
    at<&F::w1BC62>(0x1BC62), at<&F::w69EDE>(0x69EDE), at<&F::l6A584>(0x6A584),
    at<&F::l6A588>(0x6A588), at<&F::l6A58C>(0x6A58C), at<&F::l6A590>(0x6A590),
    at<&F::l1B812>(0x1B812), at<&F::l636B8>(0x636B8),
};

constexpr std::array kInputFields = {
    at<&I::b1BBDF>(0x1BBDF), at<&I::b1BB7E>(0x1BB7E), at<&I::b1BB9C>(0x1BB9C),
    at<&I::b1BCD0>(0x1BCD0), at<&I::b1BB9B>(0x1BB9B), at<&I::b1BBAF>(0x1BBAF),
    at<&I::b1BBCC>(0x1BBCC), at<&I::b1BB73>(0x1BB73), at<&I::b1C9CF>(0x1C9CF),
    at<&I::b1CA22>(0x1CA22), at<&I::b1BBB5>(0x1BBB5), at<&I::b625A6>(0x625A6),
    at<&I::w23C32>(0x23C32), at<&I::l625A2>(0x625A2),
};

}  // namespace

RaceFlowState readRaceFlowState(const ChipRamImage& image) {
    return image_fields::readRecord(image, kStateFields);
}

void writeRaceFlowState(ChipRamImage& image, const RaceFlowState& state) {
    image_fields::writeFields<F>(image, kStateFields, state);
}

RaceFlowInput readRaceFlowInput(const ChipRamImage& image) {
    RaceFlowInput input = image_fields::readRecord(image, kInputFields);
    input.pauseKey = image.readByte(kPauseKey) == kKeyDown ? 1 : 0;
    input.quitKey = image.readByte(kQuitKey) == kKeyDown ? 1 : 0;
    return input;
}

}  // namespace tvn
