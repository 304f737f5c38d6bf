#pragma once

#include <cstdint>
#include <vector>

namespace tvn::app {

// One key event for the game's own keyboard: an Amiga raw key code and whether it went down.
struct TypedKey {
    std::uint8_t rawKey = 0;  // 0..127
    std::uint8_t down = 0;    // 1 pressed, 0 released
    friend bool operator==(const TypedKey&, const TypedKey&) = default;
};

// Menu button bits, shared by the game menu, the launcher and FrameInput; back appears only in
// the shell's own button words (FrameInput carries it as a flag of its own).
inline constexpr std::uint8_t kMenuUp = 1;
inline constexpr std::uint8_t kMenuDown = 2;
inline constexpr std::uint8_t kMenuLeft = 4;
inline constexpr std::uint8_t kMenuRight = 8;
inline constexpr std::uint8_t kMenuConfirm = 16;
inline constexpr std::uint8_t kMenuBack = 32;

// What the session reads in one step. Every button field is a held state: the session does its
// own edge and repeat filtering.
struct FrameInput {
    std::uint8_t menuButtons = 0;       // up 1, down 2, left 4, right 8, confirm 16
    std::uint8_t directChoices = 0;     // bits 0..3: keys 1..4 held (main row or numeric pad)
    std::uint8_t back = 0;              // Esc or pad B held
    std::uint32_t raceControls = 0;     // the race ControlMask of the chosen driving scheme
    std::uint8_t padBack = 0;           // pad Back held
    std::vector<TypedKey> typedKeys;    // key events since the last step, in order
    std::uint32_t drivingControls = 0;  // the live setting: 0 Original, 1 Modern
    std::uint8_t leaveRace = 0;         // the game menu's leave-race request
    friend bool operator==(const FrameInput&, const FrameInput&) = default;
};

}  // namespace tvn::app
