#include "app/session_audio.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace tvn::app {
namespace {

// A session whose race state the test sets; its race sound start is told apart by one byte.
class RaceStateSession final : public GameSession {
public:
    std::uint32_t phase = 0;
    bool stopped = false;
    bool transition = false;
    std::uint8_t raceMark = 0;

    std::uint32_t frontEndPhase() const override { return phase; }
    bool isTransitionRunning() const override { return transition; }
    bool isRaceStopped() const override { return stopped; }
    bool isMenuInputActive() const override { return false; }
    bool showsOpeningFirstStage() const override { return false; }
    bool isTypingText() const override { return false; }
    bool quitAllowed() const override { return false; }
    std::string saveStatusText() const override { return {}; }
    AudioSampleCapture raceAudio() const override {
        AudioSampleCapture capture;
        capture.sampleMemory = {raceMark};
        return capture;
    }
    void setNavigationMode(NavigationMode) override {}
    void setTimingCategory(TimingCategory) override {}
    void setPracticeGhostEnabled(bool) override {}
    void resetNavigationInput(const FrameInput&) override {}
    SessionStepResult tick(const FrameInput&, double) override { return {}; }
    const std::vector<std::uint32_t>* displayCanvas(bool, bool, AspectMode) override {
        return nullptr;
    }
};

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
    RaceStateSession session;
    std::vector<std::string> calls;

    static SessionStepResult step(bool raceStarted, std::vector<std::int16_t> speeds) {
        SessionStepResult result;
        result.raceStarted = raceStarted;
        for (const std::int16_t speed : speeds) {
            AudioTickEvent event;
            event.speedWord = speed;
            result.audioEvents.push_back(event);
        }
        return result;
    }
};

TEST_F(SessionAudioTest, NothingSoundsBeforeTheFirstRaceStarts) {
    audio.afterStep(session, step(false, {5}), false);
    audio.setMuted(true);
    audio.pause();
    EXPECT_FALSE(audio.hasOutput());
    EXPECT_TRUE(calls.empty());
}

TEST_F(SessionAudioTest, TheFirstRaceMakesTheOutputAndLaterRacesGiveItANewEngine) {
    session.phase = 4;
    session.raceMark = 1;
    audio.afterStep(session, step(true, {10, 11}), true);
    audio.afterStep(session, step(false, {12}), true);
    session.raceMark = 2;
    audio.afterStep(session, step(true, {}), false);
    const std::vector<std::string> expected{
        "create 1", "muted",   "play", "event 10", "event 11", "play",  // race start
        "event 12", "play",                                             // a race tick
        "engine 2", "unmuted", "play", "play"};                         // the next race
    EXPECT_EQ(calls, expected);
}

// The sound plays exactly while a race runs: in the race phase, not stopped, no transition.
TEST_F(SessionAudioTest, ItPlaysOnlyWhileARaceRuns) {
    struct Case {
        std::uint32_t phase;
        bool stopped;
        bool transition;
        const char* expected;
    };
    const Case cases[] = {
        {4, false, false, "play"},
        {4, true, false, "stop"},
        {4, false, true, "stop"},
        {3, false, false, "stop"},
    };
    session.phase = 4;
    audio.afterStep(session, step(true, {}), false);
    for (const Case& c : cases) {
        session.phase = c.phase;
        session.stopped = c.stopped;
        session.transition = c.transition;
        calls.clear();
        audio.afterStep(session, step(false, {}), false);
        EXPECT_EQ(calls, std::vector<std::string>{c.expected})
            << "phase " << c.phase << " stopped " << c.stopped << " transition " << c.transition;
    }
}

TEST_F(SessionAudioTest, MuteAndReleasedKeysReachTheOutput) {
    session.phase = 4;
    audio.afterStep(session, step(true, {}), false);
    calls.clear();
    audio.setMuted(true);
    audio.pause();
    EXPECT_EQ(calls, (std::vector<std::string>{"muted", "stop"}));
}

}  // namespace
}  // namespace tvn::app
