/*
 * Reads a list of outcomes that a census has to show, checks a census against it, and prints
 * counts as a table or as one line. The list from loadCensusExpectations() is what
 * missingOutcomes() compares with the counts of each variant played. The printing functions take
 * their rows and their order from outcomeNames(), not from the counts. Nothing is kept between
 * calls, and the census is only read.
 */
#include "census_report.h"

#include <algorithm>
#include <fstream>
#include <stdexcept>

#include "seed_list.h"

namespace tvn::explorer {

namespace {

// An outcome that never happened may have no entry, so a missing name counts as 0.
std::uint64_t countOf(const OutcomeCounts& outcomes, const std::string& name) {
    const auto found = outcomes.find(name);
    return found == outcomes.end() ? 0 : found->second;
}

}  // namespace

std::vector<CensusExpectation> loadCensusExpectations(const std::filesystem::path& path) {
    std::ifstream file(path);
    if (!file) {
        throw std::runtime_error("cannot read " + path.string());
    }
    std::vector<CensusExpectation> expected;
    std::size_t number = 0;
    for (std::string line; std::getline(file, line);) {
        // Counts blank and comment lines too, so that the number in an error is the line's place
        // in the file.
        ++number;
        const std::string where = path.filename().string() + " line " + std::to_string(number);
        if (const auto hash = line.find('#'); hash != std::string::npos) {
            line.erase(hash);
        }
        line = trimmedText(line);
        if (line.empty()) {
            continue;
        }
        // Splits at the last colon, so the outcome's own name may hold one: "a: b: 3,5" gives the
        // outcome "a: b" and the variants "3,5".
        const auto colon = line.rfind(':');
        if (colon == std::string::npos) {
            throw std::runtime_error(where + ": not \"OUTCOME: VARIANTS\"");
        }
        CensusExpectation expectation;
        expectation.outcome = trimmedText(line.substr(0, colon));
        // Checked here because a misspelt name would otherwise count as 0 and be reported as
        // missing later.
        if (!isOutcomeName(expectation.outcome)) {
            throw std::runtime_error(where + ": no outcome \"" + expectation.outcome + "\"");
        }
        expectation.variants = payloadSeedList(trimmedText(line.substr(colon + 1)), where);
        expected.push_back(std::move(expectation));
    }
    return expected;
}

// Walks the variants played, not those listed. With an outcome listed for 1 and 3, and a census of
// 1 and 2 that never shows it, only "on variant 1" is returned. An empty census misses nothing.
std::vector<std::string> missingOutcomes(const std::vector<CensusExpectation>& expected,
                                         const CensusByVariant& census) {
    std::vector<std::string> missing;
    for (const CensusExpectation& expectation : expected) {
        for (const auto& [variant, counts] : census) {
            const bool listed = expectation.variants.empty() ||
                                std::find(expectation.variants.begin(), expectation.variants.end(),
                                          variant) != expectation.variants.end();
            if (listed && countOf(counts.outcomes, expectation.outcome) == 0) {
                missing.push_back(expectation.outcome + " on variant " + std::to_string(variant));
            }
        }
    }
    return missing;
}

// Each row keeps the same widths, 28 for the label, 9 for the total and 7 for a variant; a change
// to one row's widths must be made in all of them.
void printCensusTable(std::FILE* out, const CensusByVariant& census) {
    std::fprintf(out, "outcome census:\n  %-28s %9s", "outcome", "all");
    for (const auto& [variant, counts] : census) {
        char heading[16];
        std::snprintf(heading, sizeof heading, "v%u", variant);
        std::fprintf(out, " %7s", heading);
    }
    std::uint64_t runs = 0;
    for (const auto& [variant, counts] : census) {
        runs += counts.runs;
    }
    std::fprintf(out, "\n  %-28s %9llu", "runs", static_cast<unsigned long long>(runs));
    for (const auto& [variant, counts] : census) {
        std::fprintf(out, " %7llu", static_cast<unsigned long long>(counts.runs));
    }
    std::fprintf(out, "\n");
    for (const std::string& name : outcomeNames()) {
        std::uint64_t total = 0;
        for (const auto& [variant, counts] : census) {
            total += countOf(counts.outcomes, name);
        }
        std::fprintf(out, "  %-28s %9llu", name.c_str(), static_cast<unsigned long long>(total));
        for (const auto& [variant, counts] : census) {
            std::fprintf(out, " %7llu",
                         static_cast<unsigned long long>(countOf(counts.outcomes, name)));
        }
        std::fprintf(out, "\n");
    }
    // The total column merges the variants' peaks with take() instead of adding them up as the
    // count rows do. The field must be an int, as it is printed with %d.
    const auto peakRow = [&](const char* name, auto field) {
        RacePeaks all;
        for (const auto& [variant, counts] : census) {
            all.take(counts.peaks);
        }
        std::fprintf(out, "  %-28s %9d", name, all.*field);
        for (const auto& [variant, counts] : census) {
            std::fprintf(out, " %7d", counts.peaks.*field);
        }
        std::fprintf(out, "\n");
    };
    std::fprintf(out, "race peaks (highest value in any tick):\n");
    peakRow("player speed word", &RacePeaks::playerSpeed);
    peakRow("player speed, boosting", &RacePeaks::playerBoostedSpeed);
    peakRow("opponent speed word", &RacePeaks::opponentSpeed);
}

// Outcomes with a count of 0 are left out: counts of 2, 0 and 1 for a, b and c give "a 2, c 1".
std::string outcomesLine(const OutcomeCounts& outcomes) {
    std::string line;
    for (const std::string& name : outcomeNames()) {
        if (const std::uint64_t count = countOf(outcomes, name); count != 0) {
            if (!line.empty()) {
                line += ", ";
            }
            line += name;
            line += ' ';
            line += std::to_string(count);
        }
    }
    return line.empty() ? "none" : line;
}

}  // namespace tvn::explorer
