#include "audio/audio_engine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <vector>

#include "audio/sound_starts.h"
#include "common/fnv1a64.h"
#include "fixtures/thrown_message.h"
#include "scripted_audio_session.h"

namespace tvn {
namespace {

namespace cc = custom_chip;
using audio_test::buildScriptedCapture;
using audio_test::buildScriptedRace;

// A capture whose engine sample is the constant `engineLevel` and whose start sound (sound 7,
// channel 0, two bytes at 0x10000) is the constant `startLevel`; every other byte is 0.
AudioSampleCapture constantCapture(int engineLevel, int startLevel, std::uint16_t volume,
                                   std::int16_t accumulated) {
    AudioSampleCapture capture;
    capture.sampleMemory.assign(0x80000, 0);
    std::fill_n(capture.sampleMemory.begin() + sound_address::kEngineSample,
                EngineSampleOctaves::kSampleBytes, static_cast<std::uint8_t>(engineLevel));
    capture.sampleMemory[0x10000] = static_cast<std::uint8_t>(startLevel);
    capture.sampleMemory[0x10001] = static_cast<std::uint8_t>(startLevel);
    capture.soundEffects.channelWords = {1, 2, 4, 8};
    for (std::size_t k = 0; k < 7; ++k) {
        capture.soundEffects.entries[k] = {0x10000, 2, 200, 0, 1, 0};
    }
    capture.soundEffects.entries[7] = {0x10000, 2, 300, volume, 0, 0};
    capture.accumulatedValue = accumulated;
    capture.pendingPeriod = 148;
    capture.initialTickEvent.dmaconWord = cc::kSetBit | 0x0001;
    capture.initialTickEvent.drivingByte = 1;
    return capture;
}

TEST(AudioEngine, RefusesACaptureThatEndsBeforeTheOctaveArea) {
    AudioSampleCapture capture = constantCapture(0, 0, 64, 0);
    capture.sampleMemory.resize(AudioEngine::kMinimumImageBytes - 1);
    EXPECT_EQ(fixtures::thrownMessage<std::invalid_argument>([&] { AudioEngine engine(capture); }),
              "Audio requires the captured Chip RAM sample image")
        << "a short image was accepted";
    capture.sampleMemory.resize(AudioEngine::kMinimumImageBytes);
    EXPECT_NO_THROW(AudioEngine{capture});
}

TEST(AudioEngine, PassesOnAStartSoundOutsideTheFourChannels) {
    AudioSampleCapture capture = constantCapture(0, 0, 64, 0);
    capture.soundEffects.entries[7].channel = 5;
    EXPECT_THROW(AudioEngine{capture}, std::out_of_range);
}

// Sample -127 at volume 63 on channel 0: the emulator's level -127 x 63 x 2 = -16,002, halved
// to -8,001 on the left; the right side is silent.
TEST(AudioEngine, ConstantSampleAndVolumeGiveHalfTheEmulatorsLevel) {
    AudioEngine engine(constantCapture(-127, -127, 63, 0));
    const std::vector<std::int16_t> pcm = engine.render(3000);
    for (std::size_t frame = 0; frame < 3000; ++frame) {
        ASSERT_EQ(pcm[2 * frame], -8001) << "frame " << frame;
        ASSERT_EQ(pcm[2 * frame + 1], 0) << "frame " << frame;
    }
}

// The image holds zeros where the octave copies go. The engine value 32,000 plays octave 6,
// the copy at 0x1B648, once the second 50 Hz tick (frame 960) has pointed channel 0 at it;
// until then the silent start sound loops.
TEST(AudioEngine, PlaysTheOctaveCopiesItPlacesOverTheImage) {
    AudioEngine engine(constantCapture(50, 0, 64, 32'000));
    const std::vector<std::int16_t> pcm = engine.render(2000);
    for (std::size_t frame = 0; frame < 960; ++frame) {
        ASSERT_EQ(pcm[2 * frame], 0) << "frame " << frame;
    }
    for (std::size_t frame = 1000; frame < 2000; ++frame) {
        ASSERT_EQ(pcm[2 * frame], 50 * 64) << "frame " << frame;
    }
    EXPECT_EQ(engine.engineState().pendingPeriod, 148);
}

TEST(AudioEngine, RunsThe50HzTickEvery960Frames) {
    AudioEngine engine(buildScriptedCapture());
    EXPECT_EQ(engine.counters().engineTicks, 1u) << "construction runs the first tick";
    engine.render(480);
    engine.render(480);
    EXPECT_EQ(engine.counters().engineTicks, 1u);
    engine.render(480);
    EXPECT_EQ(engine.counters().engineTicks, 2u) << "the third 480 frames begin with a tick";
    engine.render(479);
    EXPECT_EQ(engine.counters().engineTicks, 2u);
    engine.render(1);
    engine.render(1);
    EXPECT_EQ(engine.counters().engineTicks, 3u);
    EXPECT_EQ(engine.counters().framesRendered, 1921u);
}

// Only the frame count matters, not how the caller cuts it into calls.
TEST(AudioEngine, RendersTheSameSoundInAnyChunkSize) {
    const AudioSampleCapture capture = buildScriptedCapture();
    const std::vector<AudioTickEvent> events = buildScriptedRace(capture);
    AudioEngine whole(capture);
    const std::vector<std::int16_t> reference = audio_test::renderScriptedRace(whole, events);

    for (std::size_t chunk : {7u, 480u, 961u}) {
        AudioEngine engine(capture);
        std::vector<std::int16_t> pcm;
        for (const AudioTickEvent& event : events) {
            engine.applyTickEvent(event);
            for (std::size_t done = 0; done < audio_test::kFramesPerTick; done += chunk) {
                const std::size_t frames = std::min(chunk, audio_test::kFramesPerTick - done);
                const std::vector<std::int16_t> part = engine.render(frames);
                pcm.insert(pcm.end(), part.begin(), part.end());
            }
        }
        EXPECT_TRUE(pcm == reference) << "chunks of " << chunk << " frames";
    }
}

TEST(AudioEngine, TickEventsSetTheEngineStepFromTheEnginesOwnValue) {
    AudioSampleCapture capture = constantCapture(10, 10, 64, 1000);
    capture.engineStep = 0;
    AudioEngine engine(capture);
    AudioTickEvent event;
    event.dmaconWord = cc::kSetBit | 0x0001;
    event.drivingByte = 1;
    event.speedWord = 0x4000;
    engine.applyTickEvent(event);
    // ((0x4000 + 1408) >> 3) = 2224; (2224 - 1000) >> 3 = 153.
    EXPECT_EQ(engine.engineStep(), 153);
    engine.render(960);
    EXPECT_EQ(engine.engineState().accumulated, 1000);
    engine.render(1);
    EXPECT_EQ(engine.engineState().accumulated, 1153);
}

// The scripted capture's sound 0 is 3,000 bytes on channel 1 at period 320: one pass lasts
// 3,000 x 320 clock ticks, 960,000 x 48,000 / 3,546,895 = 12,991.6 frames.
TEST(AudioEngine, CountsAnEffectsInterruptsAndStopsItAfterOnePass) {
    const AudioSampleCapture capture = buildScriptedCapture();
    AudioEngine engine(capture);
    SoundWords raceWords{};
    AudioTickEvent start = capture.initialTickEvent;
    const CustomChipWriteList list = buildSampleStartWrites(0, capture.soundEffects, raceWords);
    start.writes.assign(list.begin(), list.end());
    engine.applyTickEvent(start);
    EXPECT_EQ(engine.soundWords()[1], 1) << "the start's own interrupt counts once";
    EXPECT_EQ(engine.counters().effectDmaStarts, 1u);
    EXPECT_NE(engine.paula().dmacon() & 0x0002, 0);

    engine.render(12'980);
    EXPECT_NE(engine.paula().dmacon() & 0x0002, 0) << "stopped before the end of its pass";
    engine.render(20);
    EXPECT_EQ(engine.soundWords()[1], 2);
    EXPECT_EQ(engine.paula().dmacon() & 0x0002, 0) << "still running after one pass";
}

TEST(AudioEngine, ATickEventThatStopsChannelsResetsTheirSoundWords) {
    const AudioSampleCapture capture = buildScriptedCapture();
    AudioEngine engine(capture);
    SoundWords raceWords{};
    AudioTickEvent start = capture.initialTickEvent;
    for (unsigned sound : {0u, 1u}) {  // channels 1 and 2
        const CustomChipWriteList list =
            buildSampleStartWrites(sound, capture.soundEffects, raceWords);
        start.writes.insert(start.writes.end(), list.begin(), list.end());
    }
    engine.applyTickEvent(start);
    EXPECT_EQ(engine.soundWords()[1], 1);
    EXPECT_EQ(engine.soundWords()[2], 1);

    AudioTickEvent stop = capture.initialTickEvent;
    stop.writes = {{cc::kDmacon, 0x0006}};
    engine.applyTickEvent(stop);
    // Without the reset the stopped channels would keep their counts of 1, and their next
    // start would end after its first interrupt.
    EXPECT_EQ(engine.soundWords()[1], 0);
    EXPECT_EQ(engine.soundWords()[2], 0);
    EXPECT_EQ(engine.paula().dmacon() & 0x0006, 0);
    EXPECT_EQ(engine.counters().effectDmaStarts, 2u);
}

// The scripted race sweeps the engine value from 32,000 down to idle and up again: octave 6
// needs a value of 18,446 or more (period 254 or less), octave 0 one of 226 or less (period
// 7,936 or more before the six halvings).
TEST(AudioEngine, ScriptedRaceSweepsTheEngineOverEveryOctave) {
    const AudioSampleCapture capture = buildScriptedCapture();
    const std::vector<AudioTickEvent> events = buildScriptedRace(capture);
    AudioEngine engine(capture);
    std::int16_t least = engine.engineState().accumulated;
    std::int16_t greatest = least;
    for (const AudioTickEvent& event : events) {
        engine.applyTickEvent(event);
        for (std::size_t engineTick = 0; engineTick < 6; ++engineTick) {
            engine.render(AudioEngine::kFramesPerEngineTick);
            least = std::min(least, engine.engineState().accumulated);
            greatest = std::max(greatest, engine.engineState().accumulated);
        }
    }
    EXPECT_GE(greatest, 18'446);
    EXPECT_LE(least, 226);
    EXPECT_GE(engine.engineState().accumulated, 4'000) << "the note rises again at the end";
    EXPECT_EQ(engine.counters().effectDmaStarts, 11u);
}

// The regression pin of the whole sound path: the PCM of the scripted race, 45 ticks of 5,760
// frames, as FNV-1a-64 over its little-endian bytes. The value was taken from the first build
// that passed every analytic test above after its PCM had been reviewed once (levels per
// tick, the engine's pitch falling and rising, each effect starting and ending on its channel,
// the restart's stop and start sound), and then frozen. A change here is a change of the
// sound: find out why before updating it.
TEST(AudioEngine, ScriptedRaceSoundsAsFrozen) {
    const AudioSampleCapture capture = buildScriptedCapture();
    AudioEngine engine(capture);
    const std::vector<std::int16_t> pcm =
        audio_test::renderScriptedRace(engine, buildScriptedRace(capture));
    ASSERT_EQ(pcm.size(), 2 * audio_test::kScriptedTicks * audio_test::kFramesPerTick);
    EXPECT_EQ(fnv1a64(audio_test::pcmBytes(pcm)), 0xA579AEFE74EA9061ull);
}

}  // namespace
}  // namespace tvn
