#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "common/chip_ram_image.h"
#include "session/navigation_repeat.h"
#include "storage/saved_game_entry.h"

namespace tvn {

// The pages of the multiplayer overlay; 0 is closed.
enum class MultiplayerOverlayPage : std::uint32_t {
    Closed = 0,
    Chooser = 1,
    GameMenu = 2,
    GameList = 3,
    NameEntry = 4,
    ChampionshipSetup = 5,
    CreationFailed = 6,
    Notice = 7,
};

// The kinds of the chooser's items, in the order they are offered.
enum class MultiplayerChooserItem : std::uint32_t {
    Continue = 0,
    NewGame = 1,
    BrowseSavedGames = 2,
};

inline constexpr std::size_t kMaxGameNameLength = 32;

// The state of the multiplayer overlay's pages that the session keeps: the page, the list of
// saved games and the cursors, the chooser, the notice, the typed name with its keyboard, the
// championship setup and the overlay's own navigation filter. The open and new games themselves
// belong to the lifecycle.
struct MultiplayerOverlayState {
    MultiplayerOverlayPage page = MultiplayerOverlayPage::Closed;
    std::vector<runtime::SavedGameEntry> list;  // the library's entries, in its order
    std::uint32_t listCursor = 0;               // on the game list
    std::uint32_t selectedItem = 0;             // on every other page
    std::vector<MultiplayerChooserItem> chooserItems;
    std::string lastUsedFolder;  // the folder key of the last game opened or created
    std::string noticeText;
    MultiplayerOverlayPage noticeReturnPage = MultiplayerOverlayPage::Chooser;
    std::string typedName;          // at most 32 characters, each 32..126
    bool firstKeyReplaces = false;  // the next character or Backspace clears the name first
    bool typingArmed = false;       // confirm, Return and Enter were released after the page opened
    // A private copy of the pristine image: only its raw key matrix and keymaps are used, so
    // typing never touches the game's own image.
    std::unique_ptr<ChipRamImage> typingKeyboard;
    std::uint32_t setupDivision = 0;  // as stored, 0..3; the page shows 4 minus it
    std::uint32_t setupLeague = 0;    // 0 Normal, 11 Super
    NavigationRepeat navigation;
    bool championshipRunning = false;  // the open game is inside a championship
};

// The folder key of a saved game: its folder's last element, or its identity while it has none.
std::string savedGameFolderKey(const runtime::SavedGameEntry& entry);

}  // namespace tvn
