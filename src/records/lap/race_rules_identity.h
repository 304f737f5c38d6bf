#pragma once

#include <cstdint>

namespace tvn::runtime {

// The rules every race of this program is driven under. Records, ghosts and Hall entries carry
// it, so that those of other rules are never mixed with these.
inline constexpr std::uint32_t kRaceRulesIdentity = 1;

}  // namespace tvn::runtime
