// The career operations of the save store: saving, loading and choosing careers.
#include <stdexcept>
#include <system_error>

#include "storage/career_record.h"
#include "storage/checkpoint_fields.h"
#include "storage/save_store.h"
#include "storage/saved_file_envelope.h"
#include "storage/saved_game_selections.h"

namespace tvn::runtime {

std::vector<SavedGameEntry> SaveStore::careerEntries() const {
    return careers_.entries();
}

std::filesystem::path SaveStore::saveCareer(const SavedGameEntry& entry,
                                            std::span<const std::uint8_t> checkpoint) {
    if (!isStorableCareerEntry(entry)) {
        throw std::invalid_argument("Invalid career metadata");
    }
    // A checkpoint can outgrow what a career record holds (a changed image, a finish picture and
    // a suspended season together); that is a save that failed, not an error of the program.
    const bool fits = checkpoint.size() <= kMaxCareerCheckpointBytes;
    std::vector<std::uint8_t> record;
    if (fits) {
        record = buildCareerRecord(entry, checkpoint);
    }
    const std::filesystem::path folder = careers_.assignFolder(entry);
    SavedGameEntry current = entry;
    current.folder = folder;
    std::filesystem::path path = folder / kCareerFileName;
    const std::lock_guard lock(mutex_);
    currentCareer_ = std::move(current);
    if (fits) {
        SaveJob job;
        job.path = std::move(path);
        job.kind = SaveJobKind::Career;
        job.payload = std::move(record);
        enqueueLocked(std::move(job));
    } else {
        // Retrying the older pending record would not save this progress; a record already in
        // the queue is still written, and its success does not clear this newer failure.
        pending_.erase(path);
        recordFailureLocked(path, kCareerTooLargeText, ++sequence_);
    }
    return folder;
}

SavedGameRead SaveStore::loadCareer(std::string_view folderName) const {
    std::filesystem::path folder;
    try {
        folder = careers_.folderOf(folderName);
    } catch (const std::out_of_range&) {
        return {};
    }
    return readSavedFileWithRecovery(services_.fileSystem, services_.readers,
                                     folder / kCareerFileName, kCareerFileKind, careerValidator_);
}

void SaveStore::setCurrentCareer(SavedGameEntry entry) {
    const std::lock_guard lock(mutex_);
    currentCareer_ = std::move(entry);
}

std::filesystem::path SaveStore::currentCareerFolder(std::string_view owner) const {
    std::filesystem::path folder;
    {
        const std::lock_guard lock(mutex_);
        if (owner != currentCareer_.identity || currentCareer_.folder.empty()) {
            throw std::out_of_range("No selected career folder");
        }
        folder = currentCareer_.folder;
    }
    careers_.checkFolder(folder);
    return folder;
}

std::string SaveStore::lastCareerSelection() const {
    return readSavedGameSelections(settingsPath_).careerFolder;
}

void SaveStore::saveLastCareer(std::string_view folderName) {
    bool valid = folderName.empty();
    if (!valid) {
        try {
            valid = isValidSavedGameFolderName(folderName);
        } catch (const std::system_error&) {
            valid = false;
        }
    }
    if (!valid) {
        throw std::invalid_argument("Invalid last career");
    }
    std::vector<std::uint8_t> payload;
    appendCheckpointText(payload, folderName);
    enqueueSave(settingsPath_, SaveJobKind::LastCareer, std::move(payload));
}

bool SaveStore::cancelNewCareer(const SavedGameEntry& entry) {
    try {
        waitUntilIdle();
        dropPendingUnder(entry.folder);
        careers_.cancelNew(entry);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

}  // namespace tvn::runtime
