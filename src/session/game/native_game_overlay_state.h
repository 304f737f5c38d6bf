#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/chip_ram_image.h"
#include "overlays/career_list.h"
#include "overlays/careers_save_clock.h"
#include "records/enhanced_clock.h"
#include "records/hall_bcd_time.h"
#include "records/pinned_ghost_target.h"
#include "records/ranked_enhanced_time.h"
#include "session/game/navigation_repeat.h"
#include "storage/game_files/native_checkpoint.h"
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

struct MultiplayerOverlayState {
    std::uint32_t page = 0;  // 0 closed; 4 the game-name page
    bool newGamePending = false;
    bool gameOpen = false;
    bool practiceRun = false;
    std::string identity;
    std::string name;
    std::uint64_t savedTime = 0;
    std::string folder;
    std::vector<std::uint8_t> checkpoint;
    bool sessionActive = false;
    NavigationRepeat repeat;
};

struct HallBrowserState {
    bool open = false;
    NavigationRepeat repeat;
};

// A Practice race against a Hall ghost: the way back to the browser and the rival raced.
struct HallChallengeRival {
    std::string driverName;
    runtime::HallBcdTime time;
    std::shared_ptr<const runtime::PinnedGhostTarget> ghost;
};

struct HallChallengeEnhancedRival {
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
