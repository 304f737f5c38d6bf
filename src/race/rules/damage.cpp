#include "race/rules/damage.h"

#include <algorithm>
#include <stdexcept>

#include "common/original_random_generator.h"

namespace tvn {

namespace {

constexpr int kColumns = 256;
constexpr int kHoleColumns = 32;
constexpr int kHoleRows = 8;
constexpr std::uint8_t kFullStrip = 240;  // the crack's last column is 239 (+ 8)
constexpr int kCrackColumnOffset = 8;
// Each pass draws one column more and the strip is full at 240, so the limit is only a guard.
constexpr int kPassLimit = 512;
constexpr std::uint8_t kHoleHold = 69;
constexpr std::uint16_t kHoleLoad = 5119;   // a peak above it punches a hole
constexpr std::uint16_t kLightLoad = 1792;  // below it the impact sound is quiet
constexpr std::uint8_t kHoleCue = 5;
constexpr std::uint8_t kImpactCue = 4;
constexpr std::uint8_t kCrackRising = 12;
constexpr std::uint8_t kCrackLevel = 11;

void paint(CockpitEffectsState& state, int pixel, std::uint8_t colour) {
    const auto i = static_cast<std::size_t>(pixel);
    state.buffer1Colours[i] = colour;
    state.buffer2Colours[i] = colour;
    state.pixelMask[i] = colour != 0 ? 1 : 0;
    state.drawMask[i] = 1;
}

void wreck(const CockpitStepInput& input, CockpitEffectsState& state) {
    if (state.b1BB6C != 0) {
        return;
    }
    if (input.b57C3C != 64 && input.b57C3C != 128) {
        state.b1BBE2 = input.b57C3C;
    }
    state.b1BB8E = 128;
    state.b1BB6C = 60;
    state.b1BBDD = 146;
    state.b1BCA2 = 0x02;
    state.b1BC56 = 0x82;
    state.b5E65B = 0;
    state.b5E65A = 0x02;
}

// The crack's next row from the current one: it wanders between rows 2 and 5.
std::uint8_t nextRow(std::uint8_t y, std::uint8_t f) {
    const auto row = static_cast<std::int8_t>(y);
    if ((f & 1) == 0) {
        return y;
    }
    const bool stay = (f & 4) != 0;
    if ((f & 2) != 0) {
        return static_cast<std::uint8_t>(row <= 4 ? y + 1 : stay ? y : y - 1);
    }
    return static_cast<std::uint8_t>(row > 2 ? y - 1 : stay ? y : y + 1);
}

// One column of crack; false when the loop ends with a wreck.
bool growOneColumn(CockpitEffectsState& state) {
    const std::uint8_t drawn = state.b1BB55;
    const std::uint8_t y = state.b662AA;
    const auto c = static_cast<std::uint8_t>(drawn + 1);
    state.b1BB55 = c;
    std::uint8_t d = y;
    if ((drawn & 1) != 0) {
        d = nextRow(y, stepOriginalRandom(state.l625A2, state.b625A6));
    }
    state.b662AA = d;
    state.b662AB =
        static_cast<std::int8_t>(d) > static_cast<std::int8_t>(y) ? kCrackRising : kCrackLevel;
    if (c >= kFullStrip) {
        state.b1BB55 = drawn;
        return false;
    }
    const int pixel = (d & 7) * kColumns + c + kCrackColumnOffset;
    if (state.pixelMask[static_cast<std::size_t>(pixel)] != 0) {
        if ((d & 6) == 0) {
            throw std::out_of_range("Damage strip draws above its admitted eight-row canvas");
        }
        paint(state, pixel, 0);
        paint(state, pixel - kColumns, 0);
        paint(state, pixel - 2 * kColumns, state.b662AB);
        return true;
    }
    // A gap in the strip: the crack jumps it and the wanted length grows by one.
    const std::uint8_t target = state.b1BBB6;
    state.b1BBB6 = static_cast<std::uint8_t>(target + 1);
    if (target == 255) {
        return false;
    }
    state.b1BB4F = state.b1BB50 = state.b1BB51 = state.b1BBB6;
    return true;
}

void impactCue(const CockpitStepInput& input, CockpitEffectsState& state, SoundCueList& cues) {
    const std::uint16_t load = input.w1BC3A;
    if (load < kLightLoad) {
        state.b1B715 = 28;
    } else if (((load >> 8) & 63) < 16) {
        state.b1B715 = static_cast<std::uint8_t>((load >> 8) * 4);
    } else {
        state.b1B715 = 64;
    }
    cues.push_back(kImpactCue);
    state.b1BB54 = 0;
}

}  // namespace

void growDamageStrip(const CockpitStepInput& input, CockpitEffectsState& state) {
    for (int pass = 1; state.b1BB55 < state.b1BBB6; ++pass) {
        if (!growOneColumn(state)) {
            wreck(input, state);
            return;
        }
        if (pass == kPassLimit && state.b1BB55 < state.b1BBB6) {
            throw std::runtime_error("Damage progression did not converge");
        }
    }
}

void punchDamageHole(const CockpitStepInput& input, CockpitEffectsState& state,
                     std::uint8_t phase) {
    const int n = state.b1C9CF;
    const HoleImage& hole = input.holeImages[static_cast<std::size_t>(phase * 2 + (n & 1))];
    const int left = (((((3 * n + 6) & 0xFF) >> 1) * 2) - 4) * 8;
    for (int row = 0; row < kHoleRows; ++row) {
        for (int i = 0; i < kHoleColumns; ++i) {
            const int column = left + i;
            if (column < 0 || column >= kColumns) {
                continue;
            }
            const auto& words = hole[static_cast<std::size_t>(row * 2 + i / 16)];
            const int bit = 15 - (i & 15);
            std::uint8_t k = 0;
            for (int p = 0; p < 4; ++p) {
                k = static_cast<std::uint8_t>(k | (((words[1 + p] >> bit) & 1) << p));
            }
            const bool keep = ((words[0] >> bit) & 1) != 0;
            const auto pixel = static_cast<std::size_t>(row * kColumns + column);
            state.buffer1Colours[pixel] =
                keep ? static_cast<std::uint8_t>(state.buffer1Colours[pixel] | k) : k;
            state.buffer2Colours[pixel] =
                keep ? static_cast<std::uint8_t>(state.buffer2Colours[pixel] | k) : k;
            state.pixelMask[pixel] = state.buffer1Colours[pixel] != 0 ? 1 : 0;
            state.drawMask[pixel] = 1;
        }
    }
}

SoundCueList stepDamage(const CockpitStepInput& input, CockpitEffectsState& state) {
    SoundCueList cues;
    state.drawMask.fill(0);
    if (state.b1BB54 != 0) {
        // Averaged in full width: the sums of the damage bytes do not wrap.
        state.b1BBB6 =
            static_cast<std::uint8_t>((((state.b1BB50 + state.b1BB4F) >> 1) + state.b1BB51) >> 1);
        growDamageStrip(input, state);
    }
    const std::uint8_t h = state.b1BB73;
    if (h != 0) {
        state.b1BB73 = static_cast<std::uint8_t>(h - 1);
        if (h == kHoleHold) {
            punchDamageHole(input, state, 0);
        } else if (state.b1BB54 == 0) {
            return cues;
        }
    } else {
        if (state.b1BB54 == 0) {
            return cues;
        }
        if (input.w1BC3A > kHoleLoad && state.b1C9CF != 0) {
            state.b1C9CF = static_cast<std::uint8_t>(state.b1C9CF - 1);
            punchDamageHole(input, state, 1);
            state.b1BB73 = kHoleHold;
            cues.push_back(kHoleCue);
            state.b1BB54 = 0;
            return cues;
        }
    }
    impactCue(input, state, cues);
    return cues;
}

}  // namespace tvn
