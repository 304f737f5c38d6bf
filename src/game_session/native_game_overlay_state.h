#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/chip_ram_image.h"
#include "game_files/native_checkpoint.h"
#include "overlays/career_list.h"
#include "overlays/careers_save_clock.h"
#include "overlays/hall_browser_model.h"
#include "overlays/hall_browser_reads.h"
#include "overlays/multiplayer_overlay_state.h"
#include "records/enhanced/enhanced_clock.h"
#include "records/enhanced/ranked_enhanced_time.h"
#include "records/ghost/pinned_ghost_target.h"
#include "records/hall/enhanced_hall_ghost.h"
#include "records/hall/enhanced_hall_store.h"
#include "records/hall/hall_bcd_time.h"
#include "records/hall/hall_ghost.h"
#include "records/hall/hall_store.h"
#include "session/navigation_repeat.h"
#include "storage/saved_game_entry.h"

// The state the careers and multiplayer overlays, the Practice selection and the Hall browser
// keep in the game session. The session reads it (which page is open, whether a saved finish
// waits, whether a career is open); the overlays write it.
namespace tvn {

struct CareersOverlayState {
    std::uint32_t page = 0;  // 0 closed
    std::uint32_t selectedItem = 0;
    std::uint8_t quitRequest = 0;
    // A finished race restored from a checkpoint, shown frozen until confirmed.
    std::uint8_t pendingFinish = 0;
    std::vector<std::uint32_t> finishCanvas;  // 320 x 200 colours
    std::optional<runtime::EnhancedClockReading> enhancedFinish;
    bool careerOpen = false;
    runtime::SavedGameEntry openCareer;
    std::vector<std::uint8_t> suspendedSeason;  // empty: "Start Season"
    bool newCareerPending = false;
    std::string noticeText;
    std::uint32_t noticeReturnPage = 0;  // where the notice and save-failure pages return
    NavigationRepeat repeat;
    // The careers list and the chooser's items; the list page's cursor.
    runtime::CareerChooser chooser;
    std::uint32_t listCursor = 0;
    std::string lastUsedFolder;
    // The saved-game action waiting for its flush, and the leave confirmation's choices.
    std::uint32_t pendingAction = 0;
    std::string actionFolder;
    std::uint32_t confirmationReturnPage = 0;
    bool leaveUnsaved = false;
    bool continueWithoutSaving = false;
    bool multiplayerOpening = false;           // the opening may go on to several players' names
    std::vector<std::uint8_t> openCheckpoint;  // the open career's checkpoint bytes
    // A career being created: present from its first save until that landed or was cancelled.
    std::optional<runtime::SavedGameEntry> newCareer;
    std::vector<std::uint8_t> newCheckpoint;
    // The image as it was when the player backed out of a new career's names, and the length
    // of the name typed then; "New Career" goes on from it.
    std::unique_ptr<ChipRamImage> chooserSnapshot;
    std::uint32_t snapshotNameLength = 0;
    runtime::CareersSaveClock saveClock;
};

// SavedGameAction values.
inline constexpr std::uint32_t kQuitAction = 1;
inline constexpr std::uint32_t kNewCareerAction = 2;
inline constexpr std::uint32_t kOpenCareerAction = 3;
inline constexpr std::uint32_t kNativeMultiplayerAction = 4;
inline constexpr std::uint32_t kMultiplayerChooserAction = 5;
inline constexpr std::uint32_t kNewMultiplayerGameAction = 6;
inline constexpr std::uint32_t kOpenMultiplayerGameAction = 7;
inline constexpr std::uint32_t kLeaveMultiplayerAction = 8;

// The multiplayer overlay's pages (the page, lists, cursors, typed name, setup and the overlay's
// own navigation filter) and the saved multiplayer game's lifecycle around them.
struct MultiplayerOverlayState : MultiplayerPagesState {
    bool newGamePending = false;  // a new game is being named, set up or played through its opening
    bool gameOpen = false;
    runtime::SavedGameEntry openGame;
    std::vector<std::uint8_t> checkpoint;  // the open game's checkpoint bytes
    // A game being created: present from its first save until that landed or was cancelled.
    std::optional<runtime::SavedGameEntry> newGame;
    std::vector<std::uint8_t> newCheckpoint;
    bool practiceRun = false;  // the menus run a practice that leaves the saved game untouched
    bool dirty = false;        // the front-end phase changed since the game was last written
    runtime::CareersSaveClock saveClock;  // the multiplayer saves' own clock

    bool pageOpen() const { return page != MultiplayerOverlayPage::Closed; }
};

// The Hall browser as the session holds it: the model lives for the whole session (board, focus
// and selection survive closing the browser); the reads exist once the Hall stores do.
struct HallBrowserState {
    bool open = false;
    HallBrowserModel model;
    std::unique_ptr<HallBrowserReads<runtime::HallStore, runtime::EnhancedHallStore>> reads;
};

// A Practice race against a Hall ghost: the way back to the browser and the rival raced.
struct HallChallengeRival {
    std::shared_ptr<const runtime::PinnedHallGhost> pinned;  // the Hall's record of the entry
    std::string driverName;
    runtime::HallBcdTime time;
    std::shared_ptr<const runtime::PinnedGhostTarget> ghost;
};

struct HallChallengeEnhancedRival {
    std::shared_ptr<const runtime::PinnedEnhancedHallGhost> pinned;
    std::string driverName;
    runtime::RankedEnhancedTime time;
    std::shared_ptr<const runtime::PinnedEnhancedTarget> ghost;
};

struct HallChallengeContinuation {
    runtime::NativeCheckpoint checkpoint;
    std::optional<HallChallengeRival> original;
    std::optional<HallChallengeEnhancedRival> enhanced;

    bool hasEnhancedTarget() const { return enhanced.has_value(); }
};

}  // namespace tvn
