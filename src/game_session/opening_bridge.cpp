/*
 * Runs the opening one frame at a time. Each step feeds the input to the opening flow or, during
 * name entry, to the typing, and passes the resulting code to apply, which opens the name page,
 * starts a fade or creates the menu controller. Image, fade and controller belong to the session
 * and are reached by reference, while the flow, the typing and the name page are held here. The
 * flow must have been created by a restart before the first step.
 */
#include "game_session/opening_bridge.h"

#include "common/image_map/competition_addresses.h"
#include "common/image_map/menu_addresses.h"
#include "common/image_map/season_addresses.h"
#include "game_session/local_players.h"

namespace tvn {

namespace {

constexpr std::uint8_t kBlank = 32;

// The first name byte of local player `player` (0 the first): each player's driver entry lies
// 16 bytes before the previous one's.
std::uint32_t playerNameAddress(std::uint32_t player) {
    return season_address::kPlayerName - season_address::kDriverEntryBytes * player;
}

}  // namespace

void OpeningBridge::step(const FrameInput& input, double elapsedSeconds) {
    // Copied before the flow moves, so that a fade can start from the page on show.
    const runtime::NativeMenuImage page = s_.composeFrontEndPage();
    if (responsive() && input.back != 0) {
        apply(flow_->goBack(), page);
        return;
    }
    if (flow_->phase() == OpeningPhase::NameEntry) {
        const NameEntryStep step = names_.step(input.menuFlags);
        if (step.restartDisplay != 0 && nameEntry_) {
            nameEntry_->startEntry();
        }
        if (step.restartTyping != 0 && responsive()) {
            names_.start(0);
        }
        if (nameEntry_) {
            for (const std::uint8_t glyph : step.glyphs) {
                nameEntry_->glyphEvent(glyph);
            }
        }
        // The count of additional players so far is also the index of the player whose name is
        // being typed.
        const std::uint32_t player = additionalLocalPlayers();
        if (responsive()) {
            // Kept without trailing blanks, so that coming back types on after the last letter.
            std::uint32_t length = names_.entry().cursor;
            // Counts back from the cursor: two letters and two blanks give a length of 2, blanks
            // between letters stay, and an all-blank name gives 0.
            while (length > 0 &&
                   s_.image.readByte(playerNameAddress(player) + length - 1) == kBlank) {
                --length;
            }
            typedNameLength_.at(player) = static_cast<std::int32_t>(length);
        }
        if (step.finished != 0) {
            if (nameEntry_) {
                nameEntry_->finishEntry();
            }
            // Taken after finishEntry, so the fade starts from the completed name page.
            const runtime::NativeMenuImage entryPage = nameEntry_ ? nameEntry_->page() : page;
            apply(flow_->finishNameEntry(), entryPage);
        }
        return;
    }
    apply(flow_->advance(input.menuInput(), elapsedSeconds), page);
}

void OpeningBridge::apply(OpeningStepResult code, const runtime::NativeMenuImage& page) {
    ChipRamImage& img = s_.image;
    switch (code) {
        case OpeningStepResult::StartNameEntry: {
            // When an overlay takes the names, no name page is created here.
            if (s_.overlayTakesNames(flow_ && flow_->severalPlayers())) {
                return;
            }
            nameEntry_ = std::make_unique<NameEntryPage>(img);
            if (responsive()) {
                const std::uint32_t player = additionalLocalPlayers();
                const auto typed = static_cast<std::uint32_t>(typedNameLength_.at(player));
                names_.start(typed);
                nameEntry_->startEntry();
                // The new page starts empty, so the letters already in the image are replayed as
                // glyphs up to the restored cursor.
                for (std::uint32_t i = 0; i < typed; ++i) {
                    nameEntry_->glyphEvent(img.readByte(playerNameAddress(player) + i));
                }
            } else {
                names_.reset();
                nameEntry_->startEntry();
            }
            return;
        }
        case OpeningStepResult::NamesFinished:
            if (inPhase(OpeningPhase::LadderPage)) {
                s_.fade.showPage(page);
                s_.fade.fadeToColourOf(competition_address::kPortraitColours);
                s_.fade.setStep(TransitionStep::DivisionPageFadeOut);
            }
            return;
        case OpeningStepResult::Done: {
            const std::uint8_t players = additionalLocalPlayers();
            s_.menuController = std::make_unique<NativeMenuController>(img);
            s_.menuController->setNavigationMode(s_.navigationMode);
            // Only a single player fades to the division page here; openingEnded is called in both
            // cases, after the controller exists.
            if (players == 0) {
                s_.fade.showPage(page);
                s_.fade.fadeToColourOf(menu_address::kPalette);
                s_.fade.setStep(TransitionStep::DivisionPageFadeOut);
            }
            s_.openingEnded(players);
            return;
        }
        default:
            return;
    }
}

std::uint8_t OpeningBridge::additionalLocalPlayers() const {
    // The qualifier is needed: without it the name would find this member instead of the free
    // function.
    return tvn::additionalLocalPlayers(s_.image);
}

void OpeningBridge::restart() {
    flow_ = std::make_unique<OpeningFlow>(s_.image, s_.navigationMode);
}

void OpeningBridge::restartWithoutNames(std::uint32_t firstNameLength) {
    restart();
    typedNameLength_.fill(0);
    typedNameLength_[0] = static_cast<std::int32_t>(firstNameLength);
}

// Without withNameEntry the name page stays available through nameEntry().
void OpeningBridge::discard(bool withNameEntry) {
    flow_.reset();
    if (withNameEntry) {
        nameEntry_.reset();
    }
}

void OpeningBridge::carryTypedNameIntoResponsive() {
    if (inPhase(OpeningPhase::NameEntry)) {
        // The cursor is read first, because start sets the typing up anew from that length.
        const std::uint32_t typed = names_.entry().cursor;
        typedNameLength_.at(additionalLocalPlayers()) = static_cast<std::int32_t>(typed);
        names_.start(typed);
    }
}

void OpeningBridge::setNavigationMode(NavigationMode mode) {
    // Without a flow nothing is lost, since restart reads the session's current mode itself.
    if (flow_) {
        flow_->setNavigationMode(mode);
    }
}

}  // namespace tvn
