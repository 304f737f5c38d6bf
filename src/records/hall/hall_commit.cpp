/*
 * Binds the shared commit and collection templates to two categories, so both run the same steps
 * on their own config and submission types. The category must be named in each call: it appears in
 * the parameters only through nested types, from which it cannot be deduced.
 */
#include "records/hall/hall_commit.h"

#include "records/hall/enhanced_hall_commit.h"
#include "records/hall/hall_categories.h"
#include "records/hall/hall_commit_steps.h"

namespace tvn::runtime {

using archive_detail::EnhancedHallCategory;
using archive_detail::OriginalHallCategory;

std::uint64_t commitHallSubmissions(
    platform::FileSystem& fileSystem, const HallStoreConfig& config,
    const std::vector<std::shared_ptr<const HallSubmission>>& submissions, bool* restored) {
    // `*restored` is assigned only after the index step, so a commit that throws earlier leaves
    // the caller's value unchanged.
    return archive_detail::commitSubmissions<OriginalHallCategory>(fileSystem, config, submissions,
                                                                   restored);
}

void collectHallGhosts(platform::FileSystem& fileSystem, const HallStoreConfig& config) {
    // The template takes no lock itself; commitSubmissions calls it with the category's lock
    // already held.
    archive_detail::collectGhosts<OriginalHallCategory>(fileSystem, config);
}

std::uint64_t commitEnhancedSubmissions(
    platform::FileSystem& fileSystem, const EnhancedHallStoreConfig& config,
    const std::vector<std::shared_ptr<const EnhancedSubmission>>& submissions, bool* restored) {
    return archive_detail::commitSubmissions<EnhancedHallCategory>(fileSystem, config, submissions,
                                                                   restored);
}

void collectEnhancedHallGhosts(platform::FileSystem& fileSystem,
                               const EnhancedHallStoreConfig& config) {
    archive_detail::collectGhosts<EnhancedHallCategory>(fileSystem, config);
}

}  // namespace tvn::runtime
