#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "records/enhanced/ranked_enhanced_time.h"
#include "storage/saved_game_read.h"

// The notice line the session shows over the picture: what it says about personal bests and
// their files, how long each notice stays, and which lines are drawn as warnings.
namespace tvn {

// One notice and the seconds it stays visible.
struct SessionNotice {
    std::string text;
    double seconds = 0.0;
};

SessionNotice lapRecordingLimitNotice();
// A new best. `sessionOnly`: the saved best could not be replaced (its file belongs to a newer
// version), so the new one lives until the program ends.
// The Original time is written M:SS.hh (runtime::formatHundredths).
SessionNotice newOriginalBestNotice(std::uint32_t hundredths, bool sessionOnly);
SessionNotice newEnhancedBestNotice(const runtime::RankedEnhancedTime& time, bool sessionOnly);
// The best saved for the race could not be used at race start.
SessionNotice savedGhostUnavailableNotice();
SessionNotice savedEnhancedBestUnavailableNotice();
// The player cleared the best of the race in timing `category` (0 Original, 1 Enhanced), or
// the clearing failed. A Hall rival being raced stays.
SessionNotice personalBestClearedNotice(std::uint32_t category, bool hallRivalHeld);
SessionNotice personalBestClearFailedNotice(std::uint32_t category);
// A Hall store had no room left for a lap's submission, which was dropped; the race goes on.
SessionNotice hallSubmissionDroppedNotice();

// What decides the notice line of a frame, all of the player's timing category.
struct NoticeLineState {
    // A restored finish is shown in Enhanced timing and carries no Enhanced clock.
    bool finishWithoutEnhancedClock = false;
    // The save store records a failed write of the category's personal-best file.
    bool personalBestWriteFailed = false;
    double noticeSeconds = 0.0;
    std::string_view noticeText = {};
    bool bridgeWarning = false;
    // The category's personal-best file as read at race start.
    runtime::SavedGameFileState fileState = runtime::SavedGameFileState::Missing;
};

// The first that applies: the older finish's line, a running notice (marked when the best's
// write failed), the failed write on its own, the bridge warning, else nothing.
std::string noticeLineText(const NoticeLineState& state);
// A failed write always warns; a running notice warns while the race's saved file is damaged or
// of a newer version.
bool noticeLineIsWarning(const NoticeLineState& state);

// The window title's save status: empty without a save store, then "NOT SAVED" when any store
// failed, "Saving..." when any is busy, else "Saved".
std::string saveStatusText(bool hasSaveStore, bool anyFailed, bool anyBusy);

}  // namespace tvn
