#pragma once

#include <cstdint>

// The original menus' rhythm in host time. The original counts its waits in frames of 154,280
// CPU cycles at 7,093,790 Hz; a wait started while the wait correction byte k is non-zero is
// shorter by 7,680 - 30k cycles.
namespace tvn {

inline constexpr double kOriginalCpuHz = 7'093'790.0;
inline constexpr std::uint32_t kCyclesPerOriginalFrame = 154'280;

// Host seconds of a wait of `frames` original frames; 0 frames give 0.
double originalFramesToSeconds(std::uint32_t frames, std::uint8_t waitCorrection);

// The original fire-button wait of the competition pages, the Hall of Fame page and the
// finished race: fire must be up, then a debounce of 5 original frames, then fire down again.
class FireWait {
public:
    enum class State : std::uint32_t {
        WaitForRelease = 0,
        Debounce = 1,
        WaitForPress = 2,
        Done = 3
    };
    static constexpr double kDebounceSeconds = 0.10874553658904479;

    // Whether the wait is done after this call. std::invalid_argument "Negative fire-wait
    // elapsed time" for a negative time.
    bool update(std::uint8_t menuFlags, double elapsedSeconds);
    void rearm() { *this = FireWait{}; }

    State state() const { return state_; }
    double seconds() const { return seconds_; }

private:
    State state_ = State::WaitForRelease;
    double seconds_ = 0.0;
};

}  // namespace tvn
