#include "race/rules/wheel_bounce.h"

#include <algorithm>

namespace tvn {

namespace {

constexpr int kLowest = 185;
constexpr int kHighest = 151;
constexpr int kSpriteOffset = 50;

// The wheel's sprite position for a load word; `bounced` puts it at the bottom.
std::uint16_t wheelPosition(std::uint16_t load, bool bounced, std::uint8_t base,
                            const QuarterCosineTable& quarter) {
    int position = kLowest;
    if (!bounced) {
        // The load is a signed word; the 16-bit sum wraps before it is limited.
        const int a = std::clamp<int>(static_cast<std::int16_t>(load + 256), 0, 2047);
        const std::uint16_t v = quarter[static_cast<std::size_t>(255 - (a >> 3))];
        const int c = (base - (v >> 11) - 1) & 0xFF;
        position = c > kLowest ? kLowest : c <= kHighest - 1 ? kHighest : c;
    }
    return static_cast<std::uint16_t>((position - kSpriteOffset) & 0xFF);
}

}  // namespace

void stepWheelBounce(const CockpitStepInput& input, const QuarterCosineTable& quarter,
                     CockpitEffectsState& state) {
    const std::uint8_t r = state.wheelBounceBits;
    // The left wheel's sprite is software object 0 (w 0x6A176), the right one object 3.
    state.wheelWordH = wheelPosition(input.wheelLoad0, (r & 0x80) != 0, state.wheelBase, quarter);
    state.wheelWordE = wheelPosition(input.wheelLoad1, (r & 0x40) != 0, state.wheelBase, quarter);
    state.wheelBounceBits = static_cast<std::uint8_t>(r << 2);
    state.wheelSpriteFlag = 128;
}

}  // namespace tvn
