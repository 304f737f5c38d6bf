#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "audio/audio_engine.h"
#include "audio/audio_tick_event.h"

// A synthetic race for the sound: a Chip RAM image with an engine sample, an engine start
// sound on channel 0 and seven effects on channels 1..3, and 45 logic ticks that sweep the
// engine note over its octaves and start, stop and overlap the effects. Integer data only, so
// that every build renders the same PCM.
namespace tvn::audio_test {

inline constexpr std::size_t kFramesPerTick = 5'760;  // 0.12 s at 48,000 Hz
inline constexpr std::size_t kScriptedTicks = 45;

// The engine starts high (accumulated value 32,000, octave 6), so that the first ticks sweep
// it down through every octave to the idle note.
AudioSampleCapture buildScriptedCapture();

// One event per tick: driving at speed 0 for ticks 0..21 (the note falls to idle), then
// accelerating to 0x7FF0 (it rises again), the engine control byte alone for ticks 40..44;
// effects start at ticks 3, 8, 12, 18, 26, 31, 36 and 42, channels 1 and 2 are stopped at
// tick 22 and all four at tick 30 (as a restart does), and tick 31 starts the start sound again.
std::vector<AudioTickEvent> buildScriptedRace(const AudioSampleCapture& capture);

// Applies each event and renders one tick of frames after it.
std::vector<std::int16_t> renderScriptedRace(AudioEngine& engine,
                                             const std::vector<AudioTickEvent>& events);

// Little-endian bytes of interleaved samples, as the sound device receives them.
std::vector<std::uint8_t> pcmBytes(const std::vector<std::int16_t>& samples);

}  // namespace tvn::audio_test
