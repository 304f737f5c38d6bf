/*
 * Builds the fixed career entry and the payload validator for storage tests; the validator judges
 * a record by its checkpoint bytes alone, so a test picks the resulting state through the text it
 * stores there.
 */
#include "store_test_support.h"

#include "storage/career_record.h"

namespace tvn::runtime::testing_support {

SavedGameEntry careerEntry(std::string_view identity, std::string_view name) {
    SavedGameEntry entry;
    entry.identity = std::string(identity);
    entry.name = std::string(name);
    entry.division = 2;
    entry.league = 11;
    entry.savedTime = 1'700'000'000'000;
    return entry;
}

SavedPayloadValidator testCareerValidator() {
    return [](std::span<const std::uint8_t> payload) {
        std::vector<std::uint8_t> checkpoint;
        parseCareerRecord(payload, &checkpoint);
        // The whole checkpoint must match: "bad1" is Valid, and so is an empty one.
        if (checkpoint == checkpointBytes("bad")) {
            return SavedGameFileState::Damaged;
        }
        if (checkpoint == checkpointBytes("other pack")) {
            return SavedGameFileState::Unsupported;
        }
        return SavedGameFileState::Valid;
    };
}

// One byte per character without a terminator, so "bad" gives three bytes.
std::vector<std::uint8_t> checkpointBytes(std::string_view text) {
    return std::vector<std::uint8_t>(text.begin(), text.end());
}

}  // namespace tvn::runtime::testing_support
