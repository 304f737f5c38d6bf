#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "audio/audio_engine.h"
#include "game_session/native_game.h"
#include "gamedata/chip_ram_build.h"
#include "headless_script.h"
#include "live/live_session.h"
#include "race_autopilot.h"
#include "refusable_storage.h"
#include "render/presentation/presentation_view.h"

// The headless driver's player: a session stepped one host frame at a time from script
// commands, as the shell steps it, with the sound mixed as the window's audio output mixes it.
namespace tvn::headless {

// A script that stopped before its end: which line and why.
struct ScriptFailure {
    std::string message;
};

// Where the session's game data and saved games come from.
struct GameSetup {
    bool synthetic = false;                // the tests' synthetic game data
    std::optional<std::uint32_t> variant;  // a generated payload variant's data
    std::filesystem::path assets;          // else an asset pack
    std::filesystem::path dataFolder;      // non-empty: careers and multiplayer games over it,
                                           // which begin at the opening's mode chooser: the
                                           // start must be StartMode::Opening
    RefusableStorage* storage = nullptr;   // the data folder's files go through it (else the
                                           // system's); it must outlive the session
    StartMode startMode = StartMode::Menus;
    NavigationMode navigation = NavigationMode::Original;
};

// The session of `setup`. With a data folder the saved games and the Hall of Fame are there
// from the first frame, as the shell's session has them.
std::unique_ptr<NativeGame> startHeadlessGame(const GameSetup& setup);

struct PlayerSettings {
    double rate = 60.0;
    PresentationView view = PresentationView::Original;
    std::filesystem::path out = ".";  // where shots go
    bool mixSound = true;
    RefusableStorage* storage = nullptr;  // what the storage command switches
};

class HeadlessPlayer {
public:
    HeadlessPlayer(NativeGame& game, PlayerSettings settings);

    // One command; throws ScriptFailure for a command that cannot go on (naming its line), and
    // passes on whatever the session throws.
    void play(const Command& command);

    // The session let the window close (a quit with every write landed).
    bool closed() const { return game_.quitAllowed(); }
    std::size_t frames() const { return frames_; }
    double hostSeconds() const { return frames_ == 0 ? 0.0 : (frames_ - 1) / settings_.rate; }
    const std::vector<std::int16_t>& sound() const { return sound_; }
    NativeGame& game() { return game_; }

    // Called after every frame with what it reported.
    void setFrameObserver(std::function<void(const FrameResult&)> observer) {
        observer_ = std::move(observer);
    }

private:
    [[noreturn]] void fail(const std::string& message) const;
    bool raceShown() const;
    bool holds(Awaited awaited) const;
    void waitUntil(Awaited awaited, double seconds);
    void driveLaps();
    void driveAuto(AutopilotStyle style);
    void hold(const FrameInput& input, double seconds);
    void frame(const FrameInput& input);
    void shot(const std::string& name);

    NativeGame& game_;
    PlayerSettings settings_;
    std::unique_ptr<AudioEngine> audio_;
    std::vector<std::int16_t> sound_;
    std::uint64_t mixedFrames_ = 0;
    std::size_t frames_ = 0;
    std::size_t line_ = 0;
    bool waitForStores_ = false;
    std::function<void(const FrameResult&)> observer_;
};

}  // namespace tvn::headless
