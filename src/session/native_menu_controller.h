#pragma once

#include <array>
#include <cstdint>

#include "common/chip_ram_image.h"
#include "session/native_menu_input.h"
#include "session/native_menu_types.h"
#include "session/original_menu_rows.h"
#include "session/original_menu_timing.h"

namespace tvn {

// The original game's menu flow between races: the main menu, the Practice division and track
// menus, the track preview, the competition pages of a season or a local championship, the
// Hall of Fame page and the disk menu. Every menu byte the original kept (page code, menu
// identity, row count, selected row, chosen flag, input mirror, waits) lives in the image at
// its original address; the controller holds only what the original did not keep: the phase
// and sub-step, the wait in host seconds, the remembered rows and the navigation mode. In the
// original mode its waits last as long as the original's at any frame rate; in the responsive
// mode they end at once and Back is honoured.
//
// Failures are exceptions with fixed messages; the controller's fields stay as they were at the
// failing step and image bytes written before it stay written.
class NativeMenuController {
public:
    static constexpr std::uint32_t kLastPhase = 18;

    // A fresh controller at the main menu, entered with the page update.
    explicit NativeMenuController(ChipRamImage& image);
    // A controller rebuilt from a checkpoint; the image, restored with it, is not touched. It
    // starts at row selection with no wait. std::invalid_argument "Invalid continuation phase"
    // for a phase above 18, a division above 3 or a league other than 0 and 11.
    NativeMenuController(ChipRamImage& image, const NativeMenuContinuation& continuation);

    NativeMenuController(const NativeMenuController&) = delete;
    NativeMenuController& operator=(const NativeMenuController&) = delete;

    NativeMenuContinuation continuation() const;

    // One host frame. std::invalid_argument "Negative menu elapsed time".
    NativeMenuAction advanceCompetitionMenu(const NativeMenuInput& input, double elapsedSeconds);
    // Back, in the responsive mode only (None in the original mode).
    NativeMenuAction goBack();
    // The race has ended and the image holds the finished race.
    void resumeAfterRace();
    // The save menu or a standings interstitial has closed.
    void returnFromInterstitial(bool toDiskMenu);
    // 3 or 4 rows (std::invalid_argument "Invalid main menu row count"); with 3 the disk menu
    // cannot be reached.
    void setMainMenuRowCount(std::int32_t rows);
    // From the main menu only (std::logic_error "Competition must start at Main" and "Practice
    // must start at Main"): chooses the row at once and returns its action.
    NativeMenuAction startCompetition();
    NativeMenuAction startPractice();

    // What the row-menu page is drawn from.
    NativeMenuView menuView() const { return readMenuView(image_, disabledRows()); }

    // Set by the session.
    void setNavigationMode(NavigationMode mode) { navigationMode_ = mode; }
    void setHallOfFameRowEnabled(bool enabled) { hallOfFameRowEnabled_ = enabled ? 1 : 0; }
    // Whether the records page follows a race's first page: decided by `wanted` when `decided`,
    // otherwise by the race's record flags in the image.
    void setRecordsPage(bool wanted, bool decided) {
        recordsPageWanted_ = wanted ? 1 : 0;
        recordsPageDecided_ = decided ? 1 : 0;
    }

    NativeMenuPhase phase() const { return static_cast<NativeMenuPhase>(phase_); }
    std::int32_t subStep() const { return steps_.subStep; }
    double waitSeconds() const { return steps_.waitSeconds; }
    bool competition() const { return competition_ != 0; }
    bool halfEndPending() const { return halfEndPending_ != 0; }
    std::uint32_t division() const { return division_; }
    std::uint32_t league() const { return league_; }
    std::int32_t mainMenuRows() const { return mainMenuRows_; }
    bool hallOfFameRowEnabled() const { return hallOfFameRowEnabled_ != 0; }
    NavigationMode navigationMode() const { return navigationMode_; }
    const FireWait& fireWait() const { return fireWait_; }
    // The row-menu rows that cannot be chosen (bit r: row r).
    std::uint8_t disabledRows() const;

private:
    bool responsive() const { return navigationMode_ == NavigationMode::Responsive; }
    bool localPlayers() const;
    void setPhase(NativeMenuPhase phase) { phase_ = static_cast<std::uint32_t>(phase); }
    void setPage(NativeMenuPhase phase, std::uint8_t pageCode);

    bool proceedOnFire(const NativeMenuInput& input, double elapsedSeconds);

    // Row menus.
    void enterRowMenu(NativeMenuPhase phase, std::uint8_t identity, std::int32_t rows,
                      std::uint8_t defaultRow, std::int32_t rememberedRow, std::uint8_t style);
    void enterMainMenu(bool updatePage);
    void enterPracticeMenus();
    void enterPracticeDivisionMenu();
    void enterPracticeTrackMenu();
    void enterDiskMenu();
    void rememberRow();
    // One frame; a step that only started a wait may run the frame once more with no input
    // and no time (responsive mode), so that the wait ends in the same frame.
    NativeMenuAction advance(const NativeMenuInput& input, double elapsedSeconds, bool mayRunAgain);
    NativeMenuAction runSubSteps(const NativeMenuInput& input, double elapsedSeconds,
                                 bool mayRunAgain);
    NativeMenuAction actOnChosenRow();
    NativeMenuAction actOnMainMenuRow(std::uint8_t row);
    NativeMenuAction actOnPracticeTrackRow(std::uint8_t row);
    NativeMenuAction previewStep(const NativeMenuInput& input);

    // Competition pages.
    NativeMenuAction startCompetitionRound();
    NativeMenuAction competitionPageStep();
    NativeMenuAction continueSeason();
    void setSeasonPageAfterFixtureSearch();
    void writeMarkers(std::uint8_t championshipMarker);
    void rearmPage(std::uint8_t championshipMarker);

    ChipRamImage& image_;
    std::uint8_t recordsPageWanted_ = 0;
    std::uint8_t recordsPageDecided_ = 0;
    std::uint32_t phase_ = 0;
    OriginalRowMenuSteps steps_;
    std::uint8_t releaseLatch_ = kMenuButtons;
    std::int32_t mainMenuRows_ = 4;
    std::uint8_t hallOfFameRowEnabled_ = 1;
    std::uint8_t competition_ = 0;
    std::uint8_t halfEndPending_ = 0;
    std::uint32_t division_ = 0;
    std::uint32_t league_ = 0;
    FireWait fireWait_;
    NavigationMode navigationMode_ = NavigationMode::Original;
    std::int32_t mainMenuRow_ = -1;
    std::int32_t practiceDivisionRow_ = -1;
    std::int32_t diskMenuRow_ = -1;
    std::array<std::int32_t, 4> practiceTrackRow_ = {-1, -1, -1, -1};
};

}  // namespace tvn
