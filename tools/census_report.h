#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "outcome_census.h"

// The explorer's outcome census over many runs: the counts of each payload variant, the table
// the report prints, and the list of outcomes a census must show.
namespace tvn::explorer {

struct VariantCensus {
    std::uint64_t runs = 0;
    OutcomeCounts outcomes;
    RacePeaks peaks;
};

using CensusByVariant = std::map<std::uint32_t, VariantCensus>;

// One line of an outcome list: an outcome and the variants that must show it.
struct CensusExpectation {
    std::string outcome;
    std::vector<std::uint32_t> variants;  // empty: every variant the census played
};

// The outcome list in `path`: one outcome a line, "OUTCOME: all" or "OUTCOME: SEED,SEED...";
// "#" starts a comment. Throws std::runtime_error naming the file and the line of a line that is
// not one, or of an outcome the census does not count.
std::vector<CensusExpectation> loadCensusExpectations(const std::filesystem::path& path);

// The outcomes of `expected` the census did not show, each as "OUTCOME on variant N" (a variant
// listed but not played is no miss).
std::vector<std::string> missingOutcomes(const std::vector<CensusExpectation>& expected,
                                         const CensusByVariant& census);

// The table: one row per outcome, the total and one column per variant, then the peaks.
void printCensusTable(std::FILE* out, const CensusByVariant& census);

// The outcomes that happened in one run, "name count, ..." (or "none").
std::string outcomesLine(const OutcomeCounts& outcomes);

}  // namespace tvn::explorer
