/*
 * Checks the basic fields that checkpoint records are made of. The append functions add to the end
 * of a byte vector, and a CheckpointCursor then walks the same bytes. The bytes carry no field
 * types, so reads must follow the order of the writes. Missing bytes, a text over the caller's
 * limit and leftover bytes each have their own std::runtime_error message.
 */
#include "storage/checkpoint_fields.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "fixtures/thrown_message.h"

namespace tvn::runtime {
namespace {

using Bytes = std::vector<std::uint8_t>;
using fixtures::runtimeErrorOf;

TEST(CheckpointFields, StoresNumbersLeastSignificantByteFirst) {
    Bytes out;
    appendCheckpointU32(out, 0x04030201u);
    EXPECT_EQ(out, (Bytes{1, 2, 3, 4}));
    out.clear();
    appendCheckpointU64(out, 0x0807060504030201u);
    EXPECT_EQ(out, (Bytes{1, 2, 3, 4, 5, 6, 7, 8}));
    out.clear();
    appendCheckpointText(out, "hi");
    EXPECT_EQ(out, (Bytes{2, 0, 0, 0, 'h', 'i'}));
}

TEST(CheckpointFields, ARecordReadsBackFieldByFieldToItsEnd) {
    // The length is given because building the string from the literal alone would stop at the NUL
    // and keep only "a".
    const std::string withNul("a\0b", 3);
    Bytes record;
    appendCheckpointU32(record, 0xDEADBEEFu);
    appendCheckpointText(record, withNul);
    // The two halves differ, so swapping them or losing the upper one would show on reading back.
    appendCheckpointU64(record, 0xFFFFFFFF00000001u);
    appendCheckpointText(record, "");
    // Raw bytes are stored without a count, unlike text, so the reader below has to be told that
    // there are three.
    appendCheckpointBytes(record, Bytes{9, 8, 7});

    CheckpointCursor cursor(record);
    EXPECT_EQ(readCheckpointU32(cursor), 0xDEADBEEFu);
    EXPECT_EQ(cursor.position(), 4u);
    const std::string text = readCheckpointText(cursor, 3);
    EXPECT_EQ(text.size(), 3u) << "a NUL byte is an ordinary byte";
    EXPECT_EQ(text, withNul);
    EXPECT_EQ(readCheckpointU64(cursor), 0xFFFFFFFF00000001u);
    EXPECT_EQ(readCheckpointText(cursor, 0), "");
    EXPECT_EQ(readCheckpointBytes(cursor, 3), (Bytes{9, 8, 7}));
    EXPECT_EQ(cursor.position(), record.size());
    EXPECT_NO_THROW(expectCheckpointEnd(cursor));
}

TEST(CheckpointFields, AU32NeedsFourBytes) {
    const Bytes four = {1, 2, 3, 4};
    CheckpointCursor exact(four);
    EXPECT_EQ(readCheckpointU32(exact), 0x04030201u);
    EXPECT_EQ(exact.remaining(), 0u);
    // The cursor now stands at the end, where a further read must throw instead of running past
    // the buffer.
    EXPECT_EQ(runtimeErrorOf([&] { readCheckpointU32(exact); }), "Truncated checkpoint");

    const Bytes three = {1, 2, 3};
    CheckpointCursor shortOne(three);
    EXPECT_EQ(runtimeErrorOf([&] { readCheckpointU32(shortOne); }), "Truncated checkpoint");

    // Seven bytes are enough for one half of the number but not for both.
    const Bytes seven = {1, 2, 3, 4, 5, 6, 7};
    CheckpointCursor shortU64(seven);
    EXPECT_EQ(runtimeErrorOf([&] { readCheckpointU64(shortU64); }), "Truncated checkpoint");
}

struct TextCase {
    const char* name;
    Bytes bytes;
    std::uint32_t maxBytes;
    const char* failure;  // "" when the read succeeds
};

class CheckpointTextRead : public testing::TestWithParam<TextCase> {};

TEST_P(CheckpointTextRead, ChecksTheLimitBeforeTheRemainingBytes) {
    const TextCase& c = GetParam();
    CheckpointCursor cursor(c.bytes);
    // An empty string from runtimeErrorOf means that nothing was thrown, which is how the
    // successful cases are expressed.
    EXPECT_EQ(runtimeErrorOf([&] { readCheckpointText(cursor, c.maxBytes); }), c.failure);
}

// The count and the bytes that follow are chosen separately: 32 with 31 gives a text that is one
// byte short of its own count.
Bytes countThenBytes(std::uint32_t count, std::size_t following) {
    Bytes bytes;
    appendCheckpointU32(bytes, count);
    bytes.resize(bytes.size() + following, 'x');
    return bytes;
}

// OverTheLimitAndShort has both faults, a count of 33 against a limit of 32 and only 10 bytes
// present, so its message shows which check comes first. HugeCount puts the limit just one below
// the largest 32-bit count, where the comparison must still hold.
INSTANTIATE_TEST_SUITE_P(
    Cases, CheckpointTextRead,
    testing::Values(TextCase{"AtTheLimit", countThenBytes(32, 32), 32, ""},
                    TextCase{"OverTheLimitAndShort", countThenBytes(33, 10), 32,
                             "Checkpoint text exceeds limit"},
                    TextCase{"OverTheLimitAndComplete", countThenBytes(33, 33), 32,
                             "Checkpoint text exceeds limit"},
                    TextCase{"AtTheLimitButShort", countThenBytes(32, 31), 32,
                             "Truncated checkpoint"},
                    TextCase{"CountCutOff", Bytes{5, 0}, 32, "Truncated checkpoint"},
                    TextCase{"EmptyWithLimitZero", countThenBytes(0, 0), 0, ""},
                    TextCase{"HugeCount", countThenBytes(0xFFFFFFFFu, 4), 0xFFFFFFFEu,
                             "Checkpoint text exceeds limit"}),
    [](const testing::TestParamInfo<TextCase>& info) { return info.param.name; });

TEST(CheckpointFields, LeftoverBytesFailTheEndCheck) {
    Bytes record;
    appendCheckpointU32(record, 7);
    // The number takes four of the five bytes, which leaves one for the end check to find.
    record.push_back(0);
    CheckpointCursor cursor(record);
    readCheckpointU32(cursor);
    EXPECT_EQ(runtimeErrorOf([&] { expectCheckpointEnd(cursor); }), "Trailing checkpoint data");
}

TEST(CheckpointFields, ARunLongerThanTheRestIsTruncated) {
    const Bytes bytes = {1, 2, 3};
    CheckpointCursor cursor(bytes);
    EXPECT_EQ(runtimeErrorOf([&] { readCheckpointBytes(cursor, 4); }), "Truncated checkpoint");
    // The successful read uses a fresh cursor, so the test does not depend on where a failed read
    // leaves the old one.
    CheckpointCursor again(bytes);
    EXPECT_EQ(readCheckpointBytes(again, 3), bytes);
}

}  // namespace
}  // namespace tvn::runtime
