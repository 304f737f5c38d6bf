/*
 * Builds a fixed sound session from integer formulas and turns it into PCM. The capture holds a
 * memory image with computed samples and a sound table that points into it. The race builder reads
 * that table and gives each tick its engine controls and register writes, which the renderer feeds
 * to an engine in order. The engine should come from the same capture as the events, because the
 * start writes carry that table's addresses and lengths.
 */
#include "scripted_audio_session.h"

#include <algorithm>

#include "audio/custom_chip_write.h"
#include "audio/engine_sample_octaves.h"
#include "audio/sound_starts.h"

namespace tvn::audio_test {

namespace {

namespace cc = custom_chip;

// Addresses and lengths are in bytes. The lengths are even, since a start halves them to words,
// and the ranges must not overlap: sound 4 ends at 0x14800 + 4096 = 0x15800, exactly where sound 5
// begins.
struct EffectShape {
    std::uint32_t address;
    std::uint32_t length;
    std::uint16_t period;
    std::uint16_t volume;
    std::uint16_t channel;
};

// Sounds 0..6 are effects on channels 1..3; sound 7 is the engine start on channel 0.
constexpr EffectShape kEffects[8] = {
    {0x11000, 3000, 320, 48, 1}, {0x12000, 2048, 180, 0x40, 2}, {0x13000, 1600, 400, 0x7F, 3},
    {0x14000, 1000, 250, 32, 1}, {0x14800, 4096, 500, 40, 3},   {0x15800, 2500, 150, 56, 2},
    {0x16400, 1200, 220, 63, 1}, {0x10000, 2400, 300, 64, 0},
};

std::uint8_t byteOf(int value) {
    return static_cast<std::uint8_t>(static_cast<std::int8_t>(value));
}

// A 256-byte triangle with a 128-byte square on top. Both are long enough that the octave
// copies, down to every 64th byte, still alternate instead of folding into a constant.
int engineWave(std::size_t i) {
    const int t = static_cast<int>(i % 256);
    // Rises from -64 to 63 over 128 bytes and falls back. With the square added the sum stays
    // within -88..87, and a step of 64 bytes reads -88, 24, 39, 23.
    const int triangle = (t < 128 ? t : 255 - t) - 64;
    const int square = (i / 64) % 2 != 0 ? 24 : -24;
    return triangle + square;
}

void fillEffect(std::vector<std::uint8_t>& memory, std::size_t sound) {
    const EffectShape& effect = kEffects[sound];
    // The sound number goes into the seed so that the two noise sounds, 0 and 4, differ.
    std::uint32_t noise = 0x1234567u + static_cast<std::uint32_t>(sound);
    for (std::uint32_t i = 0; i < effect.length; ++i) {
        int value = 0;
        switch (sound) {
            case 0:
            case 4:
                noise = noise * 1103515245u + 12345u;
                // Takes the top byte because the low bits of such a generator repeat after short
                // periods, then shifts 0..255 to -128..127.
                value = static_cast<int>(noise >> 24) - 128;
                value /= sound == 0 ? 2 : 1;
                break;
            case 1:
                value = (i / 8) % 2 != 0 ? 100 : -100;
                break;
            case 2:
                // A sawtooth that climbs from -125 to 120 in 50 bytes.
                value = static_cast<int>(i % 50) * 5 - 125;
                break;
            case 3:
                // A 40-byte triangle between -114 and 114; positions 19 and 20 both hold the peak.
                value = static_cast<int>(i % 40 < 20 ? i % 40 : 39 - i % 40) * 12 - 114;
                break;
            case 5:
                value = (i / 20) % 2 != 0 ? 70 : -70;
                break;
            case 6:
                value = 120 - static_cast<int>(i % 60) * 4;
                break;
            default:
                // The start sound: a square that fades out over the sample.
                value = ((i / 20) % 2 != 0 ? 90 : -90) * static_cast<int>(effect.length - i) /
                        static_cast<int>(effect.length);
                break;
        }
        memory[effect.address + i] = byteOf(value);
    }
}

// Several starts in one tick keep their call order. The words go by reference because each start
// clears its channel's counter and the mask word.
void appendStart(AudioTickEvent& event, unsigned sound, const SoundEffectTable& table,
                 SoundWords& words) {
    const CustomChipWriteList list = buildSampleStartWrites(sound, table, words);
    event.writes.insert(event.writes.end(), list.begin(), list.end());
}

}  // namespace

AudioSampleCapture buildScriptedCapture() {
    AudioSampleCapture capture;
    capture.sampleMemory.assign(0x80000, 0);
    for (std::size_t i = 0; i < EngineSampleOctaves::kSampleBytes; ++i) {
        capture.sampleMemory[sound_address::kEngineSample + i] = byteOf(engineWave(i));
    }
    for (std::size_t sound = 0; sound < 8; ++sound) {
        fillEffect(capture.sampleMemory, sound);
        const EffectShape& effect = kEffects[sound];
        capture.soundEffects.entries[sound] = {effect.address, effect.length,  effect.period,
                                               effect.volume,  effect.channel, 0};
    }
    // The DMA bit of each channel, 1 << channel.
    capture.soundEffects.channelWords = {1, 2, 4, 8};
    capture.accumulatedValue = 32'000;
    capture.pendingPeriod = 148;
    capture.engineStep = 0;
    // Channel 0's DMA is on from the beginning, so the engine sounds before any scripted start.
    capture.initialTickEvent.dmaconWord = cc::kSetBit | 0x0001;
    capture.initialTickEvent.drivingByte = 1;
    return capture;
}

std::vector<AudioTickEvent> buildScriptedRace(const AudioSampleCapture& capture) {
    const SoundEffectTable& table = capture.soundEffects;
    // A working copy carries the counters from one start to the next and leaves the capture
    // unchanged.
    SoundWords words = capture.soundWords;
    std::vector<AudioTickEvent> events(kScriptedTicks);
    for (std::size_t t = 0; t < events.size(); ++t) {
        AudioTickEvent& event = events[t];
        event.dmaconWord = cc::kSetBit | 0x0001;
        event.drivingByte = t < 40 ? 1 : 0;
        event.controlByte = t < 40 ? 0 : 1;
        // Speed grows by 0x0800 a tick: tick 23 has 0x0800 and tick 37 has 0x7800. Tick 38 would
        // reach 0x8000, negative as a signed word, so the cap holds it at 0x7FF0. The test for t <
        // 22 also keeps the unsigned subtraction from wrapping.
        event.speedWord = static_cast<std::int16_t>(
            t < 22 ? 0 : std::min<std::size_t>(0x7FF0, (t - 22) * 0x0800));
        switch (t) {
            case 3:
                appendStart(event, 0, table, words);
                break;
            case 8:
                appendStart(event, 1, table, words);
                break;
            case 12:
                appendStart(event, 2, table, words);
                break;
            case 18:
                appendStart(event, 3, table, words);
                appendStart(event, 4, table, words);
                break;
            case 22:
                // Without the set bit the write clears the named bits, so channels 1 and 2 stop
                // while the engine and channel 3 keep their DMA.
                event.writes.push_back({cc::kDmacon, 0x0006});
                break;
            case 26:
                appendStart(event, 5, table, words);
                break;
            case 30:
                // The audio stop of a restart: all four channels' DMA and interrupts off.
                event.writes.push_back({cc::kDmacon, 0x000F});
                event.writes.push_back({cc::kIntena, 0x0780});
                event.restarts = 1;
                break;
            case 31:
                appendStart(event, 7, table, words);
                appendStart(event, 6, table, words);
                event.restarts = 1;
                break;
            case 36:
                appendStart(event, 0, table, words);
                appendStart(event, 1, table, words);
                appendStart(event, 2, table, words);
                break;
            case 42:
                appendStart(event, 4, table, words);
                break;
            default:
                break;
        }
        // Ticks 30 and 31 set the value in their cases; this carries it through to the last tick.
        if (t > 31) {
            event.restarts = 1;
        }
    }
    return events;
}

std::vector<std::int16_t> renderScriptedRace(AudioEngine& engine,
                                             const std::vector<AudioTickEvent>& events) {
    std::vector<std::int16_t> pcm;
    pcm.reserve(events.size() * kFramesPerTick * 2);
    for (const AudioTickEvent& event : events) {
        // The event comes before its frames, so a start in tick t is heard from that tick on. The
        // engine keeps its state between calls, so the order of events matters.
        engine.applyTickEvent(event);
        const std::vector<std::int16_t> tick = engine.render(kFramesPerTick);
        pcm.insert(pcm.end(), tick.begin(), tick.end());
    }
    return pcm;
}

std::vector<std::uint8_t> pcmBytes(const std::vector<std::int16_t>& samples) {
    std::vector<std::uint8_t> bytes(samples.size() * 2);
    for (std::size_t i = 0; i < samples.size(); ++i) {
        // Going through unsigned and shifting makes the byte order independent of the host: -2
        // becomes 0xFFFE and is stored as FE, FF.
        const auto value = static_cast<std::uint16_t>(samples[i]);
        bytes[2 * i] = static_cast<std::uint8_t>(value);
        bytes[2 * i + 1] = static_cast<std::uint8_t>(value >> 8);
    }
    return bytes;
}

}  // namespace tvn::audio_test
