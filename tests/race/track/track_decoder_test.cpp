#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <vector>

#include "fixtures/thrown_message.h"
#include "race/support/mini_track_image.h"
#include "race/track/original_track_loading.h"

namespace tvn {
namespace {

using fixtures::EncodedTrack;
using fixtures::TrackStream;

struct Segment {
    std::uint8_t type;  // as stored
    std::uint8_t cell;
    std::uint8_t pieceA;
    std::uint8_t pieceB;  // as stored, with the carried flag in bit 7
};

struct StreamCase {
    const char* name;
    std::function<void(TrackStream&)> stream;
    std::vector<Segment> segments;
    std::function<void(ChipRamImage&)> prepare = [](ChipRamImage&) {};
};

EncodedTrack trackOf(const StreamCase& c) {
    EncodedTrack track;
    track.segmentCount = static_cast<std::uint8_t>(c.segments.size());
    c.stream(track.stream);
    // Distinct trailer bytes show that the stream was consumed to its last byte.
    track.normalSkillByte = 0x5A;
    track.superSkillByte = 0xA5;
    return track;
}

class EncodedStream : public testing::TestWithParam<StreamCase> {};

TEST_P(EncodedStream, DecodesTypeCellAndPiecesOfEverySegment) {
    const StreamCase& c = GetParam();
    test::MiniTrackDatabase db;
    db.builder().setTrack(2, trackOf(c));
    ChipRamImage image = db.image();
    // The fixed types' default pieces: A12 7, A13 8, A14 = B12 9, A15 = B13 10, B14 11, B15 12.
    image.copyIn(0x5B2C4, std::vector<std::uint8_t>{7, 8, 9, 10, 11, 12});
    c.prepare(image);
    decodeEncodedTrack(image, 2);
    for (std::size_t i = 0; i < c.segments.size(); ++i) {
        const Segment& s = c.segments[i];
        EXPECT_EQ(image.readByte(0x1C5EC + i), s.type) << "type of " << i;
        EXPECT_EQ(image.readByte(0x1C588 + i), s.cell) << "cell of " << i;
        EXPECT_EQ(image.readByte(0x1C4C0 + i), s.pieceA) << "piece A of " << i;
        EXPECT_EQ(image.readByte(0x1C524 + i), s.pieceB) << "piece B of " << i;
    }
    EXPECT_EQ(image.readByte(0x1CA2A), 0x5A);
    EXPECT_EQ(image.readByte(0x1CA2B), 0xA5);
}

INSTANTIATE_TEST_SUITE_P(
    Streams, EncodedStream,
    testing::Values(
        StreamCase{"RealSegments",
                   [](TrackStream& s) { s.segment(0x00, 0x11, 1, 2).segment(0x40, 0x12, 2, 1); },
                   {{0x00, 0x11, 1, 2}, {0x40, 0x12, 2, 1}}},
        StreamCase{"Bit5TakesPieceBFromPieceA",
                   [](TrackStream& s) { s.segment(0x20, 0x11, 1).segment(0x00, 0x12, 2, 0); },
                   {{0x20, 0x11, 1, 1}, {0x00, 0x12, 2, 0}}},
        // No piece bytes are read and the stored type loses its low nibble.
        StreamCase{"FixedTypesTakeTheDefaultPieces",
                   [](TrackStream& s) { s.segment(0x4C, 0x33, 0).segment(0x0D, 0x34, 0); },
                   {{0x40, 0x33, 7, 9}, {0x00, 0x34, 8, 10}}},
        StreamCase{
            "RepeatsStepTheCellAlongTheHeading",
            [](TrackStream& s) {
                s.segment(0x40, 0x11, 0, 0).repeat(3).pieces(1, 1).pieces(2, 2).pieces(0, 0);
            },
            {{0x40, 0x11, 0, 0}, {0x40, 0x12, 1, 1}, {0x40, 0x13, 2, 2}, {0x40, 0x14, 0, 0}}},
        StreamCase{"RepeatsDownwards",
                   [](TrackStream& s) { s.segment(0x80, 0x55, 0, 0).repeat(1).pieces(0, 0); },
                   {{0x80, 0x55, 0, 0}, {0x80, 0x45, 0, 0}}},
        StreamCase{"RepeatsLeftwardsWithByteWrap",
                   [](TrackStream& s) { s.segment(0xC0, 0x50, 0, 0).repeat(1).pieces(0, 0); },
                   {{0xC0, 0x50, 0, 0}, {0xC0, 0x4F, 0, 0}}},
        // A reversed type steps by its heading XOR 0xC0 but is stored unchanged.
        StreamCase{"ReversedUpRepeatStepsLeft",
                   [](TrackStream& s) { s.segment(0x10, 0x11, 0, 0).repeat(1).pieces(0, 0); },
                   {{0x10, 0x11, 0, 0}, {0x10, 0x10, 0, 0}}},
        StreamCase{"ReversedRightRepeatStepsDown",
                   [](TrackStream& s) { s.segment(0x50, 0x11, 0, 0).repeat(1).pieces(0, 0); },
                   {{0x50, 0x11, 0, 0}, {0x50, 0x01, 0, 0}}},
        StreamCase{"ReversedDownRepeatStepsRight",
                   [](TrackStream& s) { s.segment(0x90, 0x11, 0, 0).repeat(1).pieces(0, 0); },
                   {{0x90, 0x11, 0, 0}, {0x90, 0x12, 0, 0}}},
        StreamCase{"ReversedLeftRepeatStepsUp",
                   [](TrackStream& s) { s.segment(0xD0, 0x11, 0, 0).repeat(1).pieces(0, 0); },
                   {{0xD0, 0x11, 0, 0}, {0xD0, 0x21, 0, 0}}},
        StreamCase{"AnEmptyRepeatCodeReadsOn",
                   [](TrackStream& s) { s.raw(0x0F).segment(0x00, 0x11, 1, 2); },
                   {{0x00, 0x11, 1, 2}}},
        StreamCase{"FifteenEmptyRepeatCodesAreAllowed",
                   [](TrackStream& s) {
                       for (int i = 0; i < 15; ++i) {
                           s.raw(0x0F);
                       }
                       s.segment(0x00, 0x11, 1, 2);
                   },
                   {{0x00, 0x11, 1, 2}}},
        // A repeat before any real type uses the type byte and cell kept in the image.
        StreamCase{"AFirstRepeatUsesTheKeptTypeAndCell",
                   [](TrackStream& s) { s.repeat(1).pieces(1, 2); },
                   {{0x40, 0x21, 1, 2}},
                   [](ChipRamImage& image) {
                       image.writeByte(0x1BC55, 0x40);
                       image.writeByte(0x1BB8B, 0x20);
                   }},
        // Shape 3 has length minus 2 = 6: (6 + 0) & 2 = 2 is carried into bit 7 of the next
        // piece B; shape 0 has 4, and with piece B's flag (4 + 2) & 2 = 2 carries on.
        StreamCase{"CarriesTheFlagIntoTheNextPieceB",
                   [](TrackStream& s) {
                       s.segment(0x03, 0x11, 0, 0)
                           .segment(0x00, 0x12, 0, 0x01)
                           .segment(0x00, 0x13, 0, 0x85);
                   },
                   {{0x03, 0x11, 0, 0}, {0x00, 0x12, 0, 0x81}, {0x00, 0x13, 0, 0x85}}}),
    [](const testing::TestParamInfo<StreamCase>& info) { return info.param.name; });

class DecodedTrack : public testing::Test {
protected:
    ChipRamImage decode(const EncodedTrack& track, std::uint32_t id = 1) {
        db_.builder().setTrack(static_cast<std::uint8_t>(id), track);
        ChipRamImage image = db_.image();
        decodeEncodedTrack(image, id);
        return image;
    }
    test::MiniTrackDatabase db_;
};

TEST_F(DecodedTrack, CopiesTheHeaderAndChainsTheSideHeightsAndDistances) {
    EncodedTrack track;
    track.segmentCount = 2;
    track.spawnSegment = 1;
    track.startLineSegment = 1;
    track.reArmSegment = 0;
    track.startHeight = 0x0100;
    track.stream.segment(0x00, 0x11, 1, 2).segment(0x00, 0x12, 2, 1);
    const ChipRamImage image = decode(track);
    EXPECT_EQ(image.readByte(0x1CA1A), 2);
    EXPECT_EQ(image.readByte(0x1CA1B), 1);
    EXPECT_EQ(image.readByte(0x1CA1C), 1);
    EXPECT_EQ(image.readByte(0x1CA1D), 0);
    // Side A: 256 - 256 = 0 ends on 0 + 768; then 768 - 0 = 768 ends on 768 + 256.
    // Side B: 256 - 0 = 256 ends on 256 + 256; then 512 - 256 = 256 ends on 256 + 768.
    EXPECT_EQ(image.readWord(0x1C650), 0);
    EXPECT_EQ(image.readWord(0x1C652), 768);
    EXPECT_EQ(image.readWord(0x1C718), 256);
    EXPECT_EQ(image.readWord(0x1C71A), 256);
    EXPECT_EQ(image.readWord(0x1BBF6), 1024);
    EXPECT_EQ(image.readWord(0x1BBF8), 1024);
    // Two points per segment, 32 per point.
    EXPECT_EQ(image.readWord(0x1C7E0), 0);
    EXPECT_EQ(image.readWord(0x1C7E2), 64);
    EXPECT_EQ(image.readWord(0x1CA1E), 128);
    EXPECT_EQ(image.readByte(0x1CA32), 0);  // (start line 1 + 1) mod 2
    // The header pointer's two bytes, low first.
    EXPECT_EQ(image.readByte(0x1BCC0), db_.builder().database()[0x122]);
    EXPECT_EQ(image.readByte(0x1BCC1), db_.builder().database()[0x123]);
}

TEST_F(DecodedTrack, ReadsTwoBytesPerPointOnBothSidesWhenPieceAAsksForItAndWraps) {
    // Piece A 0x83: piece 3, two bytes per point (256, 0x200 without its flag, 0x300); piece B
    // 4 read the same way (16, 32, 48). From height 0: 0 - 256 and 0 - 16 wrap.
    EncodedTrack track;
    track.segmentCount = 1;
    track.stream.segment(0x00, 0x11, 0x83, 0x04);
    const ChipRamImage image = decode(track);
    EXPECT_EQ(image.readWord(0x1C650), 0xFF00);
    EXPECT_EQ(image.readWord(0x1C718), 0xFFF0);
    EXPECT_EQ(image.readWord(0x1BBF6), 0x0200);
    EXPECT_EQ(image.readWord(0x1BBF8), 0x0020);
}

TEST_F(DecodedTrack, StoresTheLastSegmentsGeometryCopy) {
    EncodedTrack track;
    track.segmentCount = 1;
    track.stream.segment(0x52, 0x11, 0, 0);  // curved shape 2, heading 0x40, reversed
    const ChipRamImage image = decode(track);
    EXPECT_EQ(image.readByte(0x1BB86), 2);     // curve type
    EXPECT_EQ(image.readByte(0x1BC4A), 0x40);  // heading bits
    EXPECT_EQ(image.readByte(0x1BC32), 0x80);  // reversed flag
    EXPECT_EQ(image.readByte(0x1BB4D), 0x80);  // link byte
    EXPECT_EQ(image.readByte(0x1BB6A), 2);     // point count
}

TEST_F(DecodedTrack, CopiesTheTrailerAndItsLists) {
    EncodedTrack track;
    track.segmentCount = 1;
    track.stream.segment(0x00, 0x11, 0, 0);
    track.normalSkillByte = 1;
    track.superSkillByte = 2;
    track.trailer2 = 3;
    track.trailer3 = 4;
    track.speedPairs = {{0, 0x33}, {7, 0x44}};
    track.noRestart = {5, 6, 7};
    const ChipRamImage image = decode(track);
    const std::uint8_t trailer[] = {1, 2, 3, 4, 2, 3};
    for (std::uint32_t k = 0; k < 6; ++k) {
        EXPECT_EQ(image.readByte(0x1CA2A + k), trailer[k]);
    }
    EXPECT_EQ(image.readByte(0x1C8A8), 0);
    EXPECT_EQ(image.readByte(0x1C8C8), 0x33);
    EXPECT_EQ(image.readByte(0x1C8A9), 7);
    EXPECT_EQ(image.readByte(0x1C8C9), 0x44);
    EXPECT_EQ(image.readByte(0x1C8E8), 5);
    EXPECT_EQ(image.readByte(0x1C8EA), 7);
}

// Failures: the message, its class, and how far the decoder got.
TEST_F(DecodedTrack, RefusesASegmentCountOutsideOneToAHundredAfterCopyingTheHeader) {
    for (const std::uint8_t count : {std::uint8_t{0}, std::uint8_t{101}}) {
        EncodedTrack track;
        track.segmentCount = count;
        track.spawnSegment = 9;
        EXPECT_EQ(fixtures::thrownMessage<std::runtime_error>([&] { decode(track); }),
                  "Encoded track has invalid segment count")
            << "expected a refusal of " << int{count};
    }
}

TEST_F(DecodedTrack, RefusesSixteenEmptyRepeatCodesForOneSegment) {
    EncodedTrack track;
    track.segmentCount = 1;
    for (int i = 0; i < 16; ++i) {
        track.stream.raw(0x0F);
    }
    track.stream.segment(0x00, 0x11, 0, 0);
    EXPECT_EQ(fixtures::thrownMessage<std::runtime_error>([&] { decode(track); }),
              "Invalid encoded track repeat stream")
        << "expected a refusal";
}

TEST_F(DecodedTrack, RefusesListCountsAbove32BeforeCopyingEitherList) {
    for (const bool pairs : {true, false}) {
        EncodedTrack track;
        track.segmentCount = 1;
        track.stream.segment(0x00, 0x11, 0, 0);
        track.speedPairs = {{1, 2}};
        track.noRestart = {3};
        (pairs ? track.speedPairCountOverride : track.noRestartCountOverride) = 33;
        db_.builder().setTrack(1, track);
        ChipRamImage image = db_.image();
        image.writeByte(0x1C8A8, 0xEE);
        image.writeByte(0x1C8E8, 0xEE);
        EXPECT_EQ(
            fixtures::thrownMessage<std::runtime_error>([&] { decodeEncodedTrack(image, 1); }),
            "Encoded track metadata exceeds buffers")
            << "expected a refusal";
        EXPECT_EQ(image.readByte(0x1C8A8), 0xEE);
        EXPECT_EQ(image.readByte(0x1C8E8), 0xEE);
        EXPECT_EQ(image.readByte(pairs ? 0x1CA2E : 0x1CA2F), 33) << "the trailer is copied";
    }
    // 32 entries fit.
    EncodedTrack track;
    track.segmentCount = 1;
    track.stream.segment(0x00, 0x11, 0, 0);
    track.noRestart.assign(32, 0);
    EXPECT_NO_THROW(decode(track));
}

TEST(TrackLoaderIds, RefuseTracksAboveSevenBeforeWritingAnything) {
    ChipRamImage image;
    const ChipRamImage before = image;
    const std::function<void(ChipRamImage&)> steps[] = {
        [](ChipRamImage& i) { loadOriginalTrack(i, 8); },
        [](ChipRamImage& i) { decodeEncodedTrack(i, 8); },
        [](ChipRamImage& i) { setupOpponentSkill(i, 8); },
        [](ChipRamImage& i) { buildGeneratedTrackStream(i, 255); }};
    for (const auto& step : steps) {
        EXPECT_EQ(fixtures::thrownMessage<std::out_of_range>([&] { step(image); }),
                  "Original track ID must be0..7")
            << "expected a refusal";
        EXPECT_TRUE(image == before);
    }
}

// Opponent speeds, worked backwards from the last segment with v starting at 124. Skill byte 2
// is fixed (40 unless the case says otherwise) by a zero mask and the byte as the base; type 2
// is the flagged curve type driven at that speed.
struct SpeedCase {
    const char* name;
    std::vector<std::uint8_t> types;
    std::vector<fixtures::SpeedPair> pairs;
    std::vector<std::uint8_t> speeds;
    std::uint8_t skillByte2 = 40;
};

class OpponentSpeeds : public testing::TestWithParam<SpeedCase> {};

TEST_P(OpponentSpeeds, RunBackwardsFromTheLastSegment) {
    const SpeedCase& c = GetParam();
    test::MiniTrackDatabase db;
    EncodedTrack track;
    track.segmentCount = static_cast<std::uint8_t>(c.types.size());
    for (std::size_t i = 0; i < c.types.size(); ++i) {
        track.stream.segment(c.types[i], static_cast<std::uint8_t>(i), 0, 0);
    }
    track.speedPairs = c.pairs;
    db.builder().setTypeFlag(2, 0x80);
    db.builder().setTrack(0, track);
    ChipRamImage image = db.image();
    image.writeByte(0x1FE3C, 0);
    image.writeByte(0x1FE44, c.skillByte2);
    decodeEncodedTrack(image, 0);
    EXPECT_EQ(image.readByte(0x63CE1), c.skillByte2);
    for (std::size_t i = 0; i < c.speeds.size(); ++i) {
        EXPECT_EQ(image.readByte(0x1C952 + i), c.speeds[i]) << "segment " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Tracks, OpponentSpeeds,
    testing::Values(
        // Segment 4 listed at 0x85: 0x85, the hold of 3 marks the next three; segment 2 is of a
        // flagged type: skill byte 2 (40), v = 30; then 40 and 50.
        SpeedCase{"HoldAndSkillSpeed",
                  {0x00, 0x00, 0x02, 0x00, 0x00},
                  {{4, 0x85}},
                  {0x32, 0xA8, 0xA8, 0x8F, 0x85}},
        // v never goes past 127: 120 + 10 is refused.
        SpeedCase{"CappedAt127", {0x00, 0x00, 0x00}, {{2, 120}}, {120, 120, 120}},
        // The list is searched from its last entry down; 124 + 10 is refused at once.
        SpeedCase{"LastListEntryWins", {0x00, 0x00}, {{0, 50}, {0, 60}}, {60, 124}},
        // A skill byte below 10 takes v below 0 (6 - 10 = -4): the segment before the curve
        // gets -4 + 10, the skill byte itself, and the rise goes on from there.
        SpeedCase{"SkillByteBelowTenGivesTheSegmentBeforeItTheSkillSpeed",
                  {0x00, 0x00, 0x02},
                  {},
                  {16, 6, 6},
                  6},
        // Skill byte 0: v = -10, then 0 for the segment before, 10 for the one before that.
        SpeedCase{
            "SkillByteZeroGivesTheSegmentBeforeItZero", {0x00, 0x00, 0x02}, {}, {10, 0, 0}, 0},
        SpeedCase{"SkillByteOfTenStartsTheRiseAtZero", {0x00, 0x02}, {}, {10, 10}, 10},
        // A skill byte above 137 leaves v at 127, not above it: the byte before keeps 127, with
        // bit 7 clear.
        SpeedCase{"SkillByteAbove137KeepsVAt127", {0x00, 0x00, 0x02}, {}, {127, 127, 200}, 200}),
    [](const testing::TestParamInfo<SpeedCase>& info) { return info.param.name; });

// Skill bytes from the 257th and 258th draws: from state 0 their outputs are 0xE8 and 0xC5.
struct SkillCase {
    const char* name;
    std::uint8_t league;
    std::uint8_t localPlayers;
    std::uint8_t round;
    std::uint8_t skill1;
    std::uint8_t skill2;
    std::uint8_t trailerCopy;
    std::uint32_t stateAfter;
};

class OpponentSkill : public testing::TestWithParam<SkillCase> {};

TEST_P(OpponentSkill, DrawsTheSkillBytesFromTheLeaguesTables) {
    const SkillCase& c = GetParam();
    ChipRamImage image;
    image.writeByte(0x1C9D0, c.league);
    image.writeByte(0x5EB76, c.localPlayers);
    image.writeByte(0x1CA35, c.round);
    image.writeByte(0x1CA2A, 0x11);  // trailer bytes 0 and 1
    image.writeByte(0x1CA2B, 0x22);
    // Track 3: masks and bases at + 3, Super at + 35.
    image.writeByte(0x1FE2C + 3, 0x0F);
    image.writeByte(0x1FE34 + 3, 100);
    image.writeByte(0x1FE3C + 3, 0x07);
    image.writeByte(0x1FE44 + 3, 50);
    image.writeByte(0x1FE2C + 35, 0x1F);
    image.writeByte(0x1FE34 + 35, 90);
    image.writeByte(0x1FE3C + 35, 0x0F);
    image.writeByte(0x1FE44 + 35, 60);
    setupOpponentSkill(image, 3);
    EXPECT_EQ(image.readByte(0x63CE0), c.skill1);
    EXPECT_EQ(image.readByte(0x63CE1), c.skill2);
    EXPECT_EQ(image.readByte(0x63CE2), c.trailerCopy);
    EXPECT_EQ(image.readLong(0x625A2), c.stateAfter);
}

INSTANTIATE_TEST_SUITE_P(
    Leagues, OpponentSkill,
    testing::Values(SkillCase{"Normal", 0, 0, 0, 8 + 100, 5 + 50, 0x11, 0xC56B1632},
                    SkillCase{"Super", 11, 0, 0, 8 + 90, 5 + 60, 0x22, 0xC56B1632},
                    SkillCase{"LocalPlayersBeforeTheFirstRound", 0, 1, 0, 108, 55, 0x11,
                              0xC56B1632},
                    // Both non-zero: nothing changes, the generator is not stepped.
                    SkillCase{"LocalChampionshipUnderWay", 0, 1, 2, 0, 0, 0, 0}),
    [](const testing::TestParamInfo<SkillCase>& info) { return info.param.name; });

}  // namespace
}  // namespace tvn
