#pragma once

#include <functional>
#include <memory>

#include "app/game_session.h"
#include "audio/audio_tick_event.h"

namespace tvn::app {

// What the window needs of a sound output (the system's is the AudioOutput).
class RaceSoundOutput {
public:
    virtual ~RaceSoundOutput() = default;
    virtual void replaceEngine(const AudioSampleCapture& capture) = 0;
    virtual void setMuted(bool muted) = 0;
    virtual void setPlaying(bool playing) = 0;
    virtual void applyTickEvent(const AudioTickEvent& event) = 0;
};

// The system's sound output for a race's samples; its failures pass to the caller.
std::unique_ptr<RaceSoundOutput> createSystemRaceSound(const AudioSampleCapture& capture);

// The race sound of the window. There is none until the first race starts: then it is made
// from that race's own samples, and every later race start gives it a new engine, so one output
// (and one device thread) serves the whole run. Every session step hands it the step's tick
// events, and it plays only while a race runs.
class SessionAudio {
public:
    using OutputFactory =
        std::function<std::unique_ptr<RaceSoundOutput>(const AudioSampleCapture&)>;

    explicit SessionAudio(OutputFactory create = createSystemRaceSound);

    // After one session step: `raceRunning` when the session is in its race phase with the race
    // not stopped and no transition; `raceAudio` gives the sound's start of the race that began.
    void afterStep(const SessionStepResult& result, bool raceRunning, bool muted,
                   const std::function<AudioSampleCapture()>& raceAudio);
    void setMuted(bool muted);
    // Keys were released (a box, a focus change): the sound pauses until the next step says
    // a race runs.
    void pause();

    bool hasOutput() const { return output_ != nullptr; }

private:
    OutputFactory create_;
    std::unique_ptr<RaceSoundOutput> output_;
};

}  // namespace tvn::app
