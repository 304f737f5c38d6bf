// libFuzzer target: the payload of "career.tvn-career". The first byte chooses raw bytes or a
// valid record changed by (position, value) edits from the rest, so that mutations reach every
// field check. The reader may refuse only with its own messages, and whatever it accepts is a
// storable entry whose record, built again, is the same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "fuzz_edits.h"
#include "seed_inputs.h"
#include "storage/career_record.h"

using namespace tvn;
using namespace tvn::runtime;

namespace {

void require(bool condition) {
    if (!condition) {
        std::abort();
    }
}

std::vector<std::uint8_t> validRecord() {
    SavedGameEntry entry;
    entry.identity = "0123456789abcdef0123456789abcdef";
    entry.name = "Ann";
    entry.division = 2;
    entry.league = 11;
    entry.savedTime = 0x0102030405060708;
    const std::uint8_t checkpoint[] = {1, 2, 3, 4, 5};
    return buildCareerRecord(entry, checkpoint);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzing::writeSeedInputsWhenAsked([] {
        return std::vector<fuzzing::Input>{fuzzing::input(1), fuzzing::input(0, validRecord())};
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    const std::span<const std::uint8_t> rest(data + 1, size - 1);
    std::vector<std::uint8_t> payload;
    if ((data[0] & 1) != 0) {
        static const std::vector<std::uint8_t> valid = validRecord();
        payload = valid;
        fuzzing::applyEdits(payload, rest);
    } else {
        payload.assign(rest.begin(), rest.end());
    }
    std::vector<std::uint8_t> checkpoint;
    try {
        const SavedGameEntry entry = parseCareerRecord(payload, &checkpoint);
        require(isStorableCareerEntry(entry));
        require(checkpoint.size() <= kMaxCareerCheckpointBytes);
        require(buildCareerRecord(entry, checkpoint) == payload);
    } catch (const std::runtime_error& error) {
        const std::string_view message = error.what();
        require(message == "Checkpoint text exceeds limit" || message == "Truncated checkpoint" ||
                message == "Invalid career data" || message == "Trailing checkpoint data");
    }
    return 0;
}
