// The session's side of the opening: it runs the opening frame by frame, drives the name-entry
// page, hands the menus a new controller when the opening ends and gives new careers and
// multiplayer games to the overlays.
#include "common/image_map/competition_addresses.h"
#include "common/image_map/menu_addresses.h"
#include "common/image_map/season_addresses.h"
#include "game_session/native_game_state.h"

namespace tvn {

namespace {

constexpr std::uint8_t kBlank = 32;
// What the overlays are asked for when the opening wants a name.
constexpr std::uint32_t kLeaveCareersForMultiplayer = 4;
// This 5 and the 4 above go to requestSavedGameAction, so they must stay equal to
// kMultiplayerChooserAction and kNativeMultiplayerAction.
constexpr std::uint32_t kShowMultiplayerChooser = 5;
// A page number for setCareerPage, not an action like the two values above.
constexpr std::uint32_t kCareersChooserPage = 1;

// The first name byte of local player `player` (0 the first): each player's driver entry lies
// 16 bytes before the previous one's.
std::uint32_t playerNameAddress(std::uint32_t player) {
    // Subtracts one entry per player: player 0 is at kPlayerName itself, player 2 two entries
    // below it.
    return season_address::kPlayerName - season_address::kDriverEntryBytes * player;
}

}  // namespace

// Each frame takes one of three ways: Back, name entry or a normal advance. The page is composed
// before any of them, so a fade started by the result begins from what was on screen before the
// step.
void NativeGame::State::stepOpening(const FrameInput& input, double elapsedSeconds,
                                    FrameResult& result) {
    const runtime::NativeMenuImage page = composeFrontEndPage();
    if (responsive() && input.back != 0) {
        applyOpeningResult(static_cast<std::uint32_t>(opening_->goBack()), page, result);
        return;
    }
    if (opening_->phase() == OpeningPhase::NameEntry) {
        const NameEntryStep step = playerNames_.step(input.menuFlags);
        // The restarts come before the glyphs, so that this frame's glyphs land on the fresh entry
        // and aren't wiped by it.
        if (step.restartDisplay != 0 && nameEntry_) {
            nameEntry_->startEntry();
        }
        if (step.restartTyping != 0 && responsive()) {
            playerNames_.start(0);
        }
        if (nameEntry_) {
            for (const std::uint8_t glyph : step.glyphs) {
                nameEntry_->glyphEvent(glyph);
            }
        }
        const std::uint32_t player = additionalLocalPlayers();
        if (responsive()) {
            // Kept without trailing blanks, so that coming back types on after the last letter.
            std::uint32_t length = playerNames_.entry().cursor;
            // With the cursor at 5 and blanks in the last three places, the length drops from 5 to
            // 2. A name of blanks alone ends at 0, where the first test stops the loop before it
            // reads below the name.
            while (length > 0 &&
                   image().readByte(playerNameAddress(player) + length - 1) == kBlank) {
                --length;
            }
            typedNameLength_.at(player) = static_cast<std::int32_t>(length);
        }
        if (step.finished != 0) {
            if (nameEntry_) {
                nameEntry_->finishEntry();
            }
            // Taken after finishEntry, so the result gets the finished name page and not the one
            // composed at the start of the frame.
            const runtime::NativeMenuImage entryPage = nameEntry_ ? nameEntry_->page() : page;
            applyOpeningResult(static_cast<std::uint32_t>(opening_->finishNameEntry()), entryPage,
                               result);
        }
        return;
    }
    const OpeningStepResult code = opening_->advance(input.menuInput(), elapsedSeconds);
    applyOpeningResult(static_cast<std::uint32_t>(code), page, result);
}

void NativeGame::State::applyOpeningResult(std::uint32_t code, const runtime::NativeMenuImage& page,
                                           FrameResult&) {
    ChipRamImage& img = image();
    switch (static_cast<OpeningStepResult>(code)) {
        case OpeningStepResult::StartNameEntry: {
            const bool several = opening_ && opening_->severalPlayers();
            // A name page needs a pending game or career behind it. Several players without a
            // pending game go to the multiplayer chooser, or, where only careers are stored, leave
            // the careers first. One player without a pending career goes to the careers chooser.
            // The flags those ways set let the next StartNameEntry through.
            if (multiplayerStore_ && several && !multiplayer_.newGamePending) {
                requestSavedGameAction(kShowMultiplayerChooser, {});
                return;
            }
            if (saveStore_) {
                if (several && !careers_.multiplayerOpening) {
                    requestSavedGameAction(kLeaveCareersForMultiplayer, {});
                    return;
                }
                if (!several && !careers_.newCareerPending) {
                    setCareerPage(kCareersChooserPage);
                    return;
                }
            }
            nameEntry_ = std::make_unique<NameEntryPage>(img);
            if (responsive()) {
                const std::uint32_t player = additionalLocalPlayers();
                const auto typed = static_cast<std::uint32_t>(typedNameLength_.at(player));
                playerNames_.start(typed);
                nameEntry_->startEntry();
                // Shows a name typed earlier by replaying its stored bytes as glyphs. A kept
                // length of 3 replays bytes 0 to 2, and typing goes on at position 3, matching the
                // start given to playerNames_.
                for (std::uint32_t i = 0; i < typed; ++i) {
                    nameEntry_->glyphEvent(img.readByte(playerNameAddress(player) + i));
                }
            } else {
                playerNames_.reset();
                nameEntry_->startEntry();
            }
            return;
        }
        case OpeningStepResult::NamesFinished:
            if (opening_ && opening_->phase() == OpeningPhase::LadderPage) {
                fade_.showPage(page);
                fade_.fadeToColourOf(competition_address::kPortraitColours);
                fade_.setStep(TransitionStep::DivisionPageFadeOut);
            }
            return;
        case OpeningStepResult::Done: {
            const std::uint8_t players = additionalLocalPlayers();
            // The new controller works on the image the opening has just filled in. It is in place
            // before the career or game is created below.
            menuController_ = std::make_unique<NativeMenuController>(img);
            menuController_->setNavigationMode(navigationMode_);
            if (players == 0) {
                fade_.showPage(page);
                fade_.fadeToColourOf(menu_address::kPalette);
                fade_.setStep(TransitionStep::DivisionPageFadeOut);
            }
            // The player count must match what is pending: 0 additional players can only create a
            // career, 1 or more only a multiplayer game. Without the matching store or flag
            // nothing is created and the menus simply start.
            if (saveStore_ && careers_.newCareerPending && players == 0) {
                createCareer();
            }
            if (multiplayerStore_ && multiplayer_.newGamePending && players != 0) {
                createMultiplayerGame();
            }
            return;
        }
        default:
            return;
    }
}

}  // namespace tvn
