/*
 * Connects multiplayer games to the save queue, the saved-game library and the last-used selection
 * in the settings file. Saving encodes a game and assigns its folder on the calling thread, then
 * queues a job that checks the bytes again, commits them as a new generation and updates the
 * library entry. The selection is queued as a separate job under its own key. Jobs and library
 * callbacks hold pointers into this store, so the destructor drains the queue before the members
 * go, and cancelling a new game drains it before removing anything.
 */
#include "game_files/multiplayer_save_store.h"

#include <algorithm>
#include <stdexcept>
#include <system_error>

#include "common/image_map/season_addresses.h"
#include "common/image_map/track_addresses.h"
#include "game_files/multiplayer_checkpoint.h"
#include "game_files/multiplayer_game_files.h"
#include "storage/generation_files.h"
#include "storage/saved_game_selections.h"

namespace tvn::runtime {

namespace {

constexpr char kPreferenceKey[] = ".multiplayer-preference";

// Gives false for a name that cannot be converted, so saveLastGame reports each kind of bad name
// with the same invalid_argument.
bool isSelectableName(std::string_view name) {
    try {
        return isValidSavedGameFolderName(name);
    } catch (const std::system_error&) {
        return false;  // not even UTF-8
    }
}

}  // namespace

MultiplayerSaveStore::MultiplayerSaveStore(SaveStore& saves, const ChipRamImage& baseImage,
                                           const std::filesystem::path& settingsPath)
    : saves_(saves),
      baseImage_(std::make_unique<const ChipRamImage>(baseImage)),
      settingsPath_(settingsPath.empty() ? saves.root() / "settings.ini" : settingsPath) {
    platform::FileSystem& fileSystem = saves_.services().fileSystem;
    // Points at the store's own heap copy, so the callbacks below do not depend on the caller's
    // image staying alive. They are valid only as long as this store.
    const ChipRamImage* base = baseImage_.get();
    SavedGameFolderFormat format;
    format.folderName = "multiplayer";
    format.entryFileName = kMultiplayerGameFileName;
    format.readWithRecovery = [&fileSystem, base](const std::filesystem::path& file) {
        return readMultiplayerFileWithRecovery(fileSystem, *base, file);
    };
    format.readGeneration = [&fileSystem, base](const std::filesystem::path& file) {
        // Reads the metadata without decoding the checkpoint, unlike the recovery callback above.
        // A Valid result here therefore says nothing about whether the checkpoint can be loaded.
        return readMultiplayerGenerationFile(fileSystem, *base, file, false);
    };
    format.parseEntry = [this](std::span<const std::uint8_t> bytes) {
        return makeEntryFromFile(bytes);
    };
    library_ = std::make_unique<SavedGameLibrary>(fileSystem, saves_.root(), std::move(format));
}

MultiplayerSaveStore::~MultiplayerSaveStore() {
    try {
        // Game jobs capture this store, so a running one has to finish before the library and base
        // image are destroyed, and those still pending have to be dropped.
        saves_.waitUntilIdle();
        saves_.dropPendingUnder(library_->formatFolder());
        saves_.cancelJobsOf(preferenceKey());
    } catch (...) {
        // Teardown goes on; the save store outlives this store and keeps its own records.
    }
}

// Serves as the queue's key for the selection job, which writes to the settings path instead.
// Having one key lets the destructor and cancelNewGame withdraw that job without naming a game.
std::filesystem::path MultiplayerSaveStore::preferenceKey() const {
    return saves_.root() / kPreferenceKey;
}

std::filesystem::path MultiplayerSaveStore::saveGame(std::string_view identity,
                                                     std::string_view name, std::uint64_t savedTime,
                                                     std::span<const std::uint8_t> checkpoint,
                                                     const std::filesystem::path& folder) {
    MultiplayerSavedGameMetadata metadata;
    metadata.identity = identity;
    metadata.name = name;
    metadata.savedTime = savedTime;
    metadata.generationNumber = 1;  // the commit numbers the generation it writes
    metadata.checkpoint.assign(checkpoint.begin(), checkpoint.end());
    // Encoding and folder assignment happen before the job is queued, so an exception from either
    // reaches the caller directly and leaves no job behind.
    std::vector<std::uint8_t> bytes = encodeMultiplayerSavedGame(*baseImage_, metadata);
    SavedGameEntry entry = makeEntryFromFile(bytes);
    entry.folder = folder;
    const std::filesystem::path assigned = library_->assignFolder(entry);
    const std::filesystem::path path = assigned / kMultiplayerGameFileName;
    // The bytes are moved into the queue, so the list entry had to be made from them earlier. The
    // job captures the path by value because it runs after this method has returned.
    saves_.enqueueCustomSave(
        path, std::move(bytes),
        [this, path](std::span<const std::uint8_t> payload, SaveAttempt, std::string& failureText) {
            return writeGame(path, payload, failureText);
        });
    return assigned;
}

// The job carries only bytes, so the metadata is rebuilt from them with a full check against the
// base image. The folder and the links are checked at write time, since the disk may have changed
// since the save was queued. Exceptions become failure text, as the queue expects a result.
bool MultiplayerSaveStore::writeGame(const std::filesystem::path& path,
                                     std::span<const std::uint8_t> bytes,
                                     std::string& failureText) const {
    try {
        MultiplayerSavedGameMetadata metadata = readMultiplayerSavedGame(*baseImage_, bytes);
        const std::filesystem::path folder = path.parent_path();
        library_->checkFolder(folder);
        platform::FileSystem& fileSystem = saves_.services().fileSystem;
        // Looks at the main file and both backups before the commit starts, so a link in any of
        // the three refuses the save while the files are still untouched.
        for (std::uint32_t index = 0; index < 3; ++index) {
            if (isReparsePoint(fileSystem, generationPath(path, index))) {
                throw std::runtime_error("Saved-game file links are not followed");
            }
        }
        if (!commitMultiplayerSave(fileSystem, *baseImage_, path, std::move(metadata),
                                   failureText)) {
            return false;
        }
        // Reached only after a successful commit, so a failed write does not update the entry
        // here. The metadata was moved into the commit, hence the entry is made from the bytes.
        library_->upsertEntry(makeEntryFromFile(bytes), folder);
        return true;
    } catch (const std::exception& error) {
        failureText = error.what();
        return false;
    }
}

void MultiplayerSaveStore::saveLastGame(std::string_view folderName) {
    // An empty name skips the name check and is stored as an empty selection.
    if (!folderName.empty() && !isSelectableName(folderName)) {
        throw std::invalid_argument("Invalid multiplayer selection");
    }
    // A local copy lets the job capture the path by value and not this store.
    const std::filesystem::path settings = settingsPath_;
    saves_.enqueueCustomSave(
        preferenceKey(), std::vector<std::uint8_t>(folderName.begin(), folderName.end()),
        [settings](std::span<const std::uint8_t> payload, SaveAttempt attempt,
                   std::string& failureText) {
            const std::string name(payload.begin(), payload.end());
            // A first attempt leaves a foreign settings file in place; only a retry may set it
            // aside to get the selection written.
            const ForeignSettingsFile foreign = attempt == SaveAttempt::Retry
                                                    ? ForeignSettingsFile::SetAside
                                                    : ForeignSettingsFile::Keep;
            if (!updateSavedGameSelection(settings, name, SelectionSlot::Multiplayer, foreign)) {
                failureText = "Cannot save last-used multiplayer preference";
                return false;
            }
            return true;
        });
}

std::string MultiplayerSaveStore::lastGameSelection() const {
    return readSavedGameSelections(settingsPath_).multiplayerFolder;
}

SavedGameRead MultiplayerSaveStore::loadGame(std::string_view folderName) const {
    std::filesystem::path folder;
    try {
        folder = library_->folderOf(folderName);
    } catch (const std::out_of_range&) {
        // A folder name the library does not know gives a default read, not an exception.
        return {};
    }
    return readMultiplayerFileWithRecovery(saves_.services().fileSystem, *baseImage_,
                                           folder / kMultiplayerGameFileName);
}

// The order matters: a write still running could bring the folder back after its removal, so the
// queue is drained and pending saves are dropped before the library cancels the entry. The
// selection job is withdrawn before the settings are read, or it could later overwrite the
// restored name.
void MultiplayerSaveStore::cancelNewGame(const SavedGameEntry& entry,
                                         std::string_view previousFolderName) {
    saves_.waitUntilIdle();
    saves_.dropPendingUnder(entry.folder);
    library_->cancelNew(entry);
    saves_.cancelJobsOf(preferenceKey());
    // The settings file is written only when its selection really differs from the earlier one,
    // which avoids a needless write and a needless failure.
    if (lastGameSelection() != previousFolderName &&
        !updateSavedGameSelection(settingsPath_, previousFolderName, SelectionSlot::Multiplayer)) {
        throw std::runtime_error("Could not restore multiplayer selection");
    }
}

// Takes identity, name and time from the caller and derives the rest from the decoded checkpoint.
// It throws when the checkpoint cannot be decoded.
SavedGameEntry MultiplayerSaveStore::makeEntry(std::string_view identity, std::string_view name,
                                               std::uint64_t savedTime,
                                               std::span<const std::uint8_t> checkpoint) const {
    const NativeMultiplayerCheckpoint state = decodeMultiplayerCheckpoint(*baseImage_, checkpoint);
    const ChipRamImage& d = *state.image;
    const NativeMenuContinuation& c = state.continuation;
    SavedGameEntry entry;
    entry.identity = identity;
    entry.name = name;
    entry.savedTime = savedTime;
    entry.division = d.readByte(season_address::kDivision);
    entry.league = d.readByte(season_address::kLeague);
    // The byte leaves out the first player, so 0 means one player and the count is at least 1.
    entry.playerCount = d.readByte(track_address::kAdditionalLocalPlayers) + 1u;
    entry.championshipNumber = d.readByte(season_address::kSeasonReset) + 1u;
    if (c.competition != 0) {
        // The round in progress counts as played unless a half end is pending. With two players
        // the cap is 4: a byte of 2 gives 3, or 2 with a half end pending, and a byte of 4 gives
        // 5, cut to 4. Without a competition the round keeps its default.
        const std::uint32_t played =
            d.readByte(season_address::kRoundsPlayed) + (c.halfEndPending == 0 ? 1u : 0u);
        entry.round = std::min(played, 2 * entry.playerCount);
    }
    entry.championshipRunning = c.competition != 0;
    entry.report = c.competition != 0 && c.phase != 5;
    entry.finish = state.pendingFinish;
    return entry;
}

// Metadata is decoded outside the try block, so unreadable metadata throws to the caller, while a
// checkpoint that fails to decode still gives a reduced entry.
SavedGameEntry MultiplayerSaveStore::makeEntryFromFile(std::span<const std::uint8_t> bytes) const {
    const MultiplayerSavedGameMetadata metadata = decodeMultiplayerMetadata(bytes);
    try {
        return makeEntry(metadata.identity, metadata.name, metadata.savedTime, metadata.checkpoint);
    } catch (const std::exception&) {
        // The list still names the game; the scan gives it the file's state.
        SavedGameEntry entry;
        entry.identity = metadata.identity;
        entry.name = metadata.name;
        entry.savedTime = metadata.savedTime;
        // makeEntry gives at least 1, so 0 marks an entry whose checkpoint details are unknown.
        entry.playerCount = 0;
        return entry;
    }
}

}  // namespace tvn::runtime
