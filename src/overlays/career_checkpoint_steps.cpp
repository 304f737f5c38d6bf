/*
 * Fills a career's saved game entry from a chip RAM image and moves a checkpoint to a menu page
 * the career can be reopened at. A new entry takes its standing through the same function that
 * refreshes an existing one, so the two cannot differ. Settling changes the checkpoint in place,
 * its image included, and the result tells whether it may be saved.
 */
#include "overlays/career_checkpoint_steps.h"

#include "common/image_map/menu_addresses.h"
#include "common/image_map/season_addresses.h"
#include "session/native_menu_controller.h"

namespace tvn::runtime {
namespace {

namespace sa = season_address;

}  // namespace

std::string playerZeroName(const ChipRamImage& image) {
    std::string name;
    for (std::uint32_t k = 0; k < sa::kNameBytes; ++k) {
        name.push_back(static_cast<char>(image.readByte(sa::kPlayerName + k)));
    }
    // For a name of spaces only, find_last_not_of returns npos, and npos + 1 wraps to 0: the whole
    // string is erased and the name is empty.
    name.erase(name.find_last_not_of(' ') + 1);
    return name;
}

SavedGameEntry newCareerEntry(const ChipRamImage& image, std::string identity,
                              std::uint64_t savedTime) {
    SavedGameEntry entry;
    entry.identity = std::move(identity);
    entry.name = playerZeroName(image);
    refreshCareerStanding(entry, image);
    entry.savedTime = savedTime;
    entry.state = SavedGameFileState::Valid;
    return entry;
}

void refreshCareerStanding(SavedGameEntry& entry, const ChipRamImage& image) {
    entry.division = image.readByte(sa::kDivision);
    entry.league = image.readByte(sa::kLeague);
}

bool settleCareerContinuation(NativeCheckpoint& checkpoint) {
    NativeMenuContinuation& continuation = checkpoint.continuation;
    const auto phase = static_cast<NativeMenuPhase>(continuation.phase);
    const bool competition = continuation.competition != 0;
    if (phase == NativeMenuPhase::Race) {
        return false;
    }
    if (competition && phase == NativeMenuPhase::TrackPreview) {
        continuation.phase = static_cast<std::uint32_t>(NativeMenuPhase::RoundPage);
        // The page code in the image changes together with the phase, so that both name the same
        // page on reopening.
        checkpoint.image->writeByte(menu_address::kPageCode, menu_address::kRoundPage);
        return true;
    }
    if ((!competition && phase != NativeMenuPhase::MainMenu) ||
        (competition && phase == NativeMenuPhase::HallOfFame)) {
        NativeMenuController mainMenu(*checkpoint.image);
        mainMenu.setMainMenuRowCount(kCareerMainMenuRows);
        continuation = mainMenu.continuation();
        if (!competition) {
            checkpoint.trackLoaded = false;
        }
    }
    return true;
}

}  // namespace tvn::runtime
