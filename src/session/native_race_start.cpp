#include "session/native_race_start.h"

#include <stdexcept>

#include "race/live/native_race_scene.h"
#include "race/opponent/opponent_driving.h"
#include "race/opponent/opponent_state.h"
#include "race/live/race_transitions.h"
#include "session/race_participants.h"
#include "common/image_map/race_startup_addresses.h"

namespace tvn {

namespace {

namespace rs = race_startup_address;

constexpr std::uint32_t kSegmentCount = 0x1CA1A;
constexpr std::uint32_t kSpawnSegment = 0x1CA1B;
constexpr std::uint32_t kLocalDrivers = 0x5EB76;
constexpr std::uint32_t kSidewallColour = 0x691B3;
constexpr std::uint32_t kRoadColour = 0x691B2;
constexpr std::uint32_t kOpponentSegment = 0x1BB1D;

void checkServices(const ChipRamImage& image, const NativeRaceStartServices& services) {
    if (!services.drawDamageHoles) {
        throw std::logic_error("Native startup requires the damage holes drawing");
    }
    if (!services.resetCockpitPanel) {
        throw std::logic_error("Native startup requires the cockpit panel");
    }
    if (image.readByte(kLocalDrivers) != 0 && !services.loadLocalDriverHoles) {
        throw std::logic_error("Native startup requires the local driver's holes");
    }
}

}  // namespace

void startNativeRace(ChipRamImage& image, const NativeRaceStartServices& services) {
    if (image.readByte(rs::kLinkMode) != 0) {
        throw std::invalid_argument("Native startup requires a local race");
    }
    const std::uint8_t segments = image.readByte(kSegmentCount);
    const std::uint8_t spawn = image.readByte(kSpawnSegment);
    if (segments == 0 || spawn >= segments) {
        throw std::invalid_argument("Native startup requires a loaded track and spawn segment");
    }
    checkServices(image, services);

    image.writeByte(0x5D724, 0);
    image.writeByte(0x57C63, 0);
    image.writeByte(0x57C5B, 0);
    prepareRaceParticipants(image);
    if (image.readByte(kLocalDrivers) != 0) {
        services.loadLocalDriverHoles(image);
    }
    services.drawDamageHoles(image);

    const bool normal = image.readByte(rs::kLeague) == rs::kNormalLeague;
    image.writeByte(kSidewallColour, normal ? 9 : 0);
    image.writeByte(kRoadColour, normal ? 10 : 8);
    image.writeByte(kOpponentSegment, spawn);
    image.writeByte(0x1BB0C, 4);
    image.writeByte(0x1BBED, 76);

    OpponentState opponent = readOpponentState(image);
    placeOpponentAtStart(readOpponentInputs(image), readOpponentTrackData(image), opponent);
    writeOpponentState(image, opponent);

    // The restart runs on a copy, as on a race of its own; the panel follows its stages.
    NativeRaceState start = checkedNativeRaceState(image);
    const std::unique_ptr<StartCockpitPanel> panel = services.resetCockpitPanel(image);
    if (!panel) {
        throw std::logic_error("Native startup requires the cockpit panel");
    }
    start.stageCallback = [&panel](state::replay::ReplayPresentationStage stage,
                                   const ChipRamImage& live, const RaceTimingEffects& effects) {
        panel->applyReplayStage(stage, live, effects);
    };
    runRestartSequence(start, spawn);

    image = start.image;
    panel->restorePanelToImage(image);
}

}  // namespace tvn
