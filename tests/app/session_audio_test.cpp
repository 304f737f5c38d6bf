#include "app/session_audio.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace tvn::app {
namespace {

// Every call the window makes on its sound output, in order.
class RecordingSound final : public RaceSoundOutput {
public:
    explicit RecordingSound(std::vector<std::string>& calls) : calls_(calls) {}
    void replaceEngine(const AudioSampleCapture& capture) override {
        calls_.push_back("engine " + std::to_string(capture.sampleMemory.at(0)));
    }
    void setMuted(bool muted) override { calls_.push_back(muted ? "muted" : "unmuted"); }
    void setPlaying(bool playing) override { calls_.push_back(playing ? "play" : "stop"); }
    void applyTickEvent(const AudioTickEvent& event) override {
        calls_.push_back("event " + std::to_string(event.speedWord));
    }

private:
    std::vector<std::string>& calls_;
};

class SessionAudioTest : public testing::Test {
protected:
    SessionAudio audio{[this](const AudioSampleCapture& capture) {
        calls.push_back("create " + std::to_string(capture.sampleMemory.at(0)));
        return std::make_unique<RecordingSound>(calls);
    }};
    std::vector<std::string> calls;
    std::uint8_t raceMark = 0;  // tells the races' sound starts apart

    void step(bool raceStarted, std::vector<std::int16_t> speeds, bool raceRunning, bool muted) {
        SessionStepResult result;
        result.raceStarted = raceStarted;
        for (const std::int16_t speed : speeds) {
            AudioTickEvent event;
            event.speedWord = speed;
            result.audioEvents.push_back(event);
        }
        audio.afterStep(result, raceRunning, muted, [this] {
            calls.push_back("capture");
            AudioSampleCapture capture;
            capture.sampleMemory = {raceMark};
            return capture;
        });
    }
};

TEST_F(SessionAudioTest, NothingSoundsBeforeTheFirstRaceStarts) {
    step(false, {5}, true, false);
    audio.setMuted(true);
    audio.pause();
    EXPECT_FALSE(audio.hasOutput());
    EXPECT_TRUE(calls.empty());
}

TEST_F(SessionAudioTest, TheFirstRaceMakesTheOutputAndLaterRacesGiveItANewEngine) {
    raceMark = 1;
    step(true, {10, 11}, true, true);
    step(false, {12}, true, true);
    raceMark = 2;
    step(true, {}, true, false);
    const std::vector<std::string> expected{
        // The first race start: the output from that race's sound, then the step's ticks.
        "capture", "create 1", "muted", "play", "event 10", "event 11", "play",
        // A race step.
        "event 12", "play",
        // The next race: the same output with the new race's engine.
        "capture", "engine 2", "unmuted", "play", "play"};
    EXPECT_EQ(calls, expected);
}

TEST_F(SessionAudioTest, ItPlaysExactlyWhileTheRaceRunsAndPausesWhenKeysAreReleased) {
    step(true, {}, true, false);
    calls.clear();
    step(false, {7}, false, false);  // stopped, a transition, or out of the race phase
    step(false, {}, true, false);
    audio.setMuted(true);
    audio.pause();
    EXPECT_EQ(calls, (std::vector<std::string>{"event 7", "stop", "play", "muted", "stop"}));
}

}  // namespace
}  // namespace tvn::app
