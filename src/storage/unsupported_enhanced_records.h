#pragma once

#include <stdexcept>

namespace tvn::runtime {

// Enhanced records of another version, timing method or compatibility: readable, but never to
// be mixed with or overwritten by this program's records.
class UnsupportedEnhancedRecords : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace tvn::runtime
