/*
 * Checks the ghost of a Hall lap: its byte form, the rules it must meet, its tie to one Hall
 * entry, and the name and digest of its file. One small ghost is the base of most cases, held both
 * as a value and as bytes worked out by hand, so that writer and reader are each measured against
 * a fixed form and not just against each other. Refusal cases change a copy of that base. Changed
 * fields in the byte form mostly get a new checksum, so that the field and not the checksum is
 * what is refused.
 */
#include <gtest/gtest.h>

#include "fixtures/thrown_message.h"
#include "hall_test_support.h"
#include "records/hall/hall_errors.h"
#include "records/hall/hall_ghost.h"
#include "records/hall/hall_ghost_file.h"
#include "records/hall/hall_ghost_names.h"

namespace tvn::runtime {
namespace {

using testing_support::Bytes;
using testing_support::concat;
using testing_support::hexBytes;
using testing_support::kTestCompatibility;
using testing_support::plainSample;
using testing_support::plainSampleBytes;
using testing_support::repeated;
using testing_support::resealed;
using testing_support::u32;

// A lap of 120,000 microseconds on track 2 (Normal): three samples a tick apart, from one tick
// before the start crossing to the end crossing.
HallGhost smallGhost() {
    HallGhost ghost;
    ghost.compatibility = kTestCompatibility;
    ghost.attemptIdentity = testing_support::attemptOf(0x22);
    ghost.boardKey = {.track = 2, .super = 0, .raceKind = 0};
    // The bytes are BCD, so 0x12 reads as 12 hundredths, which is the 120,000 microseconds of the
    // lap.
    ghost.time = {0x00, 0x00, 0x12};
    // This must be the distance between the crossings: 1,070,000 - 950,000 = 120,000. Changing one
    // of the three values alone makes the ghost invalid.
    ghost.lapTime = 120'000;
    // The frame comes 50,000 microseconds after the crossing it detected; up to one tick, 120,000,
    // is allowed.
    ghost.start = {.frameTime = 1'000'000,
                   .crossingTime = 950'000,
                   .subTickProgress = 100,
                   .hundredthsEstimate = 7,  // ((100 ^ 0xFF) x 13) / 256 = 2015 / 256
                   .interpolated = true};
    ghost.end = {.frameTime = 1'120'000,
                 .crossingTime = 1'070'000,
                 .subTickProgress = 0,
                 .hundredthsEstimate = 12,  // 3315 / 256
                 .interpolated = true};
    // Sample times count from the start crossing, so the first one is negative. The last argument
    // differs in the third sample, so that both of its values pass through the byte form.
    ghost.samples = {plainSample(-120'000, 3, false), plainSample(0, 4, false),
                     plainSample(120'000, 5, true)};
    return ghost;
}

// Worked out field by field; the checksum is FNV-1a-64 of the 224 bytes before it.
Bytes smallGhostBytes() {
    // Numbers are little-endian and negative times are in two's complement: 120,000 is 0x01D4C0,
    // written C0 D4 01, and -120,000 begins 40 2B FE FF. The fields before the samples take 116
    // bytes and each sample 36, which gives 116 + 3 x 36 = 224 bytes ahead of the checksum.
    return concat({
        hexBytes("48 48 53 54  01 00 00 00  07 00 00 00  08 07 06 05 04 03 02 01"),
        repeated(0x22, 16),
        hexBytes("08 00 00 00"),              // board 8: track 2, Normal, lap
        hexBytes("12 00 00 00"),              // 0:00.12
        hexBytes("C0 D4 01 00 00 00 00 00"),  // 120,000
        hexBytes("40 42 0F 00 00 00 00 00  F0 7E 0E 00 00 00 00 00"),  // 1,000,000; 950,000
        hexBytes("64 00 00 00  07 00 00 00  01 00 00 00"),  // progress 100, 7, interpolated
        hexBytes("00 17 11 00 00 00 00 00  B0 53 10 00 00 00 00 00"),  // 1,120,000; 1,070,000
        hexBytes("00 00 00 00  0C 00 00 00  01 00 00 00"),
        hexBytes("03 00 00 00  00 00 00 00"),  // three samples, no bridge record
        plainSampleBytes("40 2B FE FF FF FF FF FF", "03", "00 00 00 00"),
        plainSampleBytes("00 00 00 00 00 00 00 00", "04", "00 00 00 00"),
        plainSampleBytes("C0 D4 01 00 00 00 00 00", "05", "01 00 00 00"),
        hexBytes("67 E2 94 B7 79 BD E5 04"),
    });
}

TEST(HallGhostFile, WritesTheFormFieldByField) {
    const Bytes bytes = writeHallGhost(smallGhost());
    // 224 bytes and the 8 of the checksum.
    EXPECT_EQ(bytes.size(), 232u);
    EXPECT_EQ(bytes, smallGhostBytes());
}

TEST(HallGhostFile, ReadsBackEveryField) {
    // The input is the form worked out by hand, not the writer's output, so an error shared by
    // writer and reader cannot cancel out.
    const HallGhost ghost = readHallGhost(smallGhostBytes());
    const HallGhost expected = smallGhost();
    EXPECT_EQ(ghost.compatibility, expected.compatibility);
    EXPECT_EQ(ghost.attemptIdentity, expected.attemptIdentity);
    EXPECT_EQ(hallBoardIndex(ghost.boardKey), 8u);
    EXPECT_EQ(ghost.time, expected.time);
    EXPECT_EQ(ghost.lapTime, expected.lapTime);
    EXPECT_EQ(ghost.start, expected.start);
    EXPECT_EQ(ghost.end, expected.end);
    EXPECT_EQ(ghost.samples, expected.samples);
    EXPECT_TRUE(ghost.bridgeRecords.empty());
}

TEST(HallGhostFile, KeepsTheBridgeRecordsOfTheBridgeTrack) {
    HallGhost ghost = smallGhost();
    // Track 5 and bridge records need each other: records on another track are refused, and so is
    // this track without any.
    ghost.boardKey = {.track = 5, .super = 1, .raceKind = 0};
    GhostBridgeRecord bridge;
    bridge.geometry.fill(0x5C);
    // The low byte holds the segment: 0x0133 ends in 0x33, which is 51, and 0x0237 ends in 0x37,
    // which is 55. Each group of three values starts with such a segment.
    bridge.sections = {0x0133, 0x1234, 0xFFFF, 0x0237, 0, 1};  // segments 51 and 55
    ghost.bridgeRecords = {bridge, bridge};
    // Cutting the second record to its first group gives two records of different length, so a
    // reader that assumed a fixed size would lose its place.
    ghost.bridgeRecords[1].sections.resize(3);
    for (std::size_t k = 0; k < ghost.samples.size(); ++k) {
        // The last sample names record 1 and the others record 0, so both records are in use, and
        // the phases 1, 2 and 3 show up any exchange between samples.
        ghost.samples[k].bridgeRecord = static_cast<std::uint16_t>(k == 2 ? 1 : 0);
        ghost.samples[k].bridgePhase = static_cast<std::uint32_t>(k + 1);
    }
    const Bytes bytes = writeHallGhost(ghost);
    // A record takes 76 bytes and 4 for each section value: 100 for the first and 88 for the
    // second, 420 bytes in all.
    EXPECT_EQ(bytes.size(), 232u + (72 + 4 + 6 * 4) + (72 + 4 + 3 * 4));
    const HallGhost back = readHallGhost(bytes);
    EXPECT_EQ(back.bridgeRecords, ghost.bridgeRecords);
    EXPECT_EQ(back.samples, ghost.samples);
}

struct DamagedGhost {
    const char* name;
    Bytes bytes;
    const char* message;
    // Says which exception type is expected, so that a file of another format version can be told
    // from a damaged one.
    bool unsupported = false;
};

// Field offsets of the small ghost: time word 40, start crossing 52 (progress 68, estimate 72,
// flags 76), sample count 108, bridge count 112, samples from 116 (packed word 28 and restarted
// 32 bytes into each).
std::vector<DamagedGhost> damagedGhosts() {
    const Bytes good = smallGhostBytes();
    // Overwrites one field in a copy and renews the checksum, because otherwise the stale checksum
    // alone could account for the refusal.
    const auto with = [&](std::size_t offset, const Bytes& field) {
        Bytes bytes = good;
        std::copy(field.begin(), field.end(), bytes.begin() + static_cast<std::ptrdiff_t>(offset));
        return resealed(bytes);
    };
    Bytes changedSample = good;
    // This is byte 9 of the second sample, at offset 161. The checksum is deliberately not renewed
    // here, since its mismatch is the very thing to be found.
    changedSample[116 + 36 + 9] ^= 0x01;
    // The short files end one byte below a limit: 123 is 116 + 8 - 1, and 195 is 116 + 2 x 36 + 8
    // - 1, two samples being the least allowed. Counts are tried one above their limits, 65,536
    // samples and 64 bridge records. Crossing flags 4 is an unknown bit, while 3 sets two known
    // bits that exclude each other. In the time word 0x100000 the minutes byte is BCD 0x10, ten
    // minutes.
    return {
        {"OneHundredTwentyThreeBytes", Bytes(good.begin(), good.begin() + 123),
         "Invalid Hall ghost"},
        {"BelowTheSmallestValidFile", Bytes(good.begin(), good.begin() + 195),
         "Invalid Hall ghost"},
        {"AboveTheBound", concat({good, Bytes(2'494'845 - good.size(), 0)}), "Invalid Hall ghost"},
        {"WrongMagic", with(0, hexBytes("48 48 53 53")), "Invalid Hall ghost"},
        {"VersionTwo", with(4, u32(2)), "Unsupported Hall ghost format", true},
        {"BoardIndex32", with(36, u32(32)), "Invalid Hall board index"},
        {"TimeWordWithBit24", with(40, u32(0x01000012)), "Invalid Hall ghost"},
        {"CrossingProgressAbove16Bits", with(68, u32(0x10000)), "Invalid Hall ghost"},
        {"CrossingEstimate13", with(72, u32(13)), "Invalid Hall ghost"},
        {"CrossingFlags4", with(76, u32(4)), "Invalid Hall ghost"},
        {"OneSample", with(108, u32(1)), "Invalid Hall ghost"},
        {"TooManySamples", with(108, u32(65'537)), "Invalid Hall ghost"},
        {"TooManyBridgeRecords", with(112, u32(65)), "Invalid Hall ghost"},
        {"SampleCountRaisedByOne",
         [&] {
             Bytes bytes = good;
             // Four samples would need 116 + 4 x 36 = 260 bytes before the checksum, but the file
             // has 232, so the reader runs out of data and reports that instead of a wrong
             // checksum.
             bytes[108] = 4;
             return bytes;
         }(),
         "Truncated checkpoint"},
        {"SampleRestarted2", with(116 + 32, u32(2)), "Invalid Hall ghost"},
        {"SamplePhase4", with(116 + 28, u32(0xFFFF0403)), "Invalid Hall ghost"},
        {"AByteChangedInASample", changedSample, "Invalid Hall ghost"},
        {"OneByteAppended", concat({good, Bytes{0}}), "Trailing checkpoint data"},
        {"ChecksumCut", Bytes(good.begin(), good.end() - 1), "Truncated checkpoint"},
        // Read, then refused by the ghost's own checks.
        {"BothCrossingFlags", with(76, u32(3)), "Invalid Hall ghost"},
        {"ARaceBoard", with(36, u32(9)), "Invalid Hall ghost"},
        {"AMissingAttempt", with(20, Bytes(16, 0)), "Invalid Hall ghost"},
        {"ALapOfTenMinutes", with(40, u32(0x100000)), "Hall time outside native clock bounds"},
    };
}

class HallGhostDamage : public testing::TestWithParam<DamagedGhost> {};

TEST_P(HallGhostDamage, IsRefusedWithItsMessage) {
    std::string message;
    bool unsupported = false;
    try {
        readHallGhost(GetParam().bytes);
    } catch (const UnsupportedHallGhost& error) {
        message = error.what();
        unsupported = true;
    } catch (const std::exception& error) {
        message = error.what();
    }
    // If nothing was thrown, the message is still empty and matches none of the expected ones.
    EXPECT_EQ(message, GetParam().message);
    EXPECT_EQ(unsupported, GetParam().unsupported);
}

INSTANTIATE_TEST_SUITE_P(Files, HallGhostDamage, testing::ValuesIn(damagedGhosts()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(HallGhost, RefusesWhatNoLapCanBe) {
    struct Case {
        const char* name;
        // A plain function pointer is enough because the lambdas capture nothing.
        void (*change)(HallGhost&);
        const char* message;
    };
    // Several cases sit just past a limit. Removing the middle sample leaves a step of 240,000,
    // two ticks; the late frame is one microsecond more than a tick after its crossing; the lap
    // time is one microsecond short. Progress 100 calls for a start estimate of 7, so 6 is
    // refused.
    const Case cases[] = {
        {"a step of two ticks", [](HallGhost& g) { g.samples.erase(g.samples.begin() + 1); },
         "Invalid Hall ghost"},
        {"a race board", [](HallGhost& g) { g.boardKey.raceKind = 1; }, "Invalid Hall ghost"},
        {"no rules identity", [](HallGhost& g) { g.compatibility.rulesId = 0; },
         "Invalid Hall ghost"},
        {"track 8", [](HallGhost& g) { g.boardKey.track = 8; }, "Invalid Hall board"},
        {"a seconds nibble of 0xA", [](HallGhost& g) { g.time.seconds = 0x0A; },
         "Invalid Hall BCD time"},
        {"a lap time that the crossings do not give", [](HallGhost& g) { g.lapTime = 119'999; },
         "Invalid Hall ghost"},
        {"both crossing flags", [](HallGhost& g) { g.end.restarted = true; }, "Invalid Hall ghost"},
        {"a frame more than a tick after its crossing",
         [](HallGhost& g) { g.start.frameTime = 950'000 + 120'001; }, "Invalid Hall ghost"},
        {"an end estimate of 11 for progress 0",
         [](HallGhost& g) { g.end.hundredthsEstimate = 11; }, "Invalid Hall ghost"},
        {"a start estimate of the wrong progress",
         [](HallGhost& g) { g.start.hundredthsEstimate = 6; }, "Invalid Hall ghost"},
        {"a first sample after the start", [](HallGhost& g) { g.samples[0].time = 1; },
         "Invalid Hall ghost"},
        {"a bridge record off the bridge track",
         [](HallGhost& g) {
             // The record starts with segment 51 like those accepted on track 5, so it is the
             // track that makes it wrong here.
             g.bridgeRecords.push_back({{}, {51, 0, 0}});
         },
         "Invalid Hall ghost"},
        {"the bridge track without bridge records", [](HallGhost& g) { g.boardKey.track = 5; },
         "Invalid Hall ghost"},
    };
    for (const Case& c : cases) {
        // Each case gets a fresh ghost, so that changes do not add up from one to the next.
        HallGhost ghost = smallGhost();
        c.change(ghost);
        // The writer checks the ghost itself, so an invalid one never becomes bytes. The base
        // exception type is asked for because only the message is compared.
        EXPECT_EQ(fixtures::thrownMessage<std::exception>([&] { writeHallGhost(ghost); }),
                  c.message)
            << c.name;
    }
}

TEST(HallGhost, TheEstimateFollowsTheCrossingProgress) {
    struct Case {
        std::uint16_t progress;
        std::uint8_t endEstimate;
    };
    // ((p ^ 0xFF) x 13) / 256 below 256, else 0.
    for (const Case c : {Case{0, 12}, Case{19, 11}, Case{20, 11}, Case{255, 0}, Case{300, 0}}) {
        // Progress 19 gives 236 x 13 = 3068, and 3068 / 256 is 11 after rounding down; 20 gives
        // 3055 and also 11. At 255 the inverted byte is 0, and 300 no longer fits in a byte, so
        // both expect 0.
        HallGhost ghost = smallGhost();
        ghost.end.subTickProgress = c.progress;
        ghost.end.hundredthsEstimate = c.endEstimate;
        EXPECT_NO_THROW(validateHallGhost(ghost)) << "progress " << c.progress;
    }
    // Progress 17 would give 238 x 13 / 256 = 12, yet 0 is accepted: at the start it means that
    // there is no estimate, so it need not fit the progress.
    HallGhost untimedStart = smallGhost();
    untimedStart.start.hundredthsEstimate = 0;
    untimedStart.start.subTickProgress = 17;
    EXPECT_NO_THROW(validateHallGhost(untimedStart)) << "a start without an estimate";
}

// Agrees with the small ghost in attempt, board and time, the three things that the test below
// changes one at a time.
HallEntry entryOf(const HallGhost& ghost) {
    HallEntry entry = testing_support::hallEntry(2, 0, 0, "Ann", ghost.time, 0x22, 0xAB);
    entry.insertionSequence = 5;
    return entry;
}

TEST(HallGhost, BelongsToItsEntryOnly) {
    const HallGhost ghost = smallGhost();
    const HallEntry entry = entryOf(ghost);
    EXPECT_NO_THROW(checkHallGhostFor(ghost, entry, kTestCompatibility));
    // Only the rules number differs, 8 in place of 7. The ghost is intact but made for other
    // rules, hence the separate exception type.
    EXPECT_EQ(fixtures::thrownMessage<UnsupportedHallGhost>([&] {
                  checkHallGhostFor(ghost, entry, {.contentId = 0x0102030405060708, .rulesId = 8});
              }),
              "Hall ghost uses different content or rules");
    HallEntry other = entry;
    // The last of the 16 bytes is changed, so a comparison that stopped early would miss it.
    other.attemptIdentity[15] ^= 1;
    EXPECT_EQ(
        fixtures::runtimeErrorOf([&] { checkHallGhostFor(ghost, other, kTestCompatibility); }),
        "Invalid Hall ghost");
    // Starting again from the matching entry undoes the previous change and leaves a single
    // difference.
    other = entry;
    other.time.hundredths = 0x13;
    EXPECT_EQ(
        fixtures::runtimeErrorOf([&] { checkHallGhostFor(ghost, other, kTestCompatibility); }),
        "Invalid Hall ghost");
    other = entry;
    other.boardKey.super = 1;
    EXPECT_EQ(
        fixtures::runtimeErrorOf([&] { checkHallGhostFor(ghost, other, kTestCompatibility); }),
        "Invalid Hall ghost");
}

TEST(HallGhost, APinnedGhostCarriesItsEntryAndGhost) {
    const HallGhost ghost = smallGhost();
    const HallEntry entry = entryOf(ghost);
    // Entry and ghost are joined in one shared object that holders cannot change. The checks below
    // take fields from both sides: name and digest from the entry, lap time, end and samples from
    // the ghost.
    const std::shared_ptr<const PinnedHallGhost> pinned =
        pinHallGhost(entry, ghost, kTestCompatibility);
    ASSERT_TRUE(pinned);
    EXPECT_EQ(pinned->attemptIdentity, entry.attemptIdentity);
    EXPECT_EQ(pinned->displayName, "Ann");
    EXPECT_EQ(pinned->ghostDigest, entry.ghostDigest);
    EXPECT_TRUE(pinned->hasGhost);
    EXPECT_EQ(pinned->compatibility, kTestCompatibility);
    EXPECT_EQ(pinned->lapTime, 120'000);
    EXPECT_EQ(pinned->end, ghost.end);
    EXPECT_EQ(pinned->samples, ghost.samples);

    HallGhost unwritable = ghost;
    // The last sample is now at 0 and no longer reaches the end crossing at 120,000. Two samples
    // remain, so it is not the count that is refused.
    unwritable.samples.pop_back();
    EXPECT_EQ(
        fixtures::runtimeErrorOf([&] { pinHallGhost(entry, unwritable, kTestCompatibility); }),
        "Invalid Hall ghost");
}

TEST(HallGhostNames, NameTheFileByItsAttempt) {
    AttemptIdentity attempt{};
    for (std::uint8_t i = 0; i < 16; ++i) {
        // 17 is 0x11, so byte i has the same hexadecimal digit twice, for example 5 x 17 = 0x55,
        // and a swapped or skipped byte shows at once in the name.
        attempt[i] = static_cast<std::uint8_t>(i * 17);  // 00 11 22 .. FF
    }
    EXPECT_EQ(hallGhostFileName(attempt), "00112233445566778899aabbccddeeff.tvn-hghost");
    EXPECT_EQ(enhancedHallGhostFileName(attempt), "00112233445566778899aabbccddeeff.tvn-eghost");

    struct Name {
        const char* name;
        bool original;
        bool enhanced;
    };
    // A name needs exactly 32 lowercase hexadecimal digits, the extension of its kind and at most
    // one ".tmp". Temporaries count as ghost files, but backups do not. The cases with 31 and 33
    // digits test the length; the one with a hyphen keeps 32 characters, so only a check of each
    // character refuses it.
    const Name names[] = {
        {"00112233445566778899aabbccddeeff.tvn-hghost", true, false},
        {"00112233445566778899aabbccddeeff.tvn-hghost.tmp", true, false},
        {"00112233445566778899aabbccddeeff.tvn-eghost", false, true},
        {"00112233445566778899aabbccddeeff.tvn-eghost.tmp", false, true},
        {"00112233445566778899AABBCCDDEEFF.tvn-hghost", false, false},
        {"00112233445566778899aabbccddeef.tvn-hghost", false, false},
        {"00112233445566778899aabbccddeeff0.tvn-hghost", false, false},
        {"00112233445566778899aabbccddeeff.tvn-hghost.bak1", false, false},
        {"00112233445566778899aabbccddeeff.tvn-hghost.tmp.tmp", false, false},
        {"0011223344556677-899aabbccddeeff.tvn-hghost", false, false},
        {"index.tvn-hall", false, false},
        {"", false, false},
    };
    for (const Name& name : names) {
        EXPECT_EQ(isHallGhostFileName(name.name), name.original) << name.name;
        EXPECT_EQ(isEnhancedHallGhostFileName(name.name), name.enhanced) << name.name;
    }
}

TEST(HallGhostNames, TheDigestIsTheSha256OfTheBytes) {
    // The SHA-256 of these three bytes is widely known, so the expected digest does not rest on
    // the code under test.
    const Bytes abc{'a', 'b', 'c'};
    EXPECT_EQ(hallGhostDigest(abc),
              (HallGhostDigest{0xba, 0x78, 0x16, 0xbf, 0x8f, 0x01, 0xcf, 0xea, 0x41, 0x41, 0x40,
                               0xde, 0x5d, 0xae, 0x22, 0x23, 0xb0, 0x03, 0x61, 0xa3, 0x96, 0x17,
                               0x7a, 0x9c, 0xb4, 0x10, 0xff, 0x61, 0xf2, 0x00, 0x15, 0xad}));
}

}  // namespace
}  // namespace tvn::runtime
