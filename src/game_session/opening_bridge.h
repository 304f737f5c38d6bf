#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>

#include "common/chip_ram_image.h"
#include "game_session/frame_input.h"
#include "game_session/front_end_fade.h"
#include "game_session/session_codes.h"
#include "picture/native_menu_image.h"
#include "session/local_player_names.h"
#include "session/name_entry_page.h"
#include "session/native_menu_controller.h"
#include "session/opening_flow.h"

namespace tvn {

// What the opening needs of the session: the image, the fade, the menus it hands over to, and
// the session's own steps where the saved-game overlays take part.
struct OpeningServices {
    ChipRamImage& image;
    FrontEndFade& fade;
    std::unique_ptr<NativeMenuController>& menuController;
    const NavigationMode& navigationMode;
    std::function<const runtime::NativeMenuImage&()> composeFrontEndPage;
    // The opening asks for names: true when a saved-game overlay takes the request instead.
    std::function<bool(bool severalPlayers)> overlayTakesNames;
    // The opening ended with `players` additional local players: a new saved game lands.
    std::function<void(std::uint8_t players)> openingEnded;
};

// The session's side of the opening: it runs the opening frame by frame, drives the name-entry
// page, hands the menus a new controller when the opening ends and gives new careers and
// multiplayer games to the overlays.
class OpeningBridge {
public:
    explicit OpeningBridge(OpeningServices services) : s_(std::move(services)), names_(s_.image) {}

    OpeningFlow* flow() { return flow_.get(); }
    const OpeningFlow* flow() const { return flow_.get(); }
    const NameEntryPage* nameEntry() const { return nameEntry_.get(); }
    // An opening exists and has not ended.
    bool running() const { return flow_ && flow_->phase() != OpeningPhase::Done; }
    bool inPhase(OpeningPhase phase) const { return flow_ && flow_->phase() == phase; }
    // Characters typed so far in the name being entered.
    std::uint32_t typedCursor() const { return names_.entry().cursor; }

    // An opening from the start over the image as it stands, in the session's navigation mode.
    void restart();
    // As restart, with no name typed for any player; the first keeps `firstNameLength`.
    void restartWithoutNames(std::uint32_t firstNameLength = 0);
    // The opening ends without a word (a checkpoint replaces it); `withNameEntry` drops the
    // name-entry page as well.
    void discard(bool withNameEntry);
    // The navigation mode turns responsive: an entry under way restarts in that form with what
    // was typed so far.
    void carryTypedNameIntoResponsive();
    void setNavigationMode(NavigationMode mode);

    void step(const FrameInput& input, double elapsedSeconds);
    // What the opening's step asked for, over `page` (the page shown as it was taken).
    void apply(OpeningStepResult code, const runtime::NativeMenuImage& page);

private:
    bool responsive() const { return s_.navigationMode == NavigationMode::Responsive; }
    std::uint8_t additionalLocalPlayers() const;

    OpeningServices s_;
    std::unique_ptr<OpeningFlow> flow_;
    LocalPlayerNames names_;
    std::unique_ptr<NameEntryPage> nameEntry_;
    // The length of each local player's name as typed, so that coming back types on from it.
    std::array<std::int32_t, 8> typedNameLength_{};
};

}  // namespace tvn
