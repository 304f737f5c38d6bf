/*
 * Checks the bytes of a career record from both sides: building one from a SavedGameEntry and a
 * checkpoint, and parsing it back. The parser refuses bad bytes with std::runtime_error, while the
 * builder refuses bad metadata with std::invalid_argument. Because the builder will not write most
 * of the faulty records, the parser's refusal cases assemble theirs from raw fields. The last
 * tests cover fresh identities and the payload reader that wraps the parser.
 */
#include "storage/career_record.h"

#include <gtest/gtest.h>

#include "fixtures/thrown_message.h"
#include "saved_file_test_support.h"
#include "storage/checkpoint_fields.h"
#include "storage/saved_game_selections.h"

namespace tvn::runtime {
namespace {

using testing_support::Bytes;

const std::string kIdentity = "0123456789abcdef0123456789abcdef";

// Nothing is checked here, so the refusal tests can also ask for entries that the builder must
// reject, such as division 4.
SavedGameEntry entryOf(std::string name, std::uint32_t division, std::uint32_t league) {
    SavedGameEntry entry;
    entry.identity = kIdentity;
    entry.name = std::move(name);
    entry.division = division;
    entry.league = league;
    entry.savedTime = 0x0000018BCFE56800;  // 2023-11-14 22:13:20 UTC in milliseconds
    return entry;
}

// A record from raw fields, for the reader's refusals.
Bytes rawRecord(std::string_view identity, std::string_view name, std::uint32_t division,
                std::uint32_t league, std::uint32_t checkpointLength, std::size_t checkpointBytes) {
    // The stated length and the number of bytes that follow are separate arguments so that they
    // can disagree: 10 and 9 give a checkpoint one byte short.
    Bytes record;
    appendCheckpointText(record, identity);
    appendCheckpointText(record, name);
    appendCheckpointU32(record, division);
    appendCheckpointU32(record, league);
    // The saved time is the same in each raw record, as no refusal case turns on it.
    appendCheckpointU64(record, 7);
    appendCheckpointU32(record, checkpointLength);
    record.resize(record.size() + checkpointBytes, 0xAB);
    return record;
}

TEST(CareerRecord, IsLaidOutFieldByField) {
    const Bytes record = buildCareerRecord(entryOf("Ann", 2, 11), Bytes{0xC0, 0xDE});
    // The identity is text like the name, so its length of 32 comes first as a four-byte count.
    Bytes expected = {32, 0, 0, 0};
    expected.insert(expected.end(), kIdentity.begin(), kIdentity.end());
    // Numbers go least significant byte first, so the saved time 0x18BCFE56800 starts with 00 68
    // E5 CF.
    const Bytes rest = {3,    0,    0,    0,    'A',  'n',  'n',         // name
                        2,    0,    0,    0,                             // division
                        11,   0,    0,    0,                             // league
                        0x00, 0x68, 0xE5, 0xCF, 0x8B, 0x01, 0x00, 0x00,  // saved time
                        2,    0,    0,    0,    0xC0, 0xDE};             // checkpoint
    expected.insert(expected.end(), rest.begin(), rest.end());
    EXPECT_EQ(record, expected);
}

TEST(CareerRecord, RoundTripsWithItsCheckpoint) {
    const SavedGameEntry entry = entryOf("Eleven Char", 3, 11);
    const Bytes checkpoint(1000, 0x42);
    Bytes readBack;
    const SavedGameEntry parsed =
        parseCareerRecord(buildCareerRecord(entry, checkpoint), &readBack);
    EXPECT_EQ(parsed, entry);
    EXPECT_EQ(readBack, checkpoint);
    // A record without checkpoint bytes is valid, and the caller may leave out the output argument
    // when only the metadata is wanted.
    EXPECT_EQ(parseCareerRecord(buildCareerRecord(entry, {})).name, "Eleven Char");
}

struct RefusalCase {
    const char* name;
    Bytes record;
    // The exact text of the exception, so a case also fails when the record is refused for a
    // different reason.
    const char* message;
};

class CareerRecordRefusal : public testing::TestWithParam<RefusalCase> {};

TEST_P(CareerRecordRefusal, FailsWithItsMessage) {
    EXPECT_EQ(
        fixtures::thrownMessage<std::runtime_error>([&] { parseCareerRecord(GetParam().record); }),
        GetParam().message)
        << "accepted";
}

// The two checkpoint bytes match their stated length, so the parser gets through the whole record
// and only the added byte is left over.
Bytes withExtraByte() {
    Bytes record = rawRecord(kIdentity, "Ann", 0, 0, 2, 2);
    record.push_back(0);
    return record;
}

// With an empty checkpoint the record ends in the four-byte checkpoint length, so dropping one
// byte cuts that number to three bytes.
Bytes withoutLastByte() {
    Bytes record = rawRecord(kIdentity, "Ann", 0, 0, 0, 0);
    record.pop_back();
    return record;
}

// A text over its limit is refused while it is being read, so 33 identity bytes give the text
// message, whereas the four-byte identity is read whole and only then found invalid. The oversized
// checkpoint brings all the bytes its length promises, so its refusal comes from the limit and not
// from missing data.
INSTANTIATE_TEST_SUITE_P(
    Records, CareerRecordRefusal,
    testing::Values(
        RefusalCase{"EmptyName", rawRecord(kIdentity, "", 0, 0, 0, 0), "Invalid career data"},
        RefusalCase{"UppercaseIdentity",
                    rawRecord("0123456789ABCDEF0123456789abcdef", "Ann", 0, 0, 0, 0),
                    "Invalid career data"},
        RefusalCase{"ShortIdentity", rawRecord("0123", "Ann", 0, 0, 0, 0), "Invalid career data"},
        RefusalCase{"IdentityOf33Bytes", rawRecord(kIdentity + "0", "Ann", 0, 0, 0, 0),
                    "Checkpoint text exceeds limit"},
        RefusalCase{"NameOf13Bytes", rawRecord(kIdentity, "Thirteen char", 0, 0, 0, 0),
                    "Checkpoint text exceeds limit"},
        RefusalCase{"ControlCharacterInName", rawRecord(kIdentity, "A\tn", 0, 0, 0, 0),
                    "Invalid career data"},
        RefusalCase{"Division4", rawRecord(kIdentity, "Ann", 4, 0, 0, 0), "Invalid career data"},
        RefusalCase{"League1", rawRecord(kIdentity, "Ann", 0, 1, 0, 0), "Invalid career data"},
        RefusalCase{"CheckpointOverTheLimit",
                    rawRecord(kIdentity, "Ann", 0, 0, kMaxCareerCheckpointBytes + 1,
                              kMaxCareerCheckpointBytes + 1),
                    "Invalid career data"},
        RefusalCase{"ShortCheckpoint", rawRecord(kIdentity, "Ann", 0, 0, 10, 9),
                    "Truncated checkpoint"},
        RefusalCase{"NoCheckpointLength", withoutLastByte(), "Truncated checkpoint"},
        RefusalCase{"ExtraByte", withExtraByte(), "Trailing checkpoint data"}),
    [](const testing::TestParamInfo<RefusalCase>& info) { return info.param.name; });

TEST(CareerRecord, MetadataThatCannotBeStoredIsRefused) {
    const Bytes checkpoint = {1};
    // Each entry has a single fault: division, league, empty name, then a name of 13 characters.
    // The predicate and the builder must agree on all four.
    for (const SavedGameEntry& entry : {entryOf("Ann", 4, 0), entryOf("Ann", 0, 1),
                                        entryOf("", 0, 0), entryOf("Thirteen char", 0, 0)}) {
        EXPECT_FALSE(isStorableCareerEntry(entry)) << entry.name;
        EXPECT_THROW(buildCareerRecord(entry, checkpoint), std::invalid_argument) << entry.name;
    }
    SavedGameEntry upper = entryOf("Ann", 0, 0);
    // Only the case of one digit is wrong; the identity keeps its length of 32.
    upper.identity[0] = 'A';
    EXPECT_THROW(buildCareerRecord(upper, checkpoint), std::invalid_argument);
    EXPECT_EQ(fixtures::thrownMessage<std::invalid_argument>([&] {
                  // The metadata is fine here and the checkpoint is one byte too long, yet the
                  // message is the one for metadata.
                  buildCareerRecord(entryOf("Ann", 0, 0), Bytes(kMaxCareerCheckpointBytes + 1));
              }),
              "Invalid career metadata")
        << "a checkpoint over the limit was accepted";
    // The name's characters are the career validator's business at the commit.
    EXPECT_NO_THROW(buildCareerRecord(entryOf("A\tn", 0, 0), checkpoint));
}

TEST(CareerRecord, NewIdentitiesAreRandomLowercaseHex) {
    const std::string first = newCareerIdentity();
    const std::string second = newCareerIdentity();
    EXPECT_TRUE(isLowercaseHexIdentity(first)) << first;
    EXPECT_TRUE(isLowercaseHexIdentity(second)) << second;
    // With random identities of 32 hex digits, two equal ones in a row are out of reach in
    // practice, so a match means the generator repeats itself.
    EXPECT_NE(first, second);
}

TEST(CareerRecord, ThePayloadReaderChecksTheWholeRecord) {
    const SavedPayloadReader reader = careerRecordPayloadReader();
    EXPECT_EQ(reader(buildCareerRecord(entryOf("Ann", 0, 0), Bytes{1, 2})),
              SavedGameFileState::Valid);
    // A bad record does not come back as a state: the exception passes through to the caller of
    // the reader.
    EXPECT_THROW(reader(withExtraByte()), std::runtime_error);
}

}  // namespace
}  // namespace tvn::runtime
