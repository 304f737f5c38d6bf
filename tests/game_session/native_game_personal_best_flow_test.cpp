// Personal bests through the game session over real stores in a temporary player-data folder:
// a career's Practice race on the flat track driven by the three-lap drive, the new bests and
// their files, clearing a best from the game menu, a saved best of a newer version, and a Hall
// store that has no room left.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/image_map/season_addresses.h"
#include "common/image_map/track_addresses.h"
#include "fixtures/fault_injecting_file_system.h"
#include "fixtures/file_bytes.h"
#include "fixtures/payload_variants.h"
#include "fixtures/rankable_flat_track_line.h"
#include "fixtures/synthetic_game_data.h"
#include "fixtures/temporary_folder.h"
#include "game_files/career_checkpoint.h"
#include "game_files/personal_best_files.h"
#include "game_session/native_game_access.h"
#include "game_session/session_race.h"
#include "race/support/three_lap_drive.h"
#include "records/enhanced/enhanced_best_file.h"
#include "records/ghost/ghost_lap_file.h"
#include "records/ghost/ghost_track_identity.h"
#include "storage/saved_file_envelope.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace tvn {
namespace {

namespace fs = std::filesystem;
using fixtures::FaultInjectingFileSystem;
using fixtures::FileCall;

constexpr std::uint32_t kPlayerName = 0x1ED5B;       // 12 bytes, player 0
constexpr std::uint32_t kDisplayLapClock = 0x57C6B;  // BCD minutes, seconds, hundredths
constexpr TimingCategory kEnhancedTiming = TimingCategory::Enhanced;

#ifdef _WIN32
constexpr platform::SystemError kAccessDenied = ERROR_ACCESS_DENIED;
#else
constexpr platform::SystemError kAccessDenied = EACCES;
#endif

// The completed lap on the display's clock, in hundredths.
std::uint32_t displayedLapHundredths(const ChipRamImage& image) {
    const auto bcd = [&](std::uint32_t k) {
        const std::uint8_t v = image.readByte(kDisplayLapClock + k);
        return (v >> 4) * 10u + (v & 15u);
    };
    return (bcd(0) * 60 + bcd(1)) * 100 + bcd(2);
}

// M:SS.hh and M:SS.mmm, written out here so that the notices are checked against the rule.
std::string hundredthsText(std::uint32_t t) {
    char text[32];
    std::snprintf(text, sizeof text, "%u:%02u.%02u", t / 6000, t / 100 % 60, t % 100);
    return text;
}
std::string millisecondsText(std::int64_t microseconds) {
    const std::int64_t ms = microseconds / 1000 + (microseconds % 1000 >= 500 ? 1 : 0);
    char text[32];
    std::snprintf(text, sizeof text, "%lld:%02lld.%03lld", static_cast<long long>(ms / 60'000),
                  static_cast<long long>(ms / 1000 % 60), static_cast<long long>(ms % 1000));
    return text;
}

class PersonalBestFlow : public testing::Test {
protected:
    // A one-player career over the stores in the temporary folder, at its main menu.
    std::unique_ptr<NativeGame> careerGame(platform::FileSystem& fileSystem,
                                           NativeGameData data = fixtures::syntheticGameData()) {
        auto game = std::make_unique<NativeGame>(std::move(data), L"", StartMode::Opening, "");
        game->enterCareersMode(root_.path(), root_ / "hall", root_ / "enhanced-hall",
                               root_ / "settings.ini", fileSystem);
        runtime::NativeCheckpoint checkpoint;
        checkpoint.image = std::make_unique<ChipRamImage>(game->image());
        game->state().restoreCareerCheckpoint(
            runtime::encodeCareerCheckpoint(game->state().pristineImage(), checkpoint));
        const char name[] = "ANN         ";
        for (std::uint32_t k = 0; k < 12; ++k) {
            game->image().writeByte(kPlayerName + k, static_cast<std::uint8_t>(name[k]));
        }
        game->state().careers().newCareerPending = true;
        game->state().createCareer();
        return game;
    }

    // The career's Practice race on the flat track (Normal league) started by the sequencer's
    // race start, every fade done: the next tick runs the race.
    static void startPracticeRace(NativeGame& game, bool rankableLine = false) {
        game.image().writeByte(track_address::kTrackId, test::kFlatTrack);
        game.image().writeByte(season_address::kLeague, 0);  // Normal
        game.state().prepareTrackPreview();
        game.state().beginRace();
        NativeGameAccess::setControllerPhase(game, NativeMenuPhase::Race);
        game.state().fade().setStep(TransitionStep::None);
        if (rankableLine) {
            game.liveSession().scene()->lapObserver =
                runtime::LapCrossingObserver(fixtures::rankableFlatTrackLine(), false, 0);
        }
    }

    // One tick a frame of the three-lap drive from tick `next` on, until `done` holds after a
    // tick; false when the race ends first.
    static bool driveUntil(NativeGame& game, std::size_t& next,
                           const std::function<bool(NativeGame&)>& done) {
        static const std::vector<std::uint32_t> controls = test::threeLapDriveControls();
        while (next < controls.size() && !game.isRaceStopped()) {
            game.tick(0.12, test::raceFrame(controls[next++]));
            if (done(game)) {
                return true;
            }
        }
        return false;
    }

    // The player leaves the race; the fade out and the way back to the menus complete.
    static void leaveRace(NativeGame& game) {
        FrameInput quit;
        quit.leaveRace = 1;
        game.tick(0.02, quit);
        FrameResult result;
        game.state().finishNavigationTransition(result);
    }

    static runtime::PersonalBestKey key(const NativeGame& game) {
        return {game.careers().openCareer.identity, test::kFlatTrack, 0};
    }

    static fs::path ghostFile(NativeGame& game) {
        return runtime::ghostPath(*game.state().saveStore(), key(game));
    }
    static fs::path enhancedFile(NativeGame& game) {
        return runtime::enhancedBestPath(*game.state().saveStore(), key(game));
    }

    fixtures::TemporaryFolder root_;
    platform::FileSystem& system_ = platform::systemFileSystem();
};

bool hasGhost(NativeGame& game) {
    return game.state().ghostLibrary().find(game.state().personalBestKey().value()) != nullptr;
}

TEST_F(PersonalBestFlow, AFirstLapBecomesTheOriginalBestWithItsNoticeAndItsFile) {
    auto game = careerGame(system_);
    startPracticeRace(*game);
    ASSERT_TRUE(game->state().personalBestKey().has_value());
    EXPECT_TRUE(game->isPersonalBestRaceActive());
    EXPECT_EQ(game->personalBestMenuLabel(), "Career PB");
    EXPECT_EQ(game->personalBestMenuValue(), "Not set");
    EXPECT_FALSE(game->hasClearablePersonalBest()) << "no ghost held, no file";
    EXPECT_EQ(game->personalBestNoticeText(), "");

    std::size_t next = 0;
    ASSERT_TRUE(driveUntil(*game, next, hasGhost)) << "no lap completed";
    const std::uint32_t lap = displayedLapHundredths(game->liveSession().scene()->state.image);
    const std::string time = hundredthsText(lap);
    EXPECT_EQ(game->state().ghostLibrary().find(*game->state().personalBestKey())->hundredths, lap);
    EXPECT_EQ(game->personalBestNoticeText(), "New personal best: " + time);
    EXPECT_EQ(game->state().noticeSeconds(), 2.5);
    EXPECT_FALSE(game->personalBestNoticeIsWarning());
    EXPECT_EQ(game->personalBestMenuValue(), time);
    EXPECT_TRUE(game->hasClearablePersonalBest());

    // The ghost's file lands; the notice runs out with the host's time, not with race ticks.
    ASSERT_TRUE(game->flushSaves(false));
    EXPECT_EQ(game->saveStatusText(), "Saved");
    const runtime::SavedGameRead read =
        runtime::loadGhost(*game->state().saveStore(), key(*game),
                           runtime::ghostTrackIdentity(game->state().gameData().payload));
    ASSERT_EQ(read.state, runtime::SavedGameFileState::Valid);
    EXPECT_EQ(
        runtime::readGhostLapFor(read.payload, key(*game),
                                 runtime::ghostTrackIdentity(game->state().gameData().payload))
            .hundredths,
        lap);
    game->tick(2.4, FrameInput{});
    EXPECT_EQ(game->personalBestNoticeText(), "New personal best: " + time);
    game->tick(0.2, FrameInput{});
    EXPECT_EQ(game->personalBestNoticeText(), "");

    // The next race starts with the saved best as the one to beat.
    leaveRace(*game);
    startPracticeRace(*game);
    EXPECT_EQ(game->personalBestNoticeText(), "") << "a valid file gives no notice";
    EXPECT_LE(game->state().ghostLibrary().find(*game->state().personalBestKey())->hundredths, lap);
    EXPECT_TRUE(game->hasClearablePersonalBest());
}

TEST_F(PersonalBestFlow, AFasterLapReplacesASlowerSavedBest) {
    auto game = careerGame(system_);
    startPracticeRace(*game);
    std::size_t next = 0;
    ASSERT_TRUE(driveUntil(*game, next, hasGhost));
    runtime::GhostLap slow = *game->state().ghostLibrary().find(*game->state().personalBestKey());
    const std::uint32_t lap = slow.hundredths;
    slow.lapTime = {0x09, 0x59, 0x99};
    // The same lap saved as 9:59.99, and forgotten by the session: the next race's first lap
    // beats it.
    ASSERT_TRUE(game->flushSaves(false));
    slow.hundredths = 59'999;
    runtime::saveGhost(*game->state().saveStore(), slow);
    ASSERT_TRUE(game->flushSaves(false));
    game->state().ghostLibrary().erase(*game->state().personalBestKey());
    leaveRace(*game);

    startPracticeRace(*game);
    EXPECT_EQ(game->personalBestMenuValue(), "9:59.99") << "the saved best is the target";
    next = 0;
    ASSERT_TRUE(driveUntil(*game, next, [](NativeGame& g) {
        return g.state().ghostLibrary().find(*g.state().personalBestKey())->hundredths < 59'999;
    }));
    EXPECT_EQ(game->state().ghostLibrary().find(*game->state().personalBestKey())->hundredths, lap)
        << "the same drive, the same first lap";
    EXPECT_EQ(game->personalBestNoticeText(), "New personal best: " + hundredthsText(lap));
    ASSERT_TRUE(game->flushSaves(false));
    const std::uint64_t track = runtime::ghostTrackIdentity(game->state().gameData().payload);
    const runtime::SavedGameRead read =
        runtime::loadGhost(*game->state().saveStore(), key(*game), track);
    ASSERT_EQ(read.state, runtime::SavedGameFileState::Valid);
    EXPECT_EQ(runtime::readGhostLapFor(read.payload, key(*game), track).hundredths, lap);
}

// A disk whose flat track has its line between two straights ranks the laps of the same drive
// as they are, with the race's own observer.
TEST_F(PersonalBestFlow, AFlatTrackLineOnAStraightRanksAnEnhancedLapOfTheRaceItself) {
    const std::uint32_t seed = fixtures::variantSeedWhere(
        [](const fixtures::PayloadVariant& v) { return v.flatTrackLineOnStraight; });
    auto game = careerGame(system_, fixtures::variantGameData(seed));
    game->setTimingCategory(kEnhancedTiming);
    startPracticeRace(*game);
    runtime::EnhancedBestBook& book = *game->state().enhancedBestBook();
    std::size_t next = 0;
    ASSERT_TRUE(driveUntil(*game, next, [&](NativeGame& g) {
        return book.find(*g.state().personalBestKey()) != nullptr;
    })) << "no lap ranked";
    const auto best = book.find(*game->state().personalBestKey());
    EXPECT_TRUE(best->time.valid);
    EXPECT_EQ(best->time.status, 0u);
}

TEST_F(PersonalBestFlow, AnEnhancedLapBecomesTheEnhancedBestAndItsOriginalGhostIsSavedToo) {
    auto game = careerGame(system_);
    game->setTimingCategory(kEnhancedTiming);
    startPracticeRace(*game, true);
    EXPECT_EQ(game->personalBestMenuLabel(), "Enhanced career PB");
    EXPECT_EQ(game->personalBestMenuValue(), "Not set");

    runtime::EnhancedBestBook& book = *game->state().enhancedBestBook();
    std::size_t next = 0;
    ASSERT_TRUE(driveUntil(*game, next, [&](NativeGame& g) {
        return book.find(*g.state().personalBestKey()) != nullptr;
    })) << "no lap ranked";
    const auto best = book.find(*game->state().personalBestKey());
    const std::string time = millisecondsText(best->time.total);
    EXPECT_EQ(game->personalBestNoticeText(), "New Enhanced personal best: " + time);
    EXPECT_EQ(game->state().noticeSeconds(), 2.5);
    EXPECT_EQ(game->personalBestMenuValue(), time);
    // The Original best of the same lap was kept and saved as well.
    ASSERT_TRUE(hasGhost(*game));
    ASSERT_TRUE(game->flushSaves(false));
    EXPECT_TRUE(fs::exists(ghostFile(*game)));
    const runtime::SavedGameRead read = runtime::loadEnhancedBest(
        *game->state().saveStore(), *game->state().personalBestKey(), book.compatibility());
    ASSERT_EQ(read.state, runtime::SavedGameFileState::Valid);
    EXPECT_EQ(runtime::readEnhancedBestFor(read.payload, *game->state().personalBestKey(),
                                           book.compatibility())
                  .time.total,
              best->time.total);

    // Clearing in Enhanced timing clears the Enhanced best only.
    ASSERT_TRUE(game->clearPersonalBest());
    EXPECT_EQ(game->personalBestNoticeText(), "Enhanced PB and ghost cleared.");
    EXPECT_EQ(game->personalBestMenuValue(), "Not set");
    EXPECT_FALSE(fs::exists(enhancedFile(*game)));
    EXPECT_TRUE(fs::exists(ghostFile(*game)));
    EXPECT_TRUE(hasGhost(*game));
}

TEST_F(PersonalBestFlow, AnOriginalBestInEnhancedTimingIsSavedWithoutANotice) {
    auto game = careerGame(system_);
    game->setTimingCategory(kEnhancedTiming);
    startPracticeRace(*game);  // every Enhanced lap of the flat track is unrankable
    std::size_t next = 0;
    ASSERT_TRUE(driveUntil(*game, next, hasGhost));
    EXPECT_EQ(game->personalBestNoticeText(), "");
    EXPECT_EQ(game->state().enhancedBestBook()->find(*game->state().personalBestKey()), nullptr);
    ASSERT_TRUE(game->flushSaves(false));
    EXPECT_TRUE(fs::exists(ghostFile(*game)));
    EXPECT_FALSE(fs::exists(enhancedFile(*game)));
}

TEST_F(PersonalBestFlow, ClearingTheBestFromTheGameMenuDeletesItsFilesOrSaysItCouldNot) {
    FaultInjectingFileSystem faults(system_);
    auto game = careerGame(faults);
    startPracticeRace(*game);
    std::size_t next = 0;
    ASSERT_TRUE(driveUntil(*game, next, hasGhost));
    ASSERT_TRUE(game->flushSaves(false));
    const fs::path file = ghostFile(*game);
    ASSERT_TRUE(fs::exists(file));

    // A deletion refused: nothing is forgotten and the player is asked to try again. The store
    // records the refusal as the ghost file's failure, so the line also says the ghost is not
    // saved, as a warning.
    faults.failCall(FileCall::RemoveFile, faults.calls(FileCall::RemoveFile) + 1, kAccessDenied);
    EXPECT_FALSE(game->clearPersonalBest());
    EXPECT_EQ(game->state().noticeText(), "Could not clear the ghost. Please try again.");
    EXPECT_EQ(game->state().noticeSeconds(), 5.0);
    EXPECT_EQ(game->personalBestNoticeText(),
              "Could not clear the ghost. Please try again. (ghost not saved)");
    EXPECT_TRUE(game->personalBestNoticeIsWarning());
    EXPECT_TRUE(hasGhost(*game));
    EXPECT_TRUE(game->hasClearablePersonalBest());

    EXPECT_TRUE(game->clearPersonalBest());
    EXPECT_EQ(game->personalBestNoticeText(), "Career PB and ghost cleared.");
    EXPECT_EQ(game->state().noticeSeconds(), 2.5);
    EXPECT_FALSE(fs::exists(file));
    EXPECT_FALSE(hasGhost(*game));
    EXPECT_EQ(game->personalBestMenuValue(), "Not set");
    EXPECT_FALSE(game->hasClearablePersonalBest());
    EXPECT_FALSE(game->personalBestNoticeIsWarning()) << "the failure went with the file";
    for (const runtime::GhostPlayback& queued :
         game->liveSession().scene()->lapRecorder->originalQueue()) {
        EXPECT_EQ(queued.lap, nullptr) << "the cleared ghost is no longer raced";
    }
}

TEST_F(PersonalBestFlow, AGhostThatCouldNotBeWrittenIsKeptAndTheLineSaysSo) {
    FaultInjectingFileSystem faults(system_);
    auto game = careerGame(faults);
    // Without the Hall store the race's only write is the ghost's, so the next write is it.
    NativeGameAccess::hallStore(*game).reset();
    startPracticeRace(*game);
    faults.failCall(FileCall::WriteNewFile, faults.calls(FileCall::WriteNewFile) + 1,
                    kAccessDenied);
    std::size_t next = 0;
    ASSERT_TRUE(driveUntil(*game, next, hasGhost));
    const std::string time = hundredthsText(
        game->state().ghostLibrary().find(*game->state().personalBestKey())->hundredths);
    EXPECT_FALSE(game->flushSaves(false));
    EXPECT_EQ(game->saveStatusText(), "NOT SAVED");
    EXPECT_EQ(game->personalBestNoticeText(), "New personal best: " + time + " (ghost not saved)");
    EXPECT_TRUE(game->personalBestNoticeIsWarning());
    game->tick(2.6, FrameInput{});
    EXPECT_EQ(game->personalBestNoticeText(),
              "Ghost not saved. Your best is kept for this session.");
    EXPECT_TRUE(game->personalBestNoticeIsWarning());
    EXPECT_EQ(game->personalBestMenuValue(), time) << "the best is still raced";
    EXPECT_FALSE(fs::exists(ghostFile(*game)));
}

TEST_F(PersonalBestFlow, ABestSavedByANewerVersionIsKeptForTheSessionOnlyAndNeverOverwritten) {
    auto game = careerGame(system_);
    startPracticeRace(*game);
    std::size_t next = 0;
    ASSERT_TRUE(driveUntil(*game, next, hasGhost));
    ASSERT_TRUE(game->flushSaves(false));
    const fs::path file = ghostFile(*game);
    // The same file as a newer version would have written it: another version in the header,
    // and the whole-file hash made right for it.
    std::vector<std::uint8_t> newer = fixtures::readFileBytes(file);
    newer.at(4) = 3;
    const std::uint64_t hash = runtime::savedFileHash(newer);
    for (std::size_t k = 0; k < 8; ++k) {
        newer.at(24 + k) = static_cast<std::uint8_t>(hash >> (8 * k));
    }
    fixtures::writeFileBytes(file, newer);
    game->state().ghostLibrary().erase(*game->state().personalBestKey());
    leaveRace(*game);

    startPracticeRace(*game);
    EXPECT_EQ(game->personalBestNoticeText(),
              "Saved ghost unavailable. Clear it in the Practice game menu.");
    EXPECT_EQ(game->state().noticeSeconds(), 5.0);
    EXPECT_TRUE(game->personalBestNoticeIsWarning());
    EXPECT_TRUE(game->hasClearablePersonalBest()) << "the unreadable file can be cleared";

    next = 0;
    ASSERT_TRUE(driveUntil(*game, next, hasGhost));
    const std::string time = hundredthsText(
        game->state().ghostLibrary().find(*game->state().personalBestKey())->hundredths);
    EXPECT_EQ(game->personalBestNoticeText(),
              "New personal best: " + time + ". Kept for this session only.");
    EXPECT_TRUE(game->personalBestNoticeIsWarning());
    EXPECT_EQ(game->personalBestMenuValue(), time);
    ASSERT_TRUE(game->flushSaves(false));
    EXPECT_EQ(game->saveStatusText(), "Saved") << "nothing was refused: nothing was written";
    EXPECT_EQ(fixtures::readFileBytes(file), newer);

    // The next race of the session still races the best it holds, and says the file is
    // unavailable; the file stays as the newer version wrote it.
    leaveRace(*game);
    startPracticeRace(*game);
    EXPECT_EQ(game->personalBestNoticeText(),
              "Saved ghost unavailable. Clear it in the Practice game menu.");
    EXPECT_EQ(game->personalBestMenuValue(), time);
    ASSERT_TRUE(game->flushSaves(false));
    EXPECT_EQ(fixtures::readFileBytes(file), newer);
}

TEST_F(PersonalBestFlow, AFullHallQueueDropsTheLapsSubmissionWithANoticeAndTheRaceGoesOn) {
    auto game = careerGame(system_);
    // A Hall store with room for nothing: every lap that would rank is refused as over the bound.
    NativeGameAccess::hallStore(*game) = std::make_unique<runtime::HallStore>(
        root_ / "small-hall",
        runtime::HallCompatibility{runtime::ghostTrackIdentity(game->state().gameData().payload),
                                   1},
        1, system_);
    startPracticeRace(*game);
    std::size_t next = 0;
    ASSERT_TRUE(driveUntil(*game, next, [](NativeGame& g) {
        return g.state().noticeText() == "Hall of Fame queue full. This time was not submitted.";
    })) << "no lap was submitted";
    EXPECT_EQ(game->state().noticeSeconds(), 5.0);
    EXPECT_FALSE(game->isRaceStopped());
    // The race runs on to its finish.
    EXPECT_FALSE(driveUntil(*game, next, [](NativeGame&) { return false; }));
    EXPECT_TRUE(game->isRaceStopped());
    EXPECT_TRUE(game->flushSaves(false));
}

}  // namespace
}  // namespace tvn
