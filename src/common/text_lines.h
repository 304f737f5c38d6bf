#pragma once

#include <string_view>
#include <vector>

namespace tvn {

// What becomes of a CR that ends a text whose last line has no LF.
enum class TrailingCr {
    Kept,     // as a text-mode read gives it: only a CR just before an LF goes
    Dropped,  // one CR at the end of every line goes, the last one's included
};

// The lines of `text` split at LF, a CR just before an LF dropped; a text that ends with LF has
// no empty line after it, and an empty text has no lines. The views point into `text`.
std::vector<std::string_view> splitLines(std::string_view text, TrailingCr trailingCr);

}  // namespace tvn
