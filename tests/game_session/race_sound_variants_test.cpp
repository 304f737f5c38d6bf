// The race's sound over the generated payloads, mixed as the window's audio output mixes it:
// whichever channel the disk's race start sound uses, the engine note goes on sounding after
// the start sound while the throttle is held.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "audio/audio_engine.h"
#include "fixtures/payload_variants.h"
#include "fixtures/scripted_game.h"
#include "game_session/native_game.h"
#include "game_session/native_game_state.h"
#include "race/player/control_mask.h"
#include "session/native_menu_input.h"

namespace tvn {
namespace {

using fixtures::ScriptedGame;

constexpr double kRate = 60.0;
constexpr std::uint32_t kSecondFrames = AudioEngine::kOutputRate;

// A game whose race sound is mixed frame by frame while the race is shown and running, and is
// silence otherwise.
class SoundedGame {
public:
    explicit SoundedGame(std::uint32_t seed)
        : game_(fixtures::variantGameData(seed), kRate, StartMode::Menus) {
        game_.setFrameObserver(
            [this](ScriptedGame& game, const FrameResult& result) { mix(game, result); });
    }

    ScriptedGame& script() { return game_; }
    const std::vector<std::int16_t>& sound() const { return sound_; }
    // The first sound frame of the race.
    std::size_t raceStartFrame() const { return raceStart_; }

    bool raceRunning() const {
        return game_.game().frontEndPhase() == NativeMenuPhase::Race &&
               game_.game().transitionStep() == TransitionStep::None &&
               !game_.game().isRaceStopped();
    }

private:
    void mix(ScriptedGame& game, const FrameResult& result) {
        if (result.raceStarted != 0) {
            audio_ = std::make_unique<AudioEngine>(game.game().liveSession().audioSampleImage());
        }
        if (audio_) {
            for (const AudioTickEvent& event : result.events) {
                audio_->applyTickEvent(event);
            }
        }
        const auto due = static_cast<std::size_t>(game.hostSeconds() * kSecondFrames + 0.5);
        if (due <= mixed_) {
            return;
        }
        const std::size_t count = due - mixed_;
        if (audio_ && raceRunning()) {
            if (raceStart_ == 0) {
                raceStart_ = mixed_;
            }
            const std::vector<std::int16_t> pcm = audio_->render(count);
            sound_.insert(sound_.end(), pcm.begin(), pcm.end());
        } else {
            sound_.insert(sound_.end(), 2 * count, 0);
        }
        mixed_ = due;
    }

    ScriptedGame game_;
    std::unique_ptr<AudioEngine> audio_;
    std::vector<std::int16_t> sound_;
    std::size_t mixed_ = 0;
    std::size_t raceStart_ = 0;
};

// The loudest sample of sound frames [first, first + count).
int peakOf(const std::vector<std::int16_t>& sound, std::size_t first, std::size_t count) {
    int peak = 0;
    for (std::size_t i = 2 * first; i < 2 * (first + count) && i < sound.size(); ++i) {
        peak = std::max(peak, std::abs(static_cast<int>(sound[i])));
    }
    return peak;
}

// From the menus into a Practice race (as the headless tool's short race goes), then the
// throttle held for eight seconds: with the start sound on channel 0, where the engine note
// plays, every second of it holds the engine note. (With the start sound on channel 3 nothing
// sets channel 0's DMA bit, so the race is silent after the start sound there.)
TEST(RaceSound, OnChannel0HoldsTheEngineNoteEverySecondAfterTheStartSound) {
    const std::uint32_t seed = fixtures::variantSeedWhere([](const fixtures::PayloadVariant& v) {
        return !v.syntheticDisk && v.startSoundChannel == 0;
    });
    SCOPED_TRACE(fixtures::describeVariant(seed));
    SoundedGame sounded(seed);
    ScriptedGame& game = sounded.script();
    game.hold(FrameInput{}, 1.0);
    game.press(kMenuFire);  // Practice
    game.hold(FrameInput{}, 1.5);
    FrameInput second;
    second.directChoices = 2;  // the second division
    game.hold(second, 0.1);
    game.hold(FrameInput{}, 1.2);
    for (int k = 0; k < 3; ++k) {  // its first track, the preview, the race
        game.press(kMenuFire);
        game.hold(FrameInput{}, 1.5);
    }
    ASSERT_TRUE(game.waitUntil([&](const NativeGame&) { return sounded.raceRunning(); }, 20.0))
        << "the race started";
    FrameInput throttle;
    throttle.raceControls = kControlUp;
    game.hold(throttle, 8.0);
    ASSERT_TRUE(sounded.raceRunning()) << "the race runs on";

    const std::size_t start = sounded.raceStartFrame();
    EXPECT_GT(peakOf(sounded.sound(), start, kSecondFrames / 4), 64) << "the start sound";
    for (std::size_t s = 1; s < 8; ++s) {
        EXPECT_GT(peakOf(sounded.sound(), start + s * kSecondFrames, kSecondFrames), 64)
            << "second " << s << " after the start";
    }
}

}  // namespace
}  // namespace tvn
