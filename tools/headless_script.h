#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// The headless driver's scripts: what a person does at the game, one command a line, played
// frame by frame at the host rate. The commands (seconds are decimal, buttons are joined by "+"):
//   wait S              no input for S seconds
//   press BUTTONS [S]   menu buttons down for S seconds (0.1), then up for 0.2 seconds
//   hold BUTTONS S      menu buttons down for S seconds
//   type TEXT           the rest of the line typed key by key (letters, digits, spaces)
//   key NAME [down|up]  one key typed: return, space, escape, backspace, f1; with down it
//                       stays down (until the same key with up), so that other input can act
//                       while it is held
//   drive CONTROLS S    race controls held for S seconds
//   drive-laps          the three-lap drive of the flat track, each tick its own controls, to
//                       the end of the race
//   drive-auto [plain]  the race driven to its end by the autopilot, on any track: each tick
//                       the controls it chooses from where the car is on the road; fails when
//                       the race has not ended after 40 minutes of race time; plain: it never
//                       boosts
//   leave               asks to leave the race (one frame)
//   pause S             the game menu open for S seconds: the session does not step, and the
//                       buttons held when it closes must be released before they act
//   quit                asks the session to quit, as closing the window does
//   timing MODE         the timing setting: original or enhanced
//   navigation MODE     the navigation setting: original or responsive
//   storage MODE        the data folder's disk: refuse (every write fails, as on a full disk)
//                       or accept; or damage: every saved game written so far reads back
//                       spoilt until it is written again; or ruin: their backup copies as
//                       well, so that none can be recovered; from the first of these on, every
//                       frame waits for the stores' writes, so that a refused write or a spoilt
//                       read is met at the same frame on every run
//   until STATE [S]     no input until STATE (race, stopped, idle, menus) holds, for at most S
//                       seconds (30); past that the script fails
//   shot NAME           the picture of the frame as NAME.png
//   start MODE          first command only: the session starts in the opening or at the menus
//                       (the driver's --start, when given, wins)
// Menu buttons: up, down, left, right, fire, back, 1, 2, 3, 4. Race controls: up, down, left,
// right, fire. "#" starts a comment; blank lines are skipped.
namespace tvn::headless {

enum class CommandKind {
    Wait,
    Press,
    Hold,
    Type,
    Key,
    Drive,
    DriveLaps,
    DriveAuto,
    Leave,
    Pause,
    Quit,
    Timing,
    Navigation,
    Storage,
    Until,
    Shot,
    Start
};

// What `until` waits for: a race running (no transition), a race stopped (finished or quit),
// no transition running, or the front end without a race and without a transition.
enum class Awaited { Race, Stopped, Idle, Menus };

struct MenuButtons {
    std::uint8_t flags = 0;   // kMenuUp .. kMenuFire
    std::uint8_t direct = 0;  // bits 0..3: the keys 1 to 4
    std::uint8_t back = 0;
};

struct Command {
    CommandKind kind = CommandKind::Wait;
    std::size_t line = 0;
    double seconds = 0.0;
    MenuButtons buttons;
    std::uint32_t controls = 0;
    std::vector<std::uint8_t> rawKeys;  // Type and Key: the Amiga raw keys in order
    Awaited awaited = Awaited::Idle;
    std::string name;      // Shot
    bool opening = false;  // Start: in the opening (else at the menus)
    // Timing: 0 original, 1 enhanced; Navigation: 0 original, 1 responsive; Key: kKeyTyped,
    // kKeyDown or kKeyUp; Storage: 0 accept, 1 refuse, 2 damage, 3 ruin; DriveAuto: 0 skilful, 1
    // plain
    std::uint32_t mode = 0;
};

inline constexpr std::uint32_t kKeyTyped = 0;
inline constexpr std::uint32_t kKeyDown = 1;
inline constexpr std::uint32_t kKeyUp = 2;

// A script that cannot be read: the line (1 the first) and what is wrong with it.
class ScriptError : public std::runtime_error {
public:
    ScriptError(std::size_t line, const std::string& message)
        : std::runtime_error("line " + std::to_string(line) + ": " + message) {}
};

std::vector<Command> parseScript(std::string_view text);

// The text of a built-in script, or nothing for an unknown name.
std::optional<std::string_view> builtInScript(std::string_view name);
// The built-in scripts' names, in the order the help lists them.
std::vector<std::string_view> builtInScriptNames();

}  // namespace tvn::headless
