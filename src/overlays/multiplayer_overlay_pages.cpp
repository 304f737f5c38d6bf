/*
 * Turns the state of the multiplayer pages into plain text and hands it to the career page
 * composer for drawing. composeMultiplayerOverlayPage goes through pageText, which picks the text
 * by page and leaves the state unchanged. refreshMultiplayerList is the step that changes state:
 * it takes over a new list, rebuilds the chooser items and brings the cursor back into range. It
 * has to run after lastUsedFolder changes and before the next drawing, because chooserText shows
 * the stored items as they are.
 */
#include "overlays/multiplayer_overlay_pages.h"

#include <algorithm>

#include "overlays/saved_game_lists.h"
#include "session/native_menu_pages.h"

namespace tvn {

namespace {

using runtime::SavedGameEntry;
using runtime::SavedGameFileState;
using Page = MultiplayerOverlayPage;

constexpr std::size_t kNameShown = 29;

// Accepts the same two states for which unopenableEntryStatus returns null; if they disagreed,
// Continue could be offered for an entry whose status line says it cannot be opened.
bool isReadable(SavedGameFileState state) {
    return state == SavedGameFileState::Valid || state == SavedGameFileState::Recovered;
}

const char* chooserItemText(MultiplayerChooserItem item) {
    switch (item) {
        case MultiplayerChooserItem::Continue:
            return "Continue";
        case MultiplayerChooserItem::NewGame:
            return "New Game";
        case MultiplayerChooserItem::BrowseSavedGames:
            return "Browse Saved Games";
    }
    return "";
}

// The members stand in the order the brace initialisers below rely on; selected counts from 0
// within items, not within the whole saved-game list.
struct PageText {
    std::string title;
    std::vector<std::string> items;
    std::uint32_t selected = 0;
    std::string message;
};

PageText chooserText(const MultiplayerPagesState& state) {
    PageText text{"Multiplayer", {}, state.selectedItem, ""};
    for (const MultiplayerChooserItem item : state.chooserItems) {
        text.items.emplace_back(chooserItemText(item));
    }
    const auto last = std::find_if(state.list.begin(), state.list.end(), [&](const auto& entry) {
        return savedGameFolderKey(entry) == state.lastUsedFolder;
    });
    // The first test keeps an empty lastUsedFolder from matching an entry whose own key is empty.
    // A last game missing from the list gives no message.
    if (!state.lastUsedFolder.empty() && last != state.list.end()) {
        text.message = last->name;
    }
    return text;
}

PageText gameListText(const MultiplayerPagesState& state) {
    // Leaves early because the at() call below would throw on an empty list.
    if (state.list.empty()) {
        return {"Browse Saved Games", {"Back"}, 0, "No saved games"};
    }
    const std::uint32_t first = firstOnListPage(state.listCursor);
    // The highlight is relative to the page: cursor 7 gives first 6 and row 1, and with 8 entries
    // the loop below stops after entries 6 and 7.
    PageText text{"Browse Saved Games",
                  {},
                  state.listCursor - first,
                  multiplayerEntryStatusText(state.list.at(state.listCursor))};
    for (std::uint32_t k = first; k < first + kSavedGameListPageRows && k < state.list.size();
         ++k) {
        text.items.push_back(state.list[k].name);
    }
    return text;
}

PageText pageText(const MultiplayerPagesState& state,
                  const std::optional<OpenMultiplayerGame>& openGame) {
    const std::uint32_t selected = state.selectedItem;
    switch (state.page) {
        case Page::Chooser:
            return chooserText(state);
        case Page::GameMenu:
            return {openGame ? openGame->entry.name : std::string(),
                    {state.championshipRunning ? "Resume Championship" : "Start Championship",
                     "Practise", "Saved Games"},
                    selected,
                    openGame ? multiplayerEntryStatusText(openGame->entry) : std::string()};
        case Page::GameList:
            return gameListText(state);
        case Page::NameEntry: {
            const std::string& name = state.typedName;
            // Keeps the end of a long name, where typing happens: 32 characters lose the first 3,
            // and the added underscore makes 30.
            const std::string shown =
                name.size() <= kNameShown ? name : name.substr(name.size() - kNameShown);
            return {"Game name",
                    {"Continue", "Cancel"},
                    selected,
                    shown + "_\nType a name, then confirm"};
        }
        case Page::ChampionshipSetup:
            return {"Championship setup",
                    {"Division: " + std::to_string(4 - state.setupDivision),
                     std::string("League: ") + (state.setupLeague != 0 ? "Super" : "Normal"),
                     "Continue", "Cancel"},
                    selected,
                    ""};
        case Page::CreationFailed:
            return {"Game not created", {"Retry", "Cancel"}, selected, "A first save is required"};
        case Page::Notice:
            return {"Multiplayer notice", {"OK"}, selected, state.noticeText};
        case Page::Closed:
            break;
    }
    return {"Multiplayer", {"Back"}, selected, ""};
}

}  // namespace

std::string savedGameFolderKey(const SavedGameEntry& entry) {
    return entry.folder.empty() ? entry.identity : entry.folderNameUtf8();
}

std::string multiplayerEntryStatusText(const SavedGameEntry& entry) {
    // A state that cannot be opened replaces the whole line, so the entry's other fields are not
    // read.
    if (const char* status = unopenableEntryStatus(entry.state)) {
        return status;
    }
    std::string text =
        std::to_string(entry.playerCount) + "P D" + std::to_string(4 - entry.division) +
        (entry.league != 0 ? " Super C" : " Normal C") + std::to_string(entry.championshipNumber);
    if (entry.championshipRunning) {
        // Three players give 6 rounds, so round 3 reads R3/6; finish takes precedence when report
        // is set as well.
        text += " R" + std::to_string(entry.round) + "/" + std::to_string(2 * entry.playerCount);
        text += entry.finish ? " finish" : entry.report ? " report" : " ready";
    } else {
        text += " ready";
    }
    return text;
}

void refreshMultiplayerList(MultiplayerPagesState& state, std::vector<SavedGameEntry> entries,
                            const std::optional<OpenMultiplayerGame>& openGame) {
    state.list = std::move(entries);
    state.chooserItems.clear();
    const bool listedGame =
        std::any_of(state.list.begin(), state.list.end(), [&](const auto& entry) {
            return savedGameFolderKey(entry) == state.lastUsedFolder && isReadable(entry.state);
        });
    // The open game counts through its checkpoint even when the new list does not contain it.
    const bool openedGame = openGame && openGame->hasCheckpoint &&
                            savedGameFolderKey(openGame->entry) == state.lastUsedFolder;
    if (listedGame || openedGame) {
        state.chooserItems.push_back(MultiplayerChooserItem::Continue);
    }
    // Continue, when offered, takes index 0 and moves New Game to 1, so an item index has meaning
    // only together with the current vector.
    state.chooserItems.push_back(MultiplayerChooserItem::NewGame);
    if (!state.list.empty()) {
        state.chooserItems.push_back(MultiplayerChooserItem::BrowseSavedGames);
    }
    if (state.listCursor >= state.list.size()) {
        state.listCursor = 0;
    }
}

runtime::NativeMenuImage composeMultiplayerOverlayPage(
    const ChipRamImage& image, const MultiplayerPagesState& state,
    const std::optional<OpenMultiplayerGame>& openGame, std::string_view saveStatus) {
    const PageText text = pageText(state, openGame);
    return composeCareerMenuPage(image, text.title, text.items, text.selected, text.message,
                                 saveStatus);
}

}  // namespace tvn
