#pragma once

#include <functional>
#include <memory>

#include "common/chip_ram_image.h"
#include "live/native_race_state.h"
#include "race/rules/local_driver_race.h"
#include "race/rules/race_timing.h"
#include "render/layers/damage_holes.h"

namespace tvn {

// The cockpit panel the race start draws: a private copy of the image with the panel reset,
// redrawn at every stage of the start's restart and finally copied into the prepared image.
class StartCockpitPanel {
public:
    virtual ~StartCockpitPanel() = default;
    virtual void applyReplayStage(state::replay::ReplayPresentationStage stage,
                                  const ChipRamImage& live, const RaceTimingEffects& effects) = 0;
    virtual void restorePanelToImage(ChipRamImage& image) const = 0;
};

// The original panel: a CockpitPanelImage of `image` with the panel reset.
std::unique_ptr<StartCockpitPanel> resetOriginalCockpitPanel(const ChipRamImage& image);

// What the race start takes from the cockpit drawing and the local championship. The services
// default to the original routines; tests may put their own in.
struct NativeRaceStartServices {
    // The current local driver's damage holes into the race; needed with local players.
    std::function<void(ChipRamImage&)> loadLocalDriverHoles = tvn::loadLocalDriverHoles;
    // Paints the ten damage cells into both display buffers.
    std::function<void(ChipRamImage&)> drawDamageHoles = tvn::drawDamageHoles;
    // The panel taken from the image with the panel reset.
    std::function<std::unique_ptr<StartCockpitPanel>(const ChipRamImage&)> resetCockpitPanel =
        resetOriginalCockpitPanel;
};

// Prepares the image for a race once the track is loaded: the participants, the track's side
// colours, the opponent on the spawn segment, the cockpit, and one restart of the race logic
// on a copy of the image so that the car stands on the spawn segment. Fails with
// std::invalid_argument "Native startup requires a local race" (link mode 0x57C3C set) and
// "Native startup requires a loaded track and spawn segment" (no segments, or the spawn
// segment 0x1CA1B not below the count 0x1CA1A), with std::logic_error "Native startup requires
// the damage holes drawing", "... the cockpit panel" and "... the local driver's holes" when a
// needed service is missing, all before anything changes; later failures (the participants'
// checks, the race state's, the restart's) leave the steps already done in the image.
void startNativeRace(ChipRamImage& image, const NativeRaceStartServices& services);

}  // namespace tvn
