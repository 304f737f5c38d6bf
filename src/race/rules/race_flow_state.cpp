#include "race/rules/race_flow_state.h"

#include "common/image_fields.h"
#include "common/image_map/car_addresses.h"
#include "common/image_map/cockpit_addresses.h"
#include "common/image_map/input_addresses.h"
#include "common/image_map/prepared_image_addresses.h"
#include "common/image_map/race_addresses.h"
#include "common/image_map/race_startup_addresses.h"
#include "common/image_map/random_addresses.h"
#include "common/image_map/season_addresses.h"
#include "common/image_map/sound_addresses.h"

namespace tvn {

namespace {

using image_fields::at;
using F = RaceFlowState;
using I = RaceFlowInput;

constexpr std::uint8_t kKeyDown = 0xB3;

constexpr std::array kStateFields = {
    at<&F::b1BB6F>(race_address::kFinishDone),
    at<&F::b1BBC8>(race_address::kBufferPhase),
    at<&F::b1BB41>(race_address::kFallTimer),
    at<&F::b1BB6C>(race_address::kFinishCountdown),
    at<&F::b1BB75>(race_address::kCountdownSpeed),
    at<&F::b1BBB4>(race_address::kFinishFlags),
    at<&F::b1BB63>(race_address::kPairWordLow),
    at<&F::b57C5B>(race_address::kPairWordHigh),
    at<&F::b1BBA4>(race_address::kPauseWordLow),
    at<&F::b1BBB9>(race_address::kPauseWordHigh),
    at<&F::b1BB8E>(race_address::kMessageShown),
    at<&F::b5E65A>(race_address::kMessageEntries),
    at<&F::b5E65B>(race_address::kMessageFirstEntry),
    at<&F::b1BB8C>(race_address::kBannerCode),
    at<&F::b5DABE>(race_address::kBufferToggle),
    at<&F::b616D8>(race_address::kSixFieldHold),
    at<&F::b1BCC8>(race_address::kBufferPhaseCopy),
    at<&F::b1B816>(prepared_image_address::kSecondScreenMarker),
    at<&F::b5D724>(season_address::kOpponentMode),
    at<&F::b1C9CF>(season_address::kHolesLeft),
    at<&F::w1BBF4>(sound_address::kEngineStep),
    at<&F::w1BC62>(car_address::kDriveWord),
    at<&F::w69EDE>(sound_address::kDmaconWord),
    at<&F::l6A584>(prepared_image_address::kDisplayedScreenPointer),
    at<&F::l6A588>(prepared_image_address::kHiddenScreenPointer),
    at<&F::l6A58C>(prepared_image_address::kObjectScreenPointer),
    at<&F::l6A590>(prepared_image_address::kViewOriginPointer),
    at<&F::l1B812>(prepared_image_address::kSecondScreenPointer),
    at<&F::l636B8>(race_startup_address::kSavedSeed),
};

constexpr std::array kInputFields = {
    at<&I::b1BBDF>(car_address::kCrashCounter),
    at<&I::b1BB7E>(car_address::kOnGround),
    at<&I::b1BB9C>(race_address::kOffTrack),
    at<&I::b1BCD0>(car_address::kHeightWord),
    at<&I::b1BB9B>(race_address::kLastRoadSegment),
    at<&I::b1BBAF>(race_address::kRaceComplete),
    at<&I::b1BBCC>(race_address::kBannerCountdown),
    at<&I::b1BB73>(cockpit_address::kHoleCountdown),
    at<&I::b1C9CF>(season_address::kHolesLeft),
    at<&I::b1CA22>(race_address::kRaceFlags),
    at<&I::b1BBB5>(race_startup_address::kRaceHolesLeft),
    at<&I::b625A6>(random_address::kOutput),
    at<&I::w23C32>(race_address::kExitWord),
    at<&I::l625A2>(random_address::kState),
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
    input.pauseKey = image.readByte(input_address::kPauseKey) == kKeyDown ? 1 : 0;
    input.quitKey = image.readByte(input_address::kQuitKey) == kKeyDown ? 1 : 0;
    return input;
}

}  // namespace tvn
