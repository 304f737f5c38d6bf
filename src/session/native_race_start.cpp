/*
 * Brings the image from a loaded track to the start of a local race. startNativeRace checks its
 * preconditions, writes the participants, damage holes, colours and opponent into the image, and
 * then runs the restart sequence on a copy that replaces the image at the end. The cockpit panel
 * comes from a service, follows the restart through a callback and is written back last.
 */
#include "session/native_race_start.h"

#include <stdexcept>

#include "common/image_map/opponent_addresses.h"
#include "common/image_map/race_addresses.h"
#include "common/image_map/race_startup_addresses.h"
#include "common/image_map/season_addresses.h"
#include "common/image_map/track_addresses.h"
#include "live/native_race_scene.h"
#include "live/race_transitions.h"
#include "race/opponent/opponent_driving.h"
#include "race/opponent/opponent_state.h"
#include "render/cockpit/cockpit_panel_image.h"
#include "session/race_participants.h"

namespace tvn {

namespace {

namespace rs = race_startup_address;

// Runs before the first write, so a missing service leaves the image as it was. The local driver's
// holes are required only when there are additional local players.
void checkServices(const ChipRamImage& image, const NativeRaceStartServices& services) {
    if (!services.drawDamageHoles) {
        throw std::logic_error("Native startup requires the damage holes drawing");
    }
    if (!services.resetCockpitPanel) {
        throw std::logic_error("Native startup requires the cockpit panel");
    }
    if (image.readByte(track_address::kAdditionalLocalPlayers) != 0 &&
        !services.loadLocalDriverHoles) {
        throw std::logic_error("Native startup requires the local driver's holes");
    }
}

// The race start's panel is the original one, drawn on its own copy of the image.
class OriginalStartCockpitPanel : public StartCockpitPanel {
public:
    explicit OriginalStartCockpitPanel(const ChipRamImage& image) : panel_(image, true) {}
    void applyReplayStage(state::replay::ReplayPresentationStage stage, const ChipRamImage& live,
                          const RaceTimingEffects& effects) override {
        panel_.applyReplayStage(stage, live, effects);
    }
    void restorePanelToImage(ChipRamImage& image) const override {
        panel_.restorePanelToImage(image);
    }

private:
    CockpitPanelImage panel_;
};

}  // namespace

// Each call builds a new panel from the image as it stands, and the caller owns it.
std::unique_ptr<StartCockpitPanel> resetOriginalCockpitPanel(const ChipRamImage& image) {
    return std::make_unique<OriginalStartCockpitPanel>(image);
}

void startNativeRace(ChipRamImage& image, const NativeRaceStartServices& services) {
    if (image.readByte(season_address::kLinkMode) != 0) {
        throw std::invalid_argument("Native startup requires a local race");
    }
    const std::uint8_t segments = image.readByte(track_address::kSegmentCount);
    const std::uint8_t spawn = image.readByte(track_address::kSpawnSegment);
    // The spawn segment counts from zero: with 40 segments, 0 to 39 are accepted. A count of zero
    // is refused as no loaded track.
    if (segments == 0 || spawn >= segments) {
        throw std::invalid_argument("Native startup requires a loaded track and spawn segment");
    }
    checkServices(image, services);

    image.writeByte(season_address::kOpponentMode, 0);
    image.writeByte(race_address::kByte57C63, 0);
    image.writeByte(race_address::kPairWordHigh, 0);
    prepareRaceParticipants(image);
    if (image.readByte(track_address::kAdditionalLocalPlayers) != 0) {
        services.loadLocalDriverHoles(image);
    }
    services.drawDamageHoles(image);

    const bool normal = image.readByte(season_address::kLeague) == rs::kNormalLeague;
    image.writeByte(track_address::kSidewallColour, normal ? 9 : 0);
    image.writeByte(track_address::kRoadColour, normal ? 10 : 8);
    // These three bytes must be written before readOpponentState, which takes the opponent's state
    // from the image.
    image.writeByte(opponent_address::kOpponentSegment, spawn);
    image.writeByte(opponent_address::kOpponentProgress, 4);
    image.writeByte(opponent_address::kOpponentLateral, 76);

    OpponentState opponent = readOpponentState(image);
    placeOpponentAtStart(readOpponentInputs(image), readOpponentTrackData(image), opponent);
    // The placement changes only the local state, so it has to be written back before the race
    // state is made from the image below.
    writeOpponentState(image, opponent);

    // The restart runs on a copy, as on a race of its own; the panel follows its stages.
    NativeRaceState start = checkedNativeRaceState(image);
    const std::unique_ptr<StartCockpitPanel> panel = services.resetCockpitPanel(image);
    // checkServices proves only that the service is set, not that it returns a panel. A throw here
    // leaves the participant, colour and opponent writes in the image.
    if (!panel) {
        throw std::logic_error("Native startup requires the cockpit panel");
    }
    // The callback holds a reference to the local panel pointer, so it may be called only while
    // this function runs.
    start.stageCallback = [&panel](state::replay::ReplayPresentationStage stage,
                                   const ChipRamImage& live, const RaceTimingEffects& effects) {
        panel->applyReplayStage(stage, live, effects);
    };
    runRestartSequence(start, spawn);

    // The whole image is replaced, so the panel must be restored after this line or its pixels
    // would be overwritten. If the restart throws, the image keeps the preparation above but
    // nothing of the restart.
    image = start.image;
    panel->restorePanelToImage(image);
}

}  // namespace tvn
