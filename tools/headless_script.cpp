/*
 * Turns the text of a script into the list of commands that HeadlessPlayer::play carries out, and
 * holds a few ready-made scripts. parseScript cuts the text into lines, drops comments and blank
 * lines, and hands each remaining line to parseLine, which picks the command by its first word and
 * lets small helpers convert the values. The first line that does not parse throws ScriptError
 * with its number, so a caller gets either the whole list or none of it. Each command keeps its
 * line number, which the player puts into its own failures. Nothing here touches the game or keeps
 * state between calls.
 */
#include "headless_script.h"

#include <charconv>
#include <cmath>

#include "fixtures/scripted_game.h"
#include "race/player/control_mask.h"
#include "session/native_menu_input.h"

namespace tvn::headless {

namespace {

// At the player's default 60 frames a second this is 0.1 * 60 = 6 frames down; the player then
// adds its own release time.
constexpr double kDefaultPressSeconds = 0.1;
constexpr double kDefaultUntilSeconds = 30.0;
// Keeps the player's frame counts small: 3600 seconds at 60 frames a second is 216000 frames, far
// inside the range of a long.
constexpr double kLongestSeconds = 3600.0;

struct NamedKey {
    std::string_view name;
    std::uint8_t rawKey;
};
// Names are compared exactly, so "Return" or "F1" is not found.
constexpr NamedKey kNamedKeys[] = {
    {"return", 0x44}, {"space", 0x40}, {"escape", 0x45}, {"backspace", 0x41}, {"f1", 0x50}};

// From the Play of the menus (start mode "menus"): Practice, the division of the flat track,
// its preview, the three laps, the finish and back to the menus. The original menus answer a
// press after their own waits, so each press is followed by time enough.
constexpr std::string_view kPracticeScript = R"(# A Practice race on the flat track and back.
wait 1
shot main_menu
press fire          # Practice
wait 1.5
press 2             # the division of tracks 4 and 5
wait 1
press fire
wait 1.5
press fire          # track 4: its preview
wait 1.5
shot preview
press fire          # the race
until race 20
wait 2
shot race_start
drive-laps
until stopped 10
shot finish
wait 1
press fire          # leave the finished race
until menus 20
wait 1
shot back_in_menus
)";

// A short look at the race: into it as "practice" does, a few seconds of driving, then leave.
constexpr std::string_view kShortRaceScript = R"(# Into a Practice race, a few seconds, out.
wait 1
press fire
wait 1.5
press 2
wait 1
press fire
wait 1.5
press fire
wait 1.5
press fire
until race 20
drive up 6
shot race
drive up+right 1
leave
until menus 20
wait 1
)";

// From Play as the window starts it: the opening with one player named ANN, the main menu, the
// Practice race of "practice", back to the main menu, and a few seconds of the season's first
// race.
constexpr std::string_view kFromPlayScript = R"(# The opening, a Practice race, a season race.
start opening
wait 2
press fire          # one player
wait 2
type ANN
key return
wait 2
press fire          # past the drivers
wait 2
shot main_menu
press fire          # Practice
wait 1.5
press 2
wait 1
press fire
wait 1.5
press fire
wait 1.5
shot preview
press fire
until race 20
wait 2
shot practice_race
drive-laps
until stopped 10
shot finish
wait 1
press fire
until menus 20
wait 1.5
press 3             # the track menu's way back
wait 1.5
press fire
wait 2
shot main_menu_again
press 3             # Season
wait 1.5
press fire
wait 2
shot round_page
press fire
wait 2
press fire          # from the preview into the race
until race 20
drive up 6
shot season_race
leave
until menus 20
wait 1
)";

struct BuiltIn {
    std::string_view name;
    std::string_view text;
};
// The lookup and the list of names both walk this table, so one new row serves both, and names
// come out in this order.
constexpr BuiltIn kBuiltIns[] = {{"practice", kPracticeScript},
                                 {"short-race", kShortRaceScript},
                                 {"from-play", kFromPlayScript}};

// Splits at runs of spaces and tabs, so no word is ever empty. The words are views into the line
// and must not outlive the script text.
std::vector<std::string_view> words(std::string_view line) {
    std::vector<std::string_view> out;
    std::size_t at = 0;
    while (at < line.size()) {
        const std::size_t start = line.find_first_not_of(" \t", at);
        if (start == std::string_view::npos) {
            break;
        }
        const std::size_t end = line.find_first_of(" \t", start);
        out.push_back(line.substr(start, end == std::string_view::npos ? end : end - start));
        at = end == std::string_view::npos ? line.size() : end;
    }
    return out;
}

// The whole word has to be a number from 0 to kLongestSeconds: "1.5" and "1e3" pass, "2s" fails
// because characters are left over after the number.
double seconds(std::string_view text, std::size_t line) {
    double value = 0.0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars also reads "inf" and "nan". The finite check is what stops a NaN, since both
    // range comparisons are false for it.
    if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value) ||
        value < 0.0 || value > kLongestSeconds) {
        throw ScriptError(line, "not a time in seconds: \"" + std::string(text) + "\"");
    }
    return value;
}

// Calls `each` for every piece between plus signs: "up+right" gives "up", then "right". A stray
// plus, as in "up+", gives an empty piece, which both callers reject as an unknown name.
template <class Each>
void forEachPart(std::string_view text, Each each) {
    std::size_t at = 0;
    while (true) {
        const std::size_t plus = text.find('+', at);
        each(text.substr(at, plus == std::string_view::npos ? plus : plus - at));
        if (plus == std::string_view::npos) {
            return;
        }
        at = plus + 1;
    }
}

// Gathers the parts of one press into a single set, so "up+fire" is both buttons in the same
// frames. Naming a button twice changes nothing.
MenuButtons menuButtons(std::string_view text, std::size_t line) {
    MenuButtons buttons;
    forEachPart(text, [&](std::string_view part) {
        if (part == "up") {
            buttons.flags |= kMenuUp;
        } else if (part == "down") {
            buttons.flags |= kMenuDown;
        } else if (part == "left") {
            buttons.flags |= kMenuLeft;
        } else if (part == "right") {
            buttons.flags |= kMenuRight;
        } else if (part == "fire") {
            buttons.flags |= kMenuFire;
        } else if (part == "back") {
            buttons.back = 1;
        } else if (part.size() == 1 && part[0] >= '1' && part[0] <= '4') {
            // One bit for each digit, counted from zero: "3" sets 1 << 2, which is 4.
            buttons.direct |= static_cast<std::uint8_t>(1u << (part[0] - '1'));
        } else {
            throw ScriptError(line, "not a menu button: \"" + std::string(part) + "\"");
        }
    });
    return buttons;
}

// Builds the mask held for a drive command. These are the race's control bits, not the menu flags
// of menuButtons, though most of the names are the same.
std::uint32_t raceControls(std::string_view text, std::size_t line) {
    std::uint32_t mask = 0;
    forEachPart(text, [&](std::string_view part) {
        if (part == "up") {
            mask |= kControlUp;
        } else if (part == "down") {
            mask |= kControlDown;
        } else if (part == "left") {
            mask |= kControlLeft;
        } else if (part == "right") {
            mask |= kControlRight;
        } else if (part == "fire") {
            // "none" is accepted and adds no bit, so a script can let the car run with no control
            // held.
            mask |= kControlFire;
        } else if (part != "none") {
            throw ScriptError(line, "not a race control: \"" + std::string(part) + "\"");
        }
    });
    return mask;
}

// As the player tests them, "idle" holds whenever no transition is under way, even in a race,
// while "menus" also needs the race to be over. "race" needs a race that is shown and not stopped.
Awaited awaited(std::string_view text, std::size_t line) {
    if (text == "race") {
        return Awaited::Race;
    }
    if (text == "stopped") {
        return Awaited::Stopped;
    }
    if (text == "idle") {
        return Awaited::Idle;
    }
    if (text == "menus") {
        return Awaited::Menus;
    }
    throw ScriptError(line, "not a state to wait for: \"" + std::string(text) + "\"");
}

// The limits count the command word itself, so a command with exactly one value asks for 2 and 2.
void expectCount(const std::vector<std::string_view>& w, std::size_t least, std::size_t most,
                 std::size_t line) {
    if (w.size() < least || w.size() > most) {
        throw ScriptError(line, "wrong number of values for " + std::string(w[0]));
    }
}

// The line must hold at least one word, since the first is read unchecked; parseScript skips blank
// lines before it calls this.
Command parseLine(std::string_view text, std::size_t line) {
    const std::vector<std::string_view> w = words(text);
    Command command;
    command.line = line;
    const std::string_view verb = w[0];
    if (verb == "wait") {
        expectCount(w, 2, 2, line);
        command.kind = CommandKind::Wait;
        command.seconds = seconds(w[1], line);
    } else if (verb == "press" || verb == "hold") {
        const bool press = verb == "press";
        // "press" may leave out its time, giving 2 or 3 words; "hold" must state it, giving
        // exactly 3. The default time below is therefore only ever used by "press".
        expectCount(w, 2 + (press ? 0 : 1), 3, line);
        command.kind = press ? CommandKind::Press : CommandKind::Hold;
        command.buttons = menuButtons(w[1], line);
        command.seconds = w.size() == 3 ? seconds(w[2], line) : kDefaultPressSeconds;
    } else if (verb == "type") {
        expectCount(w, 2, 64, line);
        command.kind = CommandKind::Type;
        // Takes the rest of the line instead of the split words, so spaces inside the text are
        // typed as they stand: "type ANN LEE" sends seven keys. The count check above guarantees
        // that a second word exists to be found.
        const std::size_t start = text.find_first_not_of(" \t", text.find(verb) + verb.size());
        for (const char c : text.substr(start)) {
            // Lower-case letters are typed as their capitals, so "ann" and "ANN" give the same
            // keys.
            const char upper = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
            const std::uint8_t key = fixtures::rawKeyOfCharacter(upper);
            if (key == 0xFF || c == '\n') {
                throw ScriptError(line, std::string("cannot type \"") + c + "\"");
            }
            command.rawKeys.push_back(key);
        }
    } else if (verb == "key") {
        expectCount(w, 2, 3, line);
        command.kind = CommandKind::Key;
        // Without a third word the mode keeps its default. The player skips the press for kKeyUp
        // and the release for kKeyDown.
        if (w.size() == 3) {
            if (w[2] != "down" && w[2] != "up") {
                throw ScriptError(line, "a key goes down or up, not \"" + std::string(w[2]) + "\"");
            }
            command.mode = w[2] == "down" ? kKeyDown : kKeyUp;
        }
        for (const NamedKey& key : kNamedKeys) {
            if (key.name == w[1]) {
                command.rawKeys.push_back(key.rawKey);
            }
        }
        // The search above adds nothing for an unknown name, so an empty list means that no key
        // matched.
        if (command.rawKeys.empty()) {
            throw ScriptError(line, "not a key name: \"" + std::string(w[1]) + "\"");
        }
    } else if (verb == "drive") {
        expectCount(w, 3, 3, line);
        command.kind = CommandKind::Drive;
        command.controls = raceControls(w[1], line);
        command.seconds = seconds(w[2], line);
    } else if (verb == "drive-laps") {
        expectCount(w, 1, 1, line);
        command.kind = CommandKind::DriveLaps;
    } else if (verb == "drive-auto") {
        expectCount(w, 1, 2, line);
        command.kind = CommandKind::DriveAuto;
        if (w.size() == 2) {
            if (w[1] != "plain") {
                throw ScriptError(line, "not a driving style: \"" + std::string(w[1]) + "\"");
            }
            // The meaning of `mode` depends on the command's kind. Here 1 selects the plain
            // autopilot, and the player drives skilfully for any other value.
            command.mode = 1;
        }
    } else if (verb == "leave") {
        expectCount(w, 1, 1, line);
        command.kind = CommandKind::Leave;
    } else if (verb == "pause") {
        expectCount(w, 2, 2, line);
        command.kind = CommandKind::Pause;
        command.seconds = seconds(w[1], line);
    } else if (verb == "quit") {
        expectCount(w, 1, 1, line);
        command.kind = CommandKind::Quit;
    } else if (verb == "timing" || verb == "navigation") {
        expectCount(w, 2, 2, line);
        const bool timing = verb == "timing";
        command.kind = timing ? CommandKind::Timing : CommandKind::Navigation;
        const std::string_view other = timing ? "enhanced" : "responsive";
        if (w[1] != "original" && w[1] != other) {
            throw ScriptError(line, std::string(verb) + " is original or " + std::string(other) +
                                        ", not \"" + std::string(w[1]) + "\"");
        }
        // The player reads 0 as original for both commands and anything else as the other choice.
        command.mode = w[1] == "original" ? 0 : 1;
    } else if (verb == "storage") {
        expectCount(w, 2, 2, line);
        command.kind = CommandKind::Storage;
        if (w[1] != "refuse" && w[1] != "accept" && w[1] != "damage" && w[1] != "ruin") {
            throw ScriptError(line, "storage is refuse, accept, damage or ruin, not \"" +
                                        std::string(w[1]) + "\"");
        }
        // "accept" is 0 and "refuse" is 1, which switch refusing off and on; "damage" is 2 and
        // "ruin" is 3, which the player sends to damageSavedGames instead.
        command.mode = w[1] == "refuse" ? 1 : w[1] == "damage" ? 2 : w[1] == "ruin" ? 3 : 0;
    } else if (verb == "until") {
        expectCount(w, 2, 3, line);
        command.kind = CommandKind::Until;
        command.awaited = awaited(w[1], line);
        command.seconds = w.size() == 3 ? seconds(w[2], line) : kDefaultUntilSeconds;
    } else if (verb == "shot") {
        expectCount(w, 2, 2, line);
        command.kind = CommandKind::Shot;
        command.name = std::string(w[1]);
        // The player adds ".png" and joins the name to its output folder. With no dot or slash
        // allowed, the picture lands directly in that folder.
        if (command.name.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789_-") !=
            std::string::npos) {
            throw ScriptError(line, "a picture name is lower-case letters, digits, _ and -");
        }
    } else if (verb == "start") {
        expectCount(w, 2, 2, line);
        command.kind = CommandKind::Start;
        if (w[1] != "opening" && w[1] != "menus") {
            throw ScriptError(
                line, "start in the opening or at the menus, not \"" + std::string(w[1]) + "\"");
        }
        // The player does nothing on a start command; the choice has to be read from the list
        // before the session is built.
        command.opening = w[1] == "opening";
    } else {
        throw ScriptError(line, "unknown command \"" + std::string(verb) + "\"");
    }
    return command;
}

}  // namespace

// Text with no commands, including empty text, gives an empty list and no error.
std::vector<Command> parseScript(std::string_view text) {
    std::vector<Command> commands;
    std::size_t line = 0;
    std::size_t at = 0;
    // `at` ends one past the size after the last line, with or without a final newline. For "quit"
    // the end is 4 and `at` becomes 5, which stops the loop.
    while (at <= text.size()) {
        const std::size_t end = std::min(text.find('\n', at), text.size());
        std::string_view content = text.substr(at, end - at);
        // Counted before blank and comment lines are skipped, so the numbers in errors match the
        // script as an editor shows it.
        ++line;
        at = end + 1;
        // A '#' starts a comment anywhere in the line, even inside the text of a type command.
        if (const std::size_t hash = content.find('#'); hash != std::string_view::npos) {
            content = content.substr(0, hash);
        }
        if (content.find_first_not_of(" \t\r") == std::string_view::npos) {
            continue;
        }
        // Removes the carriage return of Windows line ends, which would otherwise stick to the
        // last word and make "quit" an unknown command.
        if (const std::size_t last = content.find_last_not_of(" \t\r");
            last != std::string_view::npos) {
            content = content.substr(0, last + 1);
        }
        commands.push_back(parseLine(content, line));
        // The command is already in the list, so a size of 1 means it came first. Comments and
        // blank lines may stand above it, but a second start fails.
        if (commands.back().kind == CommandKind::Start && commands.size() != 1) {
            throw ScriptError(line, "start must be the first command");
        }
    }
    return commands;
}

// The text returned is a view of a string constant, so it stays valid for the whole run. An
// unknown name gives no value, not an error.
std::optional<std::string_view> builtInScript(std::string_view name) {
    for (const BuiltIn& script : kBuiltIns) {
        if (script.name == name) {
            return script.text;
        }
    }
    return std::nullopt;
}

std::vector<std::string_view> builtInScriptNames() {
    std::vector<std::string_view> names;
    for (const BuiltIn& script : kBuiltIns) {
        names.push_back(script.name);
    }
    return names;
}

}  // namespace tvn::headless
