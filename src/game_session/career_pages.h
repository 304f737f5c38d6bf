#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "common/chip_ram_image.h"
#include "game_session/frame_input.h"
#include "game_session/frame_result.h"
#include "game_session/front_end_fade.h"
#include "game_session/hall_browser_runner.h"
#include "game_session/native_game_overlay_state.h"
#include "game_session/opening_bridge.h"
#include "game_session/session_codes.h"
#include "overlays/career_page_input.h"
#include "picture/native_menu_image.h"
#include "session/native_menu_controller.h"
#include "session/navigation_repeat.h"
#include "storage/save_store.h"

namespace tvn {

// What the careers overlay's pages need of the session: the overlay's state and the career
// store, the front end they open over (its fade, the opening, the menus and their repeat
// filter), the Hall browser, and the session's own career steps the pages' commands run.
struct CareerPageServices {
    ChipRamImage& image;
    CareersOverlayState& careers;
    const std::unique_ptr<runtime::SaveStore>& saveStore;
    const HallBrowserState& hallBrowser;
    HallBrowserRunner& hall;
    FrontEndFade& fade;
    OpeningBridge& opening;
    const MultiplayerOverlayState& multiplayer;
    std::unique_ptr<NativeMenuController>& menuController;
    const NavigationMode& navigationMode;
    NavigationRepeat& frontEndRepeat;
    const std::optional<HallChallengeContinuation>& hallChallenge;
    std::function<bool()> hasSaveFailures;
    std::function<std::string()> saveFailureTitle;
    std::function<std::string()> saveStatusText;
    std::function<bool(bool retry)> flushSaves;
    std::function<bool(std::uint32_t action, const std::string& folder)> requestSavedGameAction;
    std::function<void()> runSavedGameAction;
    std::function<void()> finishCareerCreation;
    std::function<void()> cancelNewCareer;
    std::function<void(bool save)> returnToCareerMainMenu;
    std::function<void(bool raceEnded)> saveCareerCheckpoint;
    std::function<void()> resumeSuspendedSeason;
    std::function<void(const FrameInput&)> resetNavigationInput;
    std::function<NativeMenuPhase()> frontEndPhase;
    std::function<bool()> isRaceStopped;
};

// The careers overlay over the session: its pages and their input, and the inputs it reads
// while it is closed (Back in a career's menus, a restored single-player finish, leaving a new
// career's name entry, resuming the suspended season).
class CareerPages {
public:
    explicit CareerPages(CareerPageServices services) : s_(std::move(services)) {}

    // `page` shown; the chooser with the careers listed afresh.
    void setPage(std::uint32_t page);
    // `page` shown with its first item selected and every held button to be released first.
    void showPageFresh(std::uint32_t page);
    void refreshList();
    runtime::NativeMenuImage buildPage();
    // False outside careers, and while the frame is left to the front end.
    bool handleInput(double elapsedSeconds, const FrameInput& input, FrameResult& result);

private:
    bool handleOpenPage(double elapsedSeconds, const FrameInput& input);
    void runCommand(runtime::CareerPageCommand command);
    bool handleClosedOverlay(double elapsedSeconds, const FrameInput& input, FrameResult& result);
    bool backInMenus(NativeMenuPhase phase, const FrameInput& input);
    std::uint8_t additionalLocalPlayers() const;

    CareerPageServices s_;
};

}  // namespace tvn
