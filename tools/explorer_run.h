#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "outcome_census.h"

// One explorer run: a session over a payload variant and a fresh data folder, played from Play
// by seeded input (or by a given script), checked after every frame.
namespace tvn::explorer {

// Where the run's session keeps its saved games.
enum class DataSetup {
    Careers,       // a data folder: careers, multiplayer games and the Hall of Fame
    RefusingDisk,  // the same on a disk the input may make refuse every write
    None,          // no data folder: the original menus' own Hall of Fame and save disk
};

struct RunPlan {
    std::uint32_t payloadSeed = 0;
    std::uint64_t inputSeed = 0;
    std::size_t frameBudget = 0;       // the run stops at the first command that reaches it
    std::filesystem::path dataFolder;  // made empty first
    DataSetup data = DataSetup::Careers;
    // A page kind whose arrival counts as the run's failure, or "outcome: NAME" for the first
    // time the run's census counts that outcome (none: empty).
    std::string goal;
    // Lines played first (a route), before the seeded input takes over.
    std::vector<std::string> prefix;
    // After the prefix, play straight on (InputChooser::straight) until this goal (a page kind
    // or an outcome, as `goal`) is reached (none: empty).
    std::string straightUntil;
    // After the prefix, play straight on for the whole budget (a season run), with these lines
    // played at the main menu after every season or championship that ended.
    bool straightOn = false;
    std::vector<std::string> betweenSeasons;
    // Lines played after those when the season that ended promoted the player.
    std::vector<std::string> afterPromotion;
    // The sound is mixed as the window's audio output mixes it.
    bool mixSound = false;
};

struct RunResult {
    std::vector<std::string> lines;       // the script played, one command a line
    std::vector<std::size_t> lineFrames;  // the frames each line took
    std::optional<std::string> failure;   // the first check that failed
    std::uint64_t frameLogHash = 0;
    std::size_t frames = 0;
    bool closed = false;                              // the session let the window close
    std::map<std::string, std::uint64_t> pageVisits;  // page kind: times it was arrived at
    OutcomeCounts outcomes;                           // the run's outcome census
    RacePeaks peaks;
};

// The outcome a goal names (none: the goal is a page kind), and the failure a run reaching the
// goal stops with.
std::optional<std::string> goalOutcome(const std::string& goal);
std::string goalMessage(const std::string& goal);

// Seeded input from Play until the budget, a failure or the window's close.
RunResult explore(const RunPlan& plan);
// `lines` played from Play with the same checks, up to the first failure.
RunResult replay(const RunPlan& plan, const std::vector<std::string>& lines);

// "careers", "refusing disk" or "no data folder".
const char* dataSetupName(DataSetup data);

// The first line of a failure: what a reduced trace must still give.
std::string failureKey(const std::string& failure);

}  // namespace tvn::explorer
