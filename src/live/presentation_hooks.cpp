/*
 * Advances the scene's own presentation animations while a tick runs, reading the RAM image but
 * writing to the scene's fields. runPresentationStage routes a stage to one of two hooks: the
 * chain, flames and message after the wheel bounce, or the wheel sprites at a frame boundary.
 * captureFrameExtras later copies the results into the tick's frame.
 */
#include "live/presentation_hooks.h"

#include "common/image_map/car_addresses.h"
#include "common/image_map/input_addresses.h"
#include "common/image_map/race_addresses.h"
#include "live/native_race_scene.h"
#include "render/layers/chain_objects.h"
#include "render/layers/software_object_frame.h"
#include "render/layers/wheel_animation.h"

namespace tvn {

using state::replay::ReplayPresentationStage;

void runChainFlameAndMessageHook(NativeRaceScene& scene) {
    const ChipRamImage& image = scene.state.image;
    if (scene.state.restartCount != scene.chainRestartMark) {
        // A restart lowers the chain again: follow the image's word from there.
        scene.chainAnimationWord = readChainAnimationState(image);
        scene.chainRestartMark = scene.state.restartCount;
    }
    // The chain word lives in the scene between ticks and is taken from the image again only when
    // the restart count changes, so the restart check has to come first.
    scene.chainObjects =
        stepChainObjects(image.readByte(car_address::kCrashCounter), scene.chainAnimationWord,
                         captureSoftwareObjects(image.bytes()));
    advanceFlameFrame(image.readByte(input_address::kBoostActive), scene.flameFrame);
    scene.messageOverlay = captureMessageOverlay(image);
}

void runWheelAnimationHook(NativeRaceScene& scene,
                           const std::array<std::uint32_t, 12>& spriteAddresses) {
    const ChipRamImage& image = scene.state.image;
    const WheelStepInput input = readWheelStepInput(image);
    scene.wheelAnimation.holdCountdown = image.readByte(race_address::kSixFieldHold);
    scene.wheelAnimation.secondCountdown = image.readByte(race_address::kSecondCountdown);
    // The hold is read once and sets the number of steps: 6 steps the wheels six times, 0 leaves
    // them as they are.
    const std::uint8_t fields = image.readByte(race_address::kSixFieldHold);
    for (std::uint8_t k = 0; k < fields; ++k) {
        stepWheelAnimation(input, scene.wheelAnimation, spriteAddresses);
        ++scene.fieldSteps;
        // The count rises before the store, so the first step lands in slot 1 and slot 0 keeps the
        // start of the tick. With seven slots, step 6 fills the last one; a seventh would still
        // move the wheels and the count but be stored nowhere.
        if (scene.fieldSteps < scene.wheelAnimationSlots.size()) {
            scene.wheelAnimationSlots[scene.fieldSteps] = scene.wheelAnimation;
        }
    }
}

void runPresentationStage(NativeRaceScene& scene, ReplayPresentationStage stage,
                          const std::array<std::uint32_t, 12>& spriteAddresses) {
    if (stage == ReplayPresentationStage::wheelBounce) {
        runChainFlameAndMessageHook(scene);
    } else if (stage == ReplayPresentationStage::frameBoundary) {
        runWheelAnimationHook(scene, spriteAddresses);
    }
}

}  // namespace tvn
