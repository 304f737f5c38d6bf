// Every generated payload imports from its disk, builds its image from the asset pack and plays
// from Play to the main menu; seed 0 is the synthetic disk byte for byte.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "audio/sound_starts.h"
#include "common/image_map/menu_addresses.h"
#include "common/image_map/season_addresses.h"
#include "common/image_map/track_addresses.h"
#include "fixtures/file_bytes.h"
#include "fixtures/payload_variants.h"
#include "fixtures/scripted_game.h"
#include "fixtures/synthetic_cockpit.h"
#include "fixtures/synthetic_disk.h"
#include "fixtures/synthetic_game_data.h"
#include "fixtures/synthetic_track_database.h"
#include "fixtures/temporary_folder.h"
#include "fixtures/thrown_message.h"
#include "gamedata/adf_import.h"
#include "gamedata/asset_pack.h"
#include "live/lap_line_context_reader.h"
#include "race/support/three_lap_drive.h"
#include "race/track/original_track_loading.h"
#include "race/track/segment_geometry.h"
#include "race/track/track_records.h"
#include "race/track/track_tables.h"
#include "session/new_game_state.h"
#include "session/season_rounds.h"

namespace tvn {
namespace {

using fixtures::ScriptedGame;

class PayloadVariants : public testing::TestWithParam<std::uint32_t> {};

std::string seedName(const testing::TestParamInfo<std::uint32_t>& info) {
    return "Seed" + std::to_string(info.param);
}

// The opening of a new run of play with one player named ANN, in the responsive mode, until the
// main menu shows with no fade running.
bool playToMainMenu(ScriptedGame& game) {
    game.game().setNavigationMode(NavigationMode::Responsive);
    game.hold(FrameInput{}, 0.5);
    game.press(kMenuFire);  // one player
    game.press(kMenuFire);
    game.type("ANN\n");
    game.hold(FrameInput{}, 0.5);
    game.press(kMenuFire);  // the ladder page
    return game.waitUntil(
        [](const NativeGame& g) {
            return !g.isOpeningActive() && g.frontEndPhase() == NativeMenuPhase::MainMenu &&
                   g.transitionStep() == TransitionStep::None;
        },
        10.0);
}

TEST_P(PayloadVariants, ImportsBuildsItsImageAndReachesTheMainMenu) {
    const std::uint32_t seed = GetParam();
    SCOPED_TRACE(fixtures::describeVariant(seed));
    const fixtures::TemporaryFolder folder;
    const auto adf = folder / "variant.adf";
    fixtures::writeFileBytes(adf, fixtures::buildVariantAdf(seed));
    const auto pack = folder / "data" / "torvane.tvn-assets";
    const auto variants = fixtures::variantDiskVariants(seed);
    importAdfToAssetPack(adf, pack, variants);
    EXPECT_EQ(readAssetPack(pack, variants), fixtures::buildVariantPayload(seed));

    NativeGameData built = buildChipRamImage(pack, variants);
    EXPECT_EQ(*built.image, *fixtures::variantGameData(seed).image)
        << "the image built from the pack is the one the tests use";
    ScriptedGame game(std::move(built), 60.0);
    EXPECT_TRUE(playToMainMenu(game));
}

// What a track holds where a variant's lap is notched or climbs to a drop: segments driven
// backwards, both straights and a corner, a left-hand curve whose end flag is set, and a piece
// that falls by the climbs it rose between two of its points.
struct TrackFeatures {
    int reversedStraights = 0, reversedCurves = 0, endFlagCurves = 0, drops = 0;
};

TrackFeatures trackFeatures(const TrackTables& tables) {
    TrackFeatures features;
    for (std::uint8_t i = 0; i < tables.segmentCount; ++i) {
        const SegmentGeometry g = readSegmentGeometry(tables, i);
        const bool curved = (g.linkByte & 0x80) != 0;
        if (g.reversedFlag != 0) {
            ++(curved ? features.reversedCurves : features.reversedStraights);
        }
        if (curved && g.endFlag != 0 && g.reversedFlag == 0) {
            ++features.endFlagCurves;
        }
        const bool twoBytes = (g.pieceAByte & 0x80) != 0;
        const std::uint32_t piece = databaseOffsetOf(g.pieceAWord);
        for (std::uint32_t n = 0; n < 8; ++n) {
            if (pieceHeightInDatabase(tables.database, piece, n, twoBytes) -
                    pieceHeightInDatabase(tables.database, piece, n + 1, twoBytes) >=
                2048) {
                ++features.drops;
            }
        }
    }
    return features;
}

// What the game reads of a variant holds values a disk would hold: every track loads with the
// segment count described, every driver's car block holds raw keys of the keyboard table, the
// sound table names Paula's channels with the DMA bit of each, and the flat track's line, when
// moved onto its straights, is one the Enhanced clock can place.
TEST_P(PayloadVariants, HoldsTracksKeysAndSoundsADiskWouldHold) {
    const std::uint32_t seed = GetParam();
    SCOPED_TRACE(fixtures::describeVariant(seed));
    const fixtures::PayloadVariant variant = fixtures::payloadVariant(seed);
    NativeGameData data = fixtures::variantGameData(seed);
    ChipRamImage& image = *data.image;
    for (std::uint8_t t = 0; t < 8; ++t) {
        SCOPED_TRACE("track " + std::to_string(t));
        ASSERT_NO_THROW(loadOriginalTrack(image, t));
        const TrackProgressData track = readTrackProgressData(image);
        EXPECT_EQ(track.tables.segmentCount, variant.segmentCounts[t]);
        // Only the notched lap drives segments backwards and ends a curve by its flag, only the
        // lap with the drop falls.
        const TrackFeatures features = trackFeatures(track.tables);
        const bool notched = t != 0 && t == variant.notchedTrack();
        EXPECT_EQ(features.reversedStraights > 0, notched);
        EXPECT_EQ(features.reversedCurves, notched ? 1 : 0);
        EXPECT_EQ(features.endFlagCurves, notched ? 1 : 0);
        EXPECT_EQ(features.drops, t != 0 && t == variant.dropTrack() ? 1 : 0);
        const auto line =
            readLapLineContext(track, image.readByte(track_address::kNextToStartSegment));
        if (t == test::kFlatTrack && (variant.syntheticDisk || variant.flatTrackLineOnStraight)) {
            EXPECT_EQ(line.usable, variant.flatTrackLineOnStraight)
                << "the synthetic disk's line lies at a corner";
        }
    }
    // A local championship copies these into the live control keys: keys of the keyboard table.
    ASSERT_EQ(variant.carBlocks.size(), 12u);
    for (std::uint32_t k = 0; k < 60; ++k) {
        EXPECT_LT(image.readByte(season_address::kCarBlocks + k), 0x80) << "car block byte " << k;
        EXPECT_EQ(image.readByte(season_address::kCarBlocks + k), variant.carBlocks[k / 5][k % 5])
            << "car block byte " << k;
    }
    if (variant.syntheticDisk) {
        return;
    }
    const SoundEffectTable sounds = readSoundEffectTable(image);
    EXPECT_EQ(sounds.entries[7].channel, variant.startSoundChannel);
    EXPECT_EQ(sounds.entries[7].sampleAddress, 0x19DE6u) << "the start sound is the engine's";
    for (std::uint32_t k = 0; k < 8; ++k) {
        const SoundEffectEntry& entry = sounds.entries[k];
        EXPECT_LE(entry.channel, 3u) << "sound " << k;
        EXPECT_GE(entry.sampleAddress, 0xF4B8u) << "sound " << k;
        EXPECT_LE(entry.sampleAddress + entry.sampleLength, 0x1AA4Au) << "sound " << k;
        EXPECT_EQ(entry.sampleLength % 2, 0u) << "sound " << k;
    }
    for (std::uint32_t c = 0; c < 4; ++c) {
        EXPECT_EQ(sounds.channelWords[c], 1u << c) << "channel " << c;
    }
}

// What a player reads on the pages every payload gives: the row menus, the in-race messages and
// the round line of a new season.
TEST_P(PayloadVariants, HoldsTextsThatReadAsAPlayerExpects) {
    const std::uint32_t seed = GetParam();
    SCOPED_TRACE(fixtures::describeVariant(seed));
    NativeGameData data = fixtures::variantGameData(seed);
    ChipRamImage& image = *data.image;
    // Every row of the row menus reads a text of glyphs, without a position code (a row left at
    // the start of its block would draw the block's heading a second time, over the first), in
    // the block its menu draws from: the alternate block for the menus whose style sets bit 7
    // (the Practice division menu, the opening's), the ordinary block for the others.
    const struct {
        std::uint32_t identity;
        std::uint32_t rows;
        std::uint32_t block;
    } menus[] = {{0, 4, menu_address::kRowMenuStrings},   {4, 4, menu_address::kRowMenuStrings},
                 {16, 3, menu_address::kPracticeStrings}, {20, 2, menu_address::kPracticeStrings},
                 {24, 4, menu_address::kPracticeStrings}, {28, 3, menu_address::kRowMenuStrings}};
    for (const auto& menu : menus) {
        for (std::uint32_t row = 0; row < menu.rows; ++row) {
            const std::uint8_t start =
                image.readByte(menu_address::kRowTextStarts + menu.identity + row);
            std::string text;
            for (std::uint32_t i = 0; i < 256; ++i) {
                const std::uint8_t code = image.readByte(menu.block + (start + i) % 256);
                if (code == 255) {
                    break;
                }
                text += static_cast<char>(code);
            }
            EXPECT_FALSE(text.empty()) << "menu " << menu.identity << " row " << row;
            EXPECT_TRUE(std::ranges::all_of(text, [](char c) { return c >= 32 && c <= 126; }))
                << "menu " << menu.identity << " row " << row << ": " << text;
        }
    }
    // Each in-race message breaks its line only where a word ends: its lines, read entry by
    // entry as the race draws them ('!' as an entry's marker starts the second line, a '<'
    // glyph is a narrow space), are whole words.
    const struct {
        std::uint32_t offset;
        std::uint32_t entries;
        const char* lines;
    } messages[] = {{0, 2, "WRECK!"},     {8, 4, "RACE/WON"},    {28, 4, "RACE/LOST"},
                    {44, 4, "GET/READY"}, {60, 4, "PRESS/FIRE"}, {76, 2, "PAUSED"},
                    {84, 4, "WELL/DONE"}};
    for (const auto& message : messages) {
        EXPECT_EQ(fixtures::synthetic::messageLines(image, message.offset, message.entries),
                  message.lines)
            << "message at " << message.offset;
    }
    // A new season opens with the player's own race: a new player stands at ladder offset 2 of
    // division 0, and the first round's fixture holds that offset, so no round is run before
    // the player's and the page reads "ROUND 1".
    initialiseNewGameState(image);
    startSeason(image);
    ASSERT_TRUE(findPlayerFixture(image));
    EXPECT_EQ(image.readByte(season_address::kRoundsPlayed), 0);
    EXPECT_EQ(image.readByte(season_address::kRound), 0);
}

// The regions a game played from Play reads before it writes them, beyond the track, the menus and
// the cockpit's graphics: every payload gives them values of its own, none is left to the
// filler (which a disk does not hold: the opponent's settling words from it wrapped its
// vertical speed and kept it in the air).
TEST_P(PayloadVariants, GiveValuesToEveryRegionTheRaceReadsBeforeWritingIt) {
    const std::uint32_t seed = GetParam();
    const struct {
        const char* name;
        std::uint32_t address;
        std::uint32_t bytes;
    } read[] = {{"channel DMA-bit and sound words", 0xF350, 17},
                {"fifth sound word", 0xF3EE, 2},
                {"engine pending period", 0xF472, 2},
                {"effect samples 0..6", 0xF4BC, 14'400},
                {"sound effect 0", 0x1B6CA, 14},
                {"sound effect 1", 0x1B6DA, 14},
                {"sound effect 2", 0x1B6EA, 14},
                {"sound effect 3", 0x1B6FA, 14},
                {"sound effect 4", 0x1B70A, 14},
                {"sound effect 5", 0x1B71A, 14},
                {"sound effect 6", 0x1B72A, 14},
                {"sound effect 7's period, volume and channel", 0x1B742, 6},
                {"inverted joystick flags", 0x1B88E, 1},
                {"per-skill flag bytes", 0x1ED8A, 32},
                {"opponent tilt table, entries 2048..2103", 0x1EF4A, 56},
                {"last lap clock", 0x57C6B, 3},
                {"opponent side interpolation", 0x5A54E, 2},
                {"engine period bits", 0x5B646, 1},
                {"opponent manoeuvre pattern", 0x5BE34, 16},
                {"display buffer toggle", 0x5DABE, 1},
                {"message word's high byte and first entry", 0x5E65A, 2},
                {"lap record holder", 0x5EC48, 12},
                {"race record holder", 0x5EC55, 12},
                {"joystick ticks", 0x60C86, 1},
                {"front-end mode", 0x60FBC, 1},
                {"six-field hold", 0x616D8, 1},
                {"landing cue count-down", 0x620B6, 1},
                {"random generator", 0x625A2, 5},
                {"opponent largest compression and collision count-down", 0x63EDE, 3},
                {"opponent settling words", 0x642EA, 6},
                {"last side mark", 0x654C0, 1},
                {"segment display bytes and cell offsets", 0x65E70, 100},
                {"damage crack colour", 0x662AB, 1},
                {"opponent depth long", 0x68144, 4},
                {"DMA control word", 0x69EDE, 2},
                {"wheel sprite flag", 0x69F41, 1}};
    fixtures::PayloadBuilder builder(0);
    fixtures::placeVariantRegions(builder, seed);
    for (const auto& region : read) {
        for (std::uint32_t a = region.address; a < region.address + region.bytes; ++a) {
            const bool placed = std::ranges::any_of(
                builder.regions(), [&](const auto& r) { return r.begin <= a && a < r.end; });
            if (!placed) {
                ADD_FAILURE() << region.name << ": byte " << std::hex << a << " is filler";
                break;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(EverySeed, PayloadVariants,
                         testing::ValuesIn(fixtures::payloadVariantSeeds()), seedName);

TEST(PayloadVariantSeeds, SeedZeroIsTheSyntheticDisk) {
    EXPECT_EQ(fixtures::buildVariantPayload(0), fixtures::buildSyntheticPayload());
    EXPECT_EQ(fixtures::buildVariantAdf(0), fixtures::buildSyntheticAdf());
    EXPECT_EQ(*fixtures::variantGameData(0).image, *fixtures::syntheticGameData().image);
    const auto variants = fixtures::variantDiskVariants(0);
    const auto synthetic = fixtures::syntheticDiskVariants();
    ASSERT_EQ(variants.size(), synthetic.size());
    for (std::size_t i = 0; i < variants.size(); ++i) {
        EXPECT_EQ(variants[i].diskSha256, synthetic[i].diskSha256);
        EXPECT_EQ(variants[i].payloadSha256, synthetic[i].payloadSha256);
    }
}

// A disk outside what the game data may hold is refused with the message of the step that meets
// it, never by a crash: the import, the image build, the track loader, the sound start.
struct Refusal {
    const char* name;
    void (*spoil)(std::vector<std::uint8_t>& payload);
    std::function<void(std::span<const std::uint8_t>)> step;
    const char* message;
};

std::uint32_t payloadOffset(std::uint32_t address) {
    return address - 0xE700;
}

// Database image address of the header of track t in a payload.
std::uint32_t trackHeaderAddress(const std::vector<std::uint8_t>& payload, std::uint8_t t) {
    const std::uint32_t at = payloadOffset(0x1F0A2 + 2u * t);
    const auto stored = static_cast<std::uint16_t>(payload[at] | payload[at + 1] << 8);
    return 0x1EF82 + static_cast<std::uint16_t>(stored + 0x4F00);
}

void loadTrackOne(std::span<const std::uint8_t> payload) {
    const auto image = loadPreparedImage(payload);
    initialiseNewGameState(*image);
    loadOriginalTrack(*image, 1);
}

void importPayload(std::span<const std::uint8_t> payload) {
    const fixtures::TemporaryFolder folder;
    fixtures::writeFileBytes(folder / "spoilt.adf",
                             fixtures::adfAroundPayload({payload.begin(), payload.end()}));
    importAdfToAssetPack(folder / "spoilt.adf", folder / "torvane.tvn-assets",
                         fixtures::variantDiskVariants(0));
}

void startSoundSeven(std::span<const std::uint8_t> payload) {
    const auto image = loadPreparedImage(payload);
    SoundWords words{};
    buildSampleStartWrites(7, readSoundEffectTable(*image), words);
}

const Refusal kRefusals[] = {
    {"AlteredPayload", [](std::vector<std::uint8_t>& p) { p[payloadOffset(0x5F720)] ^= 1; },
     importPayload,
     "This ADF is not yet supported. Choose a verified Morvath (MRV) or Saltmire disk."},
    {"ObjectWiderThanTheSheet",
     [](std::vector<std::uint8_t>& p) { p[payloadOffset(0x6A16C + 16 * 20 + 5)] = 20; },
     [](std::span<const std::uint8_t> p) { loadPreparedImage(p); },
     "Native asset graphic extent outside original image"},
    {"TrackOfNoSegments",
     [](std::vector<std::uint8_t>& p) { p[payloadOffset(trackHeaderAddress(p, 1))] = 0; },
     loadTrackOne, "Encoded track has invalid segment count"},
    {"TrackOf101Segments",
     [](std::vector<std::uint8_t>& p) { p[payloadOffset(trackHeaderAddress(p, 1))] = 101; },
     loadTrackOne, "Encoded track has invalid segment count"},
    {"TrackOf33SpeedPairs",
     [](std::vector<std::uint8_t>& p) {
         const auto lap = fixtures::synthetic_track::rectangleLap(
             fixtures::SyntheticTrackChoices{}.rectangles[1], 1);
         p[payloadOffset(trackHeaderAddress(p, 1) + 6 + lap.stream.bytes().size() + 4)] = 33;
     },
     loadTrackOne, "Encoded track metadata exceeds buffers"},
    {"TrackOfSeventeenRepeatCodes",
     [](std::vector<std::uint8_t>& p) {
         std::fill_n(p.begin() + payloadOffset(trackHeaderAddress(p, 1) + 6), 17, 0x0F);
     },
     loadTrackOne, "Invalid encoded track repeat stream"},
    {"StartSoundOnChannelFour",
     [](std::vector<std::uint8_t>& p) { p[payloadOffset(0x1B6D6 + 16 * 7 + 1)] = 4; },
     startSoundSeven, "Sample channel outside Paula's four channels"},
};

class PayloadRefusals : public testing::TestWithParam<Refusal> {};

TEST_P(PayloadRefusals, AreRefusedWithTheirMessage) {
    std::vector<std::uint8_t> payload = fixtures::buildVariantPayload(0);
    ASSERT_NO_THROW(GetParam().step(payload)) << "the disk before it was spoilt";
    GetParam().spoil(payload);
    EXPECT_EQ(fixtures::thrownMessage<std::exception>([&] { GetParam().step(payload); }),
              GetParam().message);
}

INSTANTIATE_TEST_SUITE_P(Spoilt, PayloadRefusals, testing::ValuesIn(kRefusals),
                         [](const testing::TestParamInfo<Refusal>& info) {
                             return std::string(info.param.name);
                         });

// The CI set covers what the whole-game tests ask for by property.
TEST(PayloadVariantSeeds, CoverBothCodingParitiesBothStartChannelsAndSeveralTrackShapes) {
    using fixtures::PayloadVariant;
    const auto seeds = fixtures::payloadVariantSeeds();
    EXPECT_GE(seeds.size(), 8u);
    EXPECT_EQ(seeds.front(), 0u);
    const auto has = [](bool (*wanted)(const PayloadVariant&)) {
        return testing::AssertionResult(fixtures::variantSeedWhere(wanted) != 0);
    };
    EXPECT_TRUE(
        has([](const PayloadVariant& v) { return !v.syntheticDisk && v.codingSeedHighByteOdd(); }));
    EXPECT_TRUE(has(
        [](const PayloadVariant& v) { return !v.syntheticDisk && !v.codingSeedHighByteOdd(); }));
    EXPECT_TRUE(has([](const PayloadVariant& v) { return v.startSoundChannel == 0; }));
    EXPECT_TRUE(
        has([](const PayloadVariant& v) { return !v.syntheticDisk && v.startSoundChannel == 3; }));
    EXPECT_TRUE(has([](const PayloadVariant& v) { return v.flatTrackLineOnStraight; }));
    EXPECT_TRUE(has([](const PayloadVariant& v) { return v.cornerPoints() == 12; }));
    EXPECT_TRUE(has([](const PayloadVariant& v) { return v.cornerPoints() == 16; }));
    EXPECT_TRUE(has([](const PayloadVariant& v) { return v.lowestSkillByte2() < 10; }));
    EXPECT_TRUE(has([](const PayloadVariant& v) { return v.segmentCounts[6] == 60; }));
    EXPECT_TRUE(has([](const PayloadVariant& v) { return v.segmentCounts[1] == 8; }));
    const auto count = [&](bool (*wanted)(const PayloadVariant&)) {
        return std::ranges::count_if(
            seeds, [&](std::uint32_t seed) { return wanted(fixtures::payloadVariant(seed)); });
    };
    EXPECT_GE(count([](const PayloadVariant& v) { return v.notchedTrack() != 0; }), 2);
    EXPECT_GE(count([](const PayloadVariant& v) { return v.dropTrack() != 0; }), 1);
    EXPECT_THROW(fixtures::variantSeedWhere([](const PayloadVariant& v) { return v.seed > 1000; }),
                 std::logic_error);
}

}  // namespace
}  // namespace tvn
