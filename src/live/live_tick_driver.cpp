/*
 * Advances the race by a single tick and shifts the resulting frame into a window of exactly two,
 * which must already be full when a tick starts. A tick passes through the native pipeline, then
 * the optional recording, then the window. Once the outer action is terminal, further calls change
 * nothing and return false. The audio capture stands apart from this and reads the scene's start
 * image, so it gives the same result at any point of the race.
 */
#include <stdexcept>

#include "common/image_map/sound_addresses.h"
#include "live/live_session.h"
#include "live/native_tick_pipeline.h"

// The live session's tick driver: one tick at a time, keeping the two newest frames.
namespace tvn {

bool LiveSession::advanceLiveTick(std::uint32_t controls, std::uint8_t quit,
                                  std::int32_t drivingScheme) {
    if (scene_ == nullptr || frames_.size() != 2) {
        throw std::logic_error("Live tick requires a begun race scene");
    }
    if (isTerminalOuterAction(scene_->state.outerAction)) {
        return false;
    }
    PresentationFrame frame = stepNativeFrame(*this, *scene_, controls, quit, drivingScheme);
    // The tick just run may itself have finished or quit the race, so the action is tested a
    // second time.
    if (isTerminalOuterAction(scene_->state.outerAction)) {
        stopLapRecording(*scene_);
    }
    if (!recordingsFolder_.empty()) {
        // A failed write ends the tick here: the race has advanced, the frame is dropped.
        recordLiveTick(
            scene_->recordings, scene_->state.image,
            {frame.tick, controls, quit, drivingScheme, frame.outerAction, frame.restarts});
    }
    // The old newest frame has to leave slot 1 before the new one is moved in.
    frames_[0] = std::move(frames_[1]);
    frames_[1] = std::move(frame);
    if (!canInterpolatePresentationFrames(frames_[0], frames_[1])) {
        // Never blend across a restart or into the race's end.
        frames_[0] = frames_[1];
    }
    // The window has shifted, so a cached index from before this tick no longer applies.
    cache_.index = -1;
    return true;
}

AudioSampleCapture LiveSession::audioSampleImage() const {
    if (scene_ == nullptr) {
        throw std::logic_error("Audio sample capture requires a race scene");
    }
    const ChipRamImage& start = scene_->startImage;
    AudioSampleCapture capture;
    capture.sampleMemory.assign(start.bytes().begin(), start.bytes().end());
    capture.soundEffects = readSoundEffectTable(start);
    capture.soundWords = {
        start.readWord(sound_address::kSoundWord0), start.readWord(sound_address::kSoundWord1),
        start.readWord(sound_address::kSoundWord2), start.readWord(sound_address::kSoundWord3),
        start.readWord(sound_address::kSoundMaskWord)};
    // The image holds unsigned words; the cast reads them as signed, so 0xFFFF becomes -1.
    capture.accumulatedValue =
        static_cast<std::int16_t>(start.readWord(sound_address::kEngineValue));
    capture.pendingPeriod = start.readWord(sound_address::kPendingPeriod);
    capture.engineStep = static_cast<std::int16_t>(start.readWord(sound_address::kEngineStep));
    capture.initialTickEvent = audioTickEventFrom(start, {}, 0, 0);
    return capture;
}

}  // namespace tvn
