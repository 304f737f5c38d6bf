#pragma once

#include <cstdint>
#include <memory>

#include "common/chip_ram_image.h"
#include "session/native_menu_input.h"
#include "session/native_menu_types.h"
#include "session/original_menu_rows.h"
#include "session/original_menu_timing.h"

namespace tvn {

enum class OpeningStepResult : std::uint32_t {
    Nothing = 0,
    PageChanged = 1,
    StartNameEntry = 2,  // start the name entry of the current player
    NamesFinished = 3,   // the ladder page or the opening standings are shown
    Done = 4,            // the opening is over: the menus follow
};

enum class OpeningPhase : std::uint32_t {
    PlayerCountMenu = 0,
    NameEntry = 1,
    AnotherPlayerMenu = 2,
    LadderPage = 3,        // one player
    OpeningStandings = 4,  // two to eight players
    Done = 5,
};

// The opening of a new game over the image: how many players take part, each player's name,
// then the player's ladder page or the opening standings of a local championship. Its menus are
// original row menus with the menu controller's waits and row selection; the names themselves
// are typed through LocalPlayerNames. In the responsive mode Back steps back through it, and
// the image as it was when the names were finished is kept for going back from the last page.
class OpeningFlow {
public:
    OpeningFlow(ChipRamImage& image, NavigationMode mode);
    OpeningFlow(const OpeningFlow&) = delete;
    OpeningFlow& operator=(const OpeningFlow&) = delete;

    // One host frame. std::invalid_argument "Invalid opening elapsed time" for a time that is
    // negative or not finite.
    OpeningStepResult advance(const NativeMenuInput& input, double elapsedSeconds);
    // Responsive mode only (Nothing otherwise).
    OpeningStepResult goBack();
    // Leaves the opening as choosing one player (or several) on its player-count menu does: the
    // first player's name entry, no additional player in the image. The saved-game front end
    // starts a new game's names this way without showing the menu again.
    OpeningStepResult choosePlayerCount(bool severalPlayers);
    // The current player's name is complete. std::logic_error "Opening has no active name
    // entry" outside the name entry.
    OpeningStepResult finishNameEntry();

    // What the opening's menu pages are drawn from: its texts are the alternate block's.
    NativeMenuView menuView() const;

    OpeningPhase phase() const { return static_cast<OpeningPhase>(phase_); }
    std::int32_t subStep() const { return steps_.subStep; }
    double waitSeconds() const { return steps_.waitSeconds; }
    std::uint32_t highestPlayerCount() const { return highestPlayerCount_; }
    bool severalPlayers() const { return severalPlayers_ != 0; }
    NavigationMode navigationMode() const { return navigationMode_; }
    void setNavigationMode(NavigationMode mode) { navigationMode_ = mode; }
    bool holdsKeptImage() const { return keptImage_ != nullptr; }
    // The rows of the current menu that cannot be chosen (row 2 of the player-count menu).
    std::uint8_t disabledRows() const;

private:
    bool responsive() const { return navigationMode_ == NavigationMode::Responsive; }
    void setPhase(OpeningPhase phase) { phase_ = static_cast<std::uint32_t>(phase); }
    void enterPlayerCountMenu();
    void enterAnotherPlayerMenu(std::uint8_t responsiveRow);
    void rememberRow();
    OpeningStepResult actOnChosenRow();
    OpeningStepResult finishNames();

    ChipRamImage& image_;
    std::uint32_t phase_ = 0;
    OriginalRowMenuSteps steps_;
    FireWait fireWait_;
    std::uint32_t highestPlayerCount_ = 0;
    NavigationMode navigationMode_ = NavigationMode::Original;
    std::uint8_t severalPlayers_ = 0;
    std::int32_t playerCountRow_ = -1;
    std::int32_t anotherPlayerRow_ = -1;
    std::unique_ptr<ChipRamImage> keptImage_;
};

// The opening standings of the local players (ladder positions 11 - additional players .. 11):
// more points, then more wins, then the higher driver number first. std::invalid_argument
// "Opening standings require 2..8 local players" and "Opening standings contain an invalid
// driver".
void buildOpeningStandings(ChipRamImage& image);

}  // namespace tvn
