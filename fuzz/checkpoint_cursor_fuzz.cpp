// libFuzzer target: a script of field reads over arbitrary bytes. Every read either fails with
// one of the three field messages or consumes exactly its field: re-encoding what was read must
// give back the bytes consumed so far, and the position never passes the end.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "storage/checkpoint_fields.h"

using namespace tvn::runtime;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider provider(data, size);
    // The provider takes the script length from the end of the input and the script's bytes from
    // the front, so the record is what lies between. A short input gives a shorter script, and an
    // empty script performs no reads.
    const std::vector<std::uint8_t> script =
        provider.ConsumeBytes<std::uint8_t>(provider.ConsumeIntegralInRange<std::size_t>(0, 24));
    const std::vector<std::uint8_t> record = provider.ConsumeRemainingBytes<std::uint8_t>();
    CheckpointCursor cursor(record);
    std::vector<std::uint8_t> reencoded;
    try {
        for (const std::uint8_t step : script) {
            // Both values come from the same byte: 83 gives argument 10 and case 3. Each argument
            // spans eight consecutive step values, so it meets all five cases.
            const std::uint32_t argument = step >> 3;  // 0..31
            switch (step % 5) {
                case 0:
                    appendCheckpointU32(reencoded, readCheckpointU32(cursor));
                    break;
                case 1:
                    appendCheckpointU64(reencoded, readCheckpointU64(cursor));
                    break;
                case 2: {
                    const std::string text = readCheckpointText(cursor, argument);
                    if (text.size() > argument) {
                        std::abort();
                    }
                    appendCheckpointText(reencoded, text);
                    break;
                }
                case 3:
                    appendCheckpointBytes(reencoded, readCheckpointBytes(cursor, argument));
                    break;
                default:
                    // Returns only at the end of the record and adds nothing to the re-encoding,
                    // so the comparison below still holds.
                    expectCheckpointEnd(cursor);
                    if (cursor.remaining() != 0) {
                        std::abort();
                    }
                    break;
            }
            // The order matters: the first two tests bound the re-encoded size by the record's,
            // which keeps the three-iterator std::equal from reading past the record.
            if (cursor.position() > record.size() || reencoded.size() != cursor.position() ||
                !std::equal(reencoded.begin(), reencoded.end(), record.begin())) {
                std::abort();
            }
        }
    } catch (const std::runtime_error& error) {
        // A refusal ends the script, since the reads share one cursor. An exception of another
        // type escapes and libFuzzer reports it as a crash.
        const std::string_view message = error.what();
        if (message != "Truncated checkpoint" && message != "Checkpoint text exceeds limit" &&
            message != "Trailing checkpoint data") {
            std::abort();
        }
    }
    return 0;
}
