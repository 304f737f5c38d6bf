#include "game_files/versioned_fields.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

namespace tvn::runtime {
namespace {

using Bytes = std::vector<std::uint8_t>;

// A small form of three versions: `laps` from the first, `legacy` stored in versions 1 and 2
// alone, `best` added in 2 and `wins` in 3, each needed only when set.
struct Record {
    std::uint32_t laps = 0;
    std::uint64_t best = 0;
    std::uint32_t legacy = 0;
    std::uint32_t wins = 0;
};
struct Decode {
    CheckpointCursor& cursor;
};
struct Encode {
    std::vector<std::uint8_t>& out;
};
using Field = VersionedField<Record, Decode, Encode>;

constexpr std::array kFields{
    plainRow<Field, &Record::laps>(1),
    Field{1, 2, &readPlainField<&Record::legacy, Decode, Record>,
          &writePlainField<&Record::legacy, Encode, Record>},
    // A plain row is needed whenever its member is not zero.
    plainRow<Field, &Record::best>(2),
    plainRow<Field, &Record::wins>(3),
};

Bytes written(const Record& record, std::uint32_t version) {
    Bytes out;
    Encode encode{out};
    writeVersionedFields(kFields, version, encode, record);
    return out;
}

Record read(const Bytes& bytes, std::uint32_t version) {
    CheckpointCursor cursor(bytes);
    Decode decode{cursor};
    Record record;
    readVersionedFields(kFields, version, decode, record);
    expectCheckpointEnd(cursor);
    return record;
}

TEST(VersionedFields, TheNewestVersionIsTheLatestFieldsFirst) {
    static_assert(newestVersion(kFields) == 3);
    EXPECT_TRUE(kFields[1].storedIn(2));
    EXPECT_FALSE(kFields[1].storedIn(3));
    EXPECT_FALSE(kFields[2].storedIn(1));
    EXPECT_TRUE(kFields[2].storedIn(0xFFFFFFFF));
}

TEST(VersionedFields, ARecordIsWrittenInTheLowestVersionItsNeededFieldsAllow) {
    struct Case {
        Record record;
        std::uint32_t version;
    };
    const Case cases[] = {
        {{5, 0, 9, 0}, 1},  // nothing needs a later version
        {{5, 7, 0, 0}, 2},  // the best time needs version 2
        {{5, 0, 0, 1}, 3},  // wins need version 3, whatever else is set
        {{5, 7, 9, 1}, 3},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(versionFor(kFields, c.record, 1), c.version)
            << c.record.best << ' ' << c.record.wins;
    }
    EXPECT_EQ(versionFor(kFields, Record{}, 2), 2u) << "never below the oldest written";
}

TEST(VersionedFields, EachVersionReadsAndWritesOnlyItsOwnFieldsInTableOrder) {
    const Record record{0x01020304, 0x1112131415161718, 0x21222324, 0x31323334};
    // Little-endian, by hand: laps, legacy in 1; then best in 2; version 3 drops legacy and
    // adds wins at the end.
    const Bytes v1 = {0x04, 0x03, 0x02, 0x01, 0x24, 0x23, 0x22, 0x21};
    const Bytes v2 = {0x04, 0x03, 0x02, 0x01, 0x24, 0x23, 0x22, 0x21,
                      0x18, 0x17, 0x16, 0x15, 0x14, 0x13, 0x12, 0x11};
    const Bytes v3 = {0x04, 0x03, 0x02, 0x01, 0x18, 0x17, 0x16, 0x15,
                      0x14, 0x13, 0x12, 0x11, 0x34, 0x33, 0x32, 0x31};
    EXPECT_EQ(written(record, 1), v1);
    EXPECT_EQ(written(record, 2), v2);
    EXPECT_EQ(written(record, 3), v3);

    const Record one = read(v1, 1);
    EXPECT_EQ(one.laps, 0x01020304u);
    EXPECT_EQ(one.legacy, 0x21222324u);
    EXPECT_EQ(one.best, 0u) << "a field of a later version keeps its default";
    EXPECT_EQ(one.wins, 0u);
    const Record three = read(v3, 3);
    EXPECT_EQ(three.best, 0x1112131415161718u);
    EXPECT_EQ(three.wins, 0x31323334u);
    EXPECT_EQ(three.legacy, 0u) << "a field no longer stored keeps its default";
    EXPECT_THROW(read(v2, 1), std::runtime_error) << "version 1 leaves bytes unread";
    EXPECT_THROW(read(v1, 2), std::runtime_error) << "version 2 runs past the end";
}

}  // namespace
}  // namespace tvn::runtime
