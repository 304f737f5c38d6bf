/*
 * Moves a 16-colour palette channel by channel towards a target, timed by 50 Hz fields counted
 * from host time. The two fade starters refuse to run during a fade and take the first step
 * themselves; advance takes the later ones. A fade ends through a step that finds nothing left to
 * change: it goes idle, or holds until the minimum duration has passed.
 */
#include "picture/palette_fade.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace tvn {

namespace {

constexpr double kFieldsPerSecond = 50.0;
constexpr double kFieldRoundingSlack = 1e-12;  // 0.01 + 0.01 must count as one field
// A channel going from 0 to 7 changes at once and then at fields 2, 4 and so on to 12; the step at
// field 14 finds no change and ends the stepping.
constexpr std::int32_t kFieldsPerStep = 2;
constexpr std::int32_t kColourFadeFields = 30;

// One 4-bit channel field one step towards its target; true when it moved.
bool stepChannel(OriginalColourWord& word, OriginalColourWord target, unsigned shift) {
    const unsigned value = (word >> shift) & 15u;
    const unsigned goal = (target >> shift) & 15u;
    if (value == goal) {
        return false;
    }
    const unsigned next = value < goal ? value + 1 : value - 1;
    word = static_cast<OriginalColourWord>((word & ~(15u << shift)) | (next << shift));
    return true;
}

}  // namespace

void PaletteFade::setPalette(const OriginalPalette& palette) {
    // Checked before any assignment, so a bad word leaves a running fade as it was.
    checkOriginalPalette(palette);
    current = palette;
    target = palette;
    displayed = palette;
    state = kIdle;
    countdown = 0;
    remaining = 0;
    carriedSeconds = 0.0;
}

void PaletteFade::requireIdle() const {
    if (active()) {
        throw std::logic_error("Original palette fade is still active");
    }
}

void PaletteFade::fadeToPalette(const OriginalPalette& palette) {
    checkOriginalPalette(palette);
    requireIdle();
    target = palette;
    step();
}

void PaletteFade::fadeToColour(OriginalColourWord colour) {
    checkOriginalColour(colour);
    requireIdle();
    current[0] = colour;
    target.fill(colour);
    // Must be set before step(): if the palette already has the colour, step() then chooses
    // kHolding and the 30 fields still pass.
    remaining = kColourFadeFields;
    step();
}

void PaletteFade::step() {
    bool changed = false;
    for (std::size_t i = 0; i < current.size(); ++i) {
        for (const unsigned shift : {0u, 4u, 8u}) {
            // stepChannel stands left of the || on purpose: the other way round, short-circuiting
            // would move just the first differing channel in each step.
            changed = stepChannel(current[i], target[i], shift) || changed;
        }
    }
    if (changed) {
        displayed = current;
        countdown = kFieldsPerStep;
        state = kStepping;
    } else {
        countdown = 0;
        state = remaining > 0 ? kHolding : kIdle;
    }
}

void PaletteFade::advance(double seconds) {
    if (!std::isfinite(seconds) || seconds < 0.0 || seconds > 60.0) {
        throw std::invalid_argument("Palette elapsed time must be finite and within 0..60 seconds");
    }
    carriedSeconds += seconds;
    const double fields = std::floor((carriedSeconds + kFieldRoundingSlack) * kFieldsPerSecond);
    // 0.05 seconds make 2 fields and carry 0.01. The rounding slack can count a field slightly
    // early, which would leave a tiny negative remainder without the max.
    carriedSeconds = std::max(0.0, carriedSeconds - fields / kFieldsPerSecond);
    for (std::int64_t n = 0; n < static_cast<std::int64_t>(fields); ++n) {
        if (countdown > 0) {
            --countdown;
        }
        if (remaining > 0) {
            --remaining;
        }
        // Both counters drop before this test, so step() sees the minimum duration with the
        // present field already counted when it chooses between holding and idle.
        if (state == kStepping && countdown == 0) {
            step();
        }
        if (state == kHolding && remaining == 0) {
            state = kIdle;
        }
    }
}

}  // namespace tvn
