/*
 * Runs the line splitter over a table of short texts, each in both modes for a trailing CR.
 */
#include "common/text_lines.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace tvn {
namespace {

using Lines = std::vector<std::string_view>;

// The views point at string literals, which live for the whole program, so the cases can be copied
// freely.
struct LinesCase {
    const char* name;
    std::string_view text;
    Lines kept;     // TrailingCr::Kept
    Lines dropped;  // TrailingCr::Dropped
};

class SplitLines : public ::testing::TestWithParam<LinesCase> {};

// A CR directly before an LF goes in both modes, so the two expectations differ only where the
// text itself ends in a CR.
TEST_P(SplitLines, SplitsAtLfAndDropsTheCrBeforeIt) {
    EXPECT_EQ(splitLines(GetParam().text, TrailingCr::Kept), GetParam().kept);
    EXPECT_EQ(splitLines(GetParam().text, TrailingCr::Dropped), GetParam().dropped);
}

// Empty text gives no line at all, while a lone CR gives one line in both modes, which is empty
// once the CR is dropped.
INSTANTIATE_TEST_SUITE_P(
    Texts, SplitLines,
    ::testing::Values(LinesCase{"Empty", "", {}, {}},
                      LinesCase{"FinalLfAddsNoLine", "a\nb\n", {"a", "b"}, {"a", "b"}},
                      LinesCase{"LastLineWithoutLf", "a\nb", {"a", "b"}, {"a", "b"}},
                      LinesCase{"CrLf", "a\r\nb\r\n", {"a", "b"}, {"a", "b"}},
                      LinesCase{"EmptyLinesStay", "\n\r\nx", {"", "", "x"}, {"", "", "x"}},
                      LinesCase{"OnlyOneCrGoes", "a\r\r\n", {"a\r"}, {"a\r"}},
                      LinesCase{"CrInsideALineStays", "a\rb\n", {"a\rb"}, {"a\rb"}},
                      // The one difference: a CR that ends the text.
                      LinesCase{"TrailingCr", "a\r\nb\r", {"a", "b\r"}, {"a", "b"}},
                      LinesCase{"LoneCr", "\r", {"\r"}, {""}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tvn
