/*
 * Builds the texts and durations of the personal-best notices, and picks the line, warning state
 * and save status to show. The notice functions return a text with its seconds; the line functions
 * work from a state the caller fills in for the frame. Nothing is kept here between calls, so
 * counting a notice down is left to the caller.
 */
#include "session/personal_best_notices.h"

#include "records/hall/hall_bcd_time.h"

namespace tvn {
namespace {

constexpr double kShortNotice = 2.5;
constexpr double kLongNotice = 5.0;
constexpr char kSessionOnly[] = ". Kept for this session only.";

// A missing file does not count as unusable, so a race without a saved best shows its notices
// without a warning.
bool isUnusable(runtime::SavedGameFileState state) {
    return state == runtime::SavedGameFileState::Damaged ||
           state == runtime::SavedGameFileState::Unsupported;
}

// Takes the text by value so that the suffix can be appended and the result moved into the notice.
// The suffix brings its own full stop, so callers pass text without one.
SessionNotice newBestNotice(std::string text, bool sessionOnly) {
    if (sessionOnly) {
        text += kSessionOnly;
    }
    return SessionNotice{std::move(text), kShortNotice};
}

}  // namespace

SessionNotice lapRecordingLimitNotice() {
    return SessionNotice{"Lap recording limit reached. Your saved best is unchanged.", kLongNotice};
}

// 6,234 hundredths read "New personal best: 1:02.34".
SessionNotice newOriginalBestNotice(std::uint32_t hundredths, bool sessionOnly) {
    return newBestNotice("New personal best: " + runtime::formatHundredths(hundredths),
                         sessionOnly);
}

SessionNotice newEnhancedBestNotice(const runtime::RankedEnhancedTime& time, bool sessionOnly) {
    return newBestNotice("New Enhanced personal best: " + runtime::formatRankedEnhancedTime(time),
                         sessionOnly);
}

SessionNotice savedGhostUnavailableNotice() {
    return SessionNotice{"Saved ghost unavailable. Clear it in the Practice game menu.",
                         kLongNotice};
}

SessionNotice savedEnhancedBestUnavailableNotice() {
    return SessionNotice{"Saved Enhanced PB unavailable. Clear it in the Practice game menu.",
                         kLongNotice};
}

// Category 0 is worded as the career best, and other values as Enhanced. The ghost is reported
// cleared only when no Hall rival is held.
SessionNotice personalBestClearedNotice(std::uint32_t category, bool hallRivalHeld) {
    if (category != 0) {
        return SessionNotice{hallRivalHeld ? "Enhanced PB cleared. Hall rival retained."
                                           : "Enhanced PB and ghost cleared.",
                             kShortNotice};
    }
    return SessionNotice{
        hallRivalHeld ? "Career PB cleared. Hall rival retained." : "Career PB and ghost cleared.",
        kShortNotice};
}

SessionNotice personalBestClearFailedNotice(std::uint32_t category) {
    return SessionNotice{category != 0 ? "Could not clear Enhanced PB. Please try again."
                                       : "Could not clear the ghost. Please try again.",
                         kLongNotice};
}

SessionNotice hallSubmissionDroppedNotice() {
    return SessionNotice{"Hall of Fame queue full. This time was not submitted.", kLongNotice};
}

// The order of the tests is the priority. An expired notice is skipped even if its text is still
// set, which lets the write failure or the bridge warning show through.
std::string noticeLineText(const NoticeLineState& state) {
    if (state.finishWithoutEnhancedClock) {
        return "Enhanced time unavailable for this older saved finish.";
    }
    if (state.noticeSeconds > 0.0) {
        // Copied out of the view because the suffix is appended and the result must outlive the
        // caller's buffer.
        std::string text(state.noticeText);
        if (state.personalBestWriteFailed) {
            text += " (ghost not saved)";
        }
        return text;
    }
    if (state.personalBestWriteFailed) {
        return "Ghost not saved. Your best is kept for this session.";
    }
    if (state.bridgeWarning) {
        return "Bridge conditions differ";
    }
    return {};
}

// The file state matters only while a notice runs; a failed write warns with or without one.
bool noticeLineIsWarning(const NoticeLineState& state) {
    if (state.personalBestWriteFailed) {
        return true;
    }
    return state.noticeSeconds > 0.0 && isUnusable(state.fileState);
}

std::string saveStatusText(bool hasSaveStore, bool anyFailed, bool anyBusy) {
    if (!hasSaveStore) {
        return {};
    }
    // Failure is tested before activity, so a store still writing cannot hide another one's
    // failure.
    if (anyFailed) {
        return "NOT SAVED";
    }
    return anyBusy ? "Saving..." : "Saved";
}

}  // namespace tvn
