/*
 * Turns an impact into a crack, holes and sound cues on the cockpit strip, a canvas of 8 rows by
 * 256 columns kept in two buffers. stepDamage averages the wheel damage into a target length, lets
 * growDamageStrip extend the crack to it, and then either punches a hole or sets the impact
 * volume. The pixel mask ties the two drawings together: a hole can leave pixels of colour 0, and
 * the crack jumps those and lengthens its target. The impact flag starts this work and is cleared
 * once the cue is queued.
 */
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

// Both masks follow the colour, so a pixel painted 0 counts as a gap for growOneColumn from then
// on.
void paint(CockpitEffectsState& state, int pixel, std::uint8_t colour) {
    const auto i = static_cast<std::size_t>(pixel);
    state.buffer1Colours[i] = colour;
    state.buffer2Colours[i] = colour;
    state.pixelMask[i] = colour != 0 ? 1 : 0;
    state.drawMask[i] = 1;
}

void wreck(const CockpitStepInput& input, CockpitEffectsState& state) {
    // A countdown already running must not restart: growDamageStrip comes here again on later
    // impacts to a full strip.
    if (state.finishCountdown != 0) {
        return;
    }
    if (input.linkMode != 64 && input.linkMode != 128) {
        state.wreckByte = input.linkMode;
    }
    state.messageShown = 128;
    state.finishCountdown = 60;
    state.wheelBase = 146;
    state.thrustBlock = 0x02;
    state.b1BC56 = 0x82;
    state.messageFirstEntry = 0;
    state.messageEntries = 0x02;
}

// The crack's next row from the current one: it wanders between rows 2 and 5.
std::uint8_t nextRow(std::uint8_t y, std::uint8_t f) {
    const auto row = static_cast<std::int8_t>(y);
    if ((f & 1) == 0) {
        return y;
    }
    // Bit 2 matters only at the edges: from row 5, f = 3 turns back to 4 while f = 7 stays; from
    // row 2, f = 1 turns to 3 while f = 5 stays.
    const bool stay = (f & 4) != 0;
    if ((f & 2) != 0) {
        return static_cast<std::uint8_t>(row <= 4 ? y + 1 : stay ? y : y - 1);
    }
    return static_cast<std::uint8_t>(row > 2 ? y - 1 : stay ? y : y + 1);
}

// One column of crack; false when the loop ends with a wreck.
bool growOneColumn(CockpitEffectsState& state) {
    const std::uint8_t drawn = state.damageDrawn;
    const std::uint8_t y = state.crackRow;
    const auto c = static_cast<std::uint8_t>(drawn + 1);
    state.damageDrawn = c;
    std::uint8_t d = y;
    // The random generator steps on every second column only; calling it more often would shift
    // the sequence for whatever else uses this state.
    if ((drawn & 1) != 0) {
        d = nextRow(y, stepOriginalRandom(state.randomState, state.randomOutput));
    }
    state.crackRow = d;
    state.crackColour =
        static_cast<std::int8_t>(d) > static_cast<std::int8_t>(y) ? kCrackRising : kCrackLevel;
    if (c >= kFullStrip) {
        // Put back to 239, so the strip stays full and a later target above 239 ends here again.
        state.damageDrawn = drawn;
        return false;
    }
    // Row 3 with c = 10 gives pixel 3 * 256 + 10 + 8 = 786.
    const int pixel = (d & 7) * kColumns + c + kCrackColumnOffset;
    if (state.pixelMask[static_cast<std::size_t>(pixel)] != 0) {
        // The crack also paints the two rows above this one, so from row 0 or 1 it would index
        // before the strip's start.
        if ((d & 6) == 0) {
            throw std::out_of_range("Damage strip draws above its admitted eight-row canvas");
        }
        paint(state, pixel, 0);
        paint(state, pixel - kColumns, 0);
        paint(state, pixel - 2 * kColumns, state.crackColour);
        return true;
    }
    // A gap in the strip: the crack jumps it and the wanted length grows by one.
    const std::uint8_t target = state.damageTarget;
    state.damageTarget = static_cast<std::uint8_t>(target + 1);
    if (target == 255) {
        return false;
    }
    // All three get the new target so that the next average in stepDamage yields it again: ((t +
    // t) / 2 + t) / 2 = t.
    state.wheelDamage0 = state.wheelDamage1 = state.wheelDamage2 = state.damageTarget;
    return true;
}

void impactCue(const CockpitStepInput& input, CockpitEffectsState& state, SoundCueList& cues) {
    const std::uint16_t load = input.peakLoad;
    // The quiet level meets the scaled one without a jump: a load of 1,792 gives 7 * 4 = 28, 3,000
    // gives 11 * 4 = 44, and 4,096 reaches 64.
    if (load < kLightLoad) {
        state.impactVolume = 28;
    } else if (((load >> 8) & 63) < 16) {
        state.impactVolume = static_cast<std::uint8_t>((load >> 8) * 4);
    } else {
        state.impactVolume = 64;
    }
    cues.push_back(kImpactCue);
    state.impactFlag = 0;
}

}  // namespace

void growDamageStrip(const CockpitStepInput& input, CockpitEffectsState& state) {
    // The target is compared afresh on each pass because growOneColumn raises it at a gap.
    for (int pass = 1; state.damageDrawn < state.damageTarget; ++pass) {
        if (!growOneColumn(state)) {
            wreck(input, state);
            return;
        }
        if (pass == kPassLimit && state.damageDrawn < state.damageTarget) {
            throw std::runtime_error("Damage progression did not converge");
        }
    }
}

void punchDamageHole(const CockpitStepInput& input, CockpitEffectsState& state,
                     std::uint8_t phase) {
    const int n = state.holesLeft;
    const HoleImage& hole = input.holeImages[static_cast<std::size_t>(phase * 2 + (n & 1))];
    // The result is a multiple of 16 pixels: n = 1 gives 9, halved and doubled to 8, less 4, times
    // 8 = 32; n = 9 gives 224, the last place that fits whole. Larger counts can fall partly or
    // wholly outside, hence the column check below.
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
            // Word 0 is the mask and words 1 to 4 are the colour's bits 0 to 3. A set mask bit
            // merges the colour into what is there; a clear one replaces it, which with colour 0
            // opens a gap.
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
    // Wheel damages 0, 1 and 2 of 100, 60 and 40 give (80 + 40) / 2 = 60, so the last weighs as
    // much as the other two together.
    if (state.impactFlag != 0) {
        // Averaged in full width: the sums of the damage bytes do not wrap.
        state.damageTarget = static_cast<std::uint8_t>(
            (((state.wheelDamage1 + state.wheelDamage0) >> 1) + state.wheelDamage2) >> 1);
        growDamageStrip(input, state);
    }
    const std::uint8_t h = state.holeCountdown;
    if (h != 0) {
        state.holeCountdown = static_cast<std::uint8_t>(h - 1);
        // This is the tick after a new hole. The holes-left count has not changed since, so the
        // second form lands on the same column, and control runs on to impactCue even without a
        // new impact.
        if (h == kHoleHold) {
            punchDamageHole(input, state, 0);
        } else if (state.impactFlag == 0) {
            return cues;
        }
    } else {
        if (state.impactFlag == 0) {
            return cues;
        }
        // Reached only with the countdown at 0, so at least 69 ticks pass between two holes;
        // impacts in that time still grow the crack and sound.
        if (input.peakLoad > kHoleLoad && state.holesLeft != 0) {
            state.holesLeft = static_cast<std::uint8_t>(state.holesLeft - 1);
            punchDamageHole(input, state, 1);
            state.holeCountdown = kHoleHold;
            cues.push_back(kHoleCue);
            // This path returns before impactCue and must use up the impact itself, or the next
            // tick would average and grow for it again.
            state.impactFlag = 0;
            return cues;
        }
    }
    impactCue(input, state, cues);
    return cues;
}

}  // namespace tvn
