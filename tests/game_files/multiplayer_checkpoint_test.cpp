// The multiplayer files: the shared envelope, the "TVMP" checkpoint with hand-built bytes, its
// refusals and the rules of a multiplayer state, and the "TVMG" saved-game metadata.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <optional>
#include <string>

#include "common/fnv1a64.h"
#include "common/image_map/menu_addresses.h"
#include "common/image_map/race_addresses.h"
#include "common/image_map/race_startup_addresses.h"
#include "common/image_map/season_addresses.h"
#include "common/image_map/track_addresses.h"
#include "fixtures/thrown_message.h"
#include "game_files/multiplayer_checkpoint.h"
#include "game_files/multiplayer_envelope.h"
#include "game_files/multiplayer_saved_game.h"
#include "native_states.h"

namespace tvn::runtime {
namespace {

namespace season = season_address;
using test_states::Bytes;
using test_states::putU32;
using test_states::putU64;

// Used only in a failure message. The expected bytes spell the same value out by hand, lowest byte
// first.
constexpr std::uint64_t kHashOfNothing = 0xcbf29ce484222325ull;  // FNV-1a-64 offset basis
// 32 lower-case hexadecimal digits, the form that the metadata rules ask for.
const std::string kIdentity = "00112233445566778899aabbccddeeff";

// Version 1 hashes the payload; a file of any other version hashes the 12 header bytes before
// its hash and then the payload.
Bytes envelope(std::string_view magic, const Bytes& payload, std::uint32_t version = 1) {
    Bytes out(magic.begin(), magic.end());
    putU32(out, version);
    putU32(out, static_cast<std::uint32_t>(payload.size()));
    // The copy is taken before the hash is appended, so it holds just the magic, the version and
    // the size in front of the payload.
    Bytes hashed = out;
    hashed.insert(hashed.end(), payload.begin(), payload.end());
    // The hash completes a header of 20 bytes: 4 for the magic, 4 for the version, 4 for the size
    // and 8 for the hash.
    putU64(out, version == 1 ? fnv1a64(payload) : fnv1a64(hashed));
    out.insert(out.end(), payload.begin(), payload.end());
    return out;
}

// A MultiplayerCheckpoint payload written field by field from the format's table.
struct MultiplayerBytes {
    // The payload starts with the identity and has no version of its own, as the envelope carries
    // it. With the defaults it takes 8 + 20 + 28 + 24 + 4 = 84 bytes, and the file 104.
    std::uint64_t identity = 0;
    // Phase 5 inside a competition is the round page of a championship, so the defaults are
    // already a state that can be decoded. trackEnd is the stored form of the continuation's
    // halfEndPending.
    std::uint32_t phase = 5, competition = 1, trackEnd = 0, division = 0, league = 0;
    // Stored as in the career form: row plus one, in the order main menu, practice division, disk
    // menu and four track rows.
    std::array<std::uint32_t, 7> rows{};
    std::uint32_t trackLoaded = 0, loadedTrack = 0, loadedLeague = 0, pending = 0;
    // Both flags are always stored, and ahead of the runs, so the reader knows what to expect
    // behind the canvas without looking at the version.
    std::uint32_t hasFinish = 0, hasNotices = 0;
    Bytes ranges = {0, 0, 0, 0};
    std::vector<std::uint32_t> canvas;
    // Raw bytes behind the canvas. Whoever fills it also has to set hasFinish or hasNotices, or
    // the bytes count as trailing data.
    Bytes tail;  // the finish and the notices as they are

    Bytes payload() const {
        Bytes out;
        putU64(out, identity);
        for (const std::uint32_t v : {phase, competition, trackEnd, division, league}) {
            putU32(out, v);
        }
        for (const std::uint32_t row : rows) {
            putU32(out, row);
        }
        for (const std::uint32_t v :
             {trackLoaded, loadedTrack, loadedLeague, pending, hasFinish, hasNotices}) {
            putU32(out, v);
        }
        out.insert(out.end(), ranges.begin(), ranges.end());
        for (const std::uint32_t pixel : canvas) {
            putU32(out, pixel);
        }
        out.insert(out.end(), tail.begin(), tail.end());
        return out;
    }
    // The envelope is sealed over whatever the payload holds, so a broken field still arrives with
    // the right size and hash and gets as far as the field reader.
    Bytes build() const { return envelope("TVMP", payload()); }
};

class MultiplayerCheckpointTest : public ::testing::Test {
protected:
    // base comes before identity for the same reason as in any class: members are initialised in
    // the order of declaration, and the hash needs the finished image.
    ChipRamImage base = test_states::championshipBase();
    std::uint64_t identity = fnv1a64(base.bytes());

    MultiplayerBytes fields() const {
        MultiplayerBytes bytes;
        bytes.identity = identity;
        return bytes;
    }
    // Phase 6, the pending flag and the canvas go together; a canvas without the flag would be
    // left over behind the runs.
    MultiplayerBytes finishFields() const {
        MultiplayerBytes bytes = fields();
        bytes.phase = 6;
        bytes.pending = 1;
        bytes.canvas = test_states::finishCanvas();
        return bytes;
    }
};

void expectSame(const NativeMultiplayerCheckpoint& a, const NativeMultiplayerCheckpoint& b) {
    ASSERT_TRUE(a.image && b.image);
    EXPECT_TRUE(a == b);
}

TEST(MultiplayerEnvelope, OpensOnlyItsOwnWholeEnvelope) {
    // The whole header with nothing behind it: the magic, version 1, size 0 and the hash of no
    // bytes. It is written out by hand so that the helper envelope() is checked too before the
    // other cases rely on it.
    const Bytes empty = {'T', 'V', 'M',  'P',  1,    0,    0,    0,    0,    0,
                         0,   0,   0x25, 0x23, 0x22, 0x84, 0xE4, 0x9C, 0xF2, 0xCB};
    EXPECT_EQ(envelope("TVMP", {}), empty)
        << "the hash of no bytes is the offset basis " << kHashOfNothing;
    EXPECT_EQ(openMultiplayerEnvelope("TVMP", empty, kMaxMultiplayerCheckpointSize, 1).payload,
              Bytes{});
    EXPECT_EQ(sealMultiplayerEnvelope("TVMP", 1, {}, kMaxMultiplayerCheckpointSize), empty);
    // Opening an envelope says nothing about its content. An empty payload passes the hash and is
    // then refused by the checkpoint reader, which finds no identity in it.
    const ChipRamImage base;
    EXPECT_EQ(fixtures::runtimeErrorOf([&] { decodeMultiplayerCheckpoint(base, empty); }),
              "Truncated checkpoint");

    const Bytes payload = {1, 2, 3};
    Bytes flipped = envelope("TVMP", payload);
    // The payload starts at byte 20, so this changes its second byte from 2 to 3 while the stored
    // hash stays.
    flipped[21] ^= 0x01;
    Bytes longer = envelope("TVMP", payload);
    // Byte 8 is the lowest byte of the size field, which now claims four bytes where three follow.
    // This counts as damage and doesn't get the size message, which is for a file shorter than the
    // header or above the limit.
    longer[8] = 4;
    const auto open = [](const Bytes& bytes) {
        return fixtures::runtimeErrorOf(
            [&] { openMultiplayerEnvelope("TVMP", bytes, kMaxMultiplayerCheckpointSize, 1); });
    };
    // 19 bytes are one less than the header, so there is no whole hash to compare with.
    EXPECT_EQ(open(Bytes(empty.begin(), empty.end() - 1)), "Invalid multiplayer checkpoint size");
    // One byte above the limit is refused for its size alone; the zeros would not pass as a magic
    // either, so the size has to be checked first.
    EXPECT_EQ(open(Bytes(kMaxMultiplayerCheckpointSize + 1, 0)),
              "Invalid multiplayer checkpoint size");
    EXPECT_EQ(open(envelope("TVMG", payload)), "Not a native multiplayer checkpoint");
    // The helper hashes header and payload for version 2, so this is an intact file of a version
    // that the reader doesn't know. Only then is the refusal Unsupported.
    EXPECT_EQ(fixtures::thrownMessage<UnsupportedNativeMultiplayerCheckpoint>([&] {
                  openMultiplayerEnvelope("TVMP", envelope("TVMP", payload, 2),
                                          kMaxMultiplayerCheckpointSize, 1);
              }),
              "Unsupported multiplayer checkpoint version");
    EXPECT_EQ(open(flipped), "Damaged multiplayer checkpoint");
    EXPECT_EQ(open(longer), "Damaged multiplayer checkpoint");
    // A version field is believed only with the hash of the whole file: one flipped bit in it is
    // damage, not a file of another release that would block every save of the game.
    Bytes flippedVersion = envelope("TVMP", payload);
    // The bit turns version 1 into 3, while the hash still covers the payload alone.
    flippedVersion[4] ^= 0x02;
    EXPECT_EQ(open(flippedVersion), "Damaged multiplayer checkpoint");
    Bytes version2WithPayloadHash = envelope("TVMP", payload);
    // The hash would be right under version 1's rule. For version 2 it has to cover the header as
    // well, so the file is damaged although its payload is untouched.
    version2WithPayloadHash[4] = 2;
    EXPECT_EQ(open(version2WithPayloadHash), "Damaged multiplayer checkpoint");

    // The limit counts the whole file: 20 bytes of header leave the limit minus 20 for the
    // payload, and that much must still be accepted.
    const Bytes largest(kMaxMultiplayerCheckpointSize - 20, 7);
    EXPECT_EQ(sealMultiplayerEnvelope("TVMP", 1, largest, kMaxMultiplayerCheckpointSize).size(),
              kMaxMultiplayerCheckpointSize);
    EXPECT_EQ(fixtures::runtimeErrorOf([&] {
                  // With the limit minus 19, the sealed file would be one byte too long. Together
                  // with the case above, this pins the limit from both sides.
                  sealMultiplayerEnvelope("TVMG", 1, Bytes(kMaxMultiplayerGameSize - 19, 7),
                                          kMaxMultiplayerGameSize);
              }),
              "Multiplayer checkpoint exceeds limit");
}

TEST_F(MultiplayerCheckpointTest, AChampionshipIsStoredFieldByFieldWithItsChangedRuns) {
    NativeMultiplayerCheckpoint state = test_states::championshipAtRoundPage(base);
    // One run near the start and one on the last byte of the image, each a single byte long. Both
    // values must differ from the base, or they would not be stored.
    state.image->writeByte(0x40, 0x11);
    state.image->writeByte(0x7FFFF, 0x22);
    state.continuation.diskMenuRow = 2;
    state.continuation.practiceTrackRow = {-1, 0, -1, 2};
    MultiplayerBytes expected = fields();
    // Disk menu row 2 is stored as 3, and the track rows -1, 0, -1, 2 as 0, 1, 0, 3. The main menu
    // and division rows are -1 and give the zeros in front.
    expected.rows = {0, 0, 3, 0, 1, 0, 3};
    // A count of two and then two runs of 4 + 4 + 1 bytes, 22 bytes in all: address 0x40 with
    // 0x11, and address 0x7FFFF with 0x22.
    expected.ranges = {2, 0,    0,    0,    0x40, 0, 0, 0, 1, 0, 0,
                       0, 0x11, 0xFF, 0xFF, 0x07, 0, 1, 0, 0, 0, 0x22};
    EXPECT_EQ(encodeMultiplayerCheckpoint(base, state), expected.build());
    expectSame(decodeMultiplayerCheckpoint(base, expected.build()), state);
}

TEST_F(MultiplayerCheckpointTest, AFinishKeepsItsCanvasClockAndRecordNotices) {
    NativeMultiplayerCheckpoint state = test_states::championshipAtFinish(base);
    // The second line has time 0, is not valid and yet is approximate. The mixed flags show that
    // the two are stored apart and that an invalid line still takes its full 16 bytes.
    state.enhancedFinish = EnhancedClockReading{{75'000'499, true, true}, {0, false, true}};
    state.recordNotices = EnhancedRecordNotices{{}, EnhancedRecordNotice{"DRIVER B", 75'000}};
    MultiplayerBytes expected = finishFields();
    expected.hasFinish = 1;
    expected.hasNotices = 1;
    // The tail is 68 bytes long: 36 for the finish (a method and two lines of 16) and 32 for the
    // notices, which are a method, the 0 for no lap, the 1 for the race, the name's length, eight
    // letters and a time.
    Bytes& tail = expected.tail;
    putU32(tail, 1);  // timing method
    putU64(tail, 75'000'499);
    putU32(tail, 1);
    putU32(tail, 1);
    putU64(tail, 0);
    putU32(tail, 0);
    putU32(tail, 1);
    putU32(tail, 1);  // timing method
    putU32(tail, 0);  // no lap record
    putU32(tail, 1);
    putU32(tail, 8);
    for (const char c : std::string("DRIVER B")) {
        tail.push_back(static_cast<std::uint8_t>(c));
    }
    putU64(tail, 75'000);
    EXPECT_EQ(encodeMultiplayerCheckpoint(base, state), expected.build());
    expectSame(decodeMultiplayerCheckpoint(base, expected.build()), state);
}

TEST_F(MultiplayerCheckpointTest, TheReaderRefusesEveryBrokenFieldWithItsMessage) {
    struct Case {
        const char* name;
        std::function<void(MultiplayerBytes&)> change;
        // True when the refusal must be an UnsupportedNativeMultiplayerCheckpoint, false for a
        // plain runtime error.
        bool unsupported;
        const char* message;
    };
    // Builds a pending finish with its canvas first, as notices are only looked at behind them.
    // The last zero says that there is no race notice, so the arguments describe the lap notice.
    const auto notices = [](MultiplayerBytes& b, std::uint32_t method, std::uint32_t present,
                            std::string name, std::uint64_t time) {
        b.phase = 6;
        b.pending = 1;
        b.canvas = test_states::finishCanvas();
        b.hasNotices = 1;
        putU32(b.tail, method);
        putU32(b.tail, present);
        // For a flag other than 1 no name and time are written. The case with the flag 2 therefore
        // relies on the reader refusing the flag itself before it reads on.
        if (present == 1) {
            putU32(b.tail, static_cast<std::uint32_t>(name.size()));
            b.tail.insert(b.tail.end(), name.begin(), name.end());
            putU64(b.tail, time);
        }
        putU32(b.tail, 0);
    };
    // Both lines get the same time and valid flag, so the first line already fails. The
    // approximate flags stay 0 and are never the reason for a refusal.
    const auto finish = [](MultiplayerBytes& b, std::uint32_t method, std::uint64_t time,
                           std::uint32_t valid) {
        b.phase = 6;
        b.pending = 1;
        b.canvas = test_states::finishCanvas();
        b.hasFinish = 1;
        putU32(b.tail, method);
        for (int line = 0; line < 2; ++line) {
            putU64(b.tail, time);
            putU32(b.tail, valid);
            putU32(b.tail, 0);
        }
    };
    const Case cases[] = {
        {"another base image, everything else garbage",
         [](MultiplayerBytes& b) {
             // The identity is the first field, and a difference there has to be reported before
             // anything behind it is judged: what another base image saved is not damage. The
             // other fields are wrong on purpose, and the run list is even too short for its
             // count.
             b.identity ^= 1;
             b.phase = 99;
             b.competition = 7;
             b.ranges = {9, 9};
         },
         true, "Multiplayer checkpoint uses an incompatible asset pack"},
        {"competition flag 2", [](MultiplayerBytes& b) { b.competition = 2; }, false,
         "Invalid multiplayer checkpoint flag"},
        {"track-end flag 2", [](MultiplayerBytes& b) { b.trackEnd = 2; }, false,
         "Invalid multiplayer checkpoint flag"},
        {"has-notices flag 2", [](MultiplayerBytes& b) { b.hasNotices = 2; }, false,
         "Invalid multiplayer checkpoint flag"},
        {"row stored as 5", [](MultiplayerBytes& b) { b.rows[0] = 5; }, false,
         "Invalid multiplayer saved selection"},
        {"a run past the image",
         [](MultiplayerBytes& b) {
             // A run of two bytes at 0x7FFFF would end at 0x80001, one byte past the image. Both
             // bytes are present, so the range is at fault and not the length of the data.
             b.ranges = {1, 0, 0, 0, 0xFF, 0xFF, 0x07, 0, 2, 0, 0, 0, 1, 2};
         },
         false, "Invalid checkpoint range"},
        {"a canvas cut short",
         [](MultiplayerBytes& b) {
             b.phase = 6;
             b.pending = 1;
             // 100 of the 64,000 pixels. The reader takes their number from the format, as the
             // payload stores none, and so runs out of data.
             b.canvas.assign(100, 0);
         },
         false, "Truncated checkpoint"},
        {"a finish of another timing method", [&](MultiplayerBytes& b) { finish(b, 2, 5, 1); },
         true, "Unsupported multiplayer timing method"},
        {"a finish time with bit 63",
         [&](MultiplayerBytes& b) { finish(b, 1, 0x8000'0000'0000'0005ull, 1); }, false,
         "Invalid multiplayer saved time"},
        {"a finish line flag 2", [&](MultiplayerBytes& b) { finish(b, 1, 5, 2); }, false,
         "Invalid multiplayer checkpoint flag"},
        {"notices of another timing method", [&](MultiplayerBytes& b) { notices(b, 0, 0, "", 0); },
         true, "Unsupported multiplayer timing method"},
        {"a notice present flag 2", [&](MultiplayerBytes& b) { notices(b, 1, 2, "", 0); }, false,
         "Invalid multiplayer checkpoint flag"},
        {"a notice name of 13 bytes",
         [&](MultiplayerBytes& b) { notices(b, 1, 1, "DRIVER BBBBBB", 5); }, false,
         "Checkpoint text exceeds limit"},
        {"a notice time with bit 63",
         [&](MultiplayerBytes& b) { notices(b, 1, 1, "DRIVER B", ~0ull); }, false,
         "Invalid multiplayer saved time"},
        {"a trailing byte", [](MultiplayerBytes& b) { b.tail = {0}; }, false,
         "Trailing checkpoint data"},
        {"the last field cut off",
         [](MultiplayerBytes& b) {
             // With no canvas and no tail the run count is the last field, and it gets three bytes
             // instead of four. The envelope is sealed after the cut, so the hash is right and the
             // field reader has to notice it.
             b.ranges = {0, 0, 0};
         },
         false, "Truncated checkpoint"},
        {"phase 4", [](MultiplayerBytes& b) { b.phase = 4; }, false,
         "Invalid multiplayer continuation"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        MultiplayerBytes bytes = fields();
        test.change(bytes);
        // build() works out size and hash anew after the change; without that, every case would
        // end at the damaged envelope.
        const Bytes stored = bytes.build();
        const auto decode = [&] { decodeMultiplayerCheckpoint(base, stored); };
        if (test.unsupported) {
            EXPECT_EQ(fixtures::thrownMessage<UnsupportedNativeMultiplayerCheckpoint>(decode),
                      test.message);
        } else {
            // The message is collected by hand so that the kind of refusal shows in it: the prefix
            // keeps an unsupported checkpoint from matching a case that expects damage, even if
            // the words are the same.
            std::string message;
            try {
                decode();
            } catch (const UnsupportedNativeMultiplayerCheckpoint& error) {
                message = std::string("unsupported: ") + error.what();
            } catch (const std::runtime_error& error) {
                message = error.what();
            }
            EXPECT_EQ(message, test.message);
        }
    }
    // The payload is a good checkpoint under the other file's magic. The four letters alone have
    // to keep the two kinds of file apart.
    EXPECT_EQ(fixtures::runtimeErrorOf(
                  [&] { decodeMultiplayerCheckpoint(base, envelope("TVMG", fields().payload())); }),
              "Not a native multiplayer checkpoint");
}

// Every rule of a multiplayer state, each breaking one field or image byte of a valid state.
struct RuleCase {
    const char* name;
    // Which valid state the case starts from.
    enum Start { RoundPage, Finish, MainMenu } start;
    // Gets the state and, as a shortcut, the image it holds. A case usually changes one of the two
    // and leaves the other unnamed.
    std::function<void(NativeMultiplayerCheckpoint&, ChipRamImage&)> change;
    const char* message;
};

TEST_F(MultiplayerCheckpointTest, EveryMultiplayerStateRuleHasItsMessage) {
    using S = NativeMultiplayerCheckpoint;
    using I = ChipRamImage;
    // Several bytes count from zero or leave one out. An additional-players byte of 0 means one
    // player and 8 means nine, both outside the range of two to eight; a season byte of 4 is the
    // fifth championship. Where a state breaks more than one rule, the message shows which is
    // checked first.
    const RuleCase cases[] = {
        {"no image", RuleCase::RoundPage, [](S& s, I&) { s.image.reset(); },
         "Invalid multiplayer continuation"},
        {"phase 9", RuleCase::RoundPage, [](S& s, I&) { s.continuation.phase = 9; },
         "Invalid multiplayer continuation"},
        {"a championship at the main menu", RuleCase::MainMenu,
         [](S& s, I&) { s.continuation.competition = 1; }, "Invalid multiplayer continuation"},
        {"a round page outside a championship", RuleCase::RoundPage,
         [](S& s, I&) { s.continuation.competition = 0; }, "Invalid multiplayer continuation"},
        {"league 2", RuleCase::RoundPage, [](S& s, I&) { s.continuation.league = 2; },
         "Invalid multiplayer continuation"},
        {"one player", RuleCase::RoundPage,
         [](S&, I& m) { m.writeByte(track_address::kAdditionalLocalPlayers, 0); },
         "Invalid multiplayer state"},
        {"nine players", RuleCase::RoundPage,
         [](S&, I& m) { m.writeByte(track_address::kAdditionalLocalPlayers, 8); },
         "Invalid multiplayer state"},
        {"championship 5", RuleCase::RoundPage,
         [](S&, I& m) { m.writeByte(season::kSeasonReset, 4); }, "Invalid multiplayer state"},
        {"pace car walk 3", RuleCase::RoundPage,
         [](S&, I& m) { m.writeByte(season::kPaceCarWalk, 3); }, "Invalid multiplayer state"},
        {"race winner 12", RuleCase::RoundPage,
         [](S&, I& m) { m.writeByte(season::kDivisionRaceWinner, 12); },
         "Invalid multiplayer state"},
        {"a repeated standings entry", RuleCase::RoundPage,
         [](S&, I& m) { m.writeByte(season::kStandings + 3, 2); },
         "Invalid multiplayer roster or damage"},
        {"11 holes left for a driver", RuleCase::RoundPage,
         [](S&, I& m) { m.writeByte(season::kDriverHolesLeft + 4, 11); },
         "Invalid multiplayer roster or damage"},
        {"an inactive driver in a player's slot", RuleCase::RoundPage,
         [](S&, I& m) {
             // Ladder slots 9 and 10 swap: slot 10, a player's with two players, holds driver 9.
             m.writeByte(season::kLadder + 9, 10);
             // Both drivers are still on the ladder once each, so the roster rule holds and only
             // the rule on who may take a player's slot is broken.
             m.writeByte(season::kLadder + 10, 9);
         },
         "Multiplayer standings contain an inactive driver"},
        {"a player's name byte 0x7F", RuleCase::RoundPage,
         [](S&, I& m) {
             // The fourth byte of driver 11's name. Names lie kDriverEntryBytes apart, and with
             // two players drivers 10 and 11 are the ones played by people.
             m.writeByte(race_address::kPlayerNames + season::kDriverEntryBytes * 11 + 3, 0x7F);
         },
         "Invalid multiplayer driver name"},
        {"a player named only spaces", RuleCase::RoundPage,
         [](S&, I& m) {
             // A space is allowed in a name, so every single byte passes. The name as a whole must
             // still have something else in it.
             for (std::uint32_t k = 0; k < season::kNameBytes; ++k) {
                 m.writeByte(race_address::kPlayerNames + season::kDriverEntryBytes * 10 + k, ' ');
             }
         },
         "Unnamed multiplayer driver"},
        {"main menu row 4", RuleCase::RoundPage, [](S& s, I&) { s.continuation.mainMenuRow = 4; },
         "Invalid multiplayer selection"},
        {"track row 3", RuleCase::RoundPage,
         [](S& s, I&) { s.continuation.practiceTrackRow[1] = 3; },
         "Invalid multiplayer track selection"},
        {"track 8 in the map", RuleCase::RoundPage,
         [](S&, I& m) { m.writeByte(menu_address::kPracticeTracks + 7, 8); },
         "Invalid multiplayer track map"},
        {"a main menu of five rows", RuleCase::MainMenu,
         [](S&, I& m) { m.writeByte(menu_address::kRowCountMinusTwo, 3); },
         "Invalid multiplayer main menu"},
        {"another menu at the main menu", RuleCase::MainMenu,
         [](S&, I& m) { m.writeByte(track_address::kMenuIdentity, 1); },
         "Invalid multiplayer main menu"},
        {"the round page's phase showing the records", RuleCase::RoundPage,
         [](S&, I& m) { m.writeByte(menu_address::kPageCode, menu_address::kRecordsPage); },
         "Multiplayer page and report state differ"},
        {"another division", RuleCase::RoundPage, [](S& s, I&) { s.continuation.division = 1; },
         "Multiplayer championship context differs"},
        {"no opponent race", RuleCase::RoundPage,
         [](S&, I& m) { m.writeByte(race_address::kRaceFlags, 0x7F); },
         "Multiplayer championship context differs"},
        {"three rounds for two players", RuleCase::RoundPage,
         [](S&, I& m) { m.writeByte(season::kRoundCount, 3); },
         "Invalid multiplayer round configuration"},
        {"half 2", RuleCase::RoundPage, [](S&, I& m) { m.writeByte(season::kHalf, 2); },
         "Invalid multiplayer round configuration"},
        {"five rounds played of four", RuleCase::RoundPage,
         [](S&, I& m) { m.writeByte(season::kRoundsPlayed, 5); },
         "Invalid multiplayer round configuration"},
        {"the ladder processed from slot 9", RuleCase::RoundPage,
         [](S&, I& m) { m.writeByte(season::kDivisionFirst, 9); },
         "Invalid multiplayer active driver configuration"},
        {"pace car 12", RuleCase::RoundPage,
         [](S&, I& m) { m.writeByte(season::kPaceCars + 1, 12); },
         "Multiplayer track configuration differs"},
        {"another track than the map's", RuleCase::RoundPage,
         [](S&, I& m) { m.writeByte(track_address::kTrackId, 5); },
         "Multiplayer track configuration differs"},
        {"another variant", RuleCase::RoundPage,
         [](S&, I& m) { m.writeByte(menu_address::kTrackVariant, 1); },
         "Multiplayer track configuration differs"},
        {"the half end with the track-end flag clear", RuleCase::RoundPage,
         [](S& s, I& m) {
             // Phase 18 is the half end, and halfEndPending is left at 0 here. The flag and the
             // phase have to agree, whichever page is shown.
             s.continuation.phase = 18;
             m.writeByte(menu_address::kPageCode, menu_address::kStandingsPage);
         },
         "Invalid multiplayer report stage"},
        {"a half-end marker at the round page", RuleCase::RoundPage,
         [](S&, I& m) { m.writeByte(menu_address::kHalfEndMarker, 0x80); },
         "Invalid multiplayer report stage"},
        {"another driver's turn", RuleCase::RoundPage,
         [](S&, I& m) { m.writeByte(season::kFixtureFirstDriver, 11); },
         "Invalid multiplayer turn"},
        {"the other half's opponent", RuleCase::RoundPage,
         [](S&, I& m) { m.writeByte(race_startup_address::kOpponent, 0); },
         "Invalid multiplayer turn"},
        {"a track-end flag at the main menu", RuleCase::MainMenu,
         [](S& s, I&) { s.continuation.halfEndPending = 1; },
         "Track-end flag outside multiplayer championship"},
        {"a loaded track on the finish page", RuleCase::Finish,
         [](S& s, I&) {
             // Track 2 can be loaded at the round page, so the fault is the stage: no prepared
             // matchup may exist while a finish is on display.
             s.trackLoaded = true;
             s.loadedTrack = 2;
         },
         "Invalid prepared multiplayer matchup"},
        {"a loaded track without segments", RuleCase::RoundPage,
         [](S& s, I&) {
             // The round page is the right stage this time, but the image has no segment count
             // written for the loaded track.
             s.trackLoaded = true;
             s.loadedTrack = 2;
         },
         "Invalid prepared multiplayer matchup"},
        {"a finish shown at the round page", RuleCase::Finish,
         [](S& s, I&) { s.continuation.phase = 5; }, "Invalid multiplayer finish display"},
        {"a canvas without a finish", RuleCase::RoundPage, [](S& s, I&) { s.finishCanvas = {0}; },
         "Invalid multiplayer finish display"},
        {"a transparent pixel", RuleCase::Finish,
         [](S& s, I&) { s.finishCanvas[1234] = 0x1000000; }, "Invalid multiplayer finish colour"},
        {"a clock without a finish", RuleCase::RoundPage,
         [](S& s, I&) { s.enhancedFinish = EnhancedClockReading{}; },
         "Invalid multiplayer finish timing"},
        {"a negative clock time", RuleCase::Finish,
         [](S& s, I&) {
             // The first line is left at its defaults and only the second is negative, so the
             // check has to cover both.
             s.enhancedFinish = EnhancedClockReading{{}, {-5, true, false}};
         },
         "Invalid multiplayer finish timing"},
        {"notices at the round page", RuleCase::RoundPage,
         [](S& s, I&) { s.recordNotices = EnhancedRecordNotices{}; },
         "Invalid multiplayer record notice stage"},
        {"a notice name the Hall rules would shorten", RuleCase::Finish,
         [](S& s, I&) {
             // The two spaces would become one under the Hall rules. A stored name must already
             // have the form that those rules give, so a name they would change is refused as well
             // as one they reject.
             s.recordNotices = EnhancedRecordNotices{EnhancedRecordNotice{"ANN  LEE", 1}, {}};
         },
         "Invalid multiplayer record notice"},
        {"a notice name the Hall rules refuse", RuleCase::Finish,
         [](S& s, I&) {
             s.recordNotices = EnhancedRecordNotices{{}, EnhancedRecordNotice{"ANN#", 1}};
         },
         "Invalid multiplayer record notice"},
        {"a notice time above the largest rounding", RuleCase::Finish,
         [](S& s, I&) {
             // One more than the largest signed 64-bit time divided by 1000 and rounded, which is
             // 9,223,372,036,854,776.
             s.recordNotices =
                 EnhancedRecordNotices{{}, EnhancedRecordNotice{"ANN", 9'223'372'036'854'777ull}};
         },
         "Invalid multiplayer record notice"},
    };
    for (const RuleCase& test : cases) {
        SCOPED_TRACE(test.name);
        // Each case builds its own start state from the same base, so the images of two cases
        // never share a change.
        NativeMultiplayerCheckpoint state =
            test.start == RuleCase::Finish     ? test_states::championshipAtFinish(base)
            : test.start == RuleCase::MainMenu ? test_states::multiplayerMainMenu(base)
                                               : test_states::championshipAtRoundPage(base);
        // Stands in when a start state has no image. The reference is formed before the change
        // runs, so the case that resets the image must not touch its second argument.
        ChipRamImage scratch;
        test.change(state, state.image ? *state.image : scratch);
        EXPECT_EQ(fixtures::runtimeErrorOf([&] { state.validate(); }), test.message);
    }
}

TEST_F(MultiplayerCheckpointTest, ValidStatesAcrossPlayerCountsAndStages) {
    for (std::uint32_t players = 2; players <= 8; ++players) {
        SCOPED_TRACE(players);
        // The number of players is part of the base image, so each count needs a base of its own.
        // Two and eight are the ends of the accepted range.
        const ChipRamImage image = test_states::championshipBase(players);
        EXPECT_EQ(fixtures::runtimeErrorOf(
                      [&] { test_states::championshipAtRoundPage(image).validate(); }),
                  "");
    }
    EXPECT_EQ(fixtures::runtimeErrorOf([&] { test_states::championshipAtFinish(base).validate(); }),
              "");
    EXPECT_EQ(fixtures::runtimeErrorOf([&] { test_states::multiplayerMainMenu(base).validate(); }),
              "");

    // The half end: the track-end flag set, both markers, the fixture bytes no longer checked.
    NativeMultiplayerCheckpoint halfEnd = test_states::championshipAtRoundPage(base);
    // Phase and flag are set together, since the half end without the flag is refused. The page
    // code and the two markers in the image have to fit that stage too.
    halfEnd.continuation.phase = 18;
    halfEnd.continuation.halfEndPending = 1;
    halfEnd.image->writeByte(menu_address::kPageCode, menu_address::kRoundPage);
    halfEnd.image->writeByte(menu_address::kHalfEndMarker, 0x80);
    halfEnd.image->writeByte(menu_address::kChampionshipMarker, 0x80);
    // At the round page a first driver that doesn't fit is refused as a wrong turn. The value 3
    // shows that this rule is left out at the half end.
    halfEnd.image->writeByte(season::kFixtureFirstDriver, 3);
    EXPECT_EQ(fixtures::runtimeErrorOf([&] { halfEnd.validate(); }), "");
    // Unlike the career form, this one has a field for halfEndPending, so the flag must survive
    // being stored and read.
    const Bytes bytes = encodeMultiplayerCheckpoint(base, halfEnd);
    EXPECT_EQ(decodeMultiplayerCheckpoint(base, bytes).continuation.halfEndPending, 1);

    // A prepared matchup: the track loaded at the round page, the ladder not yet processed.
    NativeMultiplayerCheckpoint prepared = test_states::championshipAtRoundPage(base);
    // The loaded track is the one that the image names; the segment count and the spawn segment
    // make it a prepared matchup that the rules accept.
    prepared.trackLoaded = true;
    prepared.loadedTrack = 2;
    prepared.image->writeByte(track_address::kSegmentCount, 40);
    // With 40 segments the numbers run from 0 to 39, so this is the last one that exists.
    prepared.image->writeByte(track_address::kSpawnSegment, 39);
    // First and end both at 0 are accepted as a ladder that has not been processed. Any other
    // start has to fit the players: 9 is refused for two.
    prepared.image->writeByte(season::kDivisionFirst, 0);
    prepared.image->writeByte(season::kDivisionEnd, 0);
    EXPECT_EQ(fixtures::runtimeErrorOf([&] { prepared.validate(); }), "");
}

TEST_F(MultiplayerCheckpointTest, TheSavedGameWrapsOneWholeCheckpoint) {
    // A complete checkpoint file with its own envelope goes inside, so the saved game has two
    // hashes, one for each layer.
    const Bytes checkpoint = fields().build();
    MultiplayerSavedGameMetadata metadata{kIdentity, "Friday Cup", 1'700'000'000'123ull, 9,
                                          checkpoint};
    // Written by hand: the two texts with their lengths, two 64-bit numbers, the second of them
    // the generation number, and then the size and bytes of the checkpoint. 66 bytes stand before
    // that size: 36 + 14 + 16.
    Bytes payload;
    putU32(payload, 32);
    payload.insert(payload.end(), kIdentity.begin(), kIdentity.end());
    putU32(payload, 10);
    for (const char c : std::string("Friday Cup")) {
        payload.push_back(static_cast<std::uint8_t>(c));
    }
    putU64(payload, 1'700'000'000'123ull);
    putU64(payload, 9);
    putU32(payload, static_cast<std::uint32_t>(checkpoint.size()));
    payload.insert(payload.end(), checkpoint.begin(), checkpoint.end());
    const Bytes file = envelope("TVMG", payload);
    // The encoder also takes the base image, because it checks the checkpoint against it before it
    // wraps it.
    EXPECT_EQ(encodeMultiplayerSavedGame(base, metadata), file);
    EXPECT_EQ(decodeMultiplayerMetadata(file), metadata);
    EXPECT_EQ(readMultiplayerSavedGame(base, file), metadata);

    // The metadata reads without the checkpoint; the full read refuses another base image.
    const ChipRamImage otherBase = test_states::careerBase();
    EXPECT_EQ(decodeMultiplayerMetadata(file).name, "Friday Cup");
    EXPECT_EQ(fixtures::thrownMessage<UnsupportedNativeMultiplayerCheckpoint>(
                  [&] { readMultiplayerSavedGame(otherBase, file); }),
              "Multiplayer checkpoint uses an incompatible asset pack");
    // The encoder refuses as the reader does, so no saved game is written whose checkpoint could
    // not be loaded with the same base.
    EXPECT_EQ(fixtures::thrownMessage<UnsupportedNativeMultiplayerCheckpoint>(
                  [&] { encodeMultiplayerSavedGame(otherBase, metadata); }),
              "Multiplayer checkpoint uses an incompatible asset pack");

    Bytes trailing = payload;
    trailing.push_back(0);
    // Keeps the 66 bytes in front of the checkpoint's size and then claims 4 MiB plus one byte,
    // with nothing behind it. The limit has to be tested before the bytes are read, or the message
    // would be about truncated data.
    Bytes tooLong(payload.begin(), payload.begin() + 4 + 32 + 4 + 10 + 16);
    putU32(tooLong, 0x400001);
    // The checkpoint loses its last byte while its size field stays. Like the two others this
    // payload is sealed afresh, so the envelope opens and the metadata reader has to find the
    // fault.
    Bytes cut(payload.begin(), payload.end() - 1);
    EXPECT_EQ(
        fixtures::runtimeErrorOf([&] { decodeMultiplayerMetadata(envelope("TVMG", trailing)); }),
        "Trailing checkpoint data");
    EXPECT_EQ(
        fixtures::runtimeErrorOf([&] { decodeMultiplayerMetadata(envelope("TVMG", tooLong)); }),
        "Multiplayer checkpoint exceeds limit");
    EXPECT_EQ(fixtures::runtimeErrorOf([&] { decodeMultiplayerMetadata(envelope("TVMG", cut)); }),
              "Truncated checkpoint");
    // A bare checkpoint is an intact file of its own, but its magic is not that of a saved game.
    EXPECT_EQ(fixtures::runtimeErrorOf([&] { decodeMultiplayerMetadata(checkpoint); }),
              "Not a native multiplayer checkpoint");
}

TEST_F(MultiplayerCheckpointTest, MetadataRules) {
    // The valid metadata that each case copies and breaks. The third value may be 0, while the
    // generation number after it starts at 1.
    const MultiplayerSavedGameMetadata fine{kIdentity, "Cup", 0, 1, fields().build()};
    // The name must not be empty or blank, be longer than 32 characters or hold a byte such as
    // 0x7F. The identity must be 32 hexadecimal digits in lower case: an upper-case A is refused,
    // and so are 31 digits.
    const std::function<void(MultiplayerSavedGameMetadata&)> breaks[] = {
        [](auto& m) { m.name = "   "; },
        [](auto& m) { m.name = std::string(33, 'a'); },
        [](auto& m) { m.name = ""; },
        [](auto& m) { m.name = "Cup\x7F"; },
        [](auto& m) { m.generationNumber = 0; },
        [](auto& m) { m.identity[4] = 'A'; },
        [](auto& m) { m.identity.pop_back(); },
    };
    EXPECT_EQ(fixtures::runtimeErrorOf([&] { fine.validate(); }), "");
    EXPECT_EQ(fixtures::runtimeErrorOf([&] {
                  MultiplayerSavedGameMetadata longest = fine;
                  // 31 characters and a space make exactly 32, the longest name allowed. '~' is
                  // 0x7E, the last character before the refused 0x7F, and a space at the end is
                  // accepted as long as the name isn't blank.
                  longest.name = std::string(31, '~') + " ";
                  longest.validate();
              }),
              "");
    for (const auto& change : breaks) {
        MultiplayerSavedGameMetadata metadata = fine;
        change(metadata);
        EXPECT_EQ(fixtures::runtimeErrorOf([&] { metadata.validate(); }),
                  "Invalid multiplayer saved-game metadata")
            << metadata.name << " " << metadata.identity << " " << metadata.generationNumber;
        // The encoder applies the same rules with the same message. The checkpoint inside is valid
        // for this base, so the metadata is the only possible reason.
        EXPECT_EQ(fixtures::runtimeErrorOf([&] { encodeMultiplayerSavedGame(base, metadata); }),
                  "Invalid multiplayer saved-game metadata");
    }
}

}  // namespace
}  // namespace tvn::runtime
