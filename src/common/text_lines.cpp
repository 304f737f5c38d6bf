/*
 * Splits a text in one forward pass without copying characters, so they must outlive the result.
 */
#include "common/text_lines.h"

namespace tvn {

std::vector<std::string_view> splitLines(std::string_view text, TrailingCr trailingCr) {
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        const bool endsWithLf = end != std::string_view::npos;
        if (!endsWithLf) {
            end = text.size();
        }
        std::string_view line = text.substr(start, end - start);
        if ((endsWithLf || trailingCr == TrailingCr::Dropped) && line.ends_with('\r')) {
            line.remove_suffix(1);
        }
        lines.push_back(line);
        // After a last line without LF, start becomes size + 1 and the loop ends; "a\n" gives
        // start 2, its size, which also ends it.
        start = end + 1;
    }
    return lines;
}

}  // namespace tvn
