/*
 * Puts a menu-mode session straight into a race by calling the preview and race-start steps itself
 * instead of playing the menus, and builds the frame input that then drives it.
 */
#include "game_session/session_race.h"

#include "common/image_map/season_addresses.h"
#include "common/image_map/track_addresses.h"
#include "fixtures/synthetic_game_data.h"
#include "game_session/native_game_access.h"

namespace tvn::test {

std::unique_ptr<NativeGame> sessionInRace(std::uint8_t track, std::wstring recordingsFolder) {
    auto game = std::make_unique<NativeGame>(fixtures::syntheticGameData(),
                                             std::move(recordingsFolder), StartMode::Menus, "");
    game->state().fade().palette().setPalette(OriginalPalette{});
    game->image().writeByte(track_address::kTrackId, track);
    game->image().writeByte(season_address::kLeague, 0);
    game->state().prepareTrackPreview();
    game->state().beginRace();
    // The steps above bypass the menu controller, so its phase is set by hand to agree with the
    // race.
    NativeGameAccess::setControllerPhase(*game, NativeMenuPhase::Race);
    game->state().fade().setStep(TransitionStep::None);
    return game;
}

FrameInput raceFrame(std::uint32_t controls) {
    FrameInput input;
    input.raceControls = controls;
    return input;
}

}  // namespace tvn::test
