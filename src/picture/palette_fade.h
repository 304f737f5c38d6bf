#pragma once

#include <cstdint>

#include "picture/original_palette.h"

namespace tvn {

// The palette of the front end's fades. A fade moves every 4-bit channel of the working palette
// one step towards its target every second 50 Hz field of the original, whatever the host's
// frame rate: the host's elapsed time is counted into fields and the remainder carried.
struct PaletteFade {
    enum State : std::int32_t { kIdle = 0, kStepping = 1, kHolding = 2 };

    OriginalPalette current{};    // the working palette moving towards the target
    OriginalPalette target{};     // where the fade goes
    OriginalPalette displayed{};  // what is shown; follows current only at changing steps
    std::int32_t state = kIdle;
    std::int32_t countdown = 0;   // fields until the next step
    std::int32_t remaining = 0;   // fields of the minimum duration still to pass
    double carriedSeconds = 0.0;  // elapsed time not yet counted as a field

    // Shows `palette` at once and ends any fade. std::invalid_argument "Original palette channel
    // outside 0..7 range" for a word with a spare bit.
    void setPalette(const OriginalPalette& palette);

    // Starts a fade to `palette` with one step at once. Fails before anything changes:
    // std::invalid_argument for a bad word (as setPalette), std::logic_error "Original palette
    // fade is still active" while a fade runs.
    void fadeToPalette(const OriginalPalette& palette);

    // Starts a fade of all 16 colours to one colour (0 is black), lasting at least 30 fields.
    // Colour 0 of the working palette takes the colour at once. Fails as fadeToPalette.
    void fadeToColour(OriginalColourWord colour);

    // Counts `seconds` of host time into 50 Hz fields and steps the fade for each.
    // std::invalid_argument "Palette elapsed time must be finite and within 0..60 seconds".
    void advance(double seconds);

    bool active() const { return state != kIdle; }

    // The displayed palette through the colour rule.
    PaletteColours colours() const { return coloursOfPalette(displayed); }

    friend bool operator==(const PaletteFade&, const PaletteFade&) = default;

private:
    void step();
    void requireIdle() const;
};

}  // namespace tvn
