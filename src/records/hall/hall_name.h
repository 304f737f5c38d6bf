#pragma once

#include <string>
#include <string_view>

namespace tvn::runtime {

// The display form of a driver name as a Hall entry stores it: 1..12 bytes of space, ".", "/",
// digits, ":" and letters (case kept); runs of spaces become one, outer spaces go. Refusals
// (std::invalid_argument): "Hall name exceeds native driver field" for 0 or more than 12 bytes
// (the original driver field holds 12 characters), "Hall name contains an unsupported
// character", "Empty Hall name" when only spaces remain. A stored name is normalised when
// normalising it gives it back unchanged.
std::string normaliseHallName(std::string_view text);

}  // namespace tvn::runtime
