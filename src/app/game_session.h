#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/data_paths.h"
#include "app/display_settings.h"
#include "app/frame_input.h"
#include "audio/audio_tick_event.h"

namespace tvn::app {

// What one session step reported back to the shell.
struct SessionStepResult {
    bool raceStarted = false;
    bool raceLeft = false;
    bool routeUnavailable = false;
    std::vector<AudioTickEvent> audioEvents;  // one per race tick of the step, in order
};

// The game session as the shell drives it: each query answers one question the window, the
// loop and the input rules ask of the running game.
class GameSession {
public:
    virtual ~GameSession() = default;

    virtual bool isRacing() const = 0;  // a race starts, runs, stops or waits at its finish
    virtual bool isTransitionRunning() const = 0;
    virtual bool isRaceStopped() const = 0;
    virtual bool isMenuInputActive() const = 0;       // the game takes typed text
    virtual bool showsOpeningFirstStage() const = 0;  // with no overlay page open
    virtual bool isTypingText() const = 0;            // a name entry that takes P as a letter
    virtual bool quitAllowed() const = 0;
    virtual std::string saveStatusText() const = 0;  // UTF-8
    // The sound's start of the race that is running (its samples and first state).
    virtual AudioSampleCapture raceAudio() const = 0;

    virtual void setNavigationMode(NavigationMode mode) = 0;
    virtual void setTimingCategory(TimingCategory category) = 0;
    virtual void setPracticeGhostEnabled(bool enabled) = 0;
    virtual void resetNavigationInput(const FrameInput& held) = 0;

    virtual SessionStepResult tick(const FrameInput& input, double elapsedSeconds) = 0;
    // The picture to show (the view's canvas width x 200 pixels), or null when there is none.
    virtual const std::vector<std::uint32_t>* displayCanvas(bool interpolate, bool menuOpen,
                                                            AspectMode aspect) = 0;

    // ---- What the game menu shows and asks of the session. Texts are UTF-8.
    virtual bool isPersonalBestRaceActive() const = 0;
    virtual bool hasClearablePersonalBest() const = 0;
    virtual std::string personalBestMenuLabel() const = 0;
    virtual std::string personalBestMenuValue() const = 0;
    virtual TimingCategory effectiveTimingCategory() const = 0;
    virtual void clearPersonalBest() = 0;
    virtual std::string personalBestNoticeText() const = 0;
    virtual bool personalBestNoticeIsWarning() const = 0;
    // The window was asked to close: true when it may close now; otherwise the session shows
    // one of its own pages and quitAllowed tells later.
    virtual bool requestQuit() = 0;
    virtual bool isQuitPending() const = 0;  // the saved-game action waiting is quitting
    virtual std::uint8_t additionalLocalPlayers() const = 0;
    virtual bool isCareerOpen() const = 0;
    virtual bool isMultiplayerGameOpen() const = 0;  // a saved championship
    virtual bool isCompetitionRace() const = 0;
};

// What Play hands the new session.
struct GameSessionStart {
    std::filesystem::path assetPackPath;
    std::filesystem::path recordingsFolder;
    std::filesystem::path settingsPath;
    DataPaths dataPaths;
    DisplaySettings settings;
};

// Builds the game session over the asset pack, starting with the opening; its failures (a
// damaged pack, an image that cannot be built) pass through.
std::unique_ptr<GameSession> startGameSession(const GameSessionStart& start);

}  // namespace tvn::app
