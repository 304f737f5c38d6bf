/*
 * Runs normaliseHallName over a table of inputs, each of which is either accepted with a known
 * result or refused with a known message. Accepted results are fed back in, so normalising must
 * also be idempotent.
 */
#include "records/hall/hall_name.h"

#include <gtest/gtest.h>

#include <string>

#include "fixtures/thrown_message.h"

namespace tvn::runtime {
namespace {

using fixtures::invalidArgumentOf;

struct NameCase {
    const char* name;
    // A std::string rather than a literal pointer, so that the NUL case keeps its fourth byte.
    std::string input;
    const char* normalised;  // when accepted
    const char* failure;     // "" when accepted
};

class HallNameCase : public testing::TestWithParam<NameCase> {};

TEST_P(HallNameCase, NormalisesOrRefuses) {
    const NameCase& c = GetParam();
    std::string result;
    // invalidArgumentOf gives an empty text when nothing is thrown, so this one comparison covers
    // acceptance and refusal alike.
    EXPECT_EQ(invalidArgumentOf([&] { result = normaliseHallName(c.input); }), c.failure);
    if (std::string(c.failure).empty()) {
        EXPECT_EQ(result, c.normalised);
        EXPECT_EQ(normaliseHallName(result), result) << "a normalised name stays as it is";
    }
}

constexpr const char* kLength = "Hall name exceeds native driver field";
constexpr const char* kCharacter = "Hall name contains an unsupported character";

// Length is judged on the raw input, before spaces are trimmed: twelve letters and a trailing
// space count as 13 and are refused. For the same reason empty text fails the length check, while
// three spaces pass it and fail later as an empty name.
INSTANTIATE_TEST_SUITE_P(
    Cases, HallNameCase,
    testing::Values(NameCase{"SpacesCollapsedAndTrimmed", "  ann   lee ", "ann lee", ""},
                    NameCase{"CaseKept", "Ann LEE", "Ann LEE", ""},
                    NameCase{"EveryAllowedSign", "A.b/9:z", "A.b/9:z", ""},
                    NameCase{"TwelveCharacters", "ABCDEFGHIJKL", "ABCDEFGHIJKL", ""},
                    NameCase{"TwelveWithOuterSpaces", " ABCDEFGHIJ ", "ABCDEFGHIJ", ""},
                    NameCase{"ThirteenCharacters", "ABCDEFGHIJKLM", "", kLength},
                    NameCase{"ThirteenCountingSpaces", "ABCDEFGHIJKL ", "", kLength},
                    NameCase{"EmptyText", "", "", kLength},
                    NameCase{"OnlySpaces", "   ", "", "Empty Hall name"},
                    NameCase{"Underscore", "ann_lee", "", kCharacter},
                    NameCase{"Hyphen", "ann-lee", "", kCharacter},
                    NameCase{"ExclamationMark", "ann!", "", kCharacter},
                    NameCase{"Tab", "ann\tlee", "", kCharacter},
                    NameCase{"NulByte", std::string("ann\0", 4), "", kCharacter},
                    NameCase{"HighByte", "ann\xC3\xA9", "", kCharacter}),
    [](const testing::TestParamInfo<NameCase>& info) { return info.param.name; });

}  // namespace
}  // namespace tvn::runtime
