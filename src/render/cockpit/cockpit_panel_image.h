#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "common/chip_ram_image.h"
#include "race/rules/bcd_clock.h"
#include "race/rules/race_timing.h"
#include "race/rules/replay_presentation_stage.h"

namespace tvn {

inline constexpr std::uint32_t kPanelFirstRow = 168;
inline constexpr std::uint32_t kPanelRowCount = 32;
inline constexpr std::uint32_t kPanelRowBytes = 320 * kPanelRowCount;

// Rows 168..199 of the display buffer, 320 palette indices a row.
using PanelRows = std::array<std::uint8_t, kPanelRowBytes>;

// The cockpit panel as the original draws it, on a private copy of the image: the race logic
// never draws it in the live image, so the race scene redraws it here at every stage of every
// tick and each picture takes the panel rows from it. It also keeps the last lap time to hold
// on the display, for the rows' second variant.
class CockpitPanelImage {
public:
    // A copy of `image`; with `resetPanel` the panel's text state, labels and lamps are set up
    // as a race start does.
    CockpitPanelImage(const ChipRamImage& image, bool resetPanel);

    // Redraws what `stage` changes, after taking the read-outs' inputs from the live image.
    // Failures of the read-outs (a timer entry above 23, a buffer outside the image) propagate;
    // the private image keeps what was drawn before.
    void applyReplayStage(state::replay::ReplayPresentationStage stage, const ChipRamImage& live,
                          const RaceTimingEffects& effects);

    // Variant 0 as drawn; variant 1 with the held lap time drawn in when one is held. Rows of a
    // display buffer beyond the image are std::out_of_range.
    PanelRows capturePanelRows(std::uint8_t variant) const;

    // Copies the panel rows of both display buffers and the panel's state bytes into `live`,
    // at the same addresses. std::out_of_range, before anything is written, when the display
    // buffer pair does not lie inside the image.
    void restorePanelToImage(ChipRamImage& live) const;

    const ChipRamImage& image() const { return *image_; }
    bool holdsLapTime() const { return held_ != 0; }
    const BcdClock& heldTime() const { return heldTime_; }

private:
    void applyTimingEvents(const ChipRamImage& live, const RaceTimingEffects& effects);

    std::unique_ptr<ChipRamImage> image_;
    BcdClock heldTime_;
    std::uint8_t held_ = 0;
    std::uint8_t raceComplete_ = 0;
};

}  // namespace tvn
