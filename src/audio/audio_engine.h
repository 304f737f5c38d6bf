#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "audio/audio_tick_event.h"
#include "audio/engine_sample_octaves.h"
#include "audio/paula_emulator.h"

namespace tvn {

// The sound of one race: a Paula emulator at 48,000 Hz over a copy of the captured Chip RAM,
// the engine note run at 50 Hz, the sound code's answers to the audio interrupts, and each
// logic tick's register writes. Not thread-safe: its owner serialises every call.
class AudioEngine {
public:
    static constexpr std::uint32_t kOutputRate = 48'000;
    static constexpr std::uint32_t kFramesPerEngineTick = kOutputRate / 50;
    // The image must reach the end of the 3,200-byte octave area at 0x1AA4A.
    static constexpr std::size_t kMinimumImageBytes =
        sound_address::kEngineOctaveCopies + EngineSampleOctaves::kCopiesAreaBytes;

    // What the engine has done, for inspection only.
    struct Counters {
        std::uint64_t framesRendered = 0;
        std::uint64_t engineTicks = 0;
        std::uint64_t interrupts = 0;
        std::uint64_t effectDmaStarts = 0;  // DMACON set writes of channels 1..3 in tick events
        std::uint16_t leastPendingPeriod = 0xFFFF;
        std::uint16_t greatestPendingPeriod = 0;
    };

    // Throws std::invalid_argument "Audio requires the captured Chip RAM sample image" when the
    // captured image is shorter than kMinimumImageBytes; the sound logic's failures pass out.
    explicit AudioEngine(const AudioSampleCapture& capture);

    AudioEngine(const AudioEngine&) = delete;
    AudioEngine& operator=(const AudioEngine&) = delete;

    void applyTickEvent(const AudioTickEvent& event);

    // `frames` stereo frames, left then right.
    std::vector<std::int16_t> render(std::uint64_t frames);
    // The same into `out` (an even number of samples), without allocating.
    void renderInto(std::span<std::int16_t> out);

    const Counters& counters() const { return counters_; }
    const SoundWords& soundWords() const { return soundWords_; }
    const EngineStateWords& engineState() const { return engineState_; }
    std::int16_t engineStep() const { return engineStep_; }
    const PaulaEmulator& paula() const { return paula_; }

private:
    void answerInterrupt(unsigned channel);
    void runEngineTick();
    void storeEventWords(const AudioTickEvent& event);

    // Before the emulator: building the emulator's sample memory fills it.
    EngineSampleOctaves octaves_;
    PaulaEmulator paula_;
    SoundWords soundWords_{};
    EngineStateWords engineState_;
    SoundEffectTable soundEffects_;
    AudioTickEvent current_;
    std::int16_t engineStep_ = 0;
    std::uint32_t framesLeft_ = 0;
    Counters counters_;
};

}  // namespace tvn
