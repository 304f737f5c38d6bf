#include "headless_player.h"

#include <algorithm>

#include "common/image_map/race_addresses.h"
#include "common/image_map/season_addresses.h"
#include "common/image_map/track_addresses.h"
#include "fixtures/payload_variants.h"
#include "fixtures/png_golden.h"
#include "fixtures/synthetic_game_data.h"
#include "race/support/three_lap_drive.h"
#include "race_autopilot.h"

namespace tvn::headless {

namespace {

namespace fs = std::filesystem;

constexpr double kPressReleaseSeconds = 0.2;
constexpr double kTypedKeyGapSeconds = 0.05;
constexpr double kDriveLapsExtraSeconds = 10.0;
// Race ticks the autopilot may take: 40 minutes of race time at 0.12 seconds a tick, far more
// than three laps of the longest track with every corner a fall.
constexpr std::uint32_t kDriveAutoTicks = 20000;
// The three-lap drive's controls were timed for the flat track's Normal league car racing
// alone; on any other race they only run the car off corners until they run out, which would
// look like a race that cannot end.
constexpr std::uint8_t kCompetitionRace = 0x80;  // in the race flags: the opponent races too
bool threeLapDriveFits(const ChipRamImage& race) {
    return race.readByte(track_address::kTrackId) == test::kFlatTrack &&
           (race.readByte(race_address::kRaceFlags) & kCompetitionRace) == 0 &&
           race.readByte(season_address::kLeague) == 0;
}

NativeGameData gameDataOf(const GameSetup& setup) {
    if (setup.variant) {
        return fixtures::variantGameData(*setup.variant);
    }
    return fixtures::syntheticGameData();
}

}  // namespace

std::unique_ptr<NativeGame> startHeadlessGame(const GameSetup& setup) {
    auto game = setup.synthetic || setup.variant
                    ? std::make_unique<NativeGame>(gameDataOf(setup), L"", setup.startMode, "")
                    : std::make_unique<NativeGame>(setup.assets, L"", setup.startMode, "");
    if (!setup.dataFolder.empty()) {
        const fs::path& root = setup.dataFolder;
        fs::create_directories(root);
        game->enterCareersMode(
            root, root / "hall-of-fame" / "original", root / "hall-of-fame" / "enhanced",
            root / "settings.ini",
            setup.storage != nullptr ? *setup.storage : platform::systemFileSystem());
        game->enterMultiplayerMode(root / "settings.ini");
    }
    game->setNavigationMode(setup.navigation);
    return game;
}

HeadlessPlayer::HeadlessPlayer(NativeGame& game, PlayerSettings settings)
    : game_(game), settings_(std::move(settings)) {}

void HeadlessPlayer::play(const Command& command) {
    line_ = command.line;
    switch (command.kind) {
        case CommandKind::Wait:
            hold(FrameInput{}, command.seconds);
            break;
        case CommandKind::Press:
        case CommandKind::Hold: {
            FrameInput down;
            down.menuFlags = command.buttons.flags;
            down.directChoices = command.buttons.direct;
            down.back = command.buttons.back;
            hold(down, command.seconds);
            if (command.kind == CommandKind::Press) {
                hold(FrameInput{}, kPressReleaseSeconds);
            }
            break;
        }
        case CommandKind::Type:
        case CommandKind::Key:
            for (const std::uint8_t key : command.rawKeys) {
                if (command.mode != kKeyUp) {
                    FrameInput down;
                    down.typedKeys.push_back(TypedKey{key, 1});
                    frame(down);
                }
                if (command.mode != kKeyDown) {
                    FrameInput up;
                    up.typedKeys.push_back(TypedKey{key, 0});
                    frame(up);
                }
                hold(FrameInput{}, kTypedKeyGapSeconds);
            }
            break;
        case CommandKind::Drive: {
            FrameInput input;
            input.raceControls = command.controls;
            hold(input, command.seconds);
            break;
        }
        case CommandKind::DriveLaps:
            driveLaps();
            break;
        case CommandKind::DriveAuto:
            driveAuto(command.mode == 1 ? AutopilotStyle::Plain : AutopilotStyle::Skilful);
            break;
        case CommandKind::Leave: {
            FrameInput input;
            input.leaveRace = 1;
            frame(input);
            break;
        }
        case CommandKind::Pause:
            // The shell does not step the session while its game menu is open; closing the
            // menu releases every key, so nothing held before acts again until let go.
            game_.resetNavigationInput(FrameInput{});
            break;
        case CommandKind::Quit:
            game_.requestQuit();
            break;
        case CommandKind::Timing:
            game_.setTimingCategory(command.mode == 0 ? TimingCategory::Original
                                                      : TimingCategory::Enhanced);
            break;
        case CommandKind::Navigation:
            game_.setNavigationMode(command.mode == 0 ? NavigationMode::Original
                                                      : NavigationMode::Responsive);
            break;
        case CommandKind::Storage:
            if (settings_.storage == nullptr) {
                fail("no data folder whose storage could refuse writes");
            }
            // The writes under way land first, and every later one is waited for, so that a
            // refusal or the damage meets the same writes and reads on every run: a write the
            // session started before this line (the stores' first writes at the start among
            // them) would otherwise land or be refused as the writer thread happens to reach it.
            game_.flushSaves(false);
            waitForStores_ = true;
            if (command.mode == 2 || command.mode == 3) {
                settings_.storage->damageSavedGames(command.mode == 3);
            } else {
                settings_.storage->setRefusing(command.mode == 1);
            }
            break;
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

void HeadlessPlayer::fail(const std::string& message) const {
    throw ScriptFailure{"line " + std::to_string(line_) + ": " + message};
}

bool HeadlessPlayer::raceShown() const {
    return game_.isRacing() && game_.transitionStep() == TransitionStep::None;
}

bool HeadlessPlayer::holds(Awaited awaited) const {
    switch (awaited) {
        case Awaited::Race:
            return raceShown() && !game_.isRaceStopped();
        case Awaited::Stopped:
            return game_.isRacing() && game_.isRaceStopped();
        case Awaited::Idle:
            return game_.transitionStep() == TransitionStep::None;
        case Awaited::Menus:
            return game_.transitionStep() == TransitionStep::None && !game_.isRacing();
    }
    return false;
}

void HeadlessPlayer::waitUntil(Awaited awaited, double seconds) {
    const auto count = static_cast<long>(seconds * settings_.rate + 0.5);
    for (long n = 0; n <= count; ++n) {
        if (holds(awaited)) {
            return;
        }
        frame(FrameInput{});
    }
    fail("still waiting after " + std::to_string(seconds) + " seconds");
}

// Each frame holds the controls of the tick it runs next, so that every tick sees exactly its
// own at any host rate.
void HeadlessPlayer::driveLaps() {
    static const std::vector<std::uint32_t> controls = test::threeLapDriveControls();
    const auto limit =
        static_cast<long>((controls.size() * 0.12 + kDriveLapsExtraSeconds) * settings_.rate);
    for (long n = 0; n < limit; ++n) {
        if (game_.isRaceStopped()) {
            return;
        }
        if (!raceShown()) {
            fail("no race to drive");
        }
        const NativeRaceScene* scene = game_.liveSession().scene();
        if (n == 0 && scene != nullptr && !threeLapDriveFits(scene->state.image)) {
            fail(
                "drive-laps drives the flat track's Normal league race with no opponent, not "
                "this one");
        }
        const std::size_t tick = game_.liveSession().tickCount();
        FrameInput input;
        input.raceControls = tick < controls.size() ? controls[tick] : 0;
        frame(input);
    }
    fail("the race did not end");
}

// As driveLaps: each frame holds the mask the autopilot chose for the tick it runs next, read
// from the live race as the previous tick left it.
void HeadlessPlayer::driveAuto(AutopilotStyle style) {
    const auto limit =
        static_cast<long>((kDriveAutoTicks * 0.12 + kDriveLapsExtraSeconds) * settings_.rate);
    for (long n = 0; n <= limit; ++n) {
        if (game_.isRaceStopped()) {
            return;
        }
        if (!raceShown() || game_.liveSession().scene() == nullptr) {
            fail("no race to drive");
        }
        const std::uint32_t tick = game_.liveSession().tickCount();
        if (tick >= kDriveAutoTicks) {
            fail("the race did not end within " + std::to_string(kDriveAutoTicks) +
                 " ticks of the autopilot");
        }
        const NativeRaceState& race = game_.liveSession().scene()->state;
        FrameInput input;
        input.raceControls =
            nextAutopilotMask(readAutopilotView(race.image, race.trackProgress), tick, style);
        frame(input);
    }
    fail("the race did not end within " + std::to_string(kDriveAutoTicks) +
         " ticks of the autopilot");
}

void HeadlessPlayer::hold(const FrameInput& input, double seconds) {
    const long count = std::max(1L, static_cast<long>(seconds * settings_.rate + 0.5));
    for (long n = 0; n < count; ++n) {
        frame(input);
    }
}

void HeadlessPlayer::frame(const FrameInput& input) {
    const double elapsed = frames_ == 0 ? 0.0 : 1.0 / settings_.rate;
    const FrameResult result = game_.tick(elapsed, input);
    ++frames_;
    if (settings_.mixSound) {
        if (result.raceStarted != 0) {
            audio_ = std::make_unique<AudioEngine>(game_.liveSession().audioSampleImage());
        }
        if (audio_) {
            for (const AudioTickEvent& event : result.events) {
                audio_->applyTickEvent(event);
            }
        }
        // The sound of the host time up to this frame; the race plays only while it is shown
        // and running, as the window's audio output does.
        const auto due = static_cast<std::uint64_t>(hostSeconds() * AudioEngine::kOutputRate + 0.5);
        if (due > mixedFrames_) {
            const std::uint64_t count = due - mixedFrames_;
            if (audio_ && raceShown() && !game_.isRaceStopped()) {
                const std::vector<std::int16_t> pcm = audio_->render(count);
                sound_.insert(sound_.end(), pcm.begin(), pcm.end());
            } else {
                sound_.insert(sound_.end(), 2 * count, 0);
            }
            mixedFrames_ = due;
        }
    }
    // A board or a ghost the frame asked for is read before the next frame, as a player who
    // waits for it sees it, and not whenever the store's thread gets to it.
    game_.waitForHallReads();
    if (waitForStores_) {
        // A refused write then shows in the frame after the one that asked for it, as it would
        // on a disk that answers at once, and not whenever the writer thread gets to it.
        game_.flushSaves(false);
    }
    if (observer_) {
        observer_(result);
    }
}

void HeadlessPlayer::shot(const std::string& name) {
    const PresentationCanvas& canvas =
        game_.displayCanvas(true, false, presentationViewNumber(settings_.view));
    const fs::path path = settings_.out / (name + ".png");
    const std::string error = fixtures::writePng(
        path.string(), canvas, static_cast<std::uint32_t>(canvas.size() / kCanvasHeight),
        kCanvasHeight);
    if (!error.empty()) {
        fail(error);
    }
    std::printf("%s (frame %zu)\n", path.string().c_str(), frames_);
}

}  // namespace tvn::headless
