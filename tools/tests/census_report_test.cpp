// The explorer's outcome list: the file it reads (and the lines it refuses), and which of the
// listed outcomes a census missed on which variant.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "census_report.h"

namespace tvn::explorer {
namespace {

namespace fs = std::filesystem;

// Gives each test its own folder holding one list file. The file's name is fixed because the
// expected messages begin with it.
class OutcomeList : public testing::Test {
protected:
    fs::path write(const std::string& text) {
        const fs::path path = folder_ / "outcomes.txt";
        // The unnamed stream is destroyed at the end of this statement, which flushes and closes
        // the file before the loader opens it.
        std::ofstream(path) << text;
        return path;
    }

    // The message loading `text` fails with (empty: it loads).
    std::string refusal(const std::string& text) {
        // Only std::runtime_error counts as a refusal; another exception type would escape and
        // fail the test.
        try {
            loadCensusExpectations(write(text));
        } catch (const std::runtime_error& error) {
            return error.what();
        }
        return "";
    }

    void SetUp() override {
        // The test's name is part of the path, so different tests of this fixture do not share a
        // folder, and TearDown can delete it whole.
        folder_ =
            fs::temp_directory_path() /
            ("census-report-" + std::to_string(testing::UnitTest::GetInstance()->random_seed()) +
             "-" + testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(folder_);
    }
    void TearDown() override { fs::remove_all(folder_); }

    fs::path folder_;
};

TEST_F(OutcomeList, ReadsOutcomesWithTheirVariantsPastComments) {
    const auto expected = loadCensusExpectations(
        write("# the list\n\nraces: all\n  race won : 3, 6   # two of them\nsound 1:0\n"));
    // Five lines give three entries: the comment and the blank line add none. "all" loads as an
    // empty variant list, and "sound 1:0" splits at the colon into the outcome "sound 1" and
    // variant 0.
    ASSERT_EQ(expected.size(), 3u);
    EXPECT_EQ(expected[0].outcome, "races");
    EXPECT_TRUE(expected[0].variants.empty());
    EXPECT_EQ(expected[1].outcome, "race won");
    EXPECT_EQ(expected[1].variants, (std::vector<std::uint32_t>{3, 6}));
    EXPECT_EQ(expected[2].outcome, "sound 1");
    EXPECT_EQ(expected[2].variants, (std::vector<std::uint32_t>{0}));
}

TEST_F(OutcomeList, RefusesALineWithItsNumber) {
    EXPECT_EQ(refusal("races: all\nflying: 1\n"), "outcomes.txt line 2: no outcome \"flying\"");
    EXPECT_EQ(refusal("races all\n"), "outcomes.txt line 1: not \"OUTCOME: VARIANTS\"");
    EXPECT_EQ(refusal("# x\nraces: 1,,2\n"),
              "outcomes.txt line 2: not \"all\" or a list of payload seeds: \"1,,2\"");
    EXPECT_EQ(refusal("races: some\n"),
              "outcomes.txt line 1: not \"all\" or a list of payload seeds: \"some\"");
    EXPECT_EQ(refusal("races: all\n"), "");
}

// An outcome is missed when its count is zero or it is absent from the census of a played variant.
// The misses come in the order of the expectations, and an empty variant list is checked against
// the variants played, here 0 and 4.
TEST(OutcomeCensusMisses, AreTheListedOutcomesAPlayedVariantDidNotShow) {
    CensusByVariant census;
    census[0].runs = 1;
    census[0].outcomes = {{"races", 2}, {"race won", 1}};
    census[4].runs = 1;
    census[4].outcomes = {{"races", 1}, {"race won", 0}};
    const std::vector<CensusExpectation> expected = {
        {"races", {}},          // every variant played: both show it
        {"race won", {}},       // variant 4 has a zero count
        {"race lost", {0}},     // listed for variant 0 only
        {"season ended", {7}},  // variant 7 was not played: no miss
    };
    EXPECT_EQ(missingOutcomes(expected, census),
              (std::vector<std::string>{"race won on variant 4", "race lost on variant 0"}));
}

TEST(OutcomeCensusLine, NamesTheOutcomesThatHappenedInTheCensusOrder) {
    EXPECT_EQ(outcomesLine({}), "none");
    // "restart" has a zero count and is left out, and "races" is printed before "sound 3" although
    // it is given after it.
    EXPECT_EQ(outcomesLine({{"sound 3", 4}, {"races", 1}, {"restart", 0}}), "races 1, sound 3 4");
}

}  // namespace
}  // namespace tvn::explorer
