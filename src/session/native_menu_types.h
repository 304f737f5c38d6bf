#pragma once

#include <array>
#include <cstdint>

// The values the native menu controller hands the session and keeps between races.
namespace tvn {

// What the session does next after a controller call.
enum class NativeMenuAction : std::uint32_t {
    None = 0,
    PageChanged = 1,           // recompose the page
    ShowTrackPreview = 2,      // fade out, build the preview of the current track, fade in
    StartPracticeRace = 3,     // on the previewed track
    PreviewViewChanged = 4,    // rebuild the preview from the new view index
    RouteUnavailable = 5,      // reserved for the session; the controller never returns it
    StartCompetitionRace = 6,  // on the previewed track
    PageThroughBlack = 7,
    OpenHallOfFame = 8,
    BackFromHallOfFame = 9,
    OpenSaveMenuForLoading = 10,
    OpenSaveMenuForSaving = 11,
    GameStart = 12,  // the disk menu's game-start row
};

// The menu phases, with the page each shows.
enum class NativeMenuPhase : std::uint32_t {
    MainMenu = 0,
    PracticeDivisionMenu = 1,
    PracticeTrackMenu = 2,
    TrackPreview = 3,
    Race = 4,
    RoundPage = 5,      // the player's next fixture
    FirstRacePage = 6,  // after a competition race
    SecondRacePage = 7,
    StandingsPage = 8,
    SeasonStepsPage = 9,  // after the season's end steps
    EndOfSeasonPage = 10,
    LastEndOfSeasonPage = 11,
    RecordsPage = 12,  // between the race pages
    Unused = 13,       // the session reports it while an overlay or the opening runs
    HallOfFame = 14,
    DiskMenu = 15,
    SaveMenuOpen = 16,
    LocalStandingsPage = 17,  // a local championship after a fixture
    LocalHalfEndPage = 18,    // a local championship at the end of a half
};

enum class NavigationMode : std::uint32_t { Original = 0, Responsive = 1 };

// The controller frozen between races, kept in career and multiplayer checkpoints.
struct NativeMenuContinuation {
    std::uint32_t phase = 0;
    std::uint8_t competition = 0;
    std::uint8_t halfEndPending = 0;
    std::uint32_t division = 0;
    std::uint32_t league = 0;
    std::int32_t mainMenuRow = -1;
    std::int32_t practiceDivisionRow = -1;
    std::int32_t diskMenuRow = -1;
    std::array<std::int32_t, 4> practiceTrackRow = {-1, -1, -1, -1};

    friend bool operator==(const NativeMenuContinuation&, const NativeMenuContinuation&) = default;
};

}  // namespace tvn
