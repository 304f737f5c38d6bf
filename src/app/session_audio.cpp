/*
 * Keeps one race sound output in step with the session. The first step that starts a race builds
 * the output through the factory; before that, mute and pause requests and tick events have no
 * effect. SystemRaceSound forwards each call to the AudioOutput it owns.
 */
#include "app/session_audio.h"

#include <utility>

#include "audio/audio_output.h"

namespace tvn::app {

namespace {

class SystemRaceSound final : public RaceSoundOutput {
public:
    explicit SystemRaceSound(const AudioSampleCapture& capture) : output_(capture) {}
    void replaceEngine(const AudioSampleCapture& capture) override {
        output_.replaceEngine(capture);
    }
    void setMuted(bool muted) override { output_.setMuted(muted); }
    void setPlaying(bool playing) override { output_.setPlaying(playing); }
    void applyTickEvent(const AudioTickEvent& event) override { output_.applyTickEvent(event); }

private:
    AudioOutput output_;
};

}  // namespace

std::unique_ptr<RaceSoundOutput> createSystemRaceSound(const AudioSampleCapture& capture) {
    return std::make_unique<SystemRaceSound>(capture);
}

SessionAudio::SessionAudio(OutputFactory create) : create_(std::move(create)) {}

void SessionAudio::afterStep(const SessionStepResult& result, bool raceRunning, bool muted,
                             const std::function<AudioSampleCapture()>& raceAudio) {
    if (result.raceStarted) {
        const AudioSampleCapture capture = raceAudio();
        if (output_) {
            output_->replaceEngine(capture);
        } else {
            output_ = create_(capture);
        }
        // Mute is passed on at each race start because setMuted calls made before the output
        // existed were dropped.
        output_->setMuted(muted);
        output_->setPlaying(true);
    }
    if (!output_) {
        return;
    }
    for (const AudioTickEvent& event : result.audioEvents) {
        output_->applyTickEvent(event);
    }
    // Runs last, so it overrides the start above when raceRunning is false, and it resumes the
    // sound after pause() once a race runs.
    output_->setPlaying(raceRunning);
}

void SessionAudio::setMuted(bool muted) {
    if (output_) {
        output_->setMuted(muted);
    }
}

void SessionAudio::pause() {
    if (output_) {
        output_->setPlaying(false);
    }
}

}  // namespace tvn::app
