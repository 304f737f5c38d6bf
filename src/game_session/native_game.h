#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "game_session/frame_input.h"
#include "game_session/frame_result.h"
#include "game_session/session_codes.h"
#include "platform/file_system.h"
#include "render/presentation/presentation_canvas.h"
#include "session/native_menu_types.h"

namespace tvn {

class ChipRamImage;
class LiveSession;
class NativeMenuController;
class NativeSaveMenu;
class OpeningFlow;
struct CareersOverlayState;
struct HallBrowserState;
struct MultiplayerOverlayState;
struct NativeGameData;

// One run of play, from Play until the program exits: the image and its pristine copy, the
// native front end over the image, the live race, the picture and its palette, the personal
// bests and the notice line, and (attached by the overlays) the save and Hall stores. The shell
// calls tick once per host frame and then displayCanvas. Everything runs on the UI thread.
//
// This is the shell's side of the session; what the session holds and the steps its parts take
// are in State (native_game_state.h), which the session's own files and its tests reach.
class NativeGame {
public:
    class State;

    // Builds the image from the asset pack, then as the prepared-data constructor.
    NativeGame(const std::filesystem::path& assetPackPath, std::wstring recordingsFolder,
               StartMode startMode, const std::filesystem::path& nativeSavePath);
    // From game data already built (the image with its new-game state, and the payload).
    NativeGame(NativeGameData data, std::wstring recordingsFolder, StartMode startMode,
               const std::filesystem::path& nativeSavePath);
    ~NativeGame();
    NativeGame(const NativeGame&) = delete;
    NativeGame& operator=(const NativeGame&) = delete;

    // ---- Queries and setters of the shell.
    bool isOpeningActive() const;
    NativeMenuPhase frontEndPhase() const;
    bool isRacing() const;  // the race phase: a race starts, runs, stops or waits at its finish
    bool isRaceStopped() const;
    bool isOverlayPageOpen() const;
    bool isMenuInputActive() const;
    TransitionStep transitionStep() const;
    bool isTransitionRunning() const;
    Interstitial interstitial() const;
    void setNavigationMode(NavigationMode mode);
    // A value outside the enumeration is std::invalid_argument "Invalid timing category".
    void setTimingCategory(TimingCategory category);
    TimingCategory effectiveTimingCategory() const;
    // Buttons down in `input` must be released before they act again; every raw key is up.
    void resetNavigationInput(const FrameInput& input);
    void setGhostDisplay(bool shown);

    // ---- The frame.
    // std::invalid_argument "Invalid native game elapsed time" for a time that is negative or
    // not finite.
    FrameResult tick(double elapsedSeconds, const FrameInput& input);
    // The picture of the frame; valid until the next call.
    const PresentationCanvas& displayCanvas(bool interpolate, bool menuOpen, std::uint32_t view);

    // ---- Personal bests, notices and the save status.
    bool isPersonalBestRaceActive() const;
    std::string personalBestNoticeText() const;
    bool personalBestNoticeIsWarning() const;
    std::string saveStatusText() const;
    // The menu's personal-best line and its clear action.
    bool hasClearablePersonalBest() const;
    std::string personalBestMenuLabel() const;
    std::string personalBestMenuValue() const;
    bool clearPersonalBest();

    // ---- The saved games and the quit.
    // The stores' files go through `fileSystem` (tests hand in a fault-injecting one); it must
    // outlive the session.
    void enterCareersMode(const std::filesystem::path& dataRoot,
                          const std::filesystem::path& originalHallFolder,
                          const std::filesystem::path& enhancedHallFolder,
                          const std::filesystem::path& settingsPath,
                          platform::FileSystem& fileSystem = platform::systemFileSystem());
    void enterMultiplayerMode(const std::filesystem::path& settingsPath);
    bool flushSaves(bool retry);
    // Blocks until the Hall stores have read every board asked for (headless runs, which do
    // not wait in real time as a player does).
    void waitForHallReads();
    // The window was asked to close: true when it may close now (no store, or every write
    // landed); otherwise the leave confirmation asks and a later choice sets the quit request.
    bool requestQuit();
    // A quit was asked for and every write landed; the saved-game action waiting is quitting.
    bool quitAllowed() const;
    bool isQuitPending() const;

    // ---- What the session holds, for the shell and its tools.
    ChipRamImage& image();
    const ChipRamImage& image() const;
    LiveSession& liveSession();
    const LiveSession& liveSession() const;
    const NativeMenuController* menuController() const;
    const OpeningFlow* opening() const;
    const NativeSaveMenu* saveMenu() const;
    const CareersOverlayState& careers() const;
    const MultiplayerOverlayState& multiplayer() const;
    const HallBrowserState& hallBrowser() const;
    State& state() { return *state_; }
    const State& state() const { return *state_; }

private:
    std::unique_ptr<State> state_;
};

}  // namespace tvn
