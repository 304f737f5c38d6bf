#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include "race/player/control_mask.h"

namespace tvn::app {

// XInput button bits the shell reads.
inline constexpr std::uint16_t kPadDpadUp = 0x0001;
inline constexpr std::uint16_t kPadDpadDown = 0x0002;
inline constexpr std::uint16_t kPadDpadLeft = 0x0004;
inline constexpr std::uint16_t kPadDpadRight = 0x0008;
inline constexpr std::uint16_t kPadStart = 0x0010;
inline constexpr std::uint16_t kPadBack = 0x0020;
inline constexpr std::uint16_t kPadRightShoulder = 0x0200;
inline constexpr std::uint16_t kPadA = 0x1000;
inline constexpr std::uint16_t kPadB = 0x2000;

// One poll: the pad's held state (all zero without a pad) and the edges of this poll.
struct PadPoll {
    PadState state;
    std::uint8_t startPressed = 0;  // Start went down in this poll
    std::uint8_t backPressed = 0;   // Back went down in this poll
    std::uint8_t disconnected = 0;  // the pad was lost in this poll
};

// Reads pad `index` (0..3): its sticks, triggers and buttons (`connected` is ignored), or
// nothing when no pad answers there.
using PadReader = std::function<std::optional<PadState>(std::uint32_t index)>;

// Keeps one pad until a read fails, then looks for one once a second. A pad found with buttons
// already held gives no presses for them.
class PadPoller {
public:
    static constexpr std::uint32_t kNoPad = 4;
    static constexpr std::int64_t kRescanNanoseconds = 1'000'000'000;

    PadPoll poll(std::int64_t nowNanoseconds, const PadReader& read);

    std::uint32_t padIndex() const { return padIndex_; }

private:
    std::uint32_t padIndex_ = kNoPad;
    std::uint16_t previousButtons_ = 0;
    std::int64_t nextRescan_ = 0;
};

// The menu buttons a pad holds: d-pad or left stick beyond 16000 for the directions, A
// confirm, B back; 0 without a pad.
std::uint8_t padMenuButtons(const PadState& pad);

// The pad's directions and A, without back (what typing leaves to the pad).
std::uint8_t padDirectionAndConfirmButtons(const PadState& pad);

}  // namespace tvn::app
