// Plays the game without a window from a script of inputs, as the shell plays it: one session
// frame per host frame at a fixed rate (the first after Play with an elapsed time of 0), the
// pictures the script asks for written as PNG files and the whole sound as one WAV file, so
// that a person can watch and hear a scripted game. Run with --help for the script commands.
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "audio/audio_engine.h"
#include "fixtures/png_golden.h"
#include "fixtures/synthetic_game_data.h"
#include "headless_script.h"
#include "race/support/three_lap_drive.h"
#include "session/game/native_game.h"
#include "wav_file.h"

namespace {

namespace fs = std::filesystem;
using tvn::headless::Command;
using tvn::headless::CommandKind;

constexpr const char* kViewNames[] = {"original", "extended", "widescreen", "ultrawide"};
constexpr std::uint32_t kRacePhase = 4;
constexpr double kPressReleaseSeconds = 0.2;
constexpr double kTypedKeyGapSeconds = 0.05;
constexpr double kDriveLapsExtraSeconds = 10.0;

constexpr const char* kUsage =
    "usage: tvn_headless_game (--synthetic | --assets PACK) (--play NAME | --script FILE)\n"
    "                         [--out DIR] [--wav FILE] [--rate HZ] [--view VIEW]\n"
    "                         [--start menus|opening] [--navigation original|responsive]\n"
    "                         [--trace]\n"
    "  --synthetic        the tests' synthetic game data (this is a developer build)\n"
    "  --assets PACK      a game asset pack (torvane.tvn-assets) made from a disk image\n"
    "  --play NAME        a built-in script: practice (from the menus into a Practice race on\n"
    "                     the flat track, three laps, back), short-race (a few seconds of it),\n"
    "                     from-play (the opening with a typed name, the Practice race, a few\n"
    "                     seconds of the season's first race)\n"
    "  --script FILE      a script of your own, one command a line:\n"
    "      wait S              no input for S seconds\n"
    "      press BUTTONS [S]   menu buttons down for S seconds (0.1), then up for 0.2 s\n"
    "      hold BUTTONS S      menu buttons down for S seconds\n"
    "      type TEXT           the text typed key by key (letters, digits, spaces)\n"
    "      key NAME            return, space, escape, backspace or f1 typed once\n"
    "      drive CONTROLS S    race controls held for S seconds\n"
    "      drive-laps          the three-lap drive of the flat track to the race's end\n"
    "      leave               asks to leave the race\n"
    "      until STATE [S]     wait until race, stopped, idle or menus, at most S s (30)\n"
    "      shot NAME           the frame's picture as DIR/NAME.png\n"
    "      start MODE          first line only: opening or menus (--start wins)\n"
    "    buttons: up down left right fire back 1 2 3 4; controls: up down left right fire;\n"
    "    several joined by +, e.g. up+right; # starts a comment\n"
    "  --out DIR          where the pictures go (.)\n"
    "  --wav FILE         the whole sound, 48,000 Hz 16-bit stereo; silence while no race plays\n"
    "  --rate HZ          host frames a second (60)\n"
    "  --view VIEW        race picture: original, extended, widescreen, ultrawide (original)\n"
    "  --start            the session starts at the menus (the default unless the script\n"
    "                     says) or in the opening\n"
    "  --navigation       original (default) or responsive\n"
    "  --trace            after each command: its line, the frame, phase and transition step\n";

struct Arguments {
    bool synthetic = false;
    fs::path assets;
    std::string scriptText;
    fs::path out = ".";
    fs::path wav;
    double rate = 60.0;
    std::uint32_t view = 0;
    std::optional<std::uint32_t> startMode;  // --start; else the script's start, else the menus
    std::uint32_t navigation = 0;
    bool trace = false;
};

struct UsageError {
    std::string message;
};

// A script that stopped before its end: which line and why.
struct ScriptFailure {
    std::string message;
};

// The whole of a script file. A folder opens as a stream on some systems and reads as nothing,
// which would pass for an empty script: only a regular file is taken.
std::string readText(const fs::path& path) {
    std::error_code error;
    if (!fs::is_regular_file(path, error)) {
        throw UsageError{"cannot read " + path.string() + ": not a file"};
    }
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        throw UsageError{"cannot read " + path.string()};
    }
    std::ostringstream text;
    text << file.rdbuf();
    if (file.bad()) {
        throw UsageError{"cannot read " + path.string()};
    }
    return text.str();
}

Arguments parseArguments(int argc, char** argv) {
    Arguments arguments;
    bool haveScript = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        const auto value = [&]() -> std::string_view {
            if (i + 1 >= argc) {
                throw UsageError{std::string(argument) + " needs a value"};
            }
            return argv[++i];
        };
        if (argument == "--synthetic") {
            arguments.synthetic = true;
        } else if (argument == "--trace") {
            arguments.trace = true;
        } else if (argument == "--assets") {
            arguments.assets = std::string(value());
        } else if (argument == "--play") {
            const std::string_view name = value();
            const auto text = tvn::headless::builtInScript(name);
            if (!text) {
                throw UsageError{"no built-in script \"" + std::string(name) + "\""};
            }
            arguments.scriptText = std::string(*text);
            haveScript = true;
        } else if (argument == "--script") {
            arguments.scriptText = readText(std::string(value()));
            haveScript = true;
        } else if (argument == "--out") {
            arguments.out = std::string(value());
        } else if (argument == "--wav") {
            arguments.wav = std::string(value());
        } else if (argument == "--rate") {
            const std::string text(value());
            char* end = nullptr;
            arguments.rate = std::strtod(text.c_str(), &end);
            if (end != text.c_str() + text.size() || !(arguments.rate >= 10.0) ||
                !(arguments.rate <= 1000.0)) {
                throw UsageError{"not a rate from 10 to 1000: \"" + text + "\""};
            }
        } else if (argument == "--view") {
            const std::string_view name = value();
            arguments.view = 4;
            for (std::uint32_t view = 0; view < 4; ++view) {
                if (name == kViewNames[view]) {
                    arguments.view = view;
                }
            }
            if (arguments.view == 4) {
                throw UsageError{"unknown view \"" + std::string(name) + "\""};
            }
        } else if (argument == "--start") {
            const std::string_view mode = value();
            if (mode != "menus" && mode != "opening") {
                throw UsageError{"unknown start \"" + std::string(mode) + "\""};
            }
            arguments.startMode = mode == "menus" ? tvn::kStartAtMenus : tvn::kStartWithOpening;
        } else if (argument == "--navigation") {
            const std::string_view mode = value();
            if (mode != "original" && mode != "responsive") {
                throw UsageError{"unknown navigation \"" + std::string(mode) + "\""};
            }
            arguments.navigation = mode == "responsive" ? 1 : 0;
        } else {
            throw UsageError{"unknown argument " + std::string(argument)};
        }
    }
    if (arguments.synthetic == !arguments.assets.empty()) {
        throw UsageError{"give either --synthetic or --assets"};
    }
    if (!haveScript) {
        throw UsageError{"give either --play or --script"};
    }
    return arguments;
}

// The session played frame by frame, its sound mixed as the shell's audio output mixes it.
class HeadlessPlayer {
public:
    HeadlessPlayer(const Arguments& arguments, std::uint32_t startMode)
        : arguments_(arguments),
          game_(arguments.synthetic
                    ? std::make_unique<tvn::NativeGame>(tvn::fixtures::syntheticGameData(), L"",
                                                        startMode, "")
                    : std::make_unique<tvn::NativeGame>(arguments.assets, L"", startMode, "")) {
        game_->setNavigationMode(arguments.navigation);
    }

    void run(const std::vector<Command>& commands) {
        for (const Command& command : commands) {
            line_ = command.line;
            play(command);
            if (arguments_.trace) {
                std::printf("line %zu: frame %zu, phase %u, transition step %u%s\n", line_, frames_,
                            game_->frontEndPhase(), game_->transitionStep(),
                            game_->isRaceStopped() ? ", race stopped" : "");
            }
        }
    }

    std::size_t frames() const { return frames_; }
    double hostSeconds() const { return frames_ == 0 ? 0.0 : (frames_ - 1) / arguments_.rate; }
    const std::vector<std::int16_t>& sound() const { return sound_; }

private:
    void play(const Command& command) {
        switch (command.kind) {
            case CommandKind::Wait:
                hold(tvn::FrameInput{}, command.seconds);
                break;
            case CommandKind::Press:
            case CommandKind::Hold: {
                tvn::FrameInput down;
                down.menuFlags = command.buttons.flags;
                down.directChoices = command.buttons.direct;
                down.back = command.buttons.back;
                hold(down, command.seconds);
                if (command.kind == CommandKind::Press) {
                    hold(tvn::FrameInput{}, kPressReleaseSeconds);
                }
                break;
            }
            case CommandKind::Type:
            case CommandKind::Key:
                for (const std::uint8_t key : command.rawKeys) {
                    tvn::FrameInput down;
                    down.typedKeys.push_back(tvn::TypedKey{key, 1});
                    frame(down);
                    tvn::FrameInput up;
                    up.typedKeys.push_back(tvn::TypedKey{key, 0});
                    frame(up);
                    hold(tvn::FrameInput{}, kTypedKeyGapSeconds);
                }
                break;
            case CommandKind::Drive: {
                tvn::FrameInput input;
                input.raceControls = command.controls;
                hold(input, command.seconds);
                break;
            }
            case CommandKind::DriveLaps:
                driveLaps();
                break;
            case CommandKind::Leave: {
                tvn::FrameInput input;
                input.leaveRace = 1;
                frame(input);
                break;
            }
            case CommandKind::Until:
                waitUntil(command.awaited, command.seconds);
                break;
            case CommandKind::Shot:
                shot(command.name);
                break;
            case CommandKind::Start:
                break;  // read before the session was built
        }
    }

    [[noreturn]] void fail(const std::string& message) const {
        throw ScriptFailure{"line " + std::to_string(line_) + ": " + message};
    }

    bool raceShown() const {
        return game_->frontEndPhase() == kRacePhase && game_->transitionStep() == 0;
    }

    bool holds(tvn::headless::Awaited awaited) const {
        using tvn::headless::Awaited;
        switch (awaited) {
            case Awaited::Race:
                return raceShown() && !game_->isRaceStopped();
            case Awaited::Stopped:
                return game_->frontEndPhase() == kRacePhase && game_->isRaceStopped();
            case Awaited::Idle:
                return game_->transitionStep() == 0;
            case Awaited::Menus:
                return game_->transitionStep() == 0 && game_->frontEndPhase() != kRacePhase;
        }
        return false;
    }

    void waitUntil(tvn::headless::Awaited awaited, double seconds) {
        const auto count = static_cast<long>(seconds * arguments_.rate + 0.5);
        for (long n = 0; n <= count; ++n) {
            if (holds(awaited)) {
                return;
            }
            frame(tvn::FrameInput{});
        }
        fail("still waiting after " + std::to_string(seconds) + " seconds");
    }

    // Each frame holds the controls of the tick it runs next, so that every tick sees exactly
    // its own at any host rate.
    void driveLaps() {
        static const std::vector<std::uint32_t> controls = tvn::test::threeLapDriveControls();
        const auto limit =
            static_cast<long>((controls.size() * 0.12 + kDriveLapsExtraSeconds) * arguments_.rate);
        for (long n = 0; n < limit; ++n) {
            if (game_->isRaceStopped()) {
                return;
            }
            if (!raceShown()) {
                fail("no race to drive");
            }
            const std::size_t tick = game_->liveSession().tickCount();
            tvn::FrameInput input;
            input.raceControls = tick < controls.size() ? controls[tick] : 0;
            frame(input);
        }
        fail("the race did not end");
    }

    void hold(const tvn::FrameInput& input, double seconds) {
        const long count = std::max(1L, static_cast<long>(seconds * arguments_.rate + 0.5));
        for (long n = 0; n < count; ++n) {
            frame(input);
        }
    }

    void frame(const tvn::FrameInput& input) {
        const double elapsed = frames_ == 0 ? 0.0 : 1.0 / arguments_.rate;
        const tvn::FrameResult result = game_->tick(elapsed, input);
        ++frames_;
        if (result.raceStarted != 0) {
            audio_ = std::make_unique<tvn::AudioEngine>(game_->liveSession().audioSampleImage());
        }
        if (audio_) {
            for (const tvn::AudioTickEvent& event : result.events) {
                audio_->applyTickEvent(event);
            }
        }
        // The sound of the host time up to this frame; the race plays only while it is shown
        // and running, as the window's audio output does.
        const auto due =
            static_cast<std::uint64_t>(hostSeconds() * tvn::AudioEngine::kOutputRate + 0.5);
        if (due > mixedFrames_) {
            const std::uint64_t count = due - mixedFrames_;
            if (audio_ && raceShown() && !game_->isRaceStopped()) {
                const std::vector<std::int16_t> pcm = audio_->render(count);
                sound_.insert(sound_.end(), pcm.begin(), pcm.end());
            } else {
                sound_.insert(sound_.end(), 2 * count, 0);
            }
            mixedFrames_ = due;
        }
    }

    void shot(const std::string& name) {
        const tvn::PresentationCanvas& canvas = game_->displayCanvas(true, false, arguments_.view);
        const fs::path path = arguments_.out / (name + ".png");
        const std::string error = tvn::fixtures::writePng(
            path.string(), canvas, static_cast<std::uint32_t>(canvas.size() / tvn::kCanvasHeight),
            tvn::kCanvasHeight);
        if (!error.empty()) {
            fail(error);
        }
        std::printf("%s (frame %zu)\n", path.string().c_str(), frames_);
    }

    const Arguments& arguments_;
    std::unique_ptr<tvn::NativeGame> game_;
    std::unique_ptr<tvn::AudioEngine> audio_;
    std::vector<std::int16_t> sound_;
    std::uint64_t mixedFrames_ = 0;
    std::size_t frames_ = 0;
    std::size_t line_ = 0;
};

int run(const Arguments& arguments) {
    const std::vector<Command> commands = tvn::headless::parseScript(arguments.scriptText);
    fs::create_directories(arguments.out);
    std::uint32_t startMode = tvn::kStartAtMenus;
    if (arguments.startMode) {
        startMode = *arguments.startMode;
    } else if (!commands.empty() && commands[0].kind == CommandKind::Start) {
        startMode = commands[0].opening ? tvn::kStartWithOpening : tvn::kStartAtMenus;
    }
    HeadlessPlayer player(arguments, startMode);
    int status = 0;
    try {
        player.run(commands);
    } catch (const ScriptFailure& failure) {
        std::fprintf(stderr, "tvn_headless_game: %s\n", failure.message.c_str());
        status = 1;
    }
    if (!arguments.wav.empty()) {
        const std::string error = tvn::headless::writeStereoWav(arguments.wav, player.sound(),
                                                                tvn::AudioEngine::kOutputRate);
        if (!error.empty()) {
            std::fprintf(stderr, "tvn_headless_game: %s\n", error.c_str());
            return 1;
        }
        std::printf("%s (%zu sound frames)\n", arguments.wav.string().c_str(),
                    player.sound().size() / 2);
    }
    std::printf("%zu frames at %g Hz, %.3f seconds\n", player.frames(), arguments.rate,
                player.hostSeconds());
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && (std::string_view(argv[1]) == "--help" || std::string_view(argv[1]) == "-h")) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    try {
        return run(parseArguments(argc, argv));
    } catch (const UsageError& error) {
        std::fprintf(stderr, "tvn_headless_game: %s\n%s", error.message.c_str(), kUsage);
        return 2;
    } catch (const tvn::headless::ScriptError& error) {
        std::fprintf(stderr, "tvn_headless_game: script %s\n", error.what());
        return 2;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "tvn_headless_game: %s\n", error.what());
        return 1;
    }
}
