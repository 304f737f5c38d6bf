#include "storage/save_commit.h"

#include <algorithm>
#include <array>
#include <limits>
#include <optional>
#include <stdexcept>

#include "common/refuse.h"
#include "platform/paths.h"
#include "storage/checkpoint_fields.h"
#include "storage/generation_upkeep.h"
#include "storage/preserved_generation_name.h"
#include "storage/save_file_write.h"
#include "storage/saved_file_envelope.h"
#include "storage/saved_game_selections.h"

namespace tvn::runtime {

namespace {

// A refusal of the commit: its message is the failure text.
constexpr std::size_t kMaxLastCareerBytes = 1024;

bool commitLastCareer(const SaveJob& job) {
    CheckpointCursor cursor(job.payload);
    const std::string folderName = readCheckpointText(cursor, kMaxLastCareerBytes);
    expectCheckpointEnd(cursor);
    // A settings file of another program is set aside only when the player retries: the first
    // attempt leaves it as it is, and the failure names the selections.
    const ForeignSettingsFile foreign = job.attempt == SaveAttempt::Retry
                                            ? ForeignSettingsFile::SetAside
                                            : ForeignSettingsFile::Keep;
    if (!updateSavedGameSelection(job.path, folderName, SelectionSlot::Career, foreign)) {
        refuse("Cannot save last-used career preference");
    }
    return true;
}

bool validatorAccepts(const SavedPayloadValidator& validator,
                      std::span<const std::uint8_t> payload) {
    try {
        return validator(payload) == SavedGameFileState::Valid;
    } catch (const std::bad_alloc&) {
        throw;
    } catch (...) {
        return false;
    }
}

void writeGeneration(const SaveFileServices& services, const std::filesystem::path& path,
                     std::uint32_t kind, std::uint64_t generationNumber,
                     std::span<const std::uint8_t> payload) {
    std::string failureText;
    if (!writeSaveFileAtomically(services.fileSystem, path,
                                 buildSavedFileEnvelope(kind, generationNumber, payload),
                                 failureText)) {
        throw std::runtime_error(failureText);
    }
}

// The reads in the order main, ".bak1", ".bak2".
using GenerationReads = std::array<SavedGameRead, 3>;

// Kind 5: the index of the stored best, walking main, ".bak1", ".bak2": the first Valid one, then
// any later Valid one that is strictly better.
std::optional<std::size_t> storedBest(const SaveFileServices& services,
                                      const GenerationReads& reads) {
    std::optional<std::size_t> best;
    std::int64_t bestMilliseconds = 0;
    for (std::size_t index = 0; index < reads.size(); ++index) {
        if (!isValid(reads[index])) {
            continue;
        }
        const std::int64_t milliseconds = roundedEnhancedMilliseconds(
            rankEnhancedBest(services, reads[index].payload).totalMicroseconds);
        if (!best || milliseconds < bestMilliseconds) {
            best = index;
            bestMilliseconds = milliseconds;
        }
    }
    return best;
}

// Kind 5 with a stored best: ".bak1" becomes the best and ".bak2" the newest other Valid
// generation (the best itself when there is none), so that the backups keep the best even while
// the main file is being replaced. When the best is ".bak2" it is copied to ".bak1" before
// ".bak2" is overwritten.
void rewriteEnhancedBackups(const SaveFileServices& services, const std::filesystem::path& path,
                            const GenerationReads& reads, std::size_t best) {
    std::optional<std::size_t> newest;
    for (std::size_t index = 0; index < reads.size(); ++index) {
        if (index == best || !isValid(reads[index])) {
            continue;
        }
        if (!newest || reads[index].generationNumber > reads[*newest].generationNumber) {
            newest = index;
        }
    }
    const SavedGameRead& b = reads[best];
    const SavedGameRead& w = reads[newest.value_or(best)];
    const auto kind = kEnhancedBestFileKind;
    if (best == 2) {
        writeGeneration(services, generationPath(path, 1), kind, b.generationNumber, b.payload);
        writeGeneration(services, generationPath(path, 2), kind, w.generationNumber, w.payload);
    } else {
        writeGeneration(services, generationPath(path, 2), kind, w.generationNumber, w.payload);
        writeGeneration(services, generationPath(path, 1), kind, b.generationNumber, b.payload);
    }
}

// The plain rotation: a readable main file that is not already ".bak1" moves down one place,
// ".bak1" (when readable) to ".bak2" first.
void rotateBackups(const SaveFileServices& services, const std::filesystem::path& path,
                   std::uint32_t kind, const GenerationReads& reads) {
    if (!isValid(reads[0]) || reads[0].generationNumber == reads[1].generationNumber) {
        return;
    }
    if (isValid(reads[1])) {
        writeGeneration(services, generationPath(path, 2), kind, reads[1].generationNumber,
                        reads[1].payload);
    }
    writeGeneration(services, generationPath(path, 1), kind, reads[0].generationNumber,
                    reads[0].payload);
}

// Damaged ghost and Enhanced best generations are kept under a name of their own before
// anything is written, so a file the program cannot read is never lost to a rotation. Both
// names go through the extended-length form like every other call, or a long player-data
// folder would make every later save of the file fail here.
void preserveDamagedGenerations(const SaveFileServices& services, const SaveJob& job,
                                const GenerationReads& reads, std::int64_t time) {
    for (std::uint32_t index = 0; index < reads.size(); ++index) {
        if (reads[index].state != SavedGameFileState::Damaged) {
            continue;
        }
        const std::filesystem::path generation = generationPath(job.path, index);
        const std::filesystem::path preserved =
            preservedGenerationPath(generation, time, job.sequence);
        if (services.fileSystem.moveWithoutReplacing(platform::toExtendedLengthPath(generation),
                                                     platform::toExtendedLengthPath(preserved)) !=
            0) {
            refuse("Cannot preserve unreadable ghost");
        }
    }
}

bool commitGenerations(const SaveFileServices& services, const SaveJob& job,
                       const SavedPayloadValidator& careerValidator) {
    const auto kind = static_cast<std::uint32_t>(job.kind);
    const bool career = job.kind == SaveJobKind::Career;
    if (career && careerValidator && !validatorAccepts(careerValidator, job.payload)) {
        refuse("Invalid career checkpoint");
    }
    const SavedPayloadValidator& validator = career ? careerValidator : job.payloadValidator;
    GenerationReads reads;
    for (std::uint32_t index = 0; index < reads.size(); ++index) {
        reads[index] =
            readValidatedGenerationFile(services.fileSystem, services.readers,
                                        generationPath(job.path, index), kind, validator);
    }
    if (reads[0].state == SavedGameFileState::Unsupported) {
        refuse("Save belongs to an unsupported version");
    }
    if (reads[1].state == SavedGameFileState::Unsupported ||
        reads[2].state == SavedGameFileState::Unsupported) {
        refuse("A recovery copy belongs to an unsupported version");
    }

    std::span<const std::uint8_t> payload = job.payload;
    std::optional<std::size_t> best;
    if (job.kind == SaveJobKind::EnhancedBest) {
        best = storedBest(services, reads);
        if (best) {
            const SavedGameRead& stored = reads[*best];
            const std::int64_t jobMilliseconds = roundedEnhancedMilliseconds(
                rankEnhancedBest(services, job.payload).totalMicroseconds);
            const std::int64_t storedMilliseconds = roundedEnhancedMilliseconds(
                rankEnhancedBest(services, stored.payload).totalMicroseconds);
            if (jobMilliseconds >= storedMilliseconds) {
                payload = stored.payload;
                if (isValid(reads[0]) && reads[0].payload == stored.payload) {
                    // The main file holds the best already.
                    removeStaleTemporaries(services.fileSystem, job.path);
                    return true;
                }
            }
        }
    }

    const std::int64_t time = preservationTime();
    if (job.kind != SaveJobKind::Career) {
        preserveDamagedGenerations(services, job, reads, time);
    }
    // A damaged career file is simply replaced; only what no file write can replace is moved.
    moveEntriesInTheWayAside(services.fileSystem, job.path,
                             preservedGenerationSuffix(time, job.sequence));

    // A read lowered by its validator still counts its stored number.
    std::uint64_t highest = 0;
    for (const SavedGameRead& read : reads) {
        highest = std::max(highest, read.generationNumber);
    }
    if (job.kind == SaveJobKind::EnhancedBest &&
        highest == std::numeric_limits<std::uint64_t>::max()) {
        refuse("Enhanced PB generation exhausted");
    }
    const std::uint64_t next = highest + 1;  // kinds 1 and 4 wrap to 0

    if (best) {
        rewriteEnhancedBackups(services, job.path, reads, *best);
    } else {
        rotateBackups(services, job.path, kind, reads);
    }
    writeGeneration(services, job.path, kind, next, payload);
    removeStaleTemporaries(services.fileSystem, job.path);
    return true;
}

}  // namespace

bool commitSaveJob(const SaveFileServices& services, const SaveJob& job, std::string& failureText,
                   const SavedPayloadValidator& careerValidator) {
    try {
        switch (job.kind) {
            case SaveJobKind::LastCareer:
                return commitLastCareer(job);
            case SaveJobKind::Career:
            case SaveJobKind::Ghost:
            case SaveJobKind::EnhancedBest:
                return commitGenerations(services, job, careerValidator);
            case SaveJobKind::Custom:
                break;
        }
        throw std::invalid_argument("Invalid save job kind");
    } catch (const std::exception& error) {
        failureText = error.what();
        return false;
    }
}

}  // namespace tvn::runtime
