// The career checkpoint: hand-built bytes of small states in every written version, the reader's
// refusals in its order, the rules of a career state and the careers store's payload check.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <optional>
#include <string>

#include "common/fnv1a64.h"
#include "common/image_map/season_addresses.h"
#include "common/image_map/track_addresses.h"
#include "fixtures/thrown_message.h"
#include "game_files/career_checkpoint.h"
#include "game_files/career_payload_validator.h"
#include "native_states.h"
#include "storage/career_record.h"

namespace tvn::runtime {
namespace {

using test_states::Bytes;
using test_states::putU32;
using test_states::putU64;

// The stored form of a career, written field by field from the format's table (independent of
// the encoder): each case changes what it is about.
struct CareerBytes {
    // The defaults make the smallest whole checkpoint of version 2: no changed image bytes, no
    // canvas and a suspended season of length 0. That is 80 bytes: 12 for version and identity, 16
    // for the four state fields, 28 for the rows, 16 for the track fields, and 4 each for the run
    // count and the season length.
    std::uint32_t version = 2;
    std::uint64_t identity = 0;
    std::uint32_t phase = 0, competition = 0, division = 0, league = 0;
    // Each selection is stored as its row plus one, so that -1 fits an unsigned field as 0. The
    // order is main menu, practice division, disk menu and then the four practice track rows.
    std::array<std::uint32_t, 7> rows{};
    std::uint32_t trackLoaded = 0, loadedTrack = 0, loadedLeague = 0, pending = 0;
    // The run list opens with its count as a little-endian 32-bit number. Four zero bytes are a
    // list of no runs, which leaves the image equal to the base.
    Bytes ranges = {0, 0, 0, 0};
    // No pixel count is stored before the canvas, so a reader can tell that one follows only from
    // earlier fields such as pending. A case that changes one of the two has to change the other,
    // or the pixels are read as the next field.
    std::vector<std::uint32_t> canvas;         // written as it is
    // An empty value still writes its length of 0, while std::nullopt writes not even the length.
    // The second is the layout of version 1, and it also lets a case put a length of its own into
    // trailing.
    std::optional<Bytes> suspended = Bytes{};  // none: the field is left out
    // Version 3 has no flag because its finish is required. Version 4 needs one, since its notices
    // may come without a finish.
    std::optional<std::uint32_t> hasFinish;    // version 4's flag
    Bytes finish;
    Bytes notices;
    Bytes trailing;

    // Writes the fields in file order and checks nothing, so a case can store combinations that
    // the encoder would refuse. The canvas has to come before the season and the finish before the
    // notices, as the reader goes through the bytes once from front to back.
    Bytes build() const {
        Bytes out;
        putU32(out, version);
        putU64(out, identity);
        for (const std::uint32_t v : {phase, competition, division, league}) {
            putU32(out, v);
        }
        for (const std::uint32_t row : rows) {
            putU32(out, row);
        }
        for (const std::uint32_t v : {trackLoaded, loadedTrack, loadedLeague, pending}) {
            putU32(out, v);
        }
        out.insert(out.end(), ranges.begin(), ranges.end());
        for (const std::uint32_t pixel : canvas) {
            putU32(out, pixel);
        }
        if (suspended) {
            putU32(out, static_cast<std::uint32_t>(suspended->size()));
            out.insert(out.end(), suspended->begin(), suspended->end());
        }
        if (hasFinish) {
            putU32(out, *hasFinish);
        }
        // These parts go out as raw bytes with no length of their own; an empty part adds nothing.
        // Whether the reader expects a finish or notices depends on the version and on hasFinish,
        // not on what is stored here.
        for (const Bytes* part : {&finish, &notices, &trailing}) {
            out.insert(out.end(), part->begin(), part->end());
        }
        return out;
    }
};

// A finish is 36 bytes: the timing method and then two lines of 16 bytes, each a 64-bit time, a
// valid flag and an approximate flag. The first line's approximate flag is fixed at 0 and the
// second line's valid flag at 1; a case can bend the two others.
Bytes finishBytes(std::uint32_t method, std::uint64_t firstTime, std::uint64_t secondTime,
                  std::uint32_t firstValid = 1, std::uint32_t secondApproximate = 1) {
    Bytes out;
    putU32(out, method);
    putU64(out, firstTime);
    putU32(out, firstValid);
    putU32(out, 0);
    putU64(out, secondTime);
    putU32(out, 1);
    putU32(out, secondApproximate);
    return out;
}

// The timing method is followed by the lap notice and the race notice, in that order. A missing
// notice is a single 0 and a present one is 1, the name's length, its bytes and a 64-bit time.
// With only a lap by "Ann Smith" that makes 4 + (4 + 4 + 9 + 8) + 4 = 33 bytes.
Bytes noticeBytes(std::uint32_t method, std::optional<std::pair<std::string, std::uint64_t>> lap,
                  std::optional<std::pair<std::string, std::uint64_t>> race = std::nullopt) {
    Bytes out;
    putU32(out, method);
    // The loop goes over pointers to the two optionals, hence the double step: *notice is the
    // optional and (*notice)->first the name inside it.
    for (const auto* notice : {&lap, &race}) {
        putU32(out, notice->has_value() ? 1 : 0);
        if (*notice) {
            putU32(out, static_cast<std::uint32_t>((*notice)->first.size()));
            out.insert(out.end(), (*notice)->first.begin(), (*notice)->first.end());
            putU64(out, (*notice)->second);
        }
    }
    return out;
}

class CareerCheckpointTest : public ::testing::Test {
protected:
    // base has to be declared before identity: members are initialised in the order of
    // declaration, and identity hashes the bytes of base.
    ChipRamImage base = test_states::careerBase();
    // The asset image identity is the plain FNV-1a-64 of the base image (no substitution).
    std::uint64_t identity = fnv1a64(base.bytes());

    // A career at the main menu (phase 0) whose image is the base itself. The reader accepts it as
    // it stands, so a refusal in a case comes from what that case changed.
    CareerBytes fields() const {
        CareerBytes bytes;
        bytes.identity = identity;
        return bytes;
    }
    // A season at its finished race: phase 6, competition, pending finish with the canvas.
    CareerBytes seasonFields() const {
        CareerBytes bytes = fields();
        bytes.phase = 6;
        bytes.competition = 1;
        bytes.pending = 1;
        // The canvas is 64,000 pixels of four bytes, so a season built from these fields takes 80
        // + 256,000 = 256,080 bytes.
        bytes.canvas = test_states::finishCanvas();
        return bytes;
    }
};

// The image pointers are checked first, so that two records without an image can't pass as equal.
// A failing ASSERT_TRUE leaves only this function; the test that called it goes on.
void expectSame(const NativeCheckpoint& a, const NativeCheckpoint& b) {
    ASSERT_TRUE(a.image && b.image);
    EXPECT_TRUE(a == b);
}

TEST_F(CareerCheckpointTest, AnImageThatDiffersInThreeRunsIsStoredAsThoseRuns) {
    NativeCheckpoint career = test_states::careerAtMainMenu(base);
    // Two neighbouring bytes have to come out as one run of length 2, not as two runs. The values
    // must differ from the base's own bytes at these addresses, or no run would be written for
    // them.
    career.image->writeByte(0x100, 0xAA);
    career.image->writeByte(0x101, 0xBB);
    career.image->writeByte(0x2000, 0xCC);
    // The last two bytes of the image check that a run may end exactly at 0x80000 and that the
    // encoder closes a run which no unchanged byte follows.
    career.image->writeByte(0x7FFFE, 0xDD);
    career.image->writeByte(0x7FFFF, 0xEE);
    career.continuation.mainMenuRow = 1;
    career.continuation.practiceTrackRow = {2, -1, 0, -1};
    career.continuation.halfEndPending = 1;  // not stored by the career form
    career.trackLoaded = true;
    career.loadedTrack = 3;
    career.loadedLeague = 11;

    CareerBytes expected = fields();
    // Main menu row 1 is stored as 2, and the track rows 2, -1, 0, -1 as 3, 0, 1, 0. The division
    // and disk menu rows were left at -1 and give the two zeros after the first value.
    expected.rows = {2, 0, 0, 3, 0, 1, 0};
    expected.trackLoaded = 1;
    expected.loadedTrack = 3;
    expected.loadedLeague = 11;
    // Every run is its address, its length and then its bytes, all numbers little-endian: 0x00,
    // 0x01, 0, 0 is address 0x100. The list takes 4 + 10 + 9 + 10 = 33 bytes.
    expected.ranges = {3,    0,    0,    0,                           // three runs
                       0x00, 0x01, 0,    0, 2, 0, 0, 0, 0xAA, 0xBB,   // 0x100
                       0x00, 0x20, 0,    0, 1, 0, 0, 0, 0xCC,         // 0x2000
                       0xFE, 0xFF, 0x07, 0, 2, 0, 0, 0, 0xDD, 0xEE};  // the image's end
    const Bytes bytes = expected.build();
    EXPECT_EQ(encodeCareerCheckpoint(base, career), bytes);

    const NativeCheckpoint decoded = readCareerCheckpoint(base, bytes);
    // The decoded record comes back with 0 here because the form has no field for it, so the
    // original must be set to 0 before the two are compared.
    career.continuation.halfEndPending = 0;
    expectSame(decoded, career);
}

// The encoder's version follows from the content: 2 for a plain career, 3 once a finish clock is
// present and 4 once there are record notices. The same record is extended step by step, and each
// step is compared byte for byte and then read back.
TEST_F(CareerCheckpointTest, AFinishWithItsClockIsVersion3AndRecordNoticesVersion4) {
    NativeCheckpoint career = test_states::careerAtFinish(base);
    career.enhancedFinish =
        EnhancedClockReading{{61'234'567, true, false}, {59'000'001, true, true}};
    CareerBytes expected = seasonFields();
    expected.version = 3;
    // Method 1 is the one the reader accepts. The two flags of finishBytes keep their defaults,
    // which match the reading above: the first line valid and exact, the second valid and
    // approximate.
    expected.finish = finishBytes(1, 61'234'567, 59'000'001);
    EXPECT_EQ(encodeCareerCheckpoint(base, career), expected.build());
    expectSame(readCareerCheckpoint(base, expected.build()), career);

    career.recordNotices = EnhancedRecordNotices{EnhancedRecordNotice{"Ann Smith", 59'000}, {}};
    expected.version = 4;
    // Only the flag and the notices are new in the stored form; the 36 finish bytes stay as they
    // were in version 3 and now stand behind the flag.
    expected.hasFinish = 1;
    expected.notices = noticeBytes(1, std::pair{std::string("Ann Smith"), 59'000});
    EXPECT_EQ(encodeCareerCheckpoint(base, career), expected.build());
    expectSame(readCareerCheckpoint(base, expected.build()), career);

    // Notices without a finish clock: version 4 with the has-finish flag clear.
    career.enhancedFinish.reset();
    expected.hasFinish = 0;
    // With the flag at 0 the notices follow it directly. No zero bytes stand in for the missing
    // clock, so the finish part has to be emptied together with the flag.
    expected.finish.clear();
    EXPECT_EQ(encodeCareerCheckpoint(base, career), expected.build());
    expectSame(readCareerCheckpoint(base, expected.build()), career);
}

// The season keeps its own version, identity, runs and canvas, and the career stores all of it as
// one block behind a length. The record also holds it as bytes, so the block has to come back
// unchanged and not as a decoded state.
TEST_F(CareerCheckpointTest, ASuspendedSeasonIsAWholeNestedCheckpoint) {
    const Bytes season = seasonFields().build();
    NativeCheckpoint career = test_states::careerAtMainMenu(base);
    career.suspendedSeason = season;
    CareerBytes expected = fields();
    expected.suspended = season;
    EXPECT_EQ(encodeCareerCheckpoint(base, career), expected.build());
    expectSame(readCareerCheckpoint(base, expected.build()), career);
}

TEST_F(CareerCheckpointTest, OlderVersionsStillRead) {
    CareerBytes version1 = fields();
    version1.version = 1;
    // Version 1 ends after the run list, or after the canvas when there is one. Leaving the season
    // length in would put four bytes behind the last field.
    version1.suspended.reset();
    const NativeCheckpoint one = readCareerCheckpoint(base, version1.build());
    EXPECT_TRUE(one.suspendedSeason.empty());
    EXPECT_TRUE(*one.image == base);

    // A version 2 finish has its canvas but no clock. The clock must then be absent in the record
    // and not a reading filled with zeros.
    CareerBytes version2 = seasonFields();
    const NativeCheckpoint two = readCareerCheckpoint(base, version2.build());
    EXPECT_TRUE(two.pendingFinish);
    EXPECT_FALSE(two.enhancedFinish.has_value());
    EXPECT_EQ(two.finishCanvas, test_states::finishCanvas());

    CareerBytes rows = fields();
    // Read back, each value drops by one: 0 becomes -1 for the main menu, 4 becomes division row 3
    // and 1 becomes disk menu row 0.
    rows.rows = {0, 4, 1, 0, 0, 0, 0};
    const NativeCheckpoint decodedRows = readCareerCheckpoint(base, rows.build());
    EXPECT_EQ(decodedRows.continuation.mainMenuRow, -1);
    EXPECT_EQ(decodedRows.continuation.practiceDivisionRow, 3);
    EXPECT_EQ(decodedRows.continuation.diskMenuRow, 0);
}

// Unsupported stands for the exception type UnsupportedNativeCheckpoint: another version, base
// image or timing method. Damage stands for a plain std::runtime_error. The payload validator
// turns the two into different file states, so the kind matters as much as the text.
enum class Refusal { Damage, Unsupported };

struct DecodeCase {
    const char* name;
    // The second argument is a fresh set of season fields, so a case that needs a pending finish
    // can start from it without capturing anything.
    std::function<void(CareerBytes&, const CareerBytes& season)> change;
    Refusal refusal;
    const char* message;
    // Passed on to the decoder as its third argument. With false, a season of any length above 0
    // is refused, even one that is valid in itself.
    bool nestingAllowed = true;
};

TEST_F(CareerCheckpointTest, TheReaderRefusesEveryBrokenFieldWithItsMessage) {
    const Bytes seasonBytes = seasonFields().build();
    CareerBytes nestedSeason = seasonFields();
    // The four season fields are taken back together. A canvas left behind with pending at 0 would
    // be read as the season length and what follows it.
    nestedSeason.phase = 0;
    nestedSeason.competition = 0;
    nestedSeason.pending = 0;
    nestedSeason.canvas.clear();
    nestedSeason.suspended = seasonBytes;  // a main menu holding a season ...
    CareerBytes notASeason = fields();     // ... and a main menu
    const std::pair<std::string, std::uint64_t> lap{"Ann Smith", 59'000};
    // Replaces the whole of b by a season with one valid lap notice and no finish, so a case has
    // to call it first and break its field afterwards.
    const auto asVersion4 = [&](CareerBytes& b, const CareerBytes& season) {
        b = season;
        b.version = 4;
        b.hasFinish = 0;
        b.notices = noticeBytes(1, lap);
    };
    const DecodeCase cases[] = {
        {"version 0", [](CareerBytes& b, auto&) { b.version = 0; }, Refusal::Unsupported,
         "Unsupported career checkpoint or asset pack"},
        {"version 5", [](CareerBytes& b, auto&) { b.version = 5; }, Refusal::Unsupported,
         "Unsupported career checkpoint or asset pack"},
        {"another base image", [](CareerBytes& b, auto&) { b.identity ^= 1; }, Refusal::Unsupported,
         "Unsupported career checkpoint or asset pack"},
        {"competition flag 2", [](CareerBytes& b, auto&) { b.competition = 2; }, Refusal::Damage,
         "Invalid checkpoint flag"},
        {"row stored as 5", [](CareerBytes& b, auto&) { b.rows[4] = 5; }, Refusal::Damage,
         "Invalid saved selection"},
        {"track loaded 2", [](CareerBytes& b, auto&) { b.trackLoaded = 2; }, Refusal::Damage,
         "Invalid checkpoint flag"},
        {"pending finish 2", [](CareerBytes& b, auto&) { b.pending = 2; }, Refusal::Damage,
         "Invalid checkpoint flag"},
        {"too many runs",
         [](CareerBytes& b, auto&) {
             // The bytes are the count 0x40001, or 262,145: one more than the 262,144 separate
             // runs that fit into 0x80000 bytes with a gap after each. No runs follow, so the
             // count has to be refused before the first of them is read.
             b.ranges = {0x01, 0, 0x04, 0};
         },
         Refusal::Damage, "Too many checkpoint ranges"},
        {"an empty run",
         [](CareerBytes& b, auto&) { b.ranges = {1, 0, 0, 0, 5, 0, 0, 0, 0, 0, 0, 0}; },
         Refusal::Damage, "Invalid checkpoint range"},
        {"a canvas cut short",
         [](CareerBytes& b, const CareerBytes& season) {
             b = season;
             b.canvas.resize(63'999);
             // Without this the four zero bytes of the season length would be taken for the
             // missing pixel, and the data would run out one field later than intended.
             b.suspended.reset();
         },
         Refusal::Damage, "Truncated checkpoint"},
        {"a season above 2 MiB",
         [](CareerBytes& b, auto&) {
             b.suspended.reset();
             // The length is 2 MiB plus one, written by hand with no season behind it. The limit
             // has to be checked before the bytes are asked for, or the message would be the one
             // for truncated data.
             putU32(b.trailing, 0x200001);
         },
         Refusal::Damage, "Invalid suspended-season size or nesting"},
        {"a season where none may nest", [&](CareerBytes& b, auto&) { b.suspended = seasonBytes; },
         Refusal::Damage, "Invalid suspended-season size or nesting", false},
        {"a season holding a season",
         [&](CareerBytes& b, auto&) { b.suspended = nestedSeason.build(); }, Refusal::Damage,
         "Invalid suspended-season size or nesting"},
        {"a season outside a competition",
         [&](CareerBytes& b, auto&) { b.suspended = notASeason.build(); }, Refusal::Damage,
         "Invalid suspended season"},
        {"version 3 without a pending finish",
         [](CareerBytes& b, auto&) {
             b.version = 3;
             // The finish itself is complete and well formed. What is wrong is that the career is
             // at the main menu with pending at 0, so the clock belongs to nothing.
             b.finish = finishBytes(1, 5, 6);
         },
         Refusal::Damage, "Enhanced finish has no pending finish"},
        {"version 3 of another timing method",
         [](CareerBytes& b, const CareerBytes& season) {
             b = season;
             b.version = 3;
             b.finish = finishBytes(2, 5, 6);
         },
         Refusal::Unsupported, "Unsupported Enhanced finish timing method"},
        {"a negative finish time",
         [](CareerBytes& b, const CareerBytes& season) {
             b = season;
             b.version = 3;
             // Times are signed in the record, so a stored value with bit 63 set would turn
             // negative. Only the second line has it here, which shows that both lines are
             // checked.
             b.finish = finishBytes(1, 5, 0x8000'0000'0000'0000ull);
         },
         Refusal::Damage, "Invalid Enhanced finish time"},
        {"a finish line flag 2",
         [](CareerBytes& b, const CareerBytes& season) {
             b = season;
             b.version = 3;
             b.finish = finishBytes(1, 5, 6, 2);
         },
         Refusal::Damage, "Invalid checkpoint flag"},
        {"has-finish flag 2",
         [&](CareerBytes& b, const CareerBytes& season) {
             asVersion4(b, season);
             b.hasFinish = 2;
         },
         Refusal::Damage, "Invalid checkpoint flag"},
        {"notices of another timing method",
         [&](CareerBytes& b, const CareerBytes& season) {
             asVersion4(b, season);
             b.notices = noticeBytes(3, lap);
         },
         Refusal::Unsupported, "Unsupported Enhanced record timing method"},
        {"a notice name of 13 bytes",
         [&](CareerBytes& b, const CareerBytes& season) {
             asVersion4(b, season);
             // The name has 13 letters and spaces, one more than the 12 a stored name may have.
             // The length alone decides, before the characters are looked at.
             b.notices = noticeBytes(1, std::pair{std::string("Ann Smithsons"), 59'000});
         },
         Refusal::Damage, "Checkpoint text exceeds limit"},
        {"a notice time with bit 63",
         [&](CareerBytes& b, const CareerBytes& season) {
             asVersion4(b, season);
             b.notices = noticeBytes(1, std::pair{lap.first, 0x8000'0000'0000'0000ull});
         },
         Refusal::Damage, "Invalid Enhanced record time"},
        {"a notice time above the largest rounding",
         [&](CareerBytes& b, const CareerBytes& season) {
             asVersion4(b, season);
             // The largest signed 64-bit value divided by 1000 and rounded is
             // 9,223,372,036,854,776, and this is one more. Bit 63 is clear, so the value passes
             // the sign check and is refused only by the rule on notices.
             b.notices = noticeBytes(1, std::pair{lap.first, 9'223'372'036'854'777ull});
         },
         Refusal::Damage, "Invalid Enhanced record notice"},
        {"a notice name with a leading space",
         [&](CareerBytes& b, const CareerBytes& season) {
             asVersion4(b, season);
             b.notices = noticeBytes(1, std::pair{std::string(" Ann"), 59'000});
         },
         Refusal::Damage, "Invalid Enhanced record notice"},
        {"notices outside a competition's race pages",
         [&](CareerBytes& b, const CareerBytes& season) {
             asVersion4(b, season);
             b.competition = 0;
             // Both notices are absent, so no name or time can be at fault: even an empty notice
             // block needs a competition as its owner.
             b.notices = noticeBytes(1, std::nullopt);
         },
         Refusal::Damage, "Invalid Enhanced record notice owner"},
        {"a trailing byte", [](CareerBytes& b, auto&) { b.trailing = {0}; }, Refusal::Damage,
         "Trailing checkpoint data"},
        {"the race phase", [](CareerBytes& b, auto&) { b.phase = 4; }, Refusal::Damage,
         "Invalid career continuation"},
        {"phase 13", [](CareerBytes& b, auto&) { b.phase = 13; }, Refusal::Damage,
         "Invalid career continuation"},
    };
    for (const DecodeCase& test : cases) {
        SCOPED_TRACE(test.name);
        // Every case starts from fresh fields, so that no change carries over to the next one.
        CareerBytes bytes = fields();
        test.change(bytes, seasonFields());
        const Bytes stored = bytes.build();
        const auto decode = [&] { decodeCareerCheckpoint(base, stored, test.nestingAllowed); };
        if (test.refusal == Refusal::Unsupported) {
            EXPECT_EQ(fixtures::thrownMessage<UnsupportedNativeCheckpoint>(decode), test.message);
        } else {
            // An UnsupportedNativeCheckpoint is thrown on as a std::logic_error, which is not a
            // runtime error. A case that expects damage therefore fails when the reader refuses
            // with the right words but the wrong kind.
            EXPECT_EQ(fixtures::runtimeErrorOf([&] {
                          try {
                              decode();
                          } catch (const UnsupportedNativeCheckpoint& unsupported) {
                              throw std::logic_error(unsupported.what());
                          }
                      }),
                      test.message);
        }
    }
    // Three bytes are less than the version field itself. This has to be reported as truncated
    // data and not as an unknown version.
    EXPECT_EQ(fixtures::runtimeErrorOf([&] {
                  readCareerCheckpoint(base, Bytes{2, 0, 0});
              }),
              "Truncated checkpoint");
}

// A range list of single-byte runs, in the order given (ascending).
Bytes byteRuns(std::initializer_list<std::pair<std::uint32_t, std::uint8_t>> runs) {
    Bytes out;
    putU32(out, static_cast<std::uint32_t>(runs.size()));
    // The runs are written as given, neither sorted nor merged, so a case can also pass a list
    // that goes backwards.
    for (const auto& [address, value] : runs) {
        putU32(out, address);
        putU32(out, 1);
        out.push_back(value);
    }
    return out;
}

struct StorageCase {
    const char* name;
    std::function<void(CareerBytes&)> change;
    const char* message;
};

// Decoding over storage of the caller's: the storage holds the base image again after every
// refusal, also those that come after a run was laid (the season's runs for its own check, the
// career's for the final one), and then serves a decode whose record takes it, holding the
// career's runs and none of its season's.
TEST_F(CareerCheckpointTest, DecodingOverStorageGivesItBackAsTheBaseAfterARefusal) {
    // Inverting the base's byte guarantees that the run changes the image whatever the base holds
    // there. With an equal value, the later checks for leftovers would pass without proving
    // anything.
    const std::uint8_t careerByte = base.readByte(0x100) ^ 0xFF;
    // The season's run is at another address than the career's, so that a leftover of either one
    // can be told from the other.
    const std::uint8_t seasonByte = base.readByte(0x200) ^ 0xFF;
    CareerBytes season = seasonFields();
    season.ranges = byteRuns({{0x200, seasonByte}});
    CareerBytes career = fields();
    career.ranges = byteRuns({{0x100, careerByte}});
    career.suspended = season.build();

    // A second player in an image breaks the career state rules.
    const std::pair<std::uint32_t, std::uint8_t> secondPlayer{
        track_address::kAdditionalLocalPlayers, 1};
    const StorageCase cases[] = {
        {"the season's image breaks a rule",
         [&](CareerBytes& b) {
             CareerBytes broken = season;
             // The second player's address has to lie above 0x200, because a list that goes
             // backwards is refused with another message. The same holds for the career's list
             // further down.
             broken.ranges = byteRuns({{0x200, seasonByte}, secondPlayer});
             b.suspended = broken.build();
         },
         "Invalid career state"},
        {"the season is a main menu",
         [&](CareerBytes& b) {
             CareerBytes menu = fields();
             // The run is kept although the refusal is about the phase: something must have been
             // laid over the storage for the restoring to be worth a check.
             menu.ranges = byteRuns({{0x200, seasonByte}});
             b.suspended = menu.build();
         },
         "Invalid suspended season"},
        {"a byte after the season", [](CareerBytes& b) { b.trailing = {0}; },
         "Trailing checkpoint data"},
        {"the career's image breaks a rule",
         [&](CareerBytes& b) {
             b.ranges = byteRuns({{0x100, careerByte}, secondPlayer});
         },
         "Invalid career state"},
        {"the career's second run goes backwards",
         [&](CareerBytes& b) {
             // The first run at 0x100 is good, and only the second, at 0x80, is refused. The
             // decoder has to take back a list that was applied in part.
             b.ranges = byteRuns({{0x100, careerByte}, {0x80, 1}});
         },
         "Invalid checkpoint range"},
    };
    // The storage starts as a copy of the base, which is the state the decoder expects and the
    // state it has to leave behind after a refusal. One storage goes through all cases in turn, so
    // a leftover would also show in the next one.
    auto storage = std::make_unique<ChipRamImage>(base);
    const ChipRamImage* const held = storage.get();
    for (const StorageCase& test : cases) {
        SCOPED_TRACE(test.name);
        CareerBytes bytes = career;
        test.change(bytes);
        const Bytes stored = bytes.build();
        EXPECT_EQ(
            fixtures::runtimeErrorOf([&] { decodeCareerCheckpoint(base, stored, true, storage); }),
            test.message);
        // ASSERT_EQ rather than EXPECT_EQ, since the next line dereferences the pointer.
        ASSERT_EQ(storage.get(), held) << "a refusal keeps the caller's storage";
        EXPECT_TRUE(*storage == base) << "the storage no longer holds the base image";
    }

    const Bytes stored = career.build();
    const NativeCheckpoint decoded = decodeCareerCheckpoint(base, stored, true, storage);
    // On success the ownership moves into the record and the caller's pointer is left null; a
    // caller that wants to decode again has to bring new storage.
    EXPECT_EQ(storage, nullptr);
    EXPECT_EQ(decoded.image.get(), held) << "the record takes the storage as its image";
    EXPECT_EQ(decoded.image->readByte(0x100), careerByte);
    EXPECT_EQ(decoded.image->readByte(0x200), base.readByte(0x200))
        << "the season's run was laid over the same storage and must be cleared again";
    expectSame(decoded, readCareerCheckpoint(base, stored));

    // A null pointer is a mistake of the caller and not a fault in the bytes, so it comes as
    // std::invalid_argument, which a handler for std::runtime_error doesn't catch.
    std::unique_ptr<ChipRamImage> none;
    EXPECT_EQ(fixtures::thrownMessage<std::invalid_argument>(
                  [&] { decodeCareerCheckpoint(base, stored, true, none); }),
              "Checkpoint storage missing");
}

// The encoder checks a suspended season over the caller's storage too, and gives it back
// holding the base image whether the season passes or not.
TEST_F(CareerCheckpointTest, EncodingOverStorageGivesItBackAsTheBase) {
    CareerBytes season = seasonFields();
    // The run has to differ from the base, so that checking the season really changes the storage
    // before it is given back.
    season.ranges = byteRuns({{0x200, static_cast<std::uint8_t>(base.readByte(0x200) ^ 0xFF)}});
    NativeCheckpoint career = test_states::careerAtMainMenu(base);
    career.suspendedSeason = season.build();
    auto storage = std::make_unique<ChipRamImage>(base);
    // Lending storage must not alter the result: the bytes are the same as from the call without
    // it.
    EXPECT_EQ(encodeCareerCheckpoint(base, career, storage), encodeCareerCheckpoint(base, career));
    ASSERT_TRUE(storage);
    EXPECT_TRUE(*storage == base);

    CareerBytes menu = fields();
    // The refused season has the same run, so the storage was changed by the time its phase is
    // found to be wrong.
    menu.ranges = season.ranges;
    career.suspendedSeason = menu.build();
    EXPECT_EQ(fixtures::runtimeErrorOf([&] { encodeCareerCheckpoint(base, career, storage); }),
              "Suspended checkpoint is not a season");
    ASSERT_TRUE(storage);
    EXPECT_TRUE(*storage == base);
}

struct RuleCase {
    const char* name;
    std::function<void(NativeCheckpoint&)> change;
    const char* message;
};

TEST_F(CareerCheckpointTest, EveryCareerStateRuleHasItsMessage) {
    namespace season = season_address;
    // Writes one byte into the record's own image. The cases that use it break a rule of the
    // image, the others one of the record's fields.
    const auto image = [](NativeCheckpoint& c, std::uint32_t address, std::uint8_t value) {
        c.image->writeByte(address, value);
    };
    // Each case breaks one rule of a valid finished race. The ladder must name drivers 0 to 11
    // once each, so writing 10 into its last slot repeats 10 and loses 11. The league is checked
    // twice, in the continuation and in the image, with a message for each.
    const RuleCase cases[] = {
        {"no image", [](NativeCheckpoint& c) { c.image.reset(); }, "Invalid career continuation"},
        {"division 4", [](NativeCheckpoint& c) { c.continuation.division = 4; },
         "Invalid career continuation"},
        {"league 1", [](NativeCheckpoint& c) { c.continuation.league = 1; },
         "Invalid career continuation"},
        {"loaded track 8", [](NativeCheckpoint& c) { c.loadedTrack = 8; },
         "Invalid career continuation"},
        {"loaded league 5", [](NativeCheckpoint& c) { c.loadedLeague = 5; },
         "Invalid career continuation"},
        {"a finish canvas of 63,999 pixels", [](NativeCheckpoint& c) { c.finishCanvas.pop_back(); },
         "Invalid career continuation"},
        {"a finish at the records page", [](NativeCheckpoint& c) { c.continuation.phase = 12; },
         "Invalid career continuation"},
        {"two players",
         [&](NativeCheckpoint& c) { image(c, track_address::kAdditionalLocalPlayers, 1); },
         "Invalid career state"},
        {"a link game", [&](NativeCheckpoint& c) { image(c, season::kLinkMode, 1); },
         "Invalid career state"},
        {"image league 1", [&](NativeCheckpoint& c) { image(c, season::kLeague, 1); },
         "Invalid career state"},
        {"image track 8", [&](NativeCheckpoint& c) { image(c, track_address::kTrackId, 8); },
         "Invalid career state"},
        {"selected row 4", [&](NativeCheckpoint& c) { image(c, track_address::kSelectedRow, 4); },
         "Invalid career state"},
        {"ladder 0..10, 10", [&](NativeCheckpoint& c) { image(c, season::kLadder + 11, 10); },
         "Invalid career drivers"},
        {"driver 12 on the ladder", [&](NativeCheckpoint& c) { image(c, season::kLadder, 12); },
         "Invalid career drivers"},
        {"a name byte 0x7F", [&](NativeCheckpoint& c) { image(c, season::kPlayerName + 11, 0x7F); },
         "Invalid career drivers"},
        {"11 holes left", [&](NativeCheckpoint& c) { image(c, season::kHolesLeft, 11); },
         "Invalid career damage or round"},
        {"round 6", [&](NativeCheckpoint& c) { image(c, season::kRound, 6); },
         "Invalid career damage or round"},
        {"main menu row 4", [](NativeCheckpoint& c) { c.continuation.mainMenuRow = 4; },
         "Invalid career selection"},
        {"track row 3", [](NativeCheckpoint& c) { c.continuation.practiceTrackRow[2] = 3; },
         "Invalid career track selection"},
        {"a season beside a finish", [](NativeCheckpoint& c) { c.suspendedSeason = {1}; },
         "Invalid suspended-season owner"},
    };
    for (const RuleCase& test : cases) {
        SCOPED_TRACE(test.name);
        NativeCheckpoint career = test_states::careerAtFinish(base);
        test.change(career);
        EXPECT_EQ(fixtures::runtimeErrorOf([&] { career.validate(); }), test.message);
    }
    // The unchanged state must pass; otherwise the refusals above could come from the starting
    // state and not from their change.
    NativeCheckpoint fine = test_states::careerAtFinish(base);
    EXPECT_EQ(fixtures::runtimeErrorOf([&] { fine.validate(); }), "");
    fine.recordNotices = EnhancedRecordNotices{EnhancedRecordNotice{"ann", 1}, {}};
    // A bad notice name is refused by the Hall name rules, whose std::invalid_argument comes out
    // of validate() as it is. The other rules here throw a std::runtime_error.
    EXPECT_EQ(fixtures::invalidArgumentOf([&] {
                  fine.recordNotices->first->driverName = "Ann!";
                  fine.validate();
              }),
              "Hall name contains an unsupported character");
}

TEST_F(CareerCheckpointTest, TheEncoderRefusesWhatTheReaderWould) {
    NativeCheckpoint career = test_states::careerAtMainMenu(base);
    career.suspendedSeason = fields().build();  // a main menu, not a season
    EXPECT_EQ(fixtures::runtimeErrorOf([&] { encodeCareerCheckpoint(base, career); }),
              "Suspended checkpoint is not a season");

    career = test_states::careerAtMainMenu(base);
    // Even a reading with nothing set counts as present, and a present clock needs a pending
    // finish.
    career.enhancedFinish = EnhancedClockReading{};
    EXPECT_EQ(fixtures::runtimeErrorOf([&] { encodeCareerCheckpoint(base, career); }),
              "Enhanced finish has no pending finish");

    career = test_states::careerAtFinish(base);
    career.enhancedFinish = EnhancedClockReading{{-1, true, false}, {}};
    EXPECT_EQ(fixtures::runtimeErrorOf([&] { encodeCareerCheckpoint(base, career); }),
              "Invalid Enhanced finish time");

    // The clock time of -1 is still in the record, so this also fixes the order: the continuation
    // is checked before the clock.
    career.continuation.phase = 4;
    EXPECT_EQ(fixtures::runtimeErrorOf([&] { encodeCareerCheckpoint(base, career); }),
              "Invalid career continuation");
}

// The validator returns a state and doesn't throw: another base image or a newer version is
// Unsupported, anything else that can't be read is Damaged. The first three refusals sit inside a
// well-formed record, so they are found only if the checkpoint is really decoded.
TEST_F(CareerCheckpointTest, TheCareersPayloadCheckDecodesTheCheckpoint) {
    const SavedPayloadValidator validator = careerPayloadValidator(base);
    SavedGameEntry entry;
    entry.identity = "0123456789abcdef0123456789abcdef";
    entry.name = "Ann";
    const auto record = [&](const Bytes& checkpoint) {
        return buildCareerRecord(entry, checkpoint);
    };
    EXPECT_EQ(validator(record(fields().build())), SavedGameFileState::Valid);
    CareerBytes otherPack = fields();
    otherPack.identity ^= 0x100;
    EXPECT_EQ(validator(record(otherPack.build())), SavedGameFileState::Unsupported);
    CareerBytes newer = fields();
    newer.version = 5;
    EXPECT_EQ(validator(record(newer.build())), SavedGameFileState::Unsupported);
    CareerBytes broken = fields();
    broken.phase = 4;
    EXPECT_EQ(validator(record(broken.build())), SavedGameFileState::Damaged);
    Bytes notARecord = record(fields().build());
    // Here the extra byte is behind the record and not in the checkpoint, so it is the record's
    // own form that fails.
    notARecord.push_back(0);
    EXPECT_EQ(validator(notARecord), SavedGameFileState::Damaged);
}

}  // namespace
}  // namespace tvn::runtime
