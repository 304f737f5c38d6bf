/*
 * Plays one headless game from a plan and reports what happened in a RunResult. explore and replay
 * differ only in the function that supplies the next script line; both hand it to play, which owns
 * the game, its storage and the checks. An observer hashes the frames, feeds the outcome census
 * and counts page visits, while saved files are checked between lines and once more after the
 * session has closed. A failed check and a reached goal both end the run by an exception whose
 * text becomes the result's failure.
 */
#include "explorer_run.h"

#include <exception>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <string_view>

#include "common/chip_ram_image.h"
#include "explorer_inputs.h"
#include "explorer_pages.h"
#include "fixtures/payload_variants.h"
#include "fixtures/scripted_game.h"
#include "frame_image_hash.h"
#include "headless_player.h"
#include "platform/file_system.h"
#include "race/support/three_lap_drive.h"
#include "records/enhanced/enhanced_best_payload_reader.h"
#include "records/ghost/ghost_lap_payload_reader.h"
#include "storage/career_record.h"
#include "storage/saved_file_envelope.h"

namespace tvn::explorer {

namespace {

namespace fs = std::filesystem;

constexpr std::size_t kImageBytes = 512 * 1024;

// A check that failed; thrown from the frame observer so that the run stops at that frame.
struct CheckFailure {
    std::string message;
};

// Every file the run's stores wrote must read back whole: the saved-file envelopes through
// their kinds' readers, every other file at least as bytes. Only files that changed since the
// last look are read again; a store's ".tmp" file is a write in flight.
class SavedFileCheck {
public:
    // The census is borrowed and may be null; when given, it must outlive this object.
    explicit SavedFileCheck(fs::path folder, OutcomeCensus* census = nullptr)
        : folder_(std::move(folder)), census_(census) {
        readers_.set(runtime::kCareerFileKind, runtime::careerRecordPayloadReader());
        runtime::registerRecordPayloadReaders(readers_);
    }

    // Works with error codes throughout, since the stores may replace or remove files during the
    // walk; an error while stepping ends the walk instead of the run.
    void look() {
        std::error_code error;
        for (fs::recursive_directory_iterator it(folder_, error), end; !error && it != end;
             it.increment(error)) {
            if (!it->is_regular_file(error) || it->path().extension() == ".tmp") {
                continue;
            }
            const auto size = it->file_size(error);
            const auto time = it->last_write_time(error);
            if (error) {
                continue;  // replaced while we looked
            }
            // try_emplace leaves a known entry alone, so `added` marks a path met for the first
            // time. A known path is read again only when its size or its time differs from the
            // last look.
            const auto [at, added] = seen_.try_emplace(it->path().string());
            auto& seen = at->second;
            if (!added && seen.first == size && seen.second == time) {
                continue;
            }
            if (added && census_ != nullptr) {
                census_->noteNewFile(it->path());
            }
            seen = {size, time};
            check(it->path());
        }
    }

private:
    void check(const fs::path& path) {
        std::ifstream file(path, std::ios::binary);
        if (!file) {
            return;  // moved away since the listing
        }
        const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(file),
                                              std::istreambuf_iterator<char>()};
        // Without the four-byte mark a file is no envelope, and having been readable is enough.
        // The size is tested first so that the header bytes exist before they are indexed.
        if (bytes.size() < runtime::kSavedFileHeaderSize || bytes[0] != 'T' || bytes[1] != 'V' ||
            bytes[2] != 'N' || bytes[3] != 'C') {
            return;
        }
        // Little-endian: bytes 05 01 00 00 give 5 + 256 = 261. The last byte is widened to
        // unsigned first, because a value of 0x80 or more shifted by 24 would not fit an int.
        const std::uint32_t kind = bytes[8] | bytes[9] << 8 | bytes[10] << 16 |
                                   static_cast<std::uint32_t>(bytes[11]) << 24;
        // A new kind of saved file must be added here, or the first one written stops the run.
        if (kind != runtime::kCareerFileKind && kind != runtime::kGhostFileKind &&
            kind != runtime::kEnhancedBestFileKind) {
            throw CheckFailure{"saved file " + relative(path) + " has the unknown kind " +
                               std::to_string(kind)};
        }
        const runtime::SavedGameRead read = runtime::classifySavedFileBytes(bytes, kind, readers_);
        if (read.state != runtime::SavedGameFileState::Valid) {
            throw CheckFailure{"saved file " + relative(path) + " does not read back (state " +
                               std::to_string(static_cast<std::uint32_t>(read.state)) + ")"};
        }
    }

    std::string relative(const fs::path& path) const {
        return path.lexically_relative(folder_).generic_string();
    }

    fs::path folder_;
    OutcomeCensus* census_;
    runtime::SavedPayloadReaders readers_;
    std::map<std::string, std::pair<std::uintmax_t, fs::file_time_type>> seen_;
};

// Whether the run so far has reached `goal`.
bool reached(const std::string& goal, const RunResult& result, const OutcomeCensus& census) {
    // An outcome goal asks the census, any other goal the page visits.
    const std::optional<std::string> outcome = goalOutcome(goal);
    return outcome ? census.count(*outcome) != 0 : result.pageVisits.count(goal) != 0;
}

// The next line to play on a page, given what the run has made happen so far (empty: the end).
using NextLine = std::function<std::string(const PageKind&, const OutcomeCensus&)>;

// Plays lines from `next` with the checks, filling `result`.
void play(const RunPlan& plan, const NextLine& next, RunResult& result) {
    // Starting from an empty folder keeps the files of an earlier run out of this one, so that a
    // replay meets the same state as the run it repeats.
    std::error_code ignored;
    fs::remove_all(plan.dataFolder, ignored);
    fs::create_directories(plan.dataFolder);
    // Kept outside the try, like the census, so that a run that fails still reports the frames and
    // outcomes up to that point.
    std::vector<fixtures::ScriptedFrame> log;
    std::string lastPage;
    OutcomeCensus census;
    try {
        // Declared before the game and the player, which hold its address, and so destroyed after
        // them. All three are gone when the try block ends, which lets the last file check see
        // what closing the session wrote.
        headless::RefusableStorage storage(platform::systemFileSystem());
        headless::GameSetup setup;
        setup.variant = plan.payloadSeed;
        if (plan.data != DataSetup::None) {
            setup.dataFolder = plan.dataFolder;
            setup.storage = &storage;
        }
        setup.startMode = StartMode::Opening;
        const std::unique_ptr<NativeGame> game = headless::startHeadlessGame(setup);
        headless::PlayerSettings settings;
        settings.mixSound = plan.mixSound;
        if (plan.data != DataSetup::None) {
            settings.storage = &storage;
        }
        headless::HeadlessPlayer player(*game, settings);
        const std::optional<std::string> outcomeGoal = goalOutcome(plan.goal);
        // Counts arrivals, not frames: a hundred frames on one page count once, and leaving and
        // coming back counts twice. The visit is noted before the goal is tested, so the goal page
        // itself appears in the visits.
        const auto notePage = [&](const std::string& name) {
            if (name != lastPage) {
                ++result.pageVisits[name];
                lastPage = name;
                if (name == plan.goal) {
                    throw CheckFailure{goalMessage(name)};
                }
            }
        };
        player.setFrameObserver([&](const FrameResult& frame) {
            if (game->image().bytes().size() != kImageBytes) {
                throw CheckFailure{"the image holds " +
                                   std::to_string(game->image().bytes().size()) + " bytes"};
            }
            fixtures::ScriptedFrame logged;
            logged.imageHash = frameImageHash(game->image().bytes());
            logged.audioHash = fixtures::audioEventsHash(frame.events);
            logged.ticks = static_cast<std::uint32_t>(frame.events.size());
            logged.raceStarted = frame.raceStarted;
            logged.raceEnded = frame.raceEnded;
            log.push_back(logged);
            // Charges the frame to the line being played. The list is still empty for frames that
            // come before the first line.
            if (!result.lineFrames.empty()) {
                ++result.lineFrames.back();
            }
            // The census sees the frame before the goal is tested, so the run stops on the very
            // frame that brings the outcome about.
            census.observe(*game, frame);
            if (outcomeGoal && census.count(*outcomeGoal) != 0) {
                throw CheckFailure{goalMessage(plan.goal)};
            }
            notePage(pageKindOf(*game).name);
        });
        SavedFileCheck files(plan.dataFolder, &census);
        // The first page shows before any frame has been observed; if it is the goal, the run ends
        // with no line played.
        notePage(pageKindOf(*game).name);
        // The budget is tested only between lines, and a line begun is played out: with a budget
        // of 1000, a line of 60 frames begun at frame 990 ends at 1050.
        while (player.frames() < plan.frameBudget && !player.closed()) {
            const PageKind page = pageKindOf(*game);
            const std::string line = next(page, census);
            if (line.empty()) {
                break;
            }
            result.lines.push_back(line);
            // Added before the line plays, since the observer counts into the last entry.
            result.lineFrames.push_back(0);
            // One entry may hold several script lines, as the chooser's "press fire\nwait 0.5"
            // does; its commands share one frame count.
            const std::vector<headless::Command> commands = headless::parseScript(line);
            for (const headless::Command& command : commands) {
                if (command.kind == headless::CommandKind::Pause) {
                    ++result.pageVisits["game menu (pause)"];
                }
                player.play(command);
            }
            files.look();
        }
        result.closed = player.closed();
        result.frames = player.frames();
    } catch (const CheckFailure& failure) {
        result.failure = failure.message;
    } catch (const headless::ScriptFailure& failure) {
        result.failure = "the script stopped: " + failure.message;
    } catch (const headless::ScriptError& error) {
        result.failure = std::string("the explorer wrote a bad line: ") + error.what();
    } catch (const std::exception& error) {
        result.failure = std::string("a failure left the frame: ") + error.what();
    }
    // An exception skips the assignment above and leaves this at 0; the log, with one entry for
    // each frame that passed the size check, then gives the count.
    if (result.frames == 0) {
        result.frames = log.size();
    }
    // The files the stores wrote while the session closed must read back too.
    if (!result.failure) {
        // A new check has seen nothing yet, so it reads every file again, not just the changed
        // ones. It is skipped after a failure, so that the first message stands.
        try {
            SavedFileCheck(plan.dataFolder, &census).look();
        } catch (const CheckFailure& failure) {
            result.failure = failure.message;
        }
    }
    result.frameLogHash = fixtures::frameLogHash(log);
    result.outcomes = census.counts();
    result.peaks = census.peaks();
}

// The seasons and championships a run has seen end.
std::uint64_t seasonsEnded(const OutcomeCensus& census) {
    return census.count("season ended") + census.count("championship ended");
}

}  // namespace

// Lines come from the plan's prefix first, then from the chooser: straight for the whole run,
// straight until a goal is reached, or seeded. The state captured below lives across the calls
// play makes.
RunResult explore(const RunPlan& plan) {
    RunResult result;
    RunChoices choices;
    const fixtures::PayloadVariant variant = fixtures::payloadVariant(plan.payloadSeed);
    if (variant.syntheticDisk || variant.flatTrackLineOnStraight) {
        choices.flatTrack = test::kFlatTrack;  // its drive is the synthetic disk's
    }
    choices.refusingDisk = plan.data == DataSetup::RefusingDisk;
    // Both seeds enter, so one input seed plays differently on each payload. The multiplier is
    // odd, so the sum is odd when just one of the two seeds is: input seed 1 with payload seed 0
    // has the autopilot begin plainly, 1 with 1 does not.
    InputChooser chooser(plan.inputSeed * 0x100000001B3ull + plan.payloadSeed, choices);
    std::size_t at = 0;
    std::vector<std::string> queued;  // lines to play before anything else
    std::uint64_t seasonsSeen = 0;    // the season ends that had their lines queued
    std::uint64_t promotionsSeen = 0;
    play(
        plan,
        [&](const PageKind& page, const OutcomeCensus& census) {
            if (at < plan.prefix.size()) {
                return plan.prefix[at++];
            }
            if (plan.straightOn) {
                // The end of a season or championship is met on the pages that close it; its
                // lines wait for the main menu that follows them.
                if (!plan.betweenSeasons.empty() && seasonsEnded(census) > seasonsSeen &&
                    page.name == "menu: main menu" && page.input == InputKind::Menus) {
                    // Takes over the whole count, so two ends met before the main menu queue the
                    // lines once.
                    seasonsSeen = seasonsEnded(census);
                    const bool promoted = census.count("promotion") > promotionsSeen;
                    promotionsSeen = census.count("promotion");
                    // The queue is played from its back, so it is filled in reverse.
                    // Between-season lines a, b and a promotion line c are stored as c, b, a and
                    // played a, b, c. Clearing drops what an earlier season end left unplayed.
                    queued.clear();
                    if (promoted) {
                        queued.assign(plan.afterPromotion.rbegin(), plan.afterPromotion.rend());
                    }
                    queued.insert(queued.end(), plan.betweenSeasons.rbegin(),
                                  plan.betweenSeasons.rend());
                }
                if (!queued.empty()) {
                    std::string line = std::move(queued.back());
                    queued.pop_back();
                    return line;
                }
                return chooser.straight(page, seasonsEnded(census));
            }
            if (!plan.straightUntil.empty() && !reached(plan.straightUntil, result, census)) {
                return chooser.straight(page, seasonsEnded(census));
            }
            // straight draws nothing from the seed, so the seeded lines start at the same point of
            // the sequence however long the straight part took.
            return chooser.next(page);
        },
        result);
    return result;
}

// Only the exact beginning counts: "outcome: promotion" gives "promotion", while "menu: main menu"
// gives nothing and is a page goal.
std::optional<std::string> goalOutcome(const std::string& goal) {
    constexpr std::string_view kOutcomeGoal = "outcome: ";
    if (goal.rfind(kOutcomeGoal, 0) != 0) {
        return std::nullopt;
    }
    return goal.substr(kOutcomeGoal.size());
}

std::string goalMessage(const std::string& goal) {
    const std::optional<std::string> outcome = goalOutcome(goal);
    return outcome ? "reached the outcome " + *outcome : "reached the page " + goal;
}

// Plays the given lines alone; the plan's prefix is not added, so the lines must already hold it,
// as a RunResult's lines do. The plan's goal still stops the run.
RunResult replay(const RunPlan& plan, const std::vector<std::string>& lines) {
    RunResult result;
    std::size_t at = 0;
    RunPlan unbounded = plan;
    // The largest size_t, so that the end comes from the lines running out, the game closing or an
    // exception, not from the budget.
    unbounded.frameBudget = static_cast<std::size_t>(-1);
    play(
        unbounded,
        [&](const PageKind&, const OutcomeCensus&) {
            return at < lines.size() ? lines[at++] : std::string();
        },
        result);
    return result;
}

// Route files use these texts after "# data:", so changing one makes the routes that name it fail
// to load.
const char* dataSetupName(DataSetup data) {
    switch (data) {
        case DataSetup::Careers:
            return "careers";
        case DataSetup::RefusingDisk:
            return "refusing disk";
        case DataSetup::None:
            return "no data folder";
    }
    return "other";
}

// Keeps the first line, so failures that differ only in later lines share a key. Without a line
// break, find returns npos and the whole text is the key.
std::string failureKey(const std::string& failure) {
    return failure.substr(0, failure.find('\n'));
}

}  // namespace tvn::explorer
