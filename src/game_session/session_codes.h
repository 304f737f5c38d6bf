#pragma once

#include <cstdint>

// The game session's own state codes, named so that the shell and the session's parts compare
// values of a type rather than numbers.
namespace tvn {

// How a session begins: with the opening, or straight at the menus.
enum class StartMode : std::uint32_t { Opening = 0, Menus = 1 };

// Which lap recording and ghost queue a race fills.
enum class TimingCategory : std::uint32_t { Original = 0, Enhanced = 1 };

// A page that waits for fire between the opening or a loaded game and the menus.
enum class Interstitial : std::uint32_t { None = 0, LadderPage = 1, LocalStandings = 2 };

// The fade sequencer's step. An odd fade-out step leads to the fade in numbered after it; the
// timed steps (RaceScreenBlack, SaveMenuBlack) wait out seconds rather than a fade.
enum class TransitionStep : std::uint32_t {
    None = 0,
    OpeningFadeIn = 1,  // the first picture of a session
    PreviewFadeOut = 2,
    PreviewFadeIn = 3,
    RaceFadeOut = 4,
    RaceScreenBlack = 5,
    RaceFadeIn = 6,
    RaceEndFadeOut = 7,
    MenusAfterRaceFadeIn = 8,
    BlackPageFadeOut = 9,
    BlackPageFadeIn = 10,
    DivisionPageFadeOut = 11,
    DivisionPageFadeIn = 12,
    HallOfFameFadeOut = 13,
    HallOfFameFadeIn = 14,
    MenuFadeOut = 15,
    MenuFadeIn = 16,
    LadderFadeOut = 17,
    LadderFadeIn = 18,
    ContinuedGameFadeOut = 19,
    ContinuedGameFadeIn = 20,
    NewGameFadeOut = 21,
    SaveMenuBlack = 22,
};

}  // namespace tvn
