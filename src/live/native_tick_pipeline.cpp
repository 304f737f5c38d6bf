/*
 * Runs one tick in two parts: a preparation that resets the per-tick bookkeeping and puts the
 * controls into the image, then a fixed sequence of steps over that image. The frame is captured
 * in the middle of the sequence and completed after the outer action is resolved. Steps
 * communicate through the image and the shared race state, so moving one changes what the later
 * ones read.
 */
#include "live/native_tick_pipeline.h"

#include <stdexcept>

#include "common/image_map/input_addresses.h"
#include "common/image_map/race_addresses.h"
#include "common/image_map/race_startup_addresses.h"
#include "live/native_tick_steps.h"
#include "live/presentation_capture.h"
#include "live/race_transitions.h"
#include "race/player/control_mask.h"

namespace tvn {

namespace {

constexpr std::uint32_t kKeyTableSize = 128;
constexpr std::uint8_t kKeyDown = 0xB3;

void prepareTick(NativeRaceScene& scene, std::uint32_t controls, std::uint8_t quit,
                 std::int32_t scheme) {
    NativeRaceState& state = scene.state;
    ChipRamImage& image = state.image;
    scene.enhancedClock.beginTick();
    // Kept so that a restart during this tick can be told from earlier ones by comparing counts.
    scene.restartsAtTickStart = state.restartCount;
    scene.drivingScheme = static_cast<std::uint32_t>(scheme);
    scene.fieldSteps = 0;
    scene.wheelAnimation.holdCountdown = image.readByte(race_address::kSixFieldHold);
    scene.wheelAnimation.secondCountdown = image.readByte(race_address::kSecondCountdown);
    // All seven slots start as the state at the tick's start, so a slot that no field fills still
    // holds a valid state from this tick.
    scene.wheelAnimationSlots.fill(scene.wheelAnimation);
    // The previous input word goes into the encoding, so the new word replaces it only after it
    // has been used.
    state.joystickInputWord = encodeJoystickInputWord(controls, state.joystickInputWord);
    // The counter is one byte and wraps: 1 becomes 0, and 0 becomes 255.
    image.writeByte(race_address::kHalfTickCounter,
                    static_cast<std::uint8_t>(image.readByte(race_address::kHalfTickCounter) - 1));
    for (std::uint32_t k = 0; k < kKeyTableSize; ++k) {
        image.writeByte(input_address::kRawKeyMatrix + k, 0);
    }
    // The queue holds one tick's writes; without this, those of the last tick would be queued
    // again.
    state.registerWriteQueue.clear();
    // Written after the clearing loop, so a requested quit cannot be erased by it.
    image.writeByte(input_address::kQuitKey, quit != 0 ? kKeyDown : 0);
    if (scheme == kModernDrivingControls && (controls & kControlUp) == 0) {
        // Under the modern scheme the thrust lasts only while up is held.
        image.writeByte(input_address::kThrustLatch, 0);
    }
}

}  // namespace

PresentationFrame stepNativeFrame(LiveSession& session, NativeRaceScene& scene,
                                  std::uint32_t controls, std::uint8_t quit,
                                  std::int32_t drivingScheme) {
    // Five bits are allowed, so 31 is the largest mask; testing before the preparation keeps a
    // refused call free of side effects.
    if (controls >= 32) {
        throw std::invalid_argument("Live controls exceed original digital mask");
    }
    prepareTick(scene, controls, quit, drivingScheme);
    NativeRaceState& state = scene.state;

    // Every step, always in this order.
    runControlInputStep(state);         // 1, stage 0
    runPlayerRaceStep(state);           // 2
    runEngineSoundStep(state);          // 3
    runProgressAndOpponentStep(state);  // 4
    // This capture sees the results of steps 1 to 4 but not those of the sparks, bounce, bridge,
    // damage and timing steps. It takes the tick number before the increment, so the first tick of
    // a scene is 0.
    PresentationFrame frame =
        capturePresentationFrame(session, scene, scene.tickCount, controls);  // 5
    runSparksStep(state);                                                     // 6
    runWheelBounceStep(state);                                                // 7, stage 4
    runMovingBridgeStep(state);                                               // 8
    raiseBridgeStage(state);                                                  // 9, stage 2
    runDamageStep(state);                                                     // 10
    runRaceTimingStep(state);                                                 // 11, stage 1
    raiseTimingStage(state);                                                  // 12, stage 3
    resolveOuterAction(state);                  // 13, stages 5 and 6; a restart adds more
    captureFrameExtras(session, scene, frame);  // 14

    ++scene.tickCount;
    return frame;
}

}  // namespace tvn
