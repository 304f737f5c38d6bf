// Explores the whole game headless: from Play, over every payload variant of the tests, many
// seeded runs of input that knows the pages, each checked after every frame (nothing escapes
// the frame, the image stays 512 KiB, every saved file reads back) and played a second time
// for the same frame log. A failure is reduced to the shortest script that still shows it and
// printed as a script tvn_headless_game replays. Run with --help for the options.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "census_report.h"
#include "explorer_pages.h"
#include "explorer_routes.h"
#include "explorer_run.h"
#include "fixtures/payload_variants.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using tvn::explorer::RunPlan;
using tvn::explorer::RunResult;

// Turns the command line into Options and hands them to one Explorer, which shortens a given
// trace, checks the routes or explores. Exploring jobs draw numbered runs under a shared mutex:
// the number fixes the variant and the input seed, and a season start or a route may then replace
// parts of the plan. The run itself and its replay happen outside the lock. Failures meet in one
// function that counts them, shortens the first of each key and prints a script that --shorten can
// read back. The tallies are reported once the jobs are joined, and they decide the exit status.
constexpr const char* kUsage =
    "usage: tvn_game_explorer [--minutes M | --runs N] [--run-seconds S] [--seed N]\n"
    "                         [--variants all|SEED,SEED...] [--known MESSAGE]...\n"
    "                         [--known-file FILE] [--reduce-seconds S] [--work DIR]\n"
    "                         [--jobs N]\n"
    "                         [--goal PAGE] [--shorten FILE [--no-data]]\n"
    "                         [--routes DIR [--route-seconds S] [--check-routes]\n"
    "                          [--routes-first]]\n"
    "                         [--seasons DIR [--season-seconds S]] [--census FILE]\n"
    "  --minutes M        explore for M minutes of wall time, over the variants in turn (1)\n"
    "  --runs N           instead: N runs of each variant, whatever the time\n"
    "  --run-seconds S    game seconds of one run from Play (180)\n"
    "  --seed N           the first run's input seed; each later run takes the next (1)\n"
    "  --variants         the payload variants (all: the tests' whole set)\n"
    "  --known MESSAGE    a fault already known: a failure whose message holds MESSAGE is\n"
    "                     printed with its trace once and exploring goes on\n"
    "  --known-file FILE  known faults, one message a line (# starts a comment)\n"
    "  --reduce-seconds S the longest time spent shortening one failure's trace (120)\n"
    "  --work DIR         the runs' data folders and the failures' scripts (a temporary folder)\n"
    "  --jobs N           runs played side by side, each with a data folder of its own; the\n"
    "                     runs and their seeds are those of one job, the report is one (1)\n"
    "  --goal PAGE        a page kind as the report names it (\"opening: name entry\") or an\n"
    "                     outcome of the census (\"outcome: season won\"): a run that reaches\n"
    "                     it stops there and the shortest script that reaches it is printed\n"
    "                     as a fault's would be\n"
    "  --shorten FILE     instead of exploring: the script FILE (a trace this tool printed)\n"
    "                     replayed on the first of --variants and shortened further;\n"
    "                     --no-data: the trace was played without a data folder\n"
    "  --routes DIR       route scripts (DIR/*.txt) to pages seeded input seldom finds: one\n"
    "                     run in three plays one first, in turn, and explores on from there\n"
    "  --route-seconds S  game seconds of a run that takes a route (--run-seconds; a route\n"
    "                     played straight on to its page: at least the game minutes it names)\n"
    "  --check-routes     instead of exploring: each route played on each of --variants it\n"
    "                     serves must reach the page it names\n"
    "  --routes-first     every route is taken once before any other run of a variant it\n"
    "                     serves (a season or an exploration), then one run in three as before\n"
    "  --seasons DIR      season starts (DIR/*.txt, routes that start a season or a\n"
    "                     championship): half of the runs play one of them, in turn, and then\n"
    "                     straight on, every race driven to its end, whole seasons through\n"
    "  --season-seconds S game seconds of a season run (1800)\n"
    "  --census FILE      the outcomes the runs must show (one \"OUTCOME: VARIANTS\" a line):\n"
    "                     one that a listed variant did not show fails the exploration\n"
    "Runs take turns over a data folder, the same on a disk that the input may make\n"
    "refuse every write, and no data folder (the original menus' Hall of Fame and save\n"
    "disk); one run in three mixes the sound. The report ends with the outcome census: how\n"
    "often each outcome of the game happened on each variant.\n"
    "Exit status: 0 nothing new found, 1 a new fault found (or an outcome of --census\n"
    "missing), 2 a usage mistake.\n";

// The frames of a straight route: its game minutes at 60 frames a second.
std::size_t straightRouteFrames(const tvn::explorer::Route& route) {
    // The count is widened to size_t before it is multiplied. A route of 40 game minutes gives 40
    // * 60 * 60 = 144000 frames.
    return std::size_t{route.gameMinutes} * 60 * 60;
}

// Thrown for a mistake in the command line or in a file it names. It does not derive from
// std::exception, so main needs a handler of its own for it, which adds the usage text and exits
// with 2.
struct UsageError {
    std::string message;
};

// The command line after parsing. An empty path or string means the option was not given, and the
// Explorer tests for just that before it loads or plays anything from it.
struct Options {
    double minutes = 1.0;
    // 0 means the minutes decide when to stop. --runs accepts nothing below 1, so a given value
    // cannot be mistaken for this.
    std::size_t runs = 0;
    double runSeconds = 180.0;
    std::uint64_t seed = 1;
    // Filled by parseOptions, first with the tests' whole set; it is never empty once parsing
    // succeeds, which work() relies on when it divides by its size.
    std::vector<std::uint32_t> variants;
    std::vector<std::string> known;
    double reduceSeconds = 120.0;
    // Left empty, the Explorer makes a temporary folder and removes it at the end; a folder named
    // here is kept with its scripts.
    fs::path work;
    std::string goal;
    fs::path shorten;
    bool noData = false;
    fs::path routes;
    double routeSeconds = 0.0;  // none given: the runs' own
    bool checkRoutes = false;
    bool routesFirst = false;
    fs::path seasons;
    double seasonSeconds = 1800.0;
    fs::path census;
    std::size_t jobs = 1;
};

// Accepts text only when strtod consumes all of it and the value lies in [least, most], both ends
// included. The range is tested as a negated >= and <= so that "nan", which compares false with
// everything, is refused too. Callers that cast the result to an integer drop a fraction: --runs
// 2.5 means 2.
double number(std::string_view text, double least, double most, std::string_view what) {
    // strtod needs a terminated string, which a string_view does not promise.
    const std::string copy(text);
    char* end = nullptr;
    const double value = std::strtod(copy.c_str(), &end);
    // An empty text has to be refused separately: strtod then stops at the start, which is also
    // the end, and would seem to have read everything.
    if (copy.empty() || end != copy.c_str() + copy.size() || !(value >= least) ||
        !(value <= most)) {
        throw UsageError{"not " + std::string(what) + ": \"" + copy + "\""};
    }
    return value;
}

std::vector<std::string> knownFromFile(const fs::path& path) {
    std::ifstream file(path);
    if (!file) {
        throw UsageError{"cannot read " + path.string()};
    }
    std::vector<std::string> known;
    for (std::string line; std::getline(file, line);) {
        // A # ends the message wherever it stands in the line, so a message taken from a file
        // cannot contain one.
        if (const auto hash = line.find('#'); hash != std::string::npos) {
            line.erase(hash);
        }
        const auto first = line.find_first_not_of(" \t\r");
        const auto last = line.find_last_not_of(" \t\r");
        // A line that is blank, or blank once its comment is cut, has no first character to keep
        // and is skipped. For "  abc  # x" the first is 2 and the last is 4, so substr(2, 3) keeps
        // "abc".
        if (first != std::string::npos) {
            known.push_back(line.substr(first, last - first + 1));
        }
    }
    return known;
}

// Reads the arguments from left to right, so a later single-valued option replaces an earlier one
// while --known and --known-file add up. What depends on two options together is checked only
// after the loop, which leaves their order free.
Options parseOptions(int argc, char** argv) {
    Options options;
    options.variants = tvn::fixtures::payloadVariantSeeds();
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        // Takes the argument after the current one and moves i onto it, so the loop goes on behind
        // the value. It must be called once per option, since a second call would swallow the next
        // argument.
        const auto value = [&]() -> std::string_view {
            if (i + 1 >= argc) {
                throw UsageError{std::string(argument) + " needs a value"};
            }
            return argv[++i];
        };
        if (argument == "--minutes") {
            options.minutes = number(value(), 0.0, 100000.0, "a number of minutes");
        } else if (argument == "--runs") {
            options.runs = static_cast<std::size_t>(number(value(), 1.0, 1e9, "a number of runs"));
        } else if (argument == "--run-seconds") {
            options.runSeconds = number(value(), 1.0, 36000.0, "a number of seconds");
        } else if (argument == "--seed") {
            options.seed = static_cast<std::uint64_t>(number(value(), 0.0, 4e18, "a seed"));
        } else if (argument == "--variants") {
            const std::string_view list = value();
            if (list != "all") {
                // A list replaces the default set instead of adding to it. "3,,5" fails on its
                // empty middle part, while an empty list yields no parts at all and is caught
                // after the loop as having no variants.
                options.variants.clear();
                std::stringstream parts{std::string(list)};
                for (std::string part; std::getline(parts, part, ',');) {
                    options.variants.push_back(static_cast<std::uint32_t>(
                        number(part, 0.0, 4294967295.0, "a payload seed")));
                }
            }
        } else if (argument == "--known") {
            options.known.emplace_back(value());
        } else if (argument == "--known-file") {
            const std::vector<std::string> more = knownFromFile(std::string(value()));
            options.known.insert(options.known.end(), more.begin(), more.end());
        } else if (argument == "--reduce-seconds") {
            options.reduceSeconds = number(value(), 0.0, 36000.0, "a number of seconds");
        } else if (argument == "--shorten") {
            options.shorten = std::string(value());
        } else if (argument == "--no-data") {
            options.noData = true;
        } else if (argument == "--routes") {
            options.routes = std::string(value());
        } else if (argument == "--route-seconds") {
            options.routeSeconds = number(value(), 1.0, 36000.0, "a number of seconds");
        } else if (argument == "--check-routes") {
            options.checkRoutes = true;
        } else if (argument == "--routes-first") {
            options.routesFirst = true;
        } else if (argument == "--seasons") {
            options.seasons = std::string(value());
        } else if (argument == "--season-seconds") {
            options.seasonSeconds = number(value(), 1.0, 36000.0, "a number of seconds");
        } else if (argument == "--census") {
            options.census = std::string(value());
        } else if (argument == "--goal") {
            options.goal = std::string(value());
            // Only outcome goals can be checked here, by name. A page kind that does not exist is
            // accepted, and the runs then simply never reach it.
            if (const auto outcome = tvn::explorer::goalOutcome(options.goal);
                outcome && !tvn::explorer::isOutcomeName(*outcome)) {
                throw UsageError{"no outcome \"" + *outcome + "\""};
            }
        } else if (argument == "--work") {
            options.work = std::string(value());
        } else if (argument == "--jobs") {
            options.jobs = static_cast<std::size_t>(number(value(), 1.0, 64.0, "a number of jobs"));
        } else {
            throw UsageError{"unknown argument " + std::string(argument)};
        }
    }
    if (options.variants.empty()) {
        throw UsageError{"no payload variants"};
    }
    if (options.checkRoutes && options.routes.empty()) {
        throw UsageError{"--check-routes needs --routes"};
    }
    if (options.routesFirst && options.routes.empty()) {
        throw UsageError{"--routes-first needs --routes"};
    }
    return options;
}

// Measured on the steady clock, so a change of the system's time neither cuts short nor prolongs
// the exploration or a shortening.
double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// The script command that lasts a number of frames, written as seconds at 60 frames each: 90
// frames become "wait 1.500" and a single frame "wait 0.017".
std::string waitLine(std::size_t frames) {
    char text[32];
    std::snprintf(text, sizeof text, "wait %.3f", static_cast<double>(frames) / 60.0);
    return text;
}

// rfind with position 0 can match only at the very start, which makes this a prefix test.
bool isWait(const std::string& line) {
    return line.rfind("wait ", 0) == 0;
}

// Shortens a failing script while it still fails with the same first line, within the time
// given: chunks of lines taken out, halving the chunk down to single lines; then each line that
// is left put as a wait of the frames it took (the menus answer only after their own waits, so
// a press that did nothing still held the time), and neighbouring waits joined.
std::vector<std::string> reduce(const RunPlan& plan, const RunResult& failed,
                                const std::string& key, double seconds) {
    const Clock::time_point start = Clock::now();
    std::vector<std::string> lines = failed.lines;
    std::vector<std::size_t> frames = failed.lineFrames;
    // Replays a candidate and adopts it only when it fails with the same key, so that the trace
    // cannot drift to a different fault. Both lines and frames are taken from the replay, which
    // ends at the failure: commands after the failing one fall away and the two lists keep
    // matching by index. On a miss both stay as they were.
    const auto stillFails = [&](const std::vector<std::string>& candidate) {
        const RunResult result = tvn::explorer::replay(plan, candidate);
        if (result.failure && tvn::explorer::failureKey(*result.failure) == key) {
            lines = result.lines;  // up to the failing command
            frames = result.lineFrames;
            return true;
        }
        return false;
    };
    // Looked at between replays only, so a replay already under way is finished and the total may
    // run over by that much. Whatever was shortened until then is still returned.
    const auto inTime = [&] { return secondsSince(start) < seconds; };
    // The number of pieces the script is cut into, starting with halves. It doubles when no piece
    // could be spared and falls by one, not below 2, when one could.
    std::size_t parts = 2;
    while (lines.size() >= 2 && inTime()) {
        // Rounded up, so that the pieces cover the whole script. With 10 lines and nothing to
        // spare, parts goes 2, 4, 8, 10 and the chunk 5, 3, 2, 1.
        const std::size_t chunk = (lines.size() + parts - 1) / parts;
        bool shortened = false;
        for (std::size_t first = 0; first < lines.size() && inTime(); first += chunk) {
            std::vector<std::string> candidate(lines.begin(), lines.begin() + first);
            // The last piece may be shorter than the others: with 10 lines and chunks of 3 it
            // starts at 9, and 9 + 3 has to be held to 10.
            candidate.insert(candidate.end(), lines.begin() + std::min(lines.size(), first + chunk),
                             lines.end());
            // An empty script is not tried, so at least one line remains. After a success the loop
            // must be left, because lines has been replaced and the piece size and positions
            // belong to the old list.
            if (!candidate.empty() && stillFails(candidate)) {
                shortened = true;
                parts = std::max<std::size_t>(parts - 1, 2);
                break;
            }
        }
        if (!shortened) {
            // Every single line was tried and none could go, so cutting finer is impossible and
            // this stage is finished.
            if (chunk <= 1) {
                break;
            }
            parts = std::min(lines.size(), parts * 2);
        }
    }
    // The result of a try needs no test here: a success has already put the wait into lines, and a
    // failure left the command standing. Lines that took no frames are passed over, as there is no
    // time to hold in their place.
    for (std::size_t at = 0; at < lines.size() && inTime(); ++at) {
        if (!isWait(lines[at]) && at < frames.size() && frames[at] > 0) {
            std::vector<std::string> candidate = lines;
            candidate[at] = waitLine(frames[at]);
            stillFails(candidate);
        }
    }
    // The position moves on only when nothing was joined, because a joined wait may have another
    // wait behind it. Waits of 60 and 30 frames become one of 90, and that one is then tried with
    // the next.
    for (std::size_t at = 0; at + 1 < lines.size() && inTime();) {
        if (isWait(lines[at]) && isWait(lines[at + 1]) && at + 1 < frames.size()) {
            std::vector<std::string> candidate = lines;
            candidate[at] = waitLine(frames[at] + frames[at + 1]);
            candidate.erase(candidate.begin() + static_cast<std::ptrdiff_t>(at) + 1);
            if (stillFails(candidate)) {
                continue;
            }
        }
        ++at;
    }
    return lines;
}

// Builds a script whose header lines all start with #, followed by "start opening" and the
// commands; shorten() skips exactly these extras when it reads a trace back. The failure has to be
// a single line, since only its beginning gets a #, which is why fault() passes the key and not
// the whole message.
std::string scriptText(const RunPlan& plan, const std::vector<std::string>& lines,
                       const std::string& failure) {
    std::string text = "# " + failure + "\n";
    text += "# payload seed " + std::to_string(plan.payloadSeed) + ", input seed " +
            std::to_string(plan.inputSeed) + "; replay over a fresh data folder:\n";
    text += "#   tvn_headless_game --variant " + std::to_string(plan.payloadSeed) +
            (plan.data == tvn::explorer::DataSetup::None ? "" : " --data DIR") +
            " --script THIS_FILE\n";
    text += "start opening\n";
    for (const std::string& line : lines) {
        text += line + "\n";
    }
    return text;
}

// One run in three mixes the sound, turn about over the variants and the seeds.
bool mixesSound(std::uint32_t variant, std::uint64_t seed) {
    // Variant 5 with seed 2 gives 7 % 3 = 1 and is mixed; with seeds 3 and 4 it is not, and with
    // seed 5 it is again.
    return (variant + seed) % 3 == 1;
}

// The variants take the data setups in turn, and so does each variant from one seed to the next;
// half of the runs keep a data folder on a sound disk.
tvn::explorer::DataSetup dataSetupOf(std::uint32_t variant, std::uint64_t seed) {
    // For variant 5, seed 1 gives 6 % 4 = 2, the refusing disk, seed 2 gives no data folder, and
    // seeds 3 and 4 give plain careers. A season start or a route later overrides this with the
    // setup it names.
    switch ((variant + seed) % 4) {
        case 2:
            return tvn::explorer::DataSetup::RefusingDisk;
        case 3:
            return tvn::explorer::DataSetup::None;
        default:
            return tvn::explorer::DataSetup::Careers;
    }
}

// Owns the options, the loaded scripts, the work folder and the tallies shared by the jobs. The
// options and scripts are settled in the constructor and only read afterwards, so the jobs use
// them without the lock; the counters below the mutex are changed only while it is held.
class Explorer {
public:
    explicit Explorer(Options options) : options_(std::move(options)) {
        if (options_.work.empty()) {
            // The clock's count makes the folder's name differ from one start to the next. Only a
            // folder named here is marked for removal.
            options_.work =
                fs::temp_directory_path() /
                ("tvn-explorer-" + std::to_string(Clock::now().time_since_epoch().count()));
            removeWork_ = true;
        }
        fs::create_directories(options_.work);
        if (!options_.routes.empty()) {
            routes_ = tvn::explorer::loadRoutes(options_.routes);
        }
        if (!options_.seasons.empty()) {
            seasons_ = tvn::explorer::loadRoutes(options_.seasons);
        }
        if (!options_.census.empty()) {
            // A census file that cannot be loaded is turned into a usage mistake and so exits with
            // 2. What loading the routes throws is passed on unchanged.
            try {
                expected_ = tvn::explorer::loadCensusExpectations(options_.census);
            } catch (const std::runtime_error& error) {
                throw UsageError{error.what()};
            }
        }
    }

    ~Explorer() {
        if (removeWork_) {
            // The overload with an error code reports a failed removal there instead of throwing,
            // which a destructor must not do.
            std::error_code ignored;
            fs::remove_all(options_.work, ignored);
        }
    }

    // A printed trace shortened further: its failure again, then the shortest script.
    int shorten() {
        std::ifstream file(options_.shorten);
        if (!file) {
            throw UsageError{"cannot read " + options_.shorten.string()};
        }
        std::vector<std::string> lines;
        for (std::string line; std::getline(file, line);) {
            // The header is dropped because replay() starts from Play by itself. The seeds and the
            // setup written in it are therefore not read: the variant comes from --variants and
            // the setup from --no-data.
            if (!line.empty() && line[0] != '#' && line != "start opening") {
                lines.push_back(line);
            }
        }
        RunPlan plan;
        plan.payloadSeed = options_.variants.front();
        plan.dataFolder = options_.work / "data";
        // A trace with a data folder may contain input that makes the disk refuse, so it is played
        // on the setup where such input has its effect.
        plan.data = options_.noData ? tvn::explorer::DataSetup::None
                                    : tvn::explorer::DataSetup::RefusingDisk;
        // A trace that was printed for a goal fails only when the goal is set again, so it has to
        // be given along with --shorten.
        plan.goal = options_.goal;
        const RunResult result = tvn::explorer::replay(plan, lines);
        if (!result.failure) {
            std::printf("the script replays without a failure\n");
            return 0;
        }
        fault(plan, result);
        return 0;
    }

    // Every route on every variant it serves reaches its page.
    int checkRoutes() {
        std::size_t failed = 0;
        std::size_t played = 0;
        // The runs follow one another and can share one data folder, since each run empties it
        // before it starts.
        for (const tvn::explorer::Route& route : routes_) {
            for (const std::uint32_t variant : options_.variants) {
                if (!route.servesVariant(variant)) {
                    continue;
                }
                RunPlan plan;
                plan.payloadSeed = variant;
                plan.dataFolder = options_.work / "data";
                plan.data = route.data;
                // The page is set as the goal, so reaching it ends the run with a failure. In this
                // function that one failure is the success, and a run without any failure means
                // the page was not reached.
                plan.goal = route.reaches;
                plan.prefix = route.lines;
                plan.straightUntil = route.straight ? route.reaches : "";
                // A straight route plays on for as long as its seasons may take.
                plan.frameBudget = route.straight ? straightRouteFrames(route) : 0;
                // A straight route needs explore(), which plays the lines as a prefix and then
                // drives on towards the page. Any other route must arrive by its lines alone, so
                // these are replayed without seeded input after them.
                const RunResult result = route.straight ? tvn::explorer::explore(plan)
                                                        : tvn::explorer::replay(plan, route.lines);
                ++played;
                // The whole message is compared: a check that failed on the way also sets a
                // failure, and must not pass for an arrival.
                if (result.failure &&
                    *result.failure == tvn::explorer::goalMessage(route.reaches)) {
                    std::printf("route %s, variant %u: reaches \"%s\" at frame %zu\n",
                                route.name.c_str(), variant, route.reaches.c_str(), result.frames);
                    std::fflush(stdout);
                    continue;
                }
                ++failed;
                // The message built for a missing failure is a temporary that lives until the
                // printf has returned, so its c_str() may be passed directly.
                std::printf("ROUTE FAILED: %s, variant %u (%s): %s\n", route.name.c_str(), variant,
                            tvn::explorer::dataSetupName(route.data),
                            result.failure
                                ? result.failure->c_str()
                                : ("its lines end before \"" + route.reaches + "\"").c_str());
                std::printf("  pages on the way:");
                for (const auto& [name, count] : result.pageVisits) {
                    std::printf(" \"%s\" %llu,", name.c_str(),
                                static_cast<unsigned long long>(count));
                }
                std::printf(" after %zu frames\n", result.frames);
                std::fflush(stdout);
            }
        }
        std::printf("%zu routes played, %zu failed\n", played, failed);
        // Having played nothing counts as failing, so that routes which serve none of the given
        // variants do not pass the check unnoticed.
        return failed == 0 && played != 0 ? 0 : 1;
    }

    // Picks the mode, --shorten before --check-routes before exploring. When exploring, the
    // calling thread is job 0 and only the remaining jobs get threads, so one job starts none.
    int run() {
        if (!options_.shorten.empty()) {
            return shorten();
        }
        if (options_.checkRoutes) {
            return checkRoutes();
        }
        const Clock::time_point start = Clock::now();
        std::printf("exploring %zu payload variants%s:\n", options_.variants.size(),
                    options_.jobs > 1
                        ? (", " + std::to_string(options_.jobs) + " runs at a time").c_str()
                        : "");
        for (const std::uint32_t variant : options_.variants) {
            std::printf("  %s\n", tvn::fixtures::describeVariant(variant).c_str());
        }
        std::fflush(stdout);
        std::vector<std::thread> others;
        for (std::size_t job = 1; job < options_.jobs; ++job) {
            others.emplace_back([this, job, start] { work(job, start); });
        }
        work(0, start);
        // All jobs must have ended before the report, which reads the tallies without taking the
        // lock.
        for (std::thread& other : others) {
            other.join();
        }
        // report() stands first so that it is printed even when new faults already settle the exit
        // status; the other way round, && would skip it.
        return report(start) && newFaults_ == 0 ? 0 : 1;
    }

private:
    // Takes the next run until none is left. Run i plays variant i mod the variants' count with
    // input seed --seed + i div that count, so every variant is played at least once and the
    // runs are the same whatever the number of jobs; each job keeps a data folder of its own.
    void work(std::size_t job, Clock::time_point start) {
        const fs::path folder = options_.jobs == 1
                                    ? options_.work / "data"
                                    : options_.work / ("data-" + std::to_string(job));
        for (;;) {
            RunPlan plan;
            const tvn::explorer::Route* route = nullptr;
            const tvn::explorer::Route* season = nullptr;
            {
                // Choosing the script and counting the run up happen under one lock, because the
                // choice also changes the take counters. Runs are thus handed out in the order of
                // their numbers, whichever job asks.
                const std::lock_guard<std::mutex> lock(mutex_);
                // With 3 variants, run 7 belongs to round 2 and plays the variant at index 1 with
                // input seed --seed + 2.
                const std::size_t round = nextRun_ / options_.variants.size();
                const bool timeUp = secondsSince(start) >= options_.minutes * 60.0;
                // With --runs the time plays no part. Otherwise the end of the time counts only
                // from round 1 on, so each variant gets its first run however short the time is;
                // --minutes 0 is the exception and starts none.
                if (options_.runs != 0 ? round >= options_.runs
                                       : timeUp && (round > 0 || options_.minutes == 0.0)) {
                    return;
                }
                const std::uint32_t variant =
                    options_.variants[nextRun_ % options_.variants.size()];
                plan = planOf(variant, options_.seed + round, folder);
                if (options_.routesFirst) {
                    route = untakenRoute(variant);
                }
                // Asked in this order, and each only when the one before gave nothing, because a
                // chooser that returns a script has already counted it as taken. A run whose turn
                // falls on a season and on a route alike plays the season.
                if (route == nullptr) {
                    season = nextSeason(nextRun_, variant);
                }
                if (route == nullptr && season == nullptr) {
                    route = nextRoute(nextRun_, variant);
                }
                ++nextRun_;
            }
            if (season != nullptr) {
                plan.prefix = season->lines;
                plan.data = season->data;
                plan.straightOn = true;
                plan.betweenSeasons = season->betweenSeasons;
                plan.afterPromotion = season->afterPromotion;
                // The default of 1800 game seconds is 108000 frames. A start that names 40 minutes
                // raises that to 144000 below, and one that names 20 leaves it as it is.
                plan.frameBudget = static_cast<std::size_t>(options_.seasonSeconds * 60.0);
                if (season->gameMinutesGiven) {
                    // A season start that must climb the divisions first names the time it takes.
                    plan.frameBudget = std::max(plan.frameBudget, straightRouteFrames(*season));
                }
                // From here on a season start is passed like a route, so that runOne can print its
                // name; the separate flag tells the two apart.
                route = season;
            } else if (route != nullptr) {
                plan.prefix = route->lines;
                plan.data = route->data;
                if (route->straight) {
                    plan.straightUntil = route->reaches;
                }
                // A given --route-seconds replaces the budget outright, even below the minutes a
                // route names. The minutes count only when the option is absent, and then they can
                // raise the run's own budget but not lower it.
                if (options_.routeSeconds > 0.0) {
                    plan.frameBudget = static_cast<std::size_t>(options_.routeSeconds * 60.0);
                } else if (route->straight || route->gameMinutesGiven) {
                    // A straight route plays for as long as its seasons may take, as
                    // --check-routes plays it, and explores on from its page; a route with
                    // minutes of its own has them to play its lines through.
                    plan.frameBudget = std::max(plan.frameBudget, straightRouteFrames(*route));
                }
            }
            runOne(plan, route, season != nullptr, start);
        }
    }

    // The plan of an ordinary seeded run, before a script changes it. The default 180 game seconds
    // make a budget of 10800 frames.
    RunPlan planOf(std::uint32_t variant, std::uint64_t seed, const fs::path& folder) const {
        RunPlan plan;
        plan.payloadSeed = variant;
        plan.inputSeed = seed;
        plan.frameBudget = static_cast<std::size_t>(options_.runSeconds * 60.0);
        plan.dataFolder = folder;
        plan.data = dataSetupOf(variant, seed);
        plan.goal = options_.goal;
        plan.mixSound = mixesSound(variant, seed);
        return plan;
    }

    // Plays one run, verifies it by a replay, adds it to the tallies and prints its line. It must
    // be called without the lock, which it takes for the bookkeeping only, so that jobs can play
    // side by side.
    void runOne(const RunPlan& plan, const tvn::explorer::Route* route, bool season,
                Clock::time_point start) {
        RunResult result = tvn::explorer::explore(plan);
        // A run that failed already has its finding and is not played again. The second run's
        // pages and outcomes are not added to the tallies, so each run counts once.
        if (!result.failure) {
            // The same script again over a fresh folder gives the same frames.
            const RunResult again = tvn::explorer::replay(plan, result.lines);
            if (again.failure) {
                // These messages begin with "a second run" on purpose: fault() recognises the
                // words and does not try to shorten such a trace.
                result.failure = "a second run of the same script failed: " + *again.failure;
            } else if (again.frameLogHash != result.frameLogHash || again.frames != result.frames) {
                result.failure = "a second run of the same script gave another frame log";
            }
        }
        {
            // The block ends before fault() is called, as fault() takes the same mutex and a
            // std::mutex cannot be locked twice by one thread.
            const std::lock_guard<std::mutex> lock(mutex_);
            ++runs_;
            frames_ += result.frames;
            for (const auto& [name, count] : result.pageVisits) {
                visits_[name] += count;
            }
            tvn::explorer::VariantCensus& census = census_[plan.payloadSeed];
            ++census.runs;
            tvn::explorer::addOutcomes(census.outcomes, result.outcomes);
            census.peaks.take(result.peaks);
        }
        if (result.failure) {
            fault(plan, result);
        }
        const std::lock_guard<std::mutex> lock(mutex_);
        // The first figures are this run's own, while those after the semicolon are totals over
        // all jobs and may already include runs that finished in between.
        std::printf(
            "[%6.1f s] variant %u seed %llu (%s%s%s%s): %zu frames%s, %zu lines; %zu runs, %llu "
            "frames, %zu page kinds, %zu new faults\n",
            secondsSince(start), plan.payloadSeed, static_cast<unsigned long long>(plan.inputSeed),
            tvn::explorer::dataSetupName(plan.data),
            route == nullptr ? ""
            : season         ? ", season "
                             : ", route ",
            route != nullptr ? route->name.c_str() : "", plan.mixSound ? ", sound" : "",
            result.frames, result.closed ? " (closed)" : "", result.lines.size(), runs_,
            static_cast<unsigned long long>(frames_), visits_.size(), newFaults_);
        std::printf("  outcomes: %s\n", tvn::explorer::outcomesLine(result.outcomes).c_str());
        std::fflush(stdout);
    }

    // With season starts, half of the runs: each variant's runs alternate between seasons and
    // explorations, and of one round's runs every other variant plays a season. Of the starts
    // that serve the variant, the one the variant took least often so far, and of those the one
    // taken least often over all variants: counted over all variants alone, the starts' turn
    // kept step with the variants' and each variant played the same start run after run.
    const tvn::explorer::Route* nextSeason(std::size_t run, std::uint32_t variant) {
        const std::size_t variants = options_.variants.size();
        // With 3 variants, runs 1, 3 and 5 play a season and runs 0, 2 and 4 do not: round 0 gives
        // one to the variant at index 1, round 1 to those at 0 and 2.
        if (seasons_.empty() || (run % variants + run / variants) % 2 == 0) {
            return nullptr;
        }
        seasonTakes_.resize(seasons_.size());
        std::vector<std::size_t>& mine = variantSeasonTakes_[variant];
        // Fills the counters with zeros the first time a variant comes and changes nothing later.
        // The reference stays good, as a map does not move its elements.
        mine.resize(seasons_.size());
        const auto fewer = [&](std::size_t a, std::size_t b) {
            return mine[a] != mine[b] ? mine[a] < mine[b] : seasonTakes_[a] < seasonTakes_[b];
        };
        std::optional<std::size_t> chosen;
        for (std::size_t s = 0; s < seasons_.size(); ++s) {
            // The comparison is strict, so among starts taken equally often by both counts the
            // first in order wins.
            if (seasons_[s].servesVariant(variant) && (!chosen || fewer(s, *chosen))) {
                chosen = s;
            }
        }
        if (!chosen) {
            // No start serves this variant. Nothing has been counted, and the caller goes on to
            // see whether the run takes a route.
            return nullptr;
        }
        ++seasonTakes_[*chosen];
        ++mine[*chosen];
        return &seasons_[*chosen];
    }

    // One run in three, when there are routes: of the routes that serve the variant, the one
    // taken least often so far (the first of them in order), so that a route serving only a
    // few variants is taken as soon as one of them comes. When the variants number a multiple
    // of three, every third run would fall on the same variants round after round: the runs
    // that take a route then move on by one each round.
    const tvn::explorer::Route* nextRoute(std::size_t run, std::uint32_t variant) {
        const std::size_t variants = options_.variants.size();
        // With 3 variants the shift equals the round: runs 2, 4 and 6 take a route, which are the
        // variants at index 2, 1 and 0. With 4 variants no shift is needed, since runs 2, 5 and 8
        // fall on different variants anyway.
        const std::size_t shift = variants % 3 == 0 ? run / variants : 0;
        if (routes_.empty() || (run + shift) % 3 != 2) {
            return nullptr;
        }
        routeTakes_.resize(routes_.size());
        std::optional<std::size_t> chosen;
        for (std::size_t r = 0; r < routes_.size(); ++r) {
            if (routes_[r].servesVariant(variant) &&
                (!chosen || routeTakes_[r] < routeTakes_[*chosen])) {
                chosen = r;
            }
        }
        if (!chosen) {
            return nullptr;
        }
        ++routeTakes_[*chosen];
        return &routes_[*chosen];
    }

    // With --routes-first: the first route in order that serves the variant and was never taken
    // (none: every such route was), so that a short exploration still plays every route.
    const tvn::explorer::Route* untakenRoute(std::uint32_t variant) {
        routeTakes_.resize(routes_.size());
        for (std::size_t r = 0; r < routes_.size(); ++r) {
            if (routes_[r].servesVariant(variant) && routeTakes_[r] == 0) {
                // Counted in the same list that nextRoute uses, so the later turns carry on from
                // these takes instead of starting over.
                ++routeTakes_[r];
                return &routes_[r];
            }
        }
        return nullptr;
    }

    // Printed whole under the lock, so that the lines of jobs side by side do not mix; the
    // shortening runs outside it.
    void fault(const RunPlan& plan, const RunResult& result) {
        // The key stands for the fault everywhere below: it decides whether the fault is known,
        // whether it was seen before, and what a shortened trace must still give. The rest of the
        // message may vary from run to run.
        const std::string key = tvn::explorer::failureKey(*result.failure);
        // A reached goal is handled like a known fault: its trace is shortened and printed, but it
        // does not add to the new faults and so does not change the exit status.
        const bool goal =
            !options_.goal.empty() && key == tvn::explorer::goalMessage(options_.goal);
        const bool known = goal || std::any_of(options_.known.begin(), options_.known.end(),
                                               [&](const std::string& message) {
                                                   return key.find(message) != key.npos;
                                               });
        bool first = false;
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            // insert() tells whether the key was new. As this is asked under the lock, exactly one
            // job shortens each fault, even when two meet it at the same time.
            first = seenFaults_.insert(key).second;
            ++faultCounts_[key];
            if (!known) {
                // Each sighting of an unknown fault counts, not only the first, so the total may
                // exceed the number of different faults.
                ++newFaults_;
            }
            std::printf("%s: payload seed %u, input seed %llu (%s), frame %zu: %s\n",
                        goal    ? "GOAL"
                        : known ? "KNOWN FAULT"
                                : "FAULT",
                        plan.payloadSeed, static_cast<unsigned long long>(plan.inputSeed),
                        tvn::explorer::dataSetupName(plan.data), result.frames,
                        result.failure->c_str());
            if (!first) {
                std::printf("  (seen before; its trace was printed then)\n");
            }
            std::fflush(stdout);
        }
        if (!first) {
            return;
        }
        std::vector<std::string> lines = result.lines;
        // A difference between two runs cannot be judged by reduce(), which plays each candidate
        // once and compares its key. Such a trace is printed at full length.
        if (result.failure->rfind("a second run", 0) != 0) {
            // The replays reuse the plan's data folder, which belongs to this job, so the other
            // jobs can play on meanwhile.
            lines = reduce(plan, result, key, options_.reduceSeconds);
        }
        const std::string text = scriptText(plan, lines, key);
        const fs::path path = options_.work / ("fault-" + std::to_string(plan.payloadSeed) + "-" +
                                               std::to_string(plan.inputSeed) + ".txt");
        // The temporary stream is closed at the end of this statement, so the file is complete
        // before its path is printed.
        std::ofstream(path) << text;
        const std::lock_guard<std::mutex> lock(mutex_);
        std::printf(
            "  the shortest trace found (%zu lines) of payload seed %u, input seed %llu, "
            "as a script:\n",
            lines.size(), plan.payloadSeed, static_cast<unsigned long long>(plan.inputSeed));
        std::printf("----8<----\n%s----8<----\n", text.c_str());
        // In a temporary work folder the file vanishes with the Explorer, so its path is not worth
        // printing; the script above it is then the only copy.
        if (!removeWork_) {
            std::printf("  written to %s\n", path.string().c_str());
        }
        std::fflush(stdout);
    }

    // True when the census shows every outcome of --census.
    bool report(Clock::time_point start) {
        std::printf("explored %zu runs, %llu frames (%.0f game seconds) in %.1f s\n", runs_,
                    static_cast<unsigned long long>(frames_), frames_ / 60.0, secondsSince(start));
        std::printf("page kinds reached (arrivals):\n");
        for (const auto& [name, count] : visits_) {
            std::printf("  %-40s %llu\n", name.c_str(), static_cast<unsigned long long>(count));
        }
        std::string missing;
        for (const std::string& name : tvn::explorer::expectedPageKinds()) {
            if (visits_.count(name) == 0) {
                missing += (missing.empty() ? "" : ", ") + name;
            }
        }
        std::printf("page kinds not reached: %s\n", missing.empty() ? "none" : missing.c_str());
        for (const auto& [key, count] : faultCounts_) {
            std::printf("fault seen %zu times: %s\n", count, key.c_str());
        }
        tvn::explorer::printCensusTable(stdout, census_);
        bool complete = true;
        if (!options_.census.empty()) {
            const std::vector<std::string> missing =
                tvn::explorer::missingOutcomes(expected_, census_);
            for (const std::string& miss : missing) {
                std::printf("OUTCOME MISSING: %s\n", miss.c_str());
            }
            std::printf("%zu outcomes of %s missing\n", missing.size(),
                        options_.census.filename().string().c_str());
            complete = missing.empty();
        }
        std::printf("%zu new faults\n", newFaults_);
        return complete;
    }

    Options options_;
    // The choosers hand out pointers into these two lists, which the jobs use after releasing the
    // lock, so neither list may change once the constructor is done.
    std::vector<tvn::explorer::Route> routes_;
    std::vector<tvn::explorer::Route> seasons_;
    std::vector<tvn::explorer::CensusExpectation> expected_;
    bool removeWork_ = false;
    // Guards what follows and stdout while jobs run side by side.
    std::mutex mutex_;
    // The number of the next run over all jobs; variant, seed and the turns of seasons and routes
    // are derived from it.
    std::size_t nextRun_ = 0;
    std::vector<std::size_t> routeTakes_;   // how often each route was taken
    std::vector<std::size_t> seasonTakes_;  // and each season start
    std::map<std::uint32_t, std::vector<std::size_t>> variantSeasonTakes_;  // by each variant
    std::size_t runs_ = 0;
    std::uint64_t frames_ = 0;
    std::size_t newFaults_ = 0;
    std::map<std::string, std::uint64_t> visits_;
    // Runs, outcomes and peaks by payload seed, taken from first runs only and not from their
    // replays or from shortening.
    tvn::explorer::CensusByVariant census_;
    std::set<std::string> seenFaults_;
    std::map<std::string, std::size_t> faultCounts_;
};

}  // namespace

int main(int argc, char** argv) {
    // Help is recognised only as the sole argument; together with others it is refused as an
    // unknown argument.
    if (argc == 2 && (std::string_view(argv[1]) == "--help" || std::string_view(argv[1]) == "-h")) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    try {
        // The Explorer lives inside the try block, so its temporary folder is removed when run()
        // returns and also when run() throws to a handler below.
        Explorer explorer(parseOptions(argc, argv));
        return explorer.run();
    } catch (const UsageError& error) {
        std::fprintf(stderr, "tvn_game_explorer: %s\n%s", error.message.c_str(), kUsage);
        return 2;
    } catch (const std::exception& error) {
        // Any other exception, such as one from the file system, exits with 1, the same status as
        // a new fault, but with its message on stderr and without the usage text.
        std::fprintf(stderr, "tvn_game_explorer: %s\n", error.what());
        return 1;
    }
}
