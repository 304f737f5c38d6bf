#pragma once

#include <array>
#include <cstdint>

#include "live/native_race_state.h"

namespace tvn {

struct NativeRaceScene;

// Once per tick after the wheel bounce: the start chain (re-read after a restart), the flames
// and the race message move on.
void runChainFlameAndMessageHook(NativeRaceScene& scene);

// At each frame boundary: the wheel sprites step once per field of the six-field hold, and each
// of the tick's first six steps is kept in its slot.
void runWheelAnimationHook(NativeRaceScene& scene,
                           const std::array<std::uint32_t, 12>& spriteAddresses);

// The presentation's share of a stage of the scene's stage callback.
void runPresentationStage(NativeRaceScene& scene, state::replay::ReplayPresentationStage stage,
                          const std::array<std::uint32_t, 12>& spriteAddresses);

}  // namespace tvn
