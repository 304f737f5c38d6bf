#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "app/display_settings.h"

namespace tvn::app {

enum class GameMenuState : std::uint32_t {
    Closed = 0,
    GameMenu = 1,
    Settings = 2,
    QuitConfirmation = 3,
    ClearPbConfirmation = 4,
};

// What the menu asks the application to do; read once with takeResult.
enum class GameMenuResult : std::uint32_t {
    None = 0,
    LeaveRace = 1,
    Quit = 2,
    ClearPersonalBest = 3
};

// Which text the quit confirmation shows.
enum class CloseConfirmationKind : std::uint32_t {
    PlainQuestion = 0,       // no saved game open
    CareerSaved = 1,         // the saved game is written before closing
    RaceRestarts = 2,        // a competition race is running: it restarts from its matchup
    UnsavedProgressLost = 3  // a game of several local players keeps only its manual saves
};

// What the quit confirmation is chosen from.
struct CloseContext {
    std::uint8_t additionalLocalPlayers = 0;  // the image's local players beyond the first
    bool careerOpen = false;
    // A saved championship is open: it is written at quitting, as a career is, and a race of it
    // restarts from the checkpoint taken at its start.
    bool multiplayerGameOpen = false;
    bool liveRaceActive = false;
    bool competitionRace = false;
};

// The kind for the game's state: several local players outside a saved championship first, then
// whether a saved game is open and a competition race is being driven.
CloseConfirmationKind closeConfirmationKind(const CloseContext& context);

// What the running race is measured against, as the session words it.
struct GameMenuRecord {
    bool raceActive = false;  // the race keeps personal bests
    bool clearable = false;   // and one of them can be cleared
    std::wstring label;
    std::wstring value;
    TimingCategory timing = TimingCategory::Original;
};

// The settings page's eleven rows: nine options, then "Apply and back" and "Cancel".
inline constexpr std::uint32_t kSettingsRowCount = 11;
inline constexpr std::uint32_t kSettingsApplyRow = 9;
inline constexpr std::uint32_t kSettingsCancelRow = 10;
// The option each of the first nine settings rows changes (the integer scale or filtering row
// sits right below the sizing it depends on).
inline constexpr std::array<DisplayOption, 9> kSettingsRowOptions{
    DisplayOption::Fullscreen,
    DisplayOption::Scaling,
    DisplayOption::IntegerScaleOrFiltering,
    DisplayOption::Interpolate,
    DisplayOption::Controls,
    DisplayOption::Navigation,
    DisplayOption::Aspect,
    DisplayOption::PracticeGhost,
    DisplayOption::Timing,
};

// The shell's own menu over a running game: the game menu (Resume, Settings, Leave Race, clearing
// the personal best, Quit to Desktop), the settings page and the two confirmations. `live` is the
// settings the whole shell uses while a session runs, so a change on the settings page shows at
// once; `saved` is the copy the page's Cancel puts back. Buttons are the shell's menu bits (up 1,
// down 2, left 4, right 8, confirm 16, back 32); only presses act, never held buttons.
struct GameMenuModel {
    DisplaySettings live;
    DisplaySettings saved;
    GameMenuState state = GameMenuState::Closed;
    GameMenuState returnState = GameMenuState::Closed;  // where the settings page goes back to
    std::uint32_t selectedRow = 0;
    std::uint32_t previousButtons = 0;
    bool waitForRelease = false;  // ignore every button until none is held
    bool canLeaveRace = false;
    bool recordRaceActive = false;  // the race keeps personal bests: the record lines show
    bool canClearRecord = false;
    std::wstring recordValueText;
    std::wstring recordLabelText;
    TimingCategory recordTiming = TimingCategory::Original;
    GameMenuResult result = GameMenuResult::None;
    CloseConfirmationKind closeKind = CloseConfirmationKind::PlainQuestion;

    // Play: the run's settings, everything else as built.
    void reset(const DisplaySettings& runSettings);

    bool isOpen() const { return state != GameMenuState::Closed; }
    // 2 on a confirmation, 3 to 5 on the game menu, 11 on the settings page, 0 when closed.
    std::uint32_t rowCount() const;
    // The game menu's rows after Settings.
    std::uint32_t leaveRaceRow() const { return 2; }
    std::uint32_t clearRecordRow() const { return canLeaveRace ? 3 : 2; }
    std::uint32_t quitRow() const { return rowCount() - 1; }

    // The game menu at its first row; buttons held now give no presses.
    void open(bool leaveRaceOffered, std::uint32_t heldButtons, CloseConfirmationKind kind);
    // The settings page straight away; its back leads to where the menu was (Closed included).
    void openSettings(std::uint32_t heldButtons);
    // The focus or the pad went away: the game menu comes up, unless the player is already on
    // the settings page (which then goes back to the game menu) or on a confirmation.
    void pauseIntoMenu(std::uint32_t heldButtons, bool leaveRaceOffered,
                       CloseConfirmationKind kind);
    // One update with the buttons held now; true when Apply was chosen (the caller saves, then
    // leaves the page with leaveSettings).
    bool handleButtons(std::uint32_t heldButtons);
    // Cancel or back one level; the state reached.
    GameMenuState back();
    // Leaves the settings page after its choices were saved; they stay in force.
    void leaveSettings();
    // The result, reset to None.
    GameMenuResult takeResult();
    // What the session says about the record of the race; a game-menu row beyond the rows that
    // remain goes back to the first.
    void updateRecord(const GameMenuRecord& record);

private:
    void confirmGameMenuRow();
    void handleSettingsPress(std::uint32_t pressed);
    std::uint32_t rowAfterReturn() const;
};

}  // namespace tvn::app
