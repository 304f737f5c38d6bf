/*
 * Moves the race flow's values between the chip RAM image and two plain records, so that the steps
 * deciding on pause, restart, quit and race end can work without touching the image. Constant
 * tables pair record members with image addresses. The state table serves both reading and
 * writing, while the input record is read and has no way back. The two key flags stand outside the
 * tables because they are worked out from a key byte, not copied.
 */
#include "race/rules/race_flow_state.h"

#include "common/image_fields.h"
#include "common/image_map/car_addresses.h"
#include "common/image_map/cockpit_addresses.h"
#include "common/image_map/input_addresses.h"
#include "common/image_map/menu_addresses.h"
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

// The key bytes are tested for equality with this value, so a byte holding anything else counts as
// key up.
constexpr std::uint8_t kKeyDown = 0xB3;

// One table drives both directions: a member missing here is neither loaded nor stored, which is
// how `spare` stays out of the image.
constexpr std::array kStateFields = {
    at<&F::finishDone>(race_address::kFinishDone),
    at<&F::bufferPhase>(race_address::kBufferPhase),
    at<&F::fallTimer>(race_address::kFallTimer),
    at<&F::finishCountdown>(race_address::kFinishCountdown),
    at<&F::fallByte>(race_address::kFallByte),
    at<&F::finishFlags>(race_address::kFinishFlags),
    at<&F::pairWordLow>(race_address::kPairWordLow),
    at<&F::pairWordHigh>(race_address::kPairWordHigh),
    at<&F::pauseWordLow>(race_address::kPauseWordLow),
    at<&F::pauseWordHigh>(race_address::kPauseWordHigh),
    at<&F::messageShown>(race_address::kMessageShown),
    at<&F::messageEntries>(race_address::kMessageEntries),
    at<&F::messageFirstEntry>(race_address::kMessageFirstEntry),
    at<&F::bannerCode>(race_address::kBannerCode),
    at<&F::bufferToggle>(race_address::kBufferToggle),
    at<&F::sixFieldHold>(race_address::kSixFieldHold),
    at<&F::bufferPhaseCopy>(race_address::kBufferPhaseCopy),
    at<&F::secondScreenMarker>(prepared_image_address::kSecondScreenMarker),
    at<&F::opponentMode>(season_address::kOpponentMode),
    at<&F::holesLeft>(season_address::kHolesLeft),
    at<&F::engineStep>(sound_address::kEngineStep),
    at<&F::driveWord>(car_address::kDriveWord),
    at<&F::dmaconWord>(sound_address::kDmaconWord),
    at<&F::displayedScreenPointer>(prepared_image_address::kDisplayedScreenPointer),
    at<&F::hiddenScreenPointer>(prepared_image_address::kHiddenScreenPointer),
    at<&F::objectScreenPointer>(prepared_image_address::kObjectScreenPointer),
    at<&F::viewOriginPointer>(prepared_image_address::kViewOriginPointer),
    at<&F::secondScreenPointer>(prepared_image_address::kSecondScreenPointer),
    at<&F::savedSeed>(race_startup_address::kSavedSeed),
};

// holesLeft has the same address in the state table; this copy is a snapshot and does not follow a
// step's change to the state. heightHighByte is one byte wide at a word's address, which in
// high-byte-first memory selects the upper half.
constexpr std::array kInputFields = {
    at<&I::crashCounter>(car_address::kCrashCounter),
    at<&I::onGround>(car_address::kOnGround),
    at<&I::offTrack>(race_address::kOffTrack),
    at<&I::heightHighByte>(car_address::kHeightWord),
    at<&I::lastRoadSegment>(race_address::kLastRoadSegment),
    at<&I::raceComplete>(race_address::kRaceComplete),
    at<&I::bannerCountdown>(race_address::kBannerCountdown),
    at<&I::holeCountdown>(cockpit_address::kHoleCountdown),
    at<&I::holesLeft>(season_address::kHolesLeft),
    at<&I::raceFlags>(race_address::kRaceFlags),
    at<&I::raceHolesLeft>(race_startup_address::kRaceHolesLeft),
    at<&I::randomOutput>(random_address::kOutput),
    at<&I::exitWord>(menu_address::kExitWord),
    at<&I::randomState>(random_address::kState),
};

}  // namespace

RaceFlowState readRaceFlowState(const ChipRamImage& image) {
    return image_fields::readRecord(image, kStateFields);
}

// Stores the table's fields whether or not a step changed them, so a value put into the image at
// one of these addresses since the read is overwritten.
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
