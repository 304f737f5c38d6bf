#pragma once

#include <cstdint>
#include <string>

#include "common/chip_ram_image.h"
#include "session/native_menu_controller.h"
#include "session/opening_flow.h"

namespace tvn::test {

inline constexpr NativeMenuInput kNoInput{};
inline constexpr NativeMenuInput kUp{kMenuUp};
inline constexpr NativeMenuInput kDown{kMenuDown};
inline constexpr NativeMenuInput kLeft{kMenuLeft};
inline constexpr NativeMenuInput kRight{kMenuRight};
inline constexpr NativeMenuInput kFire{kMenuFire};
inline constexpr NativeMenuInput kBack{0, 0, 1};
// Direct choice: key n (1..4).
constexpr NativeMenuInput keyNumber(int n) {
    return NativeMenuInput{0, static_cast<std::uint8_t>(1 << (n - 1)), 0};
}

// The row menu's bytes: page code, menu identity, row-count byte, selected row, chosen flag,
// style, and the next race's track and variant.
std::string menuBytes(const ChipRamImage& image);

// Runs `controller` in the original mode with `input` held for `seconds`, in frames of 1/50 s;
// returns the first action other than None, or None.
NativeMenuAction holdFor(NativeMenuController& controller, const NativeMenuInput& input,
                         double seconds);
OpeningStepResult holdFor(OpeningFlow& opening, const NativeMenuInput& input, double seconds);

}  // namespace tvn::test
