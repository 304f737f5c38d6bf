// Whole careers games played from Play through the session over real stores in a temporary
// player-data folder: a career created, raced, quit and picked up again in a new session.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <tuple>

#include "common/image_map/sound_addresses.h"
#include "fixtures/image_difference.h"
#include "fixtures/rankable_flat_track_line.h"
#include "fixtures/scripted_careers.h"
#include "fixtures/temporary_folder.h"
#include "live/native_race_scene.h"
#include "overlays/career_overlay_page.h"
#include "race/support/three_lap_drive.h"
#include "records/hall/enhanced_hall_store.h"
#include "records/hall/hall_store.h"
#include "storage/career_record.h"

namespace tvn {
namespace {

using fixtures::ScriptedCareers;
using fixtures::ScriptedFrame;

constexpr double kSeasonRaceSeconds = 10.0;
constexpr std::uint8_t kUpHeld = 0x01;
constexpr std::uint32_t kDisplayLapClock = 0x57C6B;  // BCD minutes, seconds, hundredths

// The index of the first frame where the logs part, or their common length.
std::size_t firstDifferentFrame(const std::vector<ScriptedFrame>& a,
                                const std::vector<ScriptedFrame>& b) {
    std::size_t n = 0;
    while (n < a.size() && n < b.size() && a[n] == b[n]) {
        ++n;
    }
    return n;
}

// A new career "ANN", a Practice race on the flat track, then the season's first race left
// after a while: the session stands on the page after that race.
void playFirstTwoRaces(ScriptedCareers& careers) {
    careers.toCareersChooser();
    careers.newCareer("ANN");
    careers.practiceRaceOnFlatTrack();
    careers.backToMainMenu();
    careers.seasonRaceLeftAfter(kSeasonRaceSeconds);
}

TEST(CareersScriptedGame, ARestartedCareerPlaysItsNextRaceAsTheUninterruptedGameDoes) {
    // Uninterrupted: after the two races the player goes back to the career's main menu (the
    // season is set aside) and races on the flat track again.
    fixtures::TemporaryFolder uninterruptedFolder;
    ScriptedCareers uninterrupted(uninterruptedFolder.path());
    playFirstTwoRaces(uninterrupted);
    const std::vector<ScriptedFrame> firstTwoRaces = uninterrupted.script().frames();
    EXPECT_EQ(fixtures::frameLogHash(firstTwoRaces), 0xc59b352c5d9e9e28u)
        << "frozen: the game up to here";
    uninterrupted.backToMainMenu();
    ASSERT_FALSE(uninterrupted.game().careers().suspendedSeason.empty());
    const ChipRamImage mainMenuImage = uninterrupted.game().image();
    const NativeMenuContinuation mainMenu = uninterrupted.game().menuController()->continuation();
    uninterrupted.practiceRaceOnFlatTrack();
    const std::vector<ScriptedFrame> nextRace = uninterrupted.lastRaceFrames();

    // Interrupted: the same two races, quit, and a new session over the same folder.
    fixtures::TemporaryFolder folder;
    {
        ScriptedCareers first(folder.path());
        playFirstTwoRaces(first);
        EXPECT_EQ(firstDifferentFrame(first.script().frames(), firstTwoRaces), firstTwoRaces.size())
            << "the two races play the same in both games";
        ASSERT_TRUE(first.game().requestQuit()) << "every write landed";
        EXPECT_EQ(first.game().careers().quitRequest, 1);
    }
    ScriptedCareers second(folder.path());
    second.toCareersChooser();
    const runtime::CareerChooser& chooser = second.game().careers().chooser;
    ASSERT_EQ(chooser.careers.size(), 1u);
    EXPECT_EQ(chooser.continueName, "ann") << "name entry types small letters";
    second.continueCareer();
    EXPECT_EQ(second.game().careers().openCareer.name, "ann");
    EXPECT_FALSE(second.game().careers().suspendedSeason.empty());
    EXPECT_EQ(second.game().careers().suspendedSeason,
              uninterrupted.game().careers().suspendedSeason);
    EXPECT_EQ(fixtures::firstImageDifference(second.game().image(), mainMenuImage), "")
        << "the reopened career's main menu holds the image the uninterrupted one does";
    EXPECT_EQ(second.game().menuController()->continuation(), mainMenu);
    second.practiceRaceOnFlatTrack();

    const std::vector<ScriptedFrame>& restartedRace = second.lastRaceFrames();
    EXPECT_EQ(firstDifferentFrame(restartedRace, nextRace), nextRace.size());
    EXPECT_EQ(restartedRace.size(), nextRace.size());
    EXPECT_EQ(nextRace.size(), 12'529u);
    EXPECT_EQ(fixtures::frameLogHash(nextRace), 0x1828db56d9e2b4edu)
        << "frozen: the next race's log";
}

// The checkpoint the session wrote after the season race, read back from the career
// file in a new session and restored there, goes on exactly as the game that wrote it.
TEST(CareersScriptedGame, ACheckpointWrittenAfterARaceGoesOnAsTheGameThatWroteIt) {
    fixtures::TemporaryFolder folder;
    ScriptedCareers writer(folder.path());
    playFirstTwoRaces(writer);
    ASSERT_TRUE(writer.game().flushSaves(false));
    const std::string careerFolder = writer.game().careers().openCareer.folderNameUtf8();
    const ChipRamImage written = writer.game().image();
    const NativeMenuContinuation continuation = writer.game().menuController()->continuation();

    ScriptedCareers reader(folder.path());
    const runtime::SavedGameRead read = reader.game().state().saveStore()->loadCareer(careerFolder);
    ASSERT_EQ(read.state, runtime::SavedGameFileState::Valid);
    std::vector<std::uint8_t> checkpoint;
    runtime::parseCareerRecord(read.payload, &checkpoint);
    EXPECT_EQ(checkpoint, writer.game().careers().openCheckpoint) << "the last checkpoint landed";
    reader.script().frame();
    reader.game().state().restoreCareerCheckpoint(checkpoint);
    // The menus write the held buttons into the image every frame; the checkpoint was taken
    // before they first did after the race, so it still holds the race's Up.
    ChipRamImage expected = written;
    expected.writeByte(sound_address::kMenuInput, kUpHeld);
    EXPECT_EQ(fixtures::firstImageDifference(reader.game().image(), expected), "");
    EXPECT_EQ(reader.game().menuController()->continuation(), continuation);

    writer.seasonRaceFromPagesLeftAfter(kSeasonRaceSeconds);
    reader.seasonRaceFromPagesLeftAfter(kSeasonRaceSeconds);
    const std::vector<ScriptedFrame>& race = writer.lastRaceFrames();
    EXPECT_EQ(firstDifferentFrame(reader.lastRaceFrames(), race), race.size());
    EXPECT_EQ(reader.lastRaceFrames().size(), race.size());
    EXPECT_EQ(race.size(), 749u);
    EXPECT_EQ(fixtures::frameLogHash(race), 0xd1937c6373112dbfu)
        << "frozen: the next season race's log";
}

// The laps of a careers-mode race end in the Hall tables, read back by the next session, each
// with its ghost. The flat track's line lies on a corner, so no crossing is placed inside its
// tick and none of its Enhanced laps ranks: the Enhanced table is never written.
TEST(CareersScriptedGame, ACareersRaceEndsWithItsRankedLapsInTheHallTables) {
    fixtures::TemporaryFolder folder;
    {
        ScriptedCareers racer(folder.path());
        racer.toCareersChooser();
        racer.newCareer("ANN");
        racer.practiceRaceOnFlatTrack();
        ASSERT_TRUE(racer.game().requestQuit());
    }
    ScriptedCareers next(folder.path());
    const runtime::HallBoardKey laps{test::kFlatTrack, 0, 0};
    const runtime::HallBoardKey races{test::kFlatTrack, 0, 1};

    runtime::HallStore& original = *next.game().state().hallStore();
    const runtime::HallTableRead originalRead = original.readTable();
    ASSERT_EQ(originalRead.status, runtime::SavedGameFileState::Valid);
    ASSERT_TRUE(originalRead.table);
    const auto& originalLaps = originalRead.table->board(laps);
    ASSERT_EQ(originalLaps.size(), 3u) << "the three laps of the drive";
    for (const runtime::HallEntry& entry : originalLaps) {
        EXPECT_EQ(entry.displayName, "ann");
        EXPECT_TRUE(entry.hasGhost);
        EXPECT_EQ(original.loadGhost(entry).status, runtime::HallGhostLoadStatus::Loaded);
    }
    EXPECT_TRUE(originalRead.table->board(races).empty()) << "Practice submits no race time";

    const runtime::EnhancedHallTableRead enhancedRead =
        next.game().state().enhancedHallStore()->readTable();
    EXPECT_EQ(enhancedRead.status, runtime::SavedGameFileState::Missing);
    ASSERT_TRUE(enhancedRead.table);
    EXPECT_TRUE(enhancedRead.table->board(laps).empty());
}

// What the race showed at one of its timed crossings: the display's lap time (BCD minutes,
// seconds, hundredths) and the Enhanced clock's last lap.
struct ReportedLap {
    runtime::HallBcdTime original;
    runtime::RankedEnhancedTime enhanced;
};

// The race's scene watches the rankable flat-track line from its first tick on (the race itself
// is unchanged), and every lap the race shows is kept as it was shown.
class RankableLineWatch {
public:
    explicit RankableLineWatch(fixtures::ScriptedGame& script) {
        script.setFrameObserver(
            [this](fixtures::ScriptedGame& game, const FrameResult&) { observe(game.game()); });
    }

    const std::vector<ReportedLap>& laps() const { return laps_; }
    bool lineSwappedLate() const { return late_; }

private:
    void observe(NativeGame& game) {
        NativeRaceScene* scene = game.liveSession().scene();
        if (scene == nullptr) {
            return;
        }
        runtime::LapCrossingObserver& observer = scene->lapObserver;
        if (observer.line() != fixtures::rankableFlatTrackLine()) {
            late_ = late_ || scene->tickCount != 0;
            observer =
                runtime::LapCrossingObserver(fixtures::rankableFlatTrackLine(),
                                             observer.competitionRace(), scene->state.restartCount);
            return;
        }
        // Every crossing starts a lap; one that ends a lap brings its result with it.
        const runtime::EnhancedClockState& clock = scene->enhancedClock.current();
        if (!clock.lapStartPresent || !clock.lastLapPresent ||
            clock.lapStart.crossingTime == lapStart_) {
            return;
        }
        lapStart_ = clock.lapStart.crossingTime;
        const ChipRamImage& image = scene->state.image;
        laps_.push_back({runtime::HallBcdTime{image.readByte(kDisplayLapClock),
                                              image.readByte(kDisplayLapClock + 1),
                                              image.readByte(kDisplayLapClock + 2)},
                         clock.lastLap});
    }

    std::vector<ReportedLap> laps_;
    std::int64_t lapStart_ = -1;
    bool late_ = false;
};

bool isFlatTrackLapBoard(const runtime::HallBoardKey& key) {
    return key.track == test::kFlatTrack && key.super == 0 && key.raceKind == 0;
}

// With a line the Enhanced clock can place crossings on, the same careers race ends with its
// laps in both tables, each entry the time the race showed for it.
TEST(CareersScriptedGame, ARaceOnARankableLineEndsWithItsLapsInBothHallTables) {
    fixtures::TemporaryFolder folder;
    std::vector<ReportedLap> reported;
    {
        ScriptedCareers racer(folder.path());
        RankableLineWatch watch(racer.script());
        racer.toCareersChooser();
        racer.newCareer("ANN");
        racer.practiceRaceOnFlatTrack();
        ASSERT_FALSE(watch.lineSwappedLate()) << "the line was in place before the first tick";
        ASSERT_TRUE(racer.game().requestQuit());
        reported = watch.laps();
    }
    ASSERT_EQ(reported.size(), 3u) << "the three laps of the drive";
    ScriptedCareers next(folder.path());
    const runtime::HallBoardKey laps{test::kFlatTrack, 0, 0};

    const runtime::HallTableRead originalRead = next.game().state().hallStore()->readTable();
    ASSERT_EQ(originalRead.status, runtime::SavedGameFileState::Valid);
    ASSERT_TRUE(originalRead.table);
    const std::vector<runtime::HallEntry>& originalLaps = originalRead.table->board(laps);
    ASSERT_EQ(originalLaps.size(), 3u);

    const runtime::EnhancedHallStore& enhanced = *next.game().state().enhancedHallStore();
    const runtime::EnhancedHallTableRead enhancedRead = enhanced.readTable();
    ASSERT_EQ(enhancedRead.status, runtime::SavedGameFileState::Valid);
    ASSERT_TRUE(enhancedRead.table);
    const std::vector<runtime::EnhancedHallEntry>& enhancedLaps = enhancedRead.table->board(laps);
    ASSERT_EQ(enhancedLaps.size(), 3u);
    EXPECT_TRUE(enhancedRead.table->board({test::kFlatTrack, 0, 1}).empty())
        << "Practice submits no race time";

    // Each board holds the three shown laps (it ranks them by time, so both sides are sorted).
    const auto bcdOrder = [](const runtime::HallBcdTime& a, const runtime::HallBcdTime& b) {
        return std::tie(a.minutes, a.seconds, a.hundredths) <
               std::tie(b.minutes, b.seconds, b.hundredths);
    };
    std::vector<runtime::HallBcdTime> shownOriginal;
    std::vector<runtime::HallBcdTime> storedOriginal;
    std::vector<std::int64_t> shownEnhanced;
    std::vector<std::int64_t> storedEnhanced;
    for (std::size_t k = 0; k < 3; ++k) {
        shownOriginal.push_back(reported[k].original);
        shownEnhanced.push_back(reported[k].enhanced.total);
        EXPECT_EQ(reported[k].enhanced.status, 0u) << "lap " << k << " ranked";
        storedOriginal.push_back(originalLaps[k].time);
        EXPECT_TRUE(isFlatTrackLapBoard(originalLaps[k].boardKey));
        EXPECT_EQ(originalLaps[k].displayName, "ann");
        EXPECT_TRUE(originalLaps[k].hasGhost);
        const runtime::EnhancedHallEntry& entry = enhancedLaps[k];
        storedEnhanced.push_back(entry.time.total);
        EXPECT_TRUE(isFlatTrackLapBoard(entry.boardKey));
        EXPECT_EQ(entry.displayName, "ann");
        EXPECT_TRUE(entry.hasGhost);
        EXPECT_EQ(enhanced.loadGhost(entry).status, runtime::HallGhostLoadStatus::Loaded);
        const auto shown = std::find_if(
            reported.begin(), reported.end(),
            [&](const ReportedLap& lap) { return lap.enhanced.total == entry.time.total; });
        ASSERT_NE(shown, reported.end());
        EXPECT_EQ(entry.time, shown->enhanced) << "the whole ranked time, as the clock showed it";
    }
    std::sort(shownOriginal.begin(), shownOriginal.end(), bcdOrder);
    std::sort(shownEnhanced.begin(), shownEnhanced.end());
    EXPECT_EQ(storedOriginal, shownOriginal);
    EXPECT_EQ(storedEnhanced, shownEnhanced);
}

}  // namespace
}  // namespace tvn
