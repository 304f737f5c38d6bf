/*
 * Turns a race's captured sound state and its logic ticks into stereo samples. Rendering is the
 * clock: renderInto cuts each request at engine tick boundaries and runs the engine note there,
 * while applyTickEvent passes the race's register writes to the emulator between renders. The
 * emulator's audio interrupts are answered through a handler set in the constructor. Ticks, events
 * and interrupts share the engine state, the sound words and the latest event's words, so their
 * order affects the sound.
 */
#include "audio/audio_engine.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

#include "audio/engine_sound.h"
#include "audio/sound_starts.h"

namespace tvn {

namespace {

namespace cc = custom_chip;

// The start sound the race begins with.
constexpr unsigned kRaceStartSound = 7;

// Runs inside the constructor's initialiser list and fills `octaves` as a second result. The size
// check comes first, so that the octave copies written below fit in the image.
std::vector<std::uint8_t> sampleMemoryFrom(const AudioSampleCapture& capture,
                                           EngineSampleOctaves& octaves) {
    if (capture.sampleMemory.size() < AudioEngine::kMinimumImageBytes) {
        throw std::invalid_argument("Audio requires the captured Chip RAM sample image");
    }
    std::vector<std::uint8_t> memory = capture.sampleMemory;
    octaves = buildEngineSampleOctaves(memory.data() + sound_address::kEngineSample,
                                       EngineSampleOctaves::kSampleBytes);
    std::copy(octaves.copies.begin(), octaves.copies.end(),
              memory.begin() + sound_address::kEngineOctaveCopies);
    return memory;
}

}  // namespace

AudioEngine::AudioEngine(const AudioSampleCapture& capture)
    : paula_(sampleMemoryFrom(capture, octaves_), kOutputRate),
      soundWords_(capture.soundWords),
      engineState_{capture.accumulatedValue, capture.pendingPeriod},
      soundEffects_(capture.soundEffects),
      engineStep_(capture.engineStep) {
    // The first engine tick below reads these words, so they must be stored before it.
    storeEventWords(capture.initialTickEvent);
    current_.writes = capture.initialTickEvent.writes;
    // The handler holds `this`, so the object must stay at its address; a copied emulator would
    // call back into the old engine.
    paula_.setInterruptHandler([this](unsigned channel) { answerInterrupt(channel); });
    // With the set bit, a write to these registers turns on the named bits and leaves the others
    // alone; without it, the write clears them.
    paula_.writeRegister(cc::kDmacon, cc::kSetBit | cc::kDmaMasterEnable);
    paula_.writeRegister(cc::kIntena, cc::kSetBit | cc::kInterruptMasterEnable);
    // Also loads framesLeft_, so the first render starts inside this tick instead of running
    // another.
    runEngineTick();
    paula_.applyWriteList(buildSampleStartWrites(kRaceStartSound, soundEffects_, soundWords_));
}

void AudioEngine::answerInterrupt(unsigned channel) {
    ++counters_.interrupts;
    // The request is acknowledged before the answering writes go out.
    paula_.writeRegister(cc::kIntreq, cc::audioInterruptBit(channel));
    for (const CustomChipWrite& write :
         audioInterruptWrites(channel, paula_.dmacon(), soundEffects_.channelWords, soundWords_,
                              engineState_.pendingPeriod)) {
        paula_.writeRegister(write.address, write.value);
    }
}

void AudioEngine::runEngineTick() {
    for (const CustomChipWrite& write :
         engineSoundWrites(octaves_, engineStep_, current_.dmaconWord, current_.periodBitsByte,
                           current_.stopByte, engineState_)) {
        paula_.writeRegister(write.address, write.value);
    }
    ++counters_.engineTicks;
    // The starting values 0xFFFF and 0 make the first tick set both bounds.
    counters_.leastPendingPeriod =
        std::min(counters_.leastPendingPeriod, engineState_.pendingPeriod);
    counters_.greatestPendingPeriod =
        std::max(counters_.greatestPendingPeriod, engineState_.pendingPeriod);
    // 48,000 / 50 gives 960 frames until the next tick.
    framesLeft_ = kFramesPerEngineTick;
}

// Copies everything but the register writes, which the callers set themselves.
void AudioEngine::storeEventWords(const AudioTickEvent& event) {
    current_.speedWord = event.speedWord;
    current_.dmaconWord = event.dmaconWord;
    current_.drivingByte = event.drivingByte;
    current_.controlByte = event.controlByte;
    current_.periodBitsByte = event.periodBitsByte;
    current_.stopByte = event.stopByte;
    current_.restarts = event.restarts;
    current_.outerAction = event.outerAction;
}

// The writes reach the emulator at once, but the new engine step is heard only from the next
// engine tick on.
void AudioEngine::applyTickEvent(const AudioTickEvent& event) {
    storeEventWords(event);
    current_.writes = event.writes;
    // The race's own engine step also advances the random generator; here it runs on a
    // throw-away copy, so only the step itself is needed.
    engineStep_ = computeEngineStep(event.speedWord, event.drivingByte, event.controlByte,
                                    engineState_.accumulated);
    for (const CustomChipWrite& write : current_.writes) {
        if (write.address == cc::kDmacon) {
            if ((write.value & cc::kSetBit) == 0) {
                // A channel whose DMA the race stops counts its next effect's interrupts
                // from 0.
                for (std::size_t channel = 0; channel < 4; ++channel) {
                    // Bit n stands for channel n: a clearing write of 0x0003 resets the words of
                    // channels 0 and 1.
                    if ((write.value & (1u << channel)) != 0) {
                        soundWords_[channel] = 0;
                    }
                }
            } else if ((write.value & 0x000E) != 0) {
                ++counters_.effectDmaStarts;
            }
        }
        paula_.writeRegister(write.address, write.value);
    }
}

std::vector<std::int16_t> AudioEngine::render(std::uint64_t frames) {
    // Checked before the multiplication, so that the sample count cannot overflow or ask for a
    // huge buffer.
    if (frames > PaulaEmulator::kMaxRenderFrames) {
        throw std::length_error("Audio frame count is too large");
    }
    std::vector<std::int16_t> out(static_cast<std::size_t>(2 * frames));
    renderInto(out);
    return out;
}

void AudioEngine::renderInto(std::span<std::int16_t> out) {
    if (out.size() % 2 != 0) {
        throw std::invalid_argument("Audio output needs whole stereo frames");
    }
    std::size_t done = 0;
    // After construction, a request for 1,000 frames renders 960, runs a tick, renders 40 and
    // leaves 920 for the next call. An empty request runs no tick.
    while (done < out.size()) {
        if (framesLeft_ == 0) {
            runEngineTick();
        }
        // At least 1, because the remaining length is even and a tick has just refilled an empty
        // count, so the loop always advances.
        const std::size_t k = std::min<std::size_t>(framesLeft_, (out.size() - done) / 2);
        paula_.renderInto(out.subspan(done, 2 * k));
        framesLeft_ -= static_cast<std::uint32_t>(k);
        counters_.framesRendered += k;
        done += 2 * k;
    }
    // The whole mix plays at half scale; the division rounds toward zero.
    for (std::int16_t& sample : out) {
        // For example, -3 becomes -1, where an arithmetic shift would give -2.
        sample = static_cast<std::int16_t>(sample / 2);
    }
}

}  // namespace tvn
