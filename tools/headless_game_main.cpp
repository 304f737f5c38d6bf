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
#include "game_session/native_game.h"
#include "headless_player.h"
#include "headless_script.h"
#include "render/presentation/presentation_view.h"
#include "wav_file.h"

namespace {

namespace fs = std::filesystem;
using tvn::headless::Command;
using tvn::headless::CommandKind;
using tvn::headless::HeadlessPlayer;
using tvn::headless::ScriptFailure;

// The help text is kept in two halves because the list of view names goes between them: this half
// stops in the middle of the --view line, and kUsageTail begins with the rest of that same line.
constexpr const char* kUsageHead =
    "usage: tvn_headless_game (--synthetic | --variant SEED | --assets PACK)\n"
    "                         (--play NAME | --script FILE) [--data DIR]\n"
    "                         [--out DIR] [--wav FILE] [--rate HZ] [--view VIEW]\n"
    "                         [--start menus|opening] [--navigation original|responsive]\n"
    "                         [--trace]\n"
    "  --synthetic        the tests' synthetic game data (this is a developer build)\n"
    "  --variant SEED     the tests' generated payload of SEED (0 is the synthetic disk)\n"
    "  --assets PACK      a game asset pack (torvane.tvn-assets) made from a disk image\n"
    "  --data DIR         careers, multiplayer games and the Hall of Fame kept in DIR, as the\n"
    "                     window keeps them in its data folder (else none); careers begin at\n"
    "                     the opening's mode chooser, so DIR needs a start in the opening\n"
    "                     (--start opening, or the script's first line start opening)\n"
    "  --play NAME        a built-in script: practice (from the menus into a Practice race on\n"
    "                     the flat track, three laps, back), short-race (a few seconds of it),\n"
    "                     from-play (the opening with a typed name, the Practice race, a few\n"
    "                     seconds of the season's first race)\n"
    "  --script FILE      a script of your own, one command a line:\n"
    "      wait S              no input for S seconds\n"
    "      press BUTTONS [S]   menu buttons down for S seconds (0.1), then up for 0.2 s\n"
    "      hold BUTTONS S      menu buttons down for S seconds\n"
    "      type TEXT           the text typed key by key (letters, digits, spaces)\n"
    "      key NAME [down|up]  return, space, escape, backspace or f1 typed once, or\n"
    "                          put down (held until the same key up) or let up\n"
    "      drive CONTROLS S    race controls held for S seconds\n"
    "      drive-laps          the three-lap drive of the flat track to the race's end\n"
    "      drive-auto [plain]  the race driven to its end by the autopilot, on any track\n"
    "                          (plain: without boost)\n"
    "      leave               asks to leave the race\n"
    "      pause S             the game menu open for S seconds\n"
    "      quit                asks to quit, as closing the window does\n"
    "      timing MODE         original or enhanced\n"
    "      navigation MODE     original or responsive\n"
    "      storage MODE        refuse (with --data: every write fails), accept, damage\n"
    "                          (every saved game written so far reads back spoilt) or ruin\n"
    "                          (their backup copies too)\n"
    "      until STATE [S]     wait until race, stopped, idle or menus, at most S s (30)\n"
    "      shot NAME           the frame's picture as DIR/NAME.png\n"
    "      start MODE          first line only: opening or menus (--start wins)\n"
    "    buttons: up down left right fire back 1 2 3 4; controls: up down left right fire;\n"
    "    several joined by +, e.g. up+right; # starts a comment\n"
    "  --out DIR          where the pictures go (.)\n"
    "  --wav FILE         the whole sound, 48,000 Hz 16-bit stereo; silence while no race plays\n"
    "  --rate HZ          host frames a second (60)\n"
    "  --view VIEW        race picture: ";
constexpr const char* kUsageTail =
    " (original)\n"
    "  --start            the session starts at the menus (the default unless the script\n"
    "                     says) or in the opening\n"
    "  --navigation       original (default) or responsive\n"
    "  --trace            after each command: its line, the frame, phase and transition step;\n"
    "                     a command that fails: its line, the failure and the frame\n";

// Joins the halves around the names the presentation code itself reports, so the help follows that
// list without an edit here. The middle operand has to be a string object, since two plain
// character pointers cannot be added.
std::string usage() {
    return kUsageHead + tvn::presentationViewToolNames(", ") + kUsageTail;
}

// The command line after checking. The defaults stand for options not given; an empty path means
// that the option is absent, which run() and startModeOf() test for.
struct Arguments {
    bool synthetic = false;
    // Optional because 0 is a valid seed, so no number could stand for "not given".
    std::optional<std::uint32_t> variant;
    fs::path assets;
    fs::path data;
    // The script itself, not its name: parseArguments has already looked up the built-in script or
    // read the file. It is parsed only in run().
    std::string scriptText;
    fs::path out = ".";
    // When empty, the player is told not to mix sound and no file is written.
    fs::path wav;
    double rate = 60.0;
    tvn::PresentationView view = tvn::PresentationView::Original;
    std::optional<tvn::StartMode> startMode;  // --start; else the script's start, else the menus
    tvn::NavigationMode navigation = tvn::NavigationMode::Original;
    bool trace = false;
};

// A mistake in how the tool was called. It does not derive from std::exception, so main needs a
// handler of its own for it, which prints the message with the help and ends with 2.
struct UsageError {
    std::string message;
};

// The whole of a script file. A folder opens as a stream on some systems and reads as nothing,
// which would pass for an empty script: only a regular file is taken.
std::string readText(const fs::path& path) {
    // The overload taking an error code does not throw: a missing path or one that cannot be
    // examined gives false, and so ends in the same usage error as a folder.
    std::error_code error;
    if (!fs::is_regular_file(path, error)) {
        throw UsageError{"cannot read " + path.string() + ": not a file"};
    }
    // Binary mode passes the line endings on as they are in the file, whatever the system.
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        throw UsageError{"cannot read " + path.string()};
    }
    std::ostringstream text;
    text << file.rdbuf();
    // The file's stream is tested, not the text's: copying an empty file inserts no characters and
    // sets the fail bit on the text stream, though nothing went wrong. An empty file therefore
    // returns empty text, and only a real read error is refused.
    if (file.bad()) {
        throw UsageError{"cannot read " + path.string()};
    }
    return text.str();
}

// Goes through the words once from left to right, throwing UsageError at the first one it cannot
// use. A repeated option overwrites the earlier one, and as --play and --script fill the same
// text, the later of the two wins. What depends on several options together is checked after the
// loop.
Arguments parseArguments(int argc, char** argv) {
    Arguments arguments;
    bool haveScript = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        // Takes the word after the current option and moves the loop's own index onto it, so the
        // loop's next step goes past both. It must be called once for each option that has a
        // value: a second call would swallow the following option.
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
        } else if (argument == "--variant") {
            const std::string text(value());
            char* end = nullptr;
            const unsigned long seed = std::strtoul(text.c_str(), &end, 10);
            // The number must use up the whole text: for "12x" the conversion stops after two of
            // three characters, so the seed is refused. Empty text needs its own test, because
            // there the conversion stops at the start, which is also the end.
            if (text.empty() || end != text.c_str() + text.size() || seed > 0xFFFFFFFFul) {
                throw UsageError{"not a payload seed: \"" + text + "\""};
            }
            arguments.variant = static_cast<std::uint32_t>(seed);
        } else if (argument == "--data") {
            arguments.data = std::string(value());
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
            // The file is read here, during parsing, so a script that cannot be read is reported
            // as a usage error before any session exists.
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
            // The comparisons are written as negations so that "nan" is refused too: every
            // comparison with it is false. Empty text converts to 0 and fails the lower bound. 10
            // and 1000 themselves are accepted.
            if (end != text.c_str() + text.size() || !(arguments.rate >= 10.0) ||
                !(arguments.rate <= 1000.0)) {
                throw UsageError{"not a rate from 10 to 1000: \"" + text + "\""};
            }
        } else if (argument == "--view") {
            const std::string_view name = value();
            const std::optional<tvn::PresentationView> view = tvn::viewOfToolName(name);
            if (!view) {
                throw UsageError{"unknown view \"" + std::string(name) + "\""};
            }
            arguments.view = *view;
        } else if (argument == "--start") {
            const std::string_view mode = value();
            if (mode != "menus" && mode != "opening") {
                throw UsageError{"unknown start \"" + std::string(mode) + "\""};
            }
            // Only the two checked words get this far, so whatever is not menus is opening.
            arguments.startMode = mode == "menus" ? tvn::StartMode::Menus : tvn::StartMode::Opening;
        } else if (argument == "--navigation") {
            const std::string_view mode = value();
            if (mode != "original" && mode != "responsive") {
                throw UsageError{"unknown navigation \"" + std::string(mode) + "\""};
            }
            arguments.navigation = mode == "responsive" ? tvn::NavigationMode::Responsive
                                                        : tvn::NavigationMode::Original;
        } else {
            throw UsageError{"unknown argument " + std::string(argument)};
        }
    }
    // Each source of game data counts as 1 and the sum must be exactly 1. --variant 0 alone gives
    // 1, since the presence of a seed is counted and not its value; --synthetic with --variant 0
    // gives 2 and is refused, as is a command line with none.
    if (arguments.synthetic + arguments.variant.has_value() + !arguments.assets.empty() != 1) {
        throw UsageError{"give either --synthetic or --assets"};
    }
    if (!haveScript) {
        throw UsageError{"give either --play or --script"};
    }
    return arguments;
}

// --start wins over the script's own start; without either the session starts at the menus.
// Careers can only begin at the opening's mode chooser, so a data folder with a start at the
// menus is refused before anything runs (a script written for the menus would go astray in the
// opening).
tvn::StartMode startModeOf(const Arguments& arguments, const std::vector<Command>& commands) {
    tvn::StartMode startMode = tvn::StartMode::Menus;
    if (arguments.startMode) {
        startMode = *arguments.startMode;
    } else if (!commands.empty() && commands[0].kind == CommandKind::Start) {
        startMode = commands[0].opening ? tvn::StartMode::Opening : tvn::StartMode::Menus;
    }
    if (!arguments.data.empty() && startMode != tvn::StartMode::Opening) {
        throw UsageError{
            "--data needs the session to start in the opening (--start opening): "
            "careers begin at its mode chooser"};
    }
    return startMode;
}

// Plays the whole script and returns the exit code: 0 when no command failed, 1 when one did or
// the sound could not be written. Other exceptions pass through to main, and then no WAV file is
// written.
int run(const Arguments& arguments) {
    // The script is parsed and the start mode settled before the output folder is made, so a
    // mistake in either leaves nothing behind on disk.
    const std::vector<Command> commands = tvn::headless::parseScript(arguments.scriptText);
    const tvn::StartMode startMode = startModeOf(arguments, commands);
    // A folder that already exists is no error; one that cannot be made throws, and main ends with
    // 1.
    fs::create_directories(arguments.out);
    // Declared before the session, which writes through it until its end.
    tvn::headless::RefusableStorage storage(tvn::platform::systemFileSystem());
    tvn::headless::GameSetup setup;
    setup.synthetic = arguments.synthetic;
    setup.variant = arguments.variant;
    setup.assets = arguments.assets;
    setup.dataFolder = arguments.data;
    setup.startMode = startMode;
    setup.navigation = arguments.navigation;
    setup.storage = &storage;
    const std::unique_ptr<tvn::NativeGame> game = tvn::headless::startHeadlessGame(setup);
    tvn::headless::PlayerSettings settings;
    settings.rate = arguments.rate;
    settings.view = arguments.view;
    settings.out = arguments.out;
    settings.mixSound = !arguments.wav.empty();
    // The game gets the storage in every case, but the player only with a data folder, in line
    // with the help, which ties refused writes to --data.
    if (!arguments.data.empty()) {
        settings.storage = &storage;
    }
    // The player works on the game by reference, so it is declared after it and destroyed before
    // it.
    HeadlessPlayer player(*game, settings);
    int status = 0;
    try {
        for (const Command& command : commands) {
            // Tested before each command, so commands left over after the session has closed are
            // skipped without counting as a failure: the status stays 0. When the last command
            // closes it, the loop simply ends and this line is not printed.
            if (player.closed()) {
                std::printf("line %zu: the session let the window close\n", command.line);
                break;
            }
            player.play(command);
            if (arguments.trace) {
                std::printf("line %zu: frame %zu, phase %u, transition step %u%s\n", command.line,
                            player.frames(), static_cast<unsigned>(game->frontEndPhase()),
                            static_cast<unsigned>(game->transitionStep()),
                            game->isRaceStopped() ? ", race stopped" : "");
            }
        }
    } catch (const ScriptFailure& failure) {
        // The trace ends with the command that failed, so that it cannot be read as a script
        // played through to its end.
        if (arguments.trace) {
            std::printf("%s (frame %zu)\n", failure.message.c_str(), player.frames());
            // Standard output may be buffered while the error goes out by another stream; flushing
            // first keeps the trace ahead of the error when both reach the same terminal or log.
            std::fflush(stdout);
        }
        std::fprintf(stderr, "tvn_headless_game: %s\n", failure.message.c_str());
        // The failure is only noted here, so the sound up to that point is still written and the
        // totals printed before the code is returned.
        status = 1;
    }
    if (!arguments.wav.empty()) {
        const std::string error = tvn::headless::writeStereoWav(arguments.wav, player.sound(),
                                                                tvn::AudioEngine::kOutputRate);
        if (!error.empty()) {
            std::fprintf(stderr, "tvn_headless_game: %s\n", error.c_str());
            return 1;
        }
        // The samples hold left and right in turn, so two of them make one sound frame: 96,000
        // samples are 48,000 frames.
        std::printf("%s (%zu sound frames)\n", arguments.wav.string().c_str(),
                    player.sound().size() / 2);
    }
    std::printf("%zu frames at %g Hz, %.3f seconds\n", player.frames(), arguments.rate,
                player.hostSeconds());
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    // Help is recognised only as the sole argument, and goes to standard output with code 0. Next
    // to other options it reaches parseArguments, which refuses it as unknown.
    if (argc == 2 && (std::string_view(argv[1]) == "--help" || std::string_view(argv[1]) == "-h")) {
        std::fputs(usage().c_str(), stdout);
        return 0;
    }
    // Turns each kind of failure into a message and an exit code: 2 for a command line or script
    // that cannot be used, 1 for something that went wrong while running.
    try {
        return run(parseArguments(argc, argv));
    } catch (const UsageError& error) {
        std::fprintf(stderr, "tvn_headless_game: %s\n%s", error.message.c_str(), usage().c_str());
        return 2;
    } catch (const tvn::headless::ScriptError& error) {
        std::fprintf(stderr, "tvn_headless_game: script %s\n", error.what());
        return 2;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "tvn_headless_game: %s\n", error.what());
        return 1;
    }
}
