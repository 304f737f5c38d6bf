/*
 * Saves, loads and deletes the files of personal bests. Each operation first turns the key into a
 * path, which checks the key and refuses linked folders. Saving only queues a job, together with a
 * validator bound to the record's own key, and loading applies the same kind of validator to what
 * it reads. A ghost is loaded through the general recovery, while an Enhanced best is chosen by
 * comparing the times in all three generations. Clearing has to quiet the store's queue before it
 * deletes anything, or a late write could restore the file.
 */
#include "game_files/personal_best_files.h"

#include <array>
#include <optional>
#include <stdexcept>
#include <string>

#include "platform/error_text.h"
#include "platform/paths.h"
#include "records/enhanced/enhanced_best_file.h"
#include "records/enhanced/ranked_enhanced_time.h"
#include "records/ghost/ghost_lap_file.h"
#include "storage/payload_state.h"
#include "storage/saved_file_envelope.h"
#include "storage/saved_game_entry.h"
#include "storage/saved_game_selections.h"
#include "storage/unsupported_enhanced_records.h"

namespace tvn::runtime {

namespace {

namespace fs = std::filesystem;

constexpr char kClearFailure[] = "Could not clear ghost: ";

// Track 3 in league 0 with the ghost extension gives "3-normal.tvn-ghost"; a nonzero league gives
// "-super".
std::string fileNameOf(const PersonalBestKey& key, const char* extension) {
    return std::to_string(key.track) + (key.league != 0 ? "-super" : "-normal") + extension;
}

// The file in the category folder, refusing links on the way there.
fs::path personalBestPath(const SaveStore& store, const PersonalBestKey& key, const char* category,
                          const char* extension) {
    const fs::path bests = store.currentCareerFolder(key.owner) / "personal-bests";
    const fs::path folder = bests / category;
    platform::FileSystem& fileSystem = store.services().fileSystem;
    // Both levels are tested, because a link at either one would lead the file out of the career
    // folder.
    if (isReparsePoint(fileSystem, folder) || isReparsePoint(fileSystem, bests)) {
        throw std::runtime_error("Personal-best folder links are not followed");
    }
    return folder / fileNameOf(key, extension);
}

// Records the failure under the main path, whichever file caused it, so that a later clear of the
// same path forgets it through cancelJobsOf. The result is always false, so callers can return it
// directly.
bool clearFailed(SaveStore& store, const fs::path& path, platform::SystemError error) {
    store.recordFailure(path, kClearFailure + platform::systemErrorDescription(error));
    return false;
}

bool startsWith(const std::string& name, const std::string& prefix) {
    return name.size() >= prefix.size() && name.compare(0, prefix.size(), prefix) == 0;
}

}  // namespace

fs::path ghostPath(const SaveStore& store, const PersonalBestKey& key) {
    // Checked before the store is asked for its folder, so a bad key is reported as such even when
    // no career is selected.
    if (!isLowercaseHexIdentity(key.owner) || key.track > 7) {
        throw std::invalid_argument("Invalid ghost identity");
    }
    return personalBestPath(store, key, "original", ".tvn-ghost");
}

fs::path enhancedBestPath(const SaveStore& store, const PersonalBestKey& key) {
    key.validate();
    return personalBestPath(store, key, "enhanced", ".tvn-ebest");
}

SavedPayloadValidator ghostValidator(const PersonalBestKey& key, std::uint64_t trackIdentity) {
    // The key and identity are captured by value because the validator travels with a queued job
    // and can outlive the caller's arguments. The parsed lap is discarded; only whether and how
    // parsing fails matters.
    return [key, trackIdentity](std::span<const std::uint8_t> payload) {
        return payloadStateOf<UnsupportedGhostLap>(
            [&] { (void)readGhostLapFor(payload, key, trackIdentity); });
    };
}

SavedPayloadValidator enhancedBestValidator(const PersonalBestKey& key,
                                            const EnhancedCompatibility& compatibility) {
    return [key, compatibility](std::span<const std::uint8_t> payload) {
        return payloadStateOf<UnsupportedEnhancedRecords>(
            [&] { (void)readEnhancedBestFor(payload, key, compatibility); });
    };
}

void saveGhost(SaveStore& store, const GhostLap& lap) {
    const PersonalBestKey key = lap.key();
    SavedPayloadValidator validator = ghostValidator(key, lap.trackIdentity);
    std::vector<std::uint8_t> payload = writeGhostLap(lap);
    fs::path path = ghostPath(store, key);
    store.enqueueSave(std::move(path), SaveJobKind::Ghost, std::move(payload),
                      std::move(validator));
}

void saveEnhancedBest(SaveStore& store, const EnhancedBest& best) {
    SavedPayloadValidator validator = enhancedBestValidator(best.key, best.compatibility);
    std::vector<std::uint8_t> payload = writeEnhancedBest(best);
    fs::path path = enhancedBestPath(store, best.key);
    store.enqueueSave(std::move(path), SaveJobKind::EnhancedBest, std::move(payload),
                      std::move(validator));
}

SavedGameRead loadGhost(const SaveStore& store, const PersonalBestKey& key,
                        std::uint64_t trackIdentity) {
    fs::path path;
    try {
        // Only the missing career folder is treated as nothing saved. A bad key (invalid_argument)
        // or a linked folder (runtime_error) still reaches the caller.
        path = ghostPath(store, key);
    } catch (const std::out_of_range&) {
        return {};
    }
    const SaveFileServices& services = store.services();
    return readSavedFileWithRecovery(services.fileSystem, services.readers, path, kGhostFileKind,
                                     ghostValidator(key, trackIdentity));
}

SavedGameRead loadEnhancedBest(const SaveStore& store, const PersonalBestKey& key,
                               const EnhancedCompatibility& compatibility) {
    compatibility.validate();
    fs::path path;
    try {
        path = enhancedBestPath(store, key);
    } catch (const std::out_of_range&) {
        return {};
    }
    const SaveFileServices& services = store.services();
    const SavedPayloadValidator validator = enhancedBestValidator(key, compatibility);
    std::optional<SavedGameRead> best;
    std::int64_t bestMilliseconds = 0;
    bool damaged = false;
    // Index 0 is the main file, 1 and 2 are its backups. With 61200 ms in the main file and 60900
    // ms in both backups, the first backup replaces the main file and the second, being equal,
    // does not replace the first. The result is then Recovered.
    for (std::uint32_t index = 0; index < 3; ++index) {
        SavedGameRead read = readGenerationFile(services.fileSystem, services.readers,
                                                generationPath(path, index), kEnhancedBestFileKind);
        if (read.state == SavedGameFileState::Valid) {
            // Valid so far covers only the file itself; the validator now ties the payload to this
            // key and compatibility, and may lower the state to Unsupported or Damaged.
            read.state = validator(read.payload);
        }
        if (read.state == SavedGameFileState::Unsupported) {
            // Ends the search even if an earlier generation was Valid, so the best found so far is
            // not returned.
            return read;
        }
        if (read.state == SavedGameFileState::Damaged) {
            // Remembered only for the final answer: it counts when no generation turns out Valid.
            damaged = true;
            continue;
        }
        if (read.state != SavedGameFileState::Valid) {
            continue;
        }
        // Parsed a second time because the validator reports a state and not the record. The
        // payload has just passed that check.
        const std::int64_t milliseconds =
            rankedEnhancedMilliseconds(readEnhancedBest(read.payload).time);
        if (!best || milliseconds < bestMilliseconds) {
            read.state = index == 0 ? SavedGameFileState::Valid : SavedGameFileState::Recovered;
            best = std::move(read);
            bestMilliseconds = milliseconds;
        }
    }
    if (best) {
        return *best;
    }
    SavedGameRead none;
    none.state = damaged ? SavedGameFileState::Damaged : SavedGameFileState::Missing;
    return none;
}

bool clearGhost(SaveStore& store, const PersonalBestKey& key) {
    // The path is built before the clear begins, so a refused key or folder leaves both the queue
    // and the files untouched.
    return clearPersonalBestFiles(store, ghostPath(store, key));
}

bool clearEnhancedBest(SaveStore& store, const PersonalBestKey& key) {
    return clearPersonalBestFiles(store, enhancedBestPath(store, key));
}

bool clearPersonalBestFiles(SaveStore& store, const fs::path& path) {
    // A write of P still queued would bring the cleared record back: it is cancelled, not
    // waited for. One already running finishes first, and what it left is forgotten too.
    store.cancelJobsOf(path);
    store.waitUntilIdle();
    store.cancelJobsOf(path);

    platform::FileSystem& fileSystem = store.services().fileSystem;
    // Newest last: an interrupted clear leaves the current file or nothing, never a backup that
    // would read as the personal best in its place.
    const std::array<fs::path, 4> files = {fs::path(path) += ".tmp", generationPath(path, 2),
                                           generationPath(path, 1), path};
    for (const fs::path& file : files) {
        const platform::SystemError error =
            fileSystem.removeFile(platform::toExtendedLengthPath(file));
        // A missing file is passed over, so a best without backups, or a second try after a
        // partial clear, goes on. Any other error stops the loop at once, which keeps the order:
        // if the first backup cannot be deleted, the main file stays too.
        if (error != 0 && !platform::isNotFoundError(error)) {
            return clearFailed(store, path, error);
        }
    }
    const fs::path folder = platform::toExtendedLengthPath(path.parent_path());
    const platform::FileStatus status = fileSystem.status(folder);
    if (status.failed()) {
        return clearFailed(store, path, status.error);
    }
    // Without the folder there can be no preserved copies, so the clear is complete.
    if (status.kind == platform::PathKind::Missing) {
        return true;
    }
    const platform::FolderListing listing = fileSystem.listFolder(folder);
    if (listing.error != 0) {
        return clearFailed(store, path, listing.error);
    }
    // The full file name is the start of each prefix, so clearing "3-normal.tvn-ghost" matches
    // "3-normal.tvn-ghost.bak1.damaged-" and leaves the copies of "3-super.tvn-ghost" alone.
    const std::string name = utf8FromPath(path.filename());
    for (const platform::FolderEntry& entry : listing.entries) {
        if (entry.kind == platform::PathKind::Folder) {
            continue;
        }
        // A name without a UTF-8 form was not set aside by this program.
        const std::optional<std::string> entryName = strictUtf8FromPath(entry.name);
        if (!entryName || (!startsWith(*entryName, name + ".damaged-") &&
                           !startsWith(*entryName, name + ".bak1.damaged-") &&
                           !startsWith(*entryName, name + ".bak2.damaged-"))) {
            continue;
        }
        const platform::SystemError error =
            fileSystem.removeFile(platform::toExtendedLengthPath(path.parent_path() / entry.name));
        // Here a not-found error fails the clear as well, unlike in the loop above, as the entry
        // was listed a moment ago.
        if (error != 0) {
            return clearFailed(store, path, error);
        }
    }
    return true;
}

}  // namespace tvn::runtime
