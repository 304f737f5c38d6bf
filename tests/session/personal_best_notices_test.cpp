// The notice line: the personal-best notices as the player reads them, which line wins when
// several apply, and which are drawn as warnings.
#include "session/personal_best_notices.h"

#include <gtest/gtest.h>

#include <string>

#include "records/hall/hall_bcd_time.h"

namespace tvn {
namespace {

using runtime::SavedGameFileState;

TEST(NoticeTimes, HundredthsReadAsMinutesSecondsAndHundredths) {
    const struct {
        std::uint32_t hundredths;
        const char* text;
    } cases[] = {
        {0, "0:00.00"},       {7, "0:00.07"},        {5'999, "0:59.99"},
        {6'000, "1:00.00"},   {6'507, "1:05.07"},    {59'999, "9:59.99"},
        {60'000, "10:00.00"}, {179'997, "29:59.97"},  // the longest three-lap race the clock holds
    };
    for (const auto& c : cases) {
        EXPECT_EQ(runtime::formatHundredths(c.hundredths), c.text) << c.hundredths;
    }
}

// Builds a finish the notices accept as usable. Elapsed and total get the same number, so a test's
// expected text does not depend on which of the two the notice prints.
runtime::RankedEnhancedTime enhanced(std::int64_t microseconds) {
    runtime::RankedEnhancedTime time;
    time.elapsed = microseconds;
    time.total = microseconds;
    time.status = runtime::kEnhancedTimeUsable;
    time.valid = true;
    return time;
}

TEST(PersonalBestNotices, NewBestsNameTheirTimeAndStayForTwoAndAHalfSeconds) {
    const SessionNotice original = newOriginalBestNotice(6'507, false);
    EXPECT_EQ(original.text, "New personal best: 1:05.07");
    EXPECT_EQ(original.seconds, 2.5);
    EXPECT_EQ(newOriginalBestNotice(5'999, false).text, "New personal best: 0:59.99");

    // 62,499,500 microseconds round up to 62,500 milliseconds.
    const SessionNotice best = newEnhancedBestNotice(enhanced(62'499'500), false);
    // 62,500 milliseconds are one minute and 2,500 milliseconds. Enhanced times show three
    // decimals, Original ones two, so the two notices cannot share one formatter.
    EXPECT_EQ(best.text, "New Enhanced personal best: 1:02.500");
    EXPECT_EQ(best.seconds, 2.5);
}

// A best whose saved file belongs to a newer version is not written: the notice says where the
// new one lives.
TEST(PersonalBestNotices, ABestKeptForTheSessionOnlySaysSo) {
    // The flag adds a second sentence and with it the full stop after the time; without the flag
    // the line ends on the bare digits.
    EXPECT_EQ(newOriginalBestNotice(6'507, true).text,
              "New personal best: 1:05.07. Kept for this session only.");
    // The rounding case opposite to the one above: 499 microseconds are under half a millisecond,
    // so 61,000,499 goes down to 61,000 milliseconds and shows as 1:01.000.
    EXPECT_EQ(newEnhancedBestNotice(enhanced(61'000'499), true).text,
              "New Enhanced personal best: 1:01.000. Kept for this session only.");
    // The longer text does not earn a longer stay.
    EXPECT_EQ(newOriginalBestNotice(6'507, true).seconds, 2.5);
}

// Confirmations stay 2.5 seconds, while limits, failures and unavailable files stay 5. In the
// clearing notices 0 selects the Career wording and 1 the Enhanced one; the second argument swaps
// the mention of the ghost for the retained Hall rival.
TEST(PersonalBestNotices, FixedTextsAndDurations) {
    const struct {
        const char* name;
        SessionNotice notice;
        const char* text;
        double seconds;
    } cases[] = {
        {"limit", lapRecordingLimitNotice(),
         "Lap recording limit reached. Your saved best is unchanged.", 5.0},
        {"ghost unavailable", savedGhostUnavailableNotice(),
         "Saved ghost unavailable. Clear it in the Practice game menu.", 5.0},
        {"Enhanced unavailable", savedEnhancedBestUnavailableNotice(),
         "Saved Enhanced PB unavailable. Clear it in the Practice game menu.", 5.0},
        {"Original cleared", personalBestClearedNotice(0, false), "Career PB and ghost cleared.",
         2.5},
        {"Original cleared, rival", personalBestClearedNotice(0, true),
         "Career PB cleared. Hall rival retained.", 2.5},
        {"Enhanced cleared", personalBestClearedNotice(1, false), "Enhanced PB and ghost cleared.",
         2.5},
        {"Enhanced cleared, rival", personalBestClearedNotice(1, true),
         "Enhanced PB cleared. Hall rival retained.", 2.5},
        {"Original clear failed", personalBestClearFailedNotice(0),
         "Could not clear the ghost. Please try again.", 5.0},
        {"Enhanced clear failed", personalBestClearFailedNotice(1),
         "Could not clear Enhanced PB. Please try again.", 5.0},
        {"Hall submission dropped", hallSubmissionDroppedNotice(),
         "Hall of Fame queue full. This time was not submitted.", 5.0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.notice.text, c.text) << c.name;
        // Exact comparison of doubles is sound here because 2.5 and 5.0 have exact binary forms.
        EXPECT_EQ(c.notice.seconds, c.seconds) << c.name;
    }
}

// The order is: older finish without an Enhanced clock, running notice, failed write, bridge
// warning. A notice runs only while its seconds are above 0, so leftover text at 0.0 yields
// nothing. A failed write does not replace a running notice but is appended to it in brackets, so
// neither message is lost.
TEST(NoticeLine, TheFirstLineThatAppliesIsShown) {
    const struct {
        const char* name;
        // Members a row leaves out keep their defaults, and the first row proves that the defaults
        // alone produce an empty line.
        NoticeLineState state;
        const char* text;
    } cases[] = {
        {"nothing", {}, ""},
        {"bridge", {.bridgeWarning = true}, "Bridge conditions differ"},
        {"notice over bridge",
         {.noticeSeconds = 0.5, .noticeText = "New personal best: 1:05.07", .bridgeWarning = true},
         "New personal best: 1:05.07"},
        {"an expired notice is not shown", {.noticeSeconds = 0.0, .noticeText = "old"}, ""},
        {"failed write over bridge",
         {.personalBestWriteFailed = true, .bridgeWarning = true},
         "Ghost not saved. Your best is kept for this session."},
        {"notice marked by the failed write",
         {.personalBestWriteFailed = true,
          .noticeSeconds = 1.0,
          .noticeText = "New personal best: 0:59.99"},
         "New personal best: 0:59.99 (ghost not saved)"},
        {"older finish first",
         {.finishWithoutEnhancedClock = true,
          .personalBestWriteFailed = true,
          .noticeSeconds = 1.0,
          .noticeText = "x"},
         "Enhanced time unavailable for this older saved finish."},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(noticeLineText(c.state), c.text) << c.name;
    }
}

// A failed write warns by itself. The file state counts only while a notice is running: Damaged
// warns at 1.0 seconds but not at 0.0. Recovered is treated like Valid, since only Damaged and
// Unsupported turn a notice into a warning, and the bridge line is plain information.
TEST(NoticeLine, FailedWritesAndUnusableSavedFilesWarn) {
    const struct {
        const char* name;
        NoticeLineState state;
        bool warning;
    } cases[] = {
        {"nothing", {}, false},
        {"failed write", {.personalBestWriteFailed = true}, true},
        {"notice, valid file",
         {.noticeSeconds = 1.0, .fileState = SavedGameFileState::Valid},
         false},
        {"notice, recovered file",
         {.noticeSeconds = 1.0, .fileState = SavedGameFileState::Recovered},
         false},
        {"notice, damaged file",
         {.noticeSeconds = 1.0, .fileState = SavedGameFileState::Damaged},
         true},
        {"notice, newer version",
         {.noticeSeconds = 1.0, .fileState = SavedGameFileState::Unsupported},
         true},
        {"damaged file after the notice",
         {.noticeSeconds = 0.0, .fileState = SavedGameFileState::Damaged},
         false},
        {"bridge only", {.bridgeWarning = true}, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(noticeLineIsWarning(c.state), c.warning) << c.name;
    }
}

// The first argument switches the status on at all, so false hides even a failure. After that the
// second, failure, is looked at before the third, work in progress: with both set the text is NOT
// SAVED, not Saving...
TEST(SaveStatus, AFailureOutranksWorkInProgress) {
    EXPECT_EQ(saveStatusText(false, true, true), "");
    EXPECT_EQ(saveStatusText(true, false, false), "Saved");
    EXPECT_EQ(saveStatusText(true, false, true), "Saving...");
    EXPECT_EQ(saveStatusText(true, true, true), "NOT SAVED");
    EXPECT_EQ(saveStatusText(true, true, false), "NOT SAVED");
}

}  // namespace
}  // namespace tvn
