/*
 * Formats one clock line for display, rounding microseconds to milliseconds before the text is
 * built.
 */
#include "records/enhanced/enhanced_clock_text.h"

namespace tvn::runtime {

std::string formatEnhancedClockText(const EnhancedClockLine& line) {
    if (!line.valid || line.time < 0) {
        return "--:--.---";
    }
    // Rounding first lets a carry reach the seconds: 1,999,500 becomes 2000 ms.
    const std::int64_t milliseconds = line.time / 1000 + (line.time % 1000 >= 500 ? 1 : 0);
    std::string text = line.approximate ? "~" : "";
    text += formatEnhancedTime(milliseconds);
    return text;
}

}  // namespace tvn::runtime
