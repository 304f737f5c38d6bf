#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "common/chip_ram_image.h"
#include "game_files/multiplayer_save_store.h"
#include "game_session/frame_input.h"
#include "game_session/frame_result.h"
#include "game_session/front_end_fade.h"
#include "game_session/native_game_overlay_state.h"
#include "game_session/opening_bridge.h"
#include "game_session/session_codes.h"
#include "live/live_session.h"
#include "overlays/multiplayer_overlay_input.h"
#include "overlays/multiplayer_overlay_pages.h"
#include "picture/native_menu_image.h"
#include "session/native_menu_controller.h"
#include "storage/save_store.h"

namespace tvn {

// What the multiplayer overlay needs of the session: the overlay's state and store, the career
// state it shares the save stores with, the front end it starts and leaves games in, and the
// session's own steps (its checkpoints, the save flush, the careers pages and the opening).
struct MultiplayerGameServices {
    ChipRamImage& image;
    const std::unique_ptr<ChipRamImage>& pristineImage;
    MultiplayerOverlayState& overlay;
    std::unique_ptr<runtime::MultiplayerSaveStore>& store;
    const std::unique_ptr<runtime::SaveStore>& saveStore;
    CareersOverlayState& careers;
    std::unique_ptr<NativeMenuController>& menuController;
    const NavigationMode& navigationMode;
    const FrontEndFade& fade;
    OpeningBridge& opening;
    const LiveSession& liveSession;
    const Interstitial& interstitial;
    std::function<void(const FrameInput&)> resetNavigationInput;
    std::function<bool(bool retry)> flushSaves;
    std::function<bool()> hasSaveFailures;
    std::function<std::string()> saveStatusText;
    std::function<void(std::uint32_t page)> setCareerPage;
    std::function<bool(std::uint32_t action, const std::string& folder)> requestSavedGameAction;
    std::function<void(const ChipRamImage& from, bool severalPlayers, std::uint32_t kept)>
        restartOpeningAtNames;
    std::function<const runtime::NativeMenuImage&()> composeFrontEndPage;
    std::function<void()> dropOpenCareer;
    std::function<std::vector<std::uint8_t>()> takeCheckpoint;
    std::function<void(std::span<const std::uint8_t>, const FrameInput&, bool proceedUnsaved)>
        restoreCheckpoint;
    std::function<bool()> overlayPageOpen;
    std::function<bool()> isOpeningActive;
    std::function<NativeMenuPhase()> frontEndPhase;
};

// The multiplayer overlay over the session and the saved multiplayer game's lifecycle: saved
// multiplayer mode, a new game from its name through the setup and the opening to its first
// save, opening a saved game (from memory, from disk, from a backup), when the open game is
// written, the overlay's pages and the Back and confirm rules inside an open game's native menus.
class MultiplayerGames {
public:
    explicit MultiplayerGames(MultiplayerGameServices services) : s_(std::move(services)) {}

    void enterMode(const std::filesystem::path& settingsPath);
    // False while no page of the overlay takes the frame.
    bool handleInput(double elapsedSeconds, const FrameInput& input, FrameResult& result);
    runtime::NativeMenuImage buildPage();
    void setPage(MultiplayerOverlayPage page);
    void refreshList();
    void beginNewGame();
    void confirmChampionshipSetup();
    // The opening ended with the new game's players: its first checkpoint is written.
    void createGame();
    void finishCreation();
    void cancelNewGame();
    bool openGame(const std::string& folder);
    void dropOpenGame();
    void saveGame();
    void autosave(NativeMenuPhase phaseBefore);
    void returnToGameMenu();

private:
    std::optional<OpenMultiplayerGame> openListing() const;
    void showNotice(std::string text, MultiplayerOverlayPage returnPage);
    void applyTypedKeys(const FrameInput& input);
    bool handleClosedOverlay(const NativeMenuInput& menu, const FrameInput& input,
                             FrameResult& result);
    void runPageStep(const MultiplayerPageStep& step);
    void startFromGameMenu(MultiplayerPageAction action);
    bool restoreOpenGame();
    std::uint8_t additionalLocalPlayers() const;

    MultiplayerGameServices s_;
};

}  // namespace tvn
