#pragma once

#include <windows.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "app/display_settings.h"

namespace tvn::app {

// The end-to-end build's window into a running game (built with TVN_E2E_HOOKS; a program
// built without it reads nothing from the environment and every call does nothing):
// - TVN_E2E_PROBE_DIR names a folder; while a file "hold" exists there, the game is not
//   stepped and the same frame keeps being painted, and the first paint of such a hold writes
//   the canvas shown as "canvas.png" and where it lands on the screen as "frame.txt", so a
//   screenshot can be compared with the session's own picture;
// - while a file "run-to" holding a tick count N exists there, a race runs in step with the
//   script: it is held once N of its ticks have run, no step runs more than one tick, and
//   "race.txt" says "ticks T controls M held H" whenever one of them changes (M: the race
//   controls the keyboard gives now), so that a script can change the keys between two ticks
//   and see them arrive before it lets the race go on;
// - when a file "count-pictures" holding a number of milliseconds M appears there, the frames
//   presented over the next M milliseconds are counted, and how many of them show a picture
//   that differs from the one presented before it (only in the canvas rows FIRST to END - 1
//   when the file holds "M FIRST END"); then "pictures.txt" says "presented P distinct D
//   seconds T" (T from the frame presented before the first of them to the last) and the
//   request file is removed;
// - TVN_E2E_FAIL_PAINT=1 makes the first paint of a session picture fail, the way any failure
//   inside message handling would;
// - TVN_E2E_FAIL_STEP=1 makes the first timer-driven step of a session fail, the way any failure
//   of a session step in the main loop would.
class E2eProbe {
public:
    E2eProbe();

    // Polled once per loop round with a session: true while the frame is held. `raceControls`
    // gives the race controls the keyboard gives now; it is asked only while "run-to" exists.
    bool holdsFrame(const std::function<std::uint32_t()>& raceControls);

    // Called before each timer-driven session step; throws for TVN_E2E_FAIL_STEP=1.
    void seeFrameStep();

    // The time a step is given: under "run-to" short enough for one tick at most.
    double stepSeconds(double elapsedSeconds) const;

    // What a step did: the race it started or left, and the race ticks it ran.
    void seeStep(bool raceStarted, bool raceLeft, std::size_t raceTicks);

    // Called with the session's canvas before a paint draws it.
    void seeCanvas(HWND window, std::span<const std::uint32_t> canvas,
                   const DisplaySettings& settings);

    // Called with the session's canvas after a paint presented it.
    void seePresentedPicture(std::span<const std::uint32_t> canvas);

private:
    std::wstring folder_;
    bool failPaint_ = false;
    bool failStep_ = false;
    bool held_ = false;
    bool written_ = false;
    bool lockstep_ = false;
    bool raceRunning_ = false;
    std::uint32_t raceTicks_ = 0;
    std::string published_;  // the last "race.txt" line
    bool countingPictures_ = false;
    std::int64_t countStart_ = 0;  // steady-clock nanoseconds of the picture before the first
    std::int64_t countLength_ = 0;
    std::array<std::uint32_t, 2> countedRows_{0, 200};
    std::uint32_t presentedPictures_ = 0;
    std::uint32_t distinctPictures_ = 0;
    std::vector<std::uint32_t> previousPicture_;
};

}  // namespace tvn::app
