/*
 * Checks a record identity, telling malformed ids apart from a timing method this program does not
 * handle.
 */
#include "records/enhanced/enhanced_compatibility.h"

#include <stdexcept>

#include "storage/unsupported_enhanced_records.h"

namespace tvn::runtime {

void EnhancedCompatibility::validate() const {
    // Zero ids are tested first, so they win when the timing method differs too.
    if (contentId == 0 || rulesId == 0) {
        throw std::invalid_argument("Invalid Enhanced record");
    }
    if (timingMethod != kEnhancedTimingMethod) {
        throw UnsupportedEnhancedRecords("Unsupported Enhanced timing method");
    }
}

}  // namespace tvn::runtime
