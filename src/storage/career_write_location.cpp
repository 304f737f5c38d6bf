/*
 * Decides whether a save job may write to its path and throws when it may not. It looks first at
 * where the path lies, then at links along it, and for a career file at whose career is already
 * stored there.
 */
#include "storage/career_write_location.h"

#include <stdexcept>

#include "storage/career_record.h"
#include "storage/saved_file_envelope.h"

namespace tvn::runtime {

void checkSaveJobLocation(const SaveFileServices& services, const SavedGameLibrary& careers,
                          const SaveJob& job) {
    const std::filesystem::path& careersFolder = careers.formatFolder();
    // A ".." inside the path must not walk out of the folder it seems to lie in.
    const std::filesystem::path target = job.path.lexically_normal();
    const std::filesystem::path relative = target.lexically_relative(careersFolder);
    // The relative path is empty when the roots differ, "." for the careers folder itself and ".."
    // outside it: careers/a/../../x becomes "../x". Only a LastCareer job may lie there.
    if (relative.empty() || *relative.begin() == ".." || *relative.begin() == ".") {
        if (job.kind == SaveJobKind::LastCareer) {
            return;
        }
        throw std::runtime_error("Invalid career write location");
    }
    const std::filesystem::path careerFolder = careersFolder / *relative.begin();
    careers.checkFolder(careerFolder);
    // Walks from the target up to the career folder, which checkFolder has already handled; the
    // second condition ends the walk at the root.
    for (std::filesystem::path step = target; step != careerFolder && step.has_relative_path();
         step = step.parent_path()) {
        if (isReparsePoint(services.fileSystem, step)) {
            throw std::runtime_error("Saved-game file links are not followed");
        }
    }
    if (job.kind != SaveJobKind::Career) {
        return;
    }
    const SavedGameRead stored =
        readGenerationFile(services.fileSystem, services.readers, job.path, kCareerFileKind);
    // Only a valid stored file can name an owner, so in any other state the job passes without its
    // payload being parsed.
    if (stored.state == SavedGameFileState::Valid &&
        parseCareerRecord(stored.payload).identity != parseCareerRecord(job.payload).identity) {
        throw std::runtime_error("Career ownership changed; progress remains in memory");
    }
}

}  // namespace tvn::runtime
