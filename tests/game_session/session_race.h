#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "game_session/native_game.h"
#include "game_session/native_game_state.h"

namespace tvn::test {

// A session at the main menu whose race on `track` (Normal league) has just been started by
// the race start of the sequencer, with every fade done: the next tick runs the race.
std::unique_ptr<NativeGame> sessionInRace(std::uint8_t track, std::wstring recordingsFolder = L"");

// One host frame of the race with the control mask held.
FrameInput raceFrame(std::uint32_t controls);

}  // namespace tvn::test
