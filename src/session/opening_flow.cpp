/*
 * Runs the opening as a state machine whose progress lives partly in the image (additional player
 * count, selected row, menu style) and partly in the object (phase, remembered rows, highest count
 * of finished names). The caller feeds frames to advance; once a call answers StartNameEntry, the
 * flow stays in name entry until finishNameEntry or goBack moves it on. After a name it either
 * asks for another player or passes through finishNames to the last page, which fire ends. goBack
 * walks the path in reverse, and from the last page it first restores the image kept by
 * finishNames.
 */
#include "session/opening_flow.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "common/image_map/cockpit_addresses.h"
#include "common/image_map/font_addresses.h"
#include "common/image_map/menu_addresses.h"
#include "common/image_map/season_addresses.h"
#include "common/image_map/sound_addresses.h"
#include "common/image_map/track_addresses.h"
#include "session/image_preparation.h"
#include "session/local_player_names.h"
#include "session/local_standings_sort.h"

namespace tvn {

namespace {

namespace ma = menu_address;
namespace sa = season_address;

using Phase = OpeningPhase;
using Result = OpeningStepResult;

constexpr std::uint8_t kPlayerCountIdentity = 16;
constexpr std::uint8_t kAnotherPlayerIdentity = 20;
constexpr std::uint8_t kCollectingNames = 128;
constexpr std::uint8_t kOpeningEnded = 243;
constexpr std::uint8_t kRowSeveralPlayers = 1;
constexpr std::uint8_t kMostAdditionalPlayers = 7;

std::uint8_t additionalPlayers(const ChipRamImage& image) {
    return image.readByte(track_address::kAdditionalLocalPlayers);
}

// The fallback applies outside responsive mode and while no row has been remembered, which -1
// marks.
std::uint8_t rowOr(std::int32_t remembered, bool responsive, std::uint8_t fallback) {
    return responsive && remembered >= 0 ? static_cast<std::uint8_t>(remembered) : fallback;
}

}  // namespace

OpeningFlow::OpeningFlow(ChipRamImage& image, NavigationMode mode)
    : image_(image), steps_(image), navigationMode_(mode) {
    image_.writeByte(ma::kMenuStyle, kCollectingNames);
    image_.writeByte(track_address::kAdditionalLocalPlayers, 0);
    enterPlayerCountMenu();
}

// A mask with one bit per row: 4 is bit 2, so row 2 is disabled while rows 0 and 1 stay
// selectable.
std::uint8_t OpeningFlow::disabledRows() const {
    return phase() == Phase::PlayerCountMenu ? 4 : 0;
}

NativeMenuView OpeningFlow::menuView() const {
    NativeMenuView view = readMenuView(image_, disabledRows());
    view.alternateStrings = 1;
    return view;
}

void OpeningFlow::enterPlayerCountMenu() {
    setPhase(Phase::PlayerCountMenu);
    writeRowMenu(image_, {kPlayerCountIdentity, 3, rowOr(playerCountRow_, responsive(), 0),
                          kCollectingNames});
    steps_.enter(false);
}

void OpeningFlow::enterAnotherPlayerMenu(std::uint8_t responsiveRow) {
    setPhase(Phase::AnotherPlayerMenu);
    // writeRowMenu writes the style too, so the current one is read back from the image and passed
    // in to keep it unchanged.
    writeRowMenu(image_, {kAnotherPlayerIdentity, 2, responsive() ? responsiveRow : std::uint8_t{0},
                          image_.readByte(ma::kMenuStyle)});
    steps_.enter(false);
}

void OpeningFlow::rememberRow() {
    const std::int32_t row = image_.readByte(track_address::kSelectedRow);
    if (phase() == Phase::PlayerCountMenu) {
        playerCountRow_ = row;
    } else if (phase() == Phase::AnotherPlayerMenu) {
        anotherPlayerRow_ = row;
    }
}

OpeningStepResult OpeningFlow::advance(const NativeMenuInput& input, double elapsedSeconds) {
    if (!std::isfinite(elapsedSeconds) || elapsedSeconds < 0.0) {
        throw std::invalid_argument("Invalid opening elapsed time");
    }
    // Back is handled before the phase's own input, so a fire press in the same frame is dropped.
    // It also works during name entry, where the rest of this function does nothing.
    if (responsive() && input.back != 0) {
        return goBack();
    }
    switch (phase()) {
        case Phase::NameEntry:
        case Phase::Done:
            return Result::Nothing;
        case Phase::LadderPage:
        case Phase::OpeningStandings: {
            image_.writeByte(sound_address::kMenuInput, input.flags & kMenuButtons);
            // Responsive mode decides from this frame's fire flag alone; otherwise the FireWait,
            // rearmed by finishNames, decides from the flags and the elapsed time.
            const bool proceed = responsive() ? (input.flags & kMenuFire) != 0
                                              : fireWait_.update(input.flags, elapsedSeconds);
            if (!proceed) {
                return Result::Nothing;
            }
            image_.writeByte(font_address::kYAdjustment, 0);
            saveGeneratorSeed(image_);
            image_.writeByte(ma::kOpeningEnd, kOpeningEnded);
            setPhase(Phase::Done);
            return Result::Done;
        }
        case Phase::PlayerCountMenu:
        case Phase::AnotherPlayerMenu:
            break;
    }
    // The time is passed by reference and may come back as zero; that changes only this function's
    // own copy.
    switch (steps_.run(input, elapsedSeconds, responsive(), disabledRows(), false)) {
        case OriginalRowMenuSteps::Outcome::Event:
            return Result::PageChanged;
        case OriginalRowMenuSteps::Outcome::Moved:
            rememberRow();
            return Result::PageChanged;
        case OriginalRowMenuSteps::Outcome::Chosen:
            rememberRow();
            return actOnChosenRow();
        // Outside responsive mode a choice is first reported as Event and acted on here in a later
        // call, once its wait is over. The selected row is still in the image by then.
        case OriginalRowMenuSteps::Outcome::ActNow:
            return actOnChosenRow();
        case OriginalRowMenuSteps::Outcome::Waiting:
        case OriginalRowMenuSteps::Outcome::OwnerStep:
            break;
    }
    return Result::Nothing;
}

OpeningStepResult OpeningFlow::actOnChosenRow() {
    const std::uint8_t row = image_.readByte(track_address::kSelectedRow);
    if (phase() == Phase::PlayerCountMenu) {
        // A refused row clears the chosen flag and returns the menu to selecting. Without the new
        // sub-step the original mode would stay in its acting step and meet this refusal again on
        // each call.
        if (row > kRowSeveralPlayers) {
            image_.writeByte(ma::kChosenFlag, 0);
            steps_.subStep = OriginalRowMenuSteps::kSelecting;
            return Result::Nothing;
        }
        playerCountRow_ = row;
        // No name counts as finished yet. The additional player count needs no reset here, since
        // the constructor and goBack set it to 0 before they show this menu.
        highestPlayerCount_ = 0;
        setPhase(Phase::NameEntry);
        severalPlayers_ = row == kRowSeveralPlayers ? 1 : 0;
        return Result::StartNameEntry;
    }
    anotherPlayerRow_ = row;
    // Going back from the standings of eight players into the eighth name and back again shows
    // this menu with every seat taken: another driver would be a ninth, whose standings the
    // game cannot build, so the row is refused as a disabled one is.
    if (row == 0 && additionalPlayers(image_) >= kMostAdditionalPlayers) {
        image_.writeByte(ma::kChosenFlag, 0);
        steps_.subStep = OriginalRowMenuSteps::kSelecting;
        return Result::Nothing;
    }
    // The count is raised before the name entry starts because it is also the index of the player
    // being named: 0 is the first player, 1 the second.
    if (row == 0) {
        image_.writeByte(track_address::kAdditionalLocalPlayers,
                         static_cast<std::uint8_t>(additionalPlayers(image_) + 1));
        setPhase(Phase::NameEntry);
        return Result::StartNameEntry;
    }
    if (row == 1 && additionalPlayers(image_) != 0) {
        return finishNames();
    }
    // One name is too few for a local championship, so the menu opens again, with this row
    // selected in responsive mode and row 0 otherwise.
    if (row == 1) {
        enterAnotherPlayerMenu(row);
        return Result::PageChanged;
    }
    return Result::Nothing;
}

OpeningStepResult OpeningFlow::choosePlayerCount(bool severalPlayers) {
    playerCountRow_ = severalPlayers ? kRowSeveralPlayers : 0;
    highestPlayerCount_ = 0;
    severalPlayers_ = severalPlayers ? 1 : 0;
    image_.writeByte(track_address::kAdditionalLocalPlayers, 0);
    setPhase(Phase::NameEntry);
    return Result::StartNameEntry;
}

OpeningStepResult OpeningFlow::finishNameEntry() {
    if (phase() != Phase::NameEntry) {
        throw std::logic_error("Opening has no active name entry");
    }
    // Additional players plus one gives the number of finished names: 2 additional players make 3.
    // The maximum keeps later names counted as finished when an earlier one is entered again.
    highestPlayerCount_ =
        std::max<std::uint32_t>(highestPlayerCount_, additionalPlayers(image_) + 1u);
    // Seven additional players make eight, so a full field goes on without being asked for
    // another.
    if (severalPlayers_ == 0 || additionalPlayers(image_) >= kMostAdditionalPlayers) {
        return finishNames();
    }
    enterAnotherPlayerMenu(rowOr(anotherPlayerRow_, true, 0));
    return Result::PageChanged;
}

OpeningStepResult OpeningFlow::finishNames() {
    // The copy must be taken before the style and the standings are written, so that restoring it
    // brings back the name-collecting state.
    if (responsive()) {
        keptImage_ = std::make_unique<ChipRamImage>(image_);
    }
    image_.writeByte(ma::kMenuStyle, 0);
    if (additionalPlayers(image_) != 0) {
        buildOpeningStandings(image_);
        setPhase(Phase::OpeningStandings);
    } else {
        setPhase(Phase::LadderPage);
    }
    fireWait_.rearm();
    return Result::NamesFinished;
}

OpeningStepResult OpeningFlow::goBack() {
    if (!responsive()) {
        return Result::Nothing;
    }
    switch (phase()) {
        case Phase::LadderPage:
        case Phase::OpeningStandings: {
            if (keptImage_ != nullptr) {
                image_ = *keptImage_;
            }
            // The count is read after the restore, so it is the one that held when the names were
            // finished.
            const std::uint8_t players = additionalPlayers(image_);
            // With 0 or 7 additional players finishNameEntry skips the another-player menu, so the
            // way back leads to the last name. With 1 to 6 the menu was shown, and it is shown
            // again.
            if (players == 0 || players == kMostAdditionalPlayers) {
                setPhase(Phase::NameEntry);
                return Result::StartNameEntry;
            }
            enterAnotherPlayerMenu(rowOr(anotherPlayerRow_, true, 0));
            return Result::PageChanged;
        }
        case Phase::AnotherPlayerMenu:
            // The additional player count is left alone, so the name entry reopens for the player
            // who was named last.
            anotherPlayerRow_ = image_.readByte(track_address::kSelectedRow);
            setPhase(Phase::NameEntry);
            return Result::StartNameEntry;
        case Phase::NameEntry: {
            const std::uint8_t players = additionalPlayers(image_);
            if (players == 0) {
                severalPlayers_ = 0;
                image_.writeByte(ma::kMenuStyle, kCollectingNames);
                image_.writeByte(track_address::kAdditionalLocalPlayers, 0);
                enterPlayerCountMenu();
                return Result::PageChanged;
            }
            // A name finished before is kept, unless its text was erased while it was typed
            // again: a driver without a name would be taken into the game as one.
            const bool erased = image_.readByte(localPlayerNameStart(players)) == ' ';
            // Suppose three names are finished. Back from the fourth name has players 3 and
            // highest 3, so the unfinished player is dropped and the count becomes 2. Back from
            // retyping the third has players 2, below 3, so that player stays; if the text was
            // erased, the count falls to 1 and the highest to 2.
            if (players >= highestPlayerCount_ || erased) {
                image_.writeByte(track_address::kAdditionalLocalPlayers,
                                 static_cast<std::uint8_t>(players - 1));
                highestPlayerCount_ = std::min<std::uint32_t>(highestPlayerCount_, players);
            }
            enterAnotherPlayerMenu(rowOr(anotherPlayerRow_, true, 0));
            return Result::PageChanged;
        }
        case Phase::PlayerCountMenu:
        case Phase::Done:
            break;
    }
    return Result::Nothing;
}

void buildOpeningStandings(ChipRamImage& image) {
    const std::uint8_t players = additionalPlayers(image);
    // The check precedes the first write, so a call refused here leaves the image unchanged.
    if (players < 1 || players > kMostAdditionalPlayers || image.readByte(sa::kLinkMode) != 0) {
        throw std::invalid_argument("Opening standings require 2..8 local players");
    }
    // With 3 additional players the first slot is 11 - 3 = 8: the sort orders slots 8 to 11, and
    // the loop below fills 0 to 7.
    const std::uint8_t first = static_cast<std::uint8_t>(sa::kPlayerDriver - players);
    image.writeByte(sa::kDivisionFirst, first);
    image.writeByte(sa::kDivisionEnd, sa::kDrivers);
    image.writeByte(cockpit_address::kStandingsFirstMirror, first);
    // The sort writes the players' slots only. The slots below them take the ladder's drivers:
    // a pass with more players (the count chosen again after going back) left its order in some
    // of them, and a driver twice in the standings is a roster no saved game may hold.
    for (std::uint32_t p = 0; p < first; ++p) {
        image.writeByte(sa::kStandings + p, image.readByte(sa::kLadder + p));
    }
    sortLocalDriverStandings(image, first, "Opening standings contain an invalid driver");
}

}  // namespace tvn
