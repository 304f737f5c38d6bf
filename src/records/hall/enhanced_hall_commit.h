#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/file_system.h"
#include "records/enhanced/enhanced_submission.h"
#include "records/hall/enhanced_hall_store_config.h"

// The commit transaction of the Enhanced Hall category ("enhanced" in "hall-of-fame"): the twin
// of commitHallSubmissions (hall_commit.h) step for step, with the Enhanced table, index
// ("index.tvn-ehall") and ghost files (".tvn-eghost"), and the same messages. The two categories
// are independent: a failure of one leaves the other untouched.
namespace tvn::runtime {

std::uint64_t commitEnhancedSubmissions(
    platform::FileSystem& fileSystem, const EnhancedHallStoreConfig& config,
    const std::vector<std::shared_ptr<const EnhancedSubmission>>& submissions,
    bool* restored = nullptr);

// As collectHallGhosts, over the Enhanced generations and ".tvn-eghost" names: an Original
// ghost file in the Enhanced "ghosts" folder is never deleted.
void collectEnhancedHallGhosts(platform::FileSystem& fileSystem,
                               const EnhancedHallStoreConfig& config);

}  // namespace tvn::runtime
