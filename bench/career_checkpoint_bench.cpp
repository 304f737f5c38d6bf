// Saving a career checkpoint after a race: the range list of the image a race left against the
// pristine image, the career record and its envelope, and the commit on disk through the save
// store (three generations read and checked with the careers payload check, rewritten and
// flushed). Reported with the checkpoint's size and the bytes the commit writes.
#include <benchmark/benchmark.h>

#include <atomic>
#include <memory>
#include <string>

#include "common/image_map/menu_addresses.h"
#include "common/image_map/season_addresses.h"
#include "common/image_map/track_addresses.h"
#include "fixtures/temporary_folder.h"
#include "game_files/career_checkpoint.h"
#include "game_files/career_payload_validator.h"
#include "live/live_session.h"
#include "platform/file_system.h"
#include "race/player/control_mask.h"
#include "race/support/race_ready_image.h"
#include "records/enhanced/enhanced_best_payload_reader.h"
#include "storage/save_store.h"

namespace {

using namespace tvn;
using namespace tvn::runtime;

// The system's file system, counting the bytes of every file written.
class CountingFileSystem final : public platform::FileSystem {
public:
    std::uint64_t bytesWritten() const { return bytes_; }

    platform::FileStatus status(const std::filesystem::path& path) override {
        return inner().status(path);
    }
    platform::ReadFileResult readFile(const std::filesystem::path& path,
                                      platform::FileSharing sharing,
                                      std::uint64_t maxBytes) override {
        return inner().readFile(path, sharing, maxBytes);
    }
    platform::SystemError createFolders(const std::filesystem::path& folder) override {
        return inner().createFolders(folder);
    }
    platform::WriteResult writeNewFile(const std::filesystem::path& path,
                                       std::span<const std::uint8_t> bytes) override {
        bytes_ += bytes.size();
        return inner().writeNewFile(path, bytes);
    }
    platform::SystemError moveReplacing(const std::filesystem::path& from,
                                        const std::filesystem::path& to) override {
        return inner().moveReplacing(from, to);
    }
    platform::SystemError moveWithoutReplacing(const std::filesystem::path& from,
                                               const std::filesystem::path& to) override {
        return inner().moveWithoutReplacing(from, to);
    }
    platform::SystemError removeFile(const std::filesystem::path& path) override {
        return inner().removeFile(path);
    }
    platform::SystemError removeEmptyFolder(const std::filesystem::path& folder) override {
        return inner().removeEmptyFolder(folder);
    }
    platform::FolderListing listFolder(const std::filesystem::path& folder) override {
        return inner().listFolder(folder);
    }

private:
    static platform::FileSystem& inner() { return platform::systemFileSystem(); }
    std::atomic<std::uint64_t> bytes_ = 0;
};

// The bytes a career state keeps in bounds, set as a single-player career at the main menu
// holds them, so that both images are valid careers.
void makeCareer(ChipRamImage& image) {
    for (std::uint32_t i = 0; i < season_address::kDrivers; ++i) {
        image.writeByte(season_address::kLadder + i, static_cast<std::uint8_t>(i));
        image.writeByte(season_address::kPlayerName + i, 'A');
    }
    for (const std::uint32_t address :
         {track_address::kAdditionalLocalPlayers, season_address::kLinkMode,
          season_address::kDivision, season_address::kLeague, track_address::kTrackId,
          menu_address::kPracticeDivisionIndex, track_address::kSelectedRow,
          season_address::kHolesLeft, season_address::kRound}) {
        image.writeByte(address, 0);
    }
}

// The image a 40-second race on the synthetic track leaves behind.
ChipRamImage imageAfterRace() {
    LiveSession session;
    session.beginLiveScene(test::raceReadyImage(), test::syntheticGamePayload(), L"");
    for (int tick = 0; tick < 333; ++tick) {
        session.advanceLiveTick(tick % 40 < 30 ? kControlUp : kControlUp | kControlLeft, 0,
                                kOriginalDrivingControls);
    }
    session.quitRace();
    ChipRamImage image = test::raceReadyImage();
    session.exitRace(image);
    makeCareer(image);
    return image;
}

void saveCareerCheckpointAfterRace(benchmark::State& state) {
    ChipRamImage pristine = test::raceReadyImage();
    makeCareer(pristine);
    NativeCheckpoint checkpoint;
    checkpoint.image = std::make_unique<ChipRamImage>(imageAfterRace());
    fixtures::TemporaryFolder root;
    CountingFileSystem fileSystem;
    SaveStore store(recordFileServices(fileSystem), root.path(), careerPayloadValidator(pristine));
    SavedGameEntry entry;
    entry.identity = "0123456789abcdef0123456789abcdef";
    entry.name = "Bench";
    // Two saves first, so that every measured commit reads and rewrites all three generations.
    for (int i = 0; i < 2; ++i) {
        entry.folder = store.saveCareer(entry, encodeCareerCheckpoint(pristine, checkpoint));
        store.waitUntilIdle();
    }
    std::size_t checkpointBytes = 0;
    const std::uint64_t writtenBefore = fileSystem.bytesWritten();
    for (auto _ : state) {
        ++entry.savedTime;
        const std::vector<std::uint8_t> bytes = encodeCareerCheckpoint(pristine, checkpoint);
        checkpointBytes = bytes.size();
        entry.folder = store.saveCareer(entry, bytes);
        if (!store.waitUntilIdle()) {
            state.SkipWithError("the career was not saved");
            break;
        }
    }
    state.counters["checkpoint_bytes"] = static_cast<double>(checkpointBytes);
    state.counters["bytes_written_per_save"] =
        static_cast<double>(fileSystem.bytesWritten() - writtenBefore) /
        static_cast<double>(std::max<std::int64_t>(state.iterations(), 1));
}
BENCHMARK(saveCareerCheckpointAfterRace)->Unit(benchmark::kMillisecond);

}  // namespace
