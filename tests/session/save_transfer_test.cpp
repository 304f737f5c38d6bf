// The save coder and the save transfer of the original save menu: coded bytes worked out by
// hand from the walk, round trips of every kind of save through a slot block, and the checks
// that keep a damaged or foreign slot out of the game.
#include "session/save_transfer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>

#include "common/image_map/input_addresses.h"
#include "common/image_map/prepared_image_addresses.h"
#include "common/image_map/save_menu_addresses.h"
#include "common/image_map/season_addresses.h"
#include "common/image_map/track_addresses.h"
#include "fixtures/synthetic_disk.h"
#include "fixtures/synthetic_save_menu.h"
#include "fixtures/thrown_message.h"
#include "gamedata/chip_ram_build.h"
#include "records/hall/hall_name.h"
#include "session/image_preparation.h"
#include "session/league_record.h"
#include "session/new_game_state.h"
#include "session/save_coding.h"
#include "session/season_rounds.h"

namespace tvn {
namespace {

namespace sm = save_menu_address;
namespace sa = season_address;
using Bytes = std::vector<std::uint8_t>;

// Returns a copy, not a view, so bytes taken before a coding or a load stay as they were while the
// image changes under them.
Bytes bytesAt(const ChipRamImage& image, std::uint32_t address, std::uint32_t length) {
    const auto view = image.view(address, length);
    return Bytes(view.begin(), view.end());
}

// --- the coder ----------------------------------------------------------------------------------

// A bare image with the identity table (seed 0x0100) and a half at the transfer block.
ChipRamImage identityCoderImage(std::uint8_t runningIndex) {
    // Seed 0x0100 gives multiplier 1 and offset 0, so table entry i is i. The seed has to be
    // written before the table is built from it. The transfer direction is left alone, so the
    // coder encodes.
    ChipRamImage image;
    image.writeWord(sm::kCodingSeed, 0x0100);
    buildSaveCodingTable(image);
    image.writeByte(input_address::kCodingIndex, runningIndex);
    image.writeLong(track_address::kCodedHalfPointer, sm::kTransferBlock);
    return image;
}

// Entry i is (m x i + low) mod 256 with m the high byte with bit 0 set: an odd high byte keeps
// its own table, an even one takes the next odd multiplier, so every seed gives a permutation.
TEST(SaveCodingTable, IsAPermutationBuiltFromTheSeedForEverySeed) {
    // The seeds cover odd and even high bytes and both ends of the low byte. For 0xFEFF the
    // multiplier becomes 0xFF, that is -1 mod 256: entry 100 is -(101) = 155 and entry 255 is
    // -(256) = 0.
    const struct {
        std::uint16_t seed;
        std::uint8_t entry0, entry1, entry100, entry255;
    } cases[] = {
        {0x0305, 5, 8, 49, 2},             // 3i + 5: 305 and 770 mod 256
        {0x0205, 5, 8, 49, 2},             // even: as 0x0305
        {0x0000, 0, 1, 100, 255},          // even: the identity
        {0x8000, 0x00, 0x81, 0x64, 0x7F},  // 0x81i: 12,900 and 32,895 mod 256
        {0xFEFF, 255, 254, 155, 0},        // 255i + 255 = -(i + 1)
    };
    for (const auto& c : cases) {
        ChipRamImage image;
        image.writeWord(sm::kCodingSeed, c.seed);
        ASSERT_NO_THROW(buildSaveCodingTable(image)) << std::hex << c.seed;
        EXPECT_EQ(image.readByte(sm::kCodingTable + 0), c.entry0) << std::hex << c.seed;
        EXPECT_EQ(image.readByte(sm::kCodingTable + 1), c.entry1) << std::hex << c.seed;
        EXPECT_EQ(image.readByte(sm::kCodingTable + 100), c.entry100) << std::hex << c.seed;
        EXPECT_EQ(image.readByte(sm::kCodingTable + 255), c.entry255) << std::hex << c.seed;
        // 256 entries can set all 256 flags only when no value repeats, so this check proves a
        // permutation. The coder relies on that: its walk looks for a byte value in the table and
        // must find it.
        std::array<bool, 256> seen{};
        for (std::uint32_t i = 0; i < 256; ++i) {
            seen[image.readByte(sm::kCodingTable + i)] = true;
        }
        EXPECT_TRUE(std::ranges::all_of(seen, [](bool b) { return b; }))
            << "every byte value is in the table of " << std::hex << c.seed;
    }
}

// With the identity table a byte p met from index s takes ((p - s) mod 256) + 1 steps; the
// index then stands at p + 1 and moves on by table[steps mod 256] = steps mod 256.
TEST(SaveCoding, EncodesEachByteAsItsWalkAndKeepsTheIndexInByte15) {
    // Starts the walk at index 5 with four bytes picked to show an ordinary walk, a long one, the
    // shortest (1 step) and the longest (256 steps, which a byte can only store as 0).
    ChipRamImage image = identityCoderImage(5);
    const Bytes plain = {0x10, 0x00, 0xE5, 0xE6};
    image.copyIn(sm::kTransferBlock, plain);
    image.writeByte(sm::kTransferBlock + 31, 0x77);  // a check byte: cleared before coding
    ASSERT_TRUE(codeSaveBlockHalf(image));
    // 0x10 from 5: 12 steps, index 0x11 + 12 = 0x1D. 0x00 from 0x1D: 228 steps, index 1 + 228 =
    // 0xE5. 0xE5 from 0xE5: 1 step, index 0xE6 + 1 = 0xE7. 0xE6 from 0xE7: 256 steps, stored as
    // 0, index 0xE7 + table[0] = 0xE7.
    EXPECT_EQ(bytesAt(image, sm::kTransferBlock, 4), (Bytes{0x0C, 0xE4, 0x01, 0x00}));
    // Bytes 4..14 are 0 from 0xE7: 26 steps each, the index moving on by 26 + 26.
    EXPECT_EQ(image.readByte(sm::kTransferBlock + 4), 26);
    // Byte 4 leaves the index at 0xE7 + 52 = 283, which is 27 mod 256. Byte 5 is 0 as well and is
    // met after 229 + 1 = 230 steps, so equal plain bytes do not give equal coded ones. The
    // unsigned 0u makes the subtraction wrap instead of going negative.
    EXPECT_EQ(image.readByte(sm::kTransferBlock + 5), (0u - (0xE7 + 52)) % 256 + 1);
    // The starting index takes the place of whatever the half held in byte 15, because decoding
    // has to begin its walk from the same index. A payload must therefore keep nothing of its own
    // there.
    EXPECT_EQ(image.readByte(sm::kTransferBlock + sm::kHalfIndexByte), 5) << "the starting index";
}

TEST(SaveCoding, DecodingGivesBackTheHalfAndChecksItsCheckBytes) {
    // The first seed gives the identity table, the others tables with multipliers 0x9D and 0xFF,
    // so the round trip does not depend on entry i being i.
    const std::uint32_t seeds[] = {0x0100, 0x9D3B, 0xFF01};
    for (const std::uint32_t seed : seeds) {
        ChipRamImage image;
        image.writeWord(sm::kCodingSeed, static_cast<std::uint16_t>(seed));
        buildSaveCodingTable(image);
        image.writeByte(input_address::kCodingIndex, 0xA7);
        // Points the coder at the second half of the transfer block, which shows that it follows
        // the pointer and is not tied to the block's start.
        image.writeLong(track_address::kCodedHalfPointer, sm::kTransferBlock + 256);
        Bytes plain(256);
        for (std::uint32_t i = 0; i < 256; ++i) {
            // 37 is odd, so i * 37 + 11 runs through every byte value once over the 256 positions,
            // and the walk has to find each kind of byte.
            plain[i] = static_cast<std::uint8_t>(i * 37 + 11);
        }
        // Coding clears the check bytes and decoding expects them to come back as 0, so the plain
        // half must have 0 there or the comparison after the round trip would fail.
        for (const std::uint32_t check : sm::kHalfCheckBytes) {
            plain[check] = 0;
        }
        image.copyIn(sm::kTransferBlock + 256, plain);
        ASSERT_TRUE(codeSaveBlockHalf(image));
        const Bytes coded = bytesAt(image, sm::kTransferBlock + 256, 256);
        EXPECT_NE(coded, plain) << seed;

        // Direction 128 turns the same function into the decoder. It works in place, so the coded
        // bytes now in the image are replaced by the plain ones.
        image.writeByte(sa::kTransferDirection, 128);
        image.writeByte(input_address::kCodingIndex, 0);  // decoding takes the index from byte 15
        ASSERT_TRUE(codeSaveBlockHalf(image)) << seed;
        Bytes expected = plain;
        // Byte 15 is the one position that does not survive the round trip: the plain value was 15
        // * 37 + 11 = 566, or 54 mod 256, and the starting index 0xA7 stands there instead.
        expected[sm::kHalfIndexByte] = 0xA7;
        EXPECT_EQ(bytesAt(image, sm::kTransferBlock + 256, 256), expected) << seed;
        EXPECT_EQ(image.readByte(sm::kTransferStatus), 0);

        // A coded check byte changed: it decodes to another table value, never 0 again.
        image.copyIn(sm::kTransferBlock + 256, coded);
        // The decoded half was overwritten in place, so the coded copy is put back first; the
        // direction is still 128. The cast lets a coded value of 255 wrap to 0, which is still a
        // changed byte.
        image.writeByte(sm::kTransferBlock + 256 + 239, static_cast<std::uint8_t>(coded[239] + 1));
        EXPECT_FALSE(codeSaveBlockHalf(image)) << seed;
        EXPECT_EQ(image.readByte(sm::kTransferStatus), sm::kLoadedBlockFailed);
    }
}

// A table damaged after it was built can lack a byte: the walk stops after 256 steps.
TEST(SaveCoding, AWalkThatCannotMeetItsByteStopsWithAnError) {
    ChipRamImage image = identityCoderImage(0);
    image.writeByte(sm::kCodingTable + 7, 8);  // 7 is gone, 8 twice
    // The walk ends only when it meets the byte's value, and no entry holds 7 any more. The limit
    // of 256 steps, one full round of the table, turns an endless search into an exception.
    image.writeByte(sm::kTransferBlock + 3, 7);
    EXPECT_EQ(fixtures::runtimeErrorOf([&] { codeSaveBlockHalf(image); }),
              "Original save coding table lacks a byte value");

    // Without a 7 in the half the same table codes and decodes.
    image.writeByte(sm::kTransferBlock + 3, 9);
    EXPECT_TRUE(codeSaveBlockHalf(image));
}

TEST(SaveCoding, TheHalfMustLieInsideTheImage) {
    // A half is 256 bytes, so 0x7FF00 ends exactly at 0x80000, the end of the image, while 0x7FF01
    // would reach one byte past it. The pointer is checked as a whole range and not only by its
    // start.
    ChipRamImage image = identityCoderImage(0);
    image.writeLong(track_address::kCodedHalfPointer, 0x7FF01);
    EXPECT_EQ(fixtures::invalidArgumentOf([&] { codeSaveBlockHalf(image); }),
              "Invalid original save transfer pointer");
    image.writeLong(track_address::kCodedHalfPointer, 0x7FF00);
    EXPECT_TRUE(codeSaveBlockHalf(image)) << "the last whole half";
}

// --- names and the directory -------------------------------------------------------------------

SaveSlotName nameOf(std::string_view text) {
    // Names are always eight characters: a shorter text is padded with spaces and a longer one is
    // cut, so the copy cannot run past the array.
    SaveSlotName name{};
    name.fill(' ');
    std::ranges::copy(text.substr(0, 8), name.begin());
    return name;
}

// Four letters decide for HALL and two for MP, whatever follows them. Case and leading spaces
// count, and a name that fits neither prefix is a league save, so no name is left without a kind.
TEST(SaveNameKind, TellsHallAndLocalSavesByTheirFirstCharacters) {
    const struct {
        const char* name;
        std::uint8_t kind;
    } cases[] = {
        {"HALL", kHallSave},   {"HALLOWAY", kHallSave},        {"HAL", kLeagueSave},
        {"hall", kLeagueSave}, {"MP", kLocalChampionshipSave}, {"MPX", kLocalChampionshipSave},
        {"M", kLeagueSave},    {"LEAGUE 1", kLeagueSave},      {" HALL", kLeagueSave}};
    for (const auto& c : cases) {
        EXPECT_EQ(saveNameKind(nameOf(c.name)), c.kind) << c.name;
    }
}

TEST(SaveDirectory, RecordsTheSlotTheSelectionsAndTheSignature) {
    ChipRamImage image;
    image.writeByte(sm::kDirectory + 16 * 29 + 15, 1);  // slot 29 free
    image.writeByte(sm::kLoadSelection, 4);
    EXPECT_FALSE(hasSaveDirectorySignature(image));
    // A save moves only the save selection, to the slot after the one written, with 29 wrapping to
    // 0. The load selection of 4 set above has to come through unchanged.
    updateSaveDirectory(image, 29, nameOf("LAST ONE"), true);
    const SaveSlotName name = nameOf("LAST ONE");
    EXPECT_EQ(bytesAt(image, sm::kDirectory + 16 * 29, 8), Bytes(name.begin(), name.end()));
    EXPECT_EQ(image.readByte(sm::kDirectory + 16 * 29 + 15), 0) << "no longer free";
    EXPECT_EQ(image.readByte(sm::kSaveSelection), 0) << "after slot 29 the menu opens on slot 0";
    // The load selection stands first and the save selection right after it, so one two-byte read
    // shows both.
    EXPECT_EQ(bytesAt(image, 0x7A224, 2), (Bytes{4, 0}));
    EXPECT_EQ(bytesAt(image, 0x7A234, 4), (Bytes{0x47, 0x82, 0x66, 0x53}));
    EXPECT_TRUE(hasSaveDirectorySignature(image));

    // A load works the other way round: the load selection becomes 12, the slot itself with no
    // step onward, and the save selection stays at the 0 left by the save.
    updateSaveDirectory(image, 12, nameOf("LOADED"), false);
    EXPECT_EQ(bytesAt(image, 0x7A224, 2), (Bytes{12, 0})) << "a load selects the slot itself";

    // Slots run from 0 to 29, so 30 is the first one refused.
    EXPECT_EQ(
        fixtures::invalidArgumentOf([&] { updateSaveDirectory(image, 30, nameOf("X"), true); }),
        "Native save slot outside original range");
}

// --- transfers over the synthetic game -----------------------------------------------------------

std::unique_ptr<ChipRamImage> gameImage() {
    // Builds a new image on every call. The saving and the loading side of a test share nothing
    // but the slot block, so whatever the loaded game has beyond a new game's state came through
    // that block.
    auto image = loadPreparedImage(fixtures::buildSyntheticPayload());
    prepareImageForMenus(*image);
    initialiseNewGameState(*image);
    return image;
}

void setName(ChipRamImage& image, std::uint32_t driver, std::string_view name) {
    // A driver's entry is 16 bytes with the name in bytes 1 to 12. All 12 are written, spaces
    // after the text, so nothing of an earlier name is left; a longer name is cut.
    for (std::uint32_t k = 0; k < 12; ++k) {
        image.writeByte(sa::kDriverTable + 16 * driver + 1 + k,
                        static_cast<std::uint8_t>(k < name.size() ? name[k] : ' '));
    }
}

std::string nameAt(const ChipRamImage& image, std::uint32_t driver) {
    // Returns the full 12 characters with their padding, which is why the expected names in the
    // tests end in spaces.
    const Bytes bytes = bytesAt(image, sa::kDriverTable + 16 * driver + 1, 12);
    return std::string(bytes.begin(), bytes.end());
}

// A local championship with three players half-way: names, counters, standings and holes.
void setLocalChampionship(ChipRamImage& image) {
    image.writeByte(track_address::kAdditionalLocalPlayers, 2);
    setName(image, 11, "ROSA");
    setName(image, 10, "TOM 2");
    setName(image, 9, "J.P. 3:1");
    // Gives each driver different but consistent values, with two points for a win and one for a
    // fastest lap. Driver 5 gets 2 wins, 1 fastest lap, 5 points, standings entry 6 and 9 holes.
    // The holes stay between 7 and 10, since a load refuses 11.
    for (std::uint32_t d = 0; d < 12; ++d) {
        image.writeByte(sa::kWins + d, static_cast<std::uint8_t>(d % 3));
        image.writeByte(sa::kFastestLaps + d, static_cast<std::uint8_t>(d % 2));
        image.writeByte(sa::kRaces + d, 4);
        image.writeByte(sa::kPoints + d, static_cast<std::uint8_t>(2 * (d % 3) + d % 2));
        image.writeByte(sa::kStandings + d, static_cast<std::uint8_t>(11 - d));
        image.writeByte(sa::kDriverHolesLeft + d, static_cast<std::uint8_t>(10 - d % 4));
    }
}

SaveSlotBlock saveOf(ChipRamImage& image, std::uint8_t kind) {
    // Encoding throws unless the menu direction says it is saving, so the flag is set here for
    // every caller. The image is changed by this, so a test that compares against the earlier
    // state copies it first.
    image.writeByte(sa::kSaveMenuDirection, 1);
    return encodeSavePayload(image, kind);
}

TEST(SaveTransfer, ALocalChampionshipRoundTripsThroughItsSlot) {
    auto saved = gameImage();
    setLocalChampionship(*saved);
    // Taken before encoding, which works in the image's own transfer block and would otherwise
    // spoil the comparisons below.
    const ChipRamImage before = *saved;
    const SaveSlotBlock block = saveOf(*saved, kLocalChampionshipSave);
    // Offset 64 is driver 4, so these 128 bytes are the entries of drivers 4 to 11. Eight entries
    // are enough for the local players, who are numbered downwards from 11.
    EXPECT_NE(Bytes(block.begin() + 32, block.begin() + 160),
              bytesAt(before, sa::kDriverTable + 64, 128))
        << "the names are coded";
    EXPECT_EQ(Bytes(block.begin() + 256, block.end()),
              bytesAt(before, sm::kTransferBlock + 256, 256))
        << "the second half is left as it was";

    auto loaded = gameImage();  // a fresh game: one player, new standings
    ASSERT_TRUE(applyLoadedSlot(*loaded, kLocalChampionshipSave, block));
    EXPECT_EQ(loaded->readByte(track_address::kAdditionalLocalPlayers), 2);
    EXPECT_EQ(bytesAt(*loaded, sa::kDriverTable + 64, 128),
              bytesAt(before, sa::kDriverTable + 64, 128));
    EXPECT_EQ(bytesAt(*loaded, sa::kCounters, 60), bytesAt(before, sa::kCounters, 60));
    EXPECT_EQ(bytesAt(*loaded, sa::kDriverHolesLeft, 12),
              bytesAt(before, sa::kDriverHolesLeft, 12));
    // The full stop, the colon and the digits come back as they were: fitting a loaded name for
    // the Hall leaves these characters alone.
    EXPECT_EQ(nameAt(*loaded, 9), "J.P. 3:1    ");
}

TEST(SaveTransfer, ALeagueRoundTripsThroughItsSlot) {
    auto saved = gameImage();
    startSeason(*saved);
    setName(*saved, 11, "ANNA");
    saved->writeByte(sa::kDivision, 2);
    saved->writeByte(sa::kHolesLeft, 7);
    saved->writeByte(sa::kLeague, 11);
    // Holds each of the drivers 0 to 11 once, as a load demands, and in a mixed order, so a ladder
    // left at its starting order would be noticed.
    const Bytes ladder = {3, 1, 4, 0, 5, 9, 2, 6, 8, 7, 11, 10};
    saved->copyIn(sa::kLadder, ladder);
    // Has to follow the changes above: the payload is taken from the league save area, which this
    // call fills from the game, so later changes to the game would not be saved.
    prepareLeagueSave(*saved, true);
    const SaveSlotBlock block = saveOf(*saved, kLeagueSave);
    EXPECT_EQ(Bytes(block.begin(), block.begin() + 192),
              bytesAt(*saved, prepared_image_address::kLeagueSaveArea, 192));

    auto loaded = gameImage();
    prepareLeagueSave(*loaded, false);
    ASSERT_TRUE(applyLoadedSlot(*loaded, kLeagueSave, block));
    EXPECT_EQ(nameAt(*loaded, 11), "ANNA        ");
    EXPECT_EQ(bytesAt(*loaded, sa::kLadder, 12), ladder);
    EXPECT_EQ(loaded->readByte(sa::kDivision), 2);
    EXPECT_EQ(loaded->readByte(sa::kHolesLeft), 7);
    EXPECT_EQ(loaded->readByte(sa::kLeague), 11);
}

void setRecord(ChipRamImage& image, std::uint32_t table, std::uint32_t entry, std::string_view name,
               std::uint8_t minutes, std::uint8_t seconds, std::uint8_t hundredths) {
    // An entry is 16 bytes: 12 of name, then minutes, seconds and hundredths. Seconds and
    // hundredths hold one decimal digit in each half byte, so 0x41 means 41. Byte 15 is not
    // touched.
    const std::uint32_t at = table + 16 * entry;
    for (std::uint32_t k = 0; k < 12; ++k) {
        image.writeByte(at + k, static_cast<std::uint8_t>(k < name.size() ? name[k] : ' '));
    }
    image.writeByte(at + 12, minutes);
    image.writeByte(at + 13, seconds);
    image.writeByte(at + 14, hundredths);
}

TEST(SaveTransfer, AHallLoadKeepsTheFasterRecordOfEachEntry) {
    auto saved = gameImage();
    setRecord(*saved, sa::kLapRecordTable, 3, "FAST LAP", 0, 0x41, 0x10);
    setRecord(*saved, sa::kLapRecordTable, 4, "SLOW LAP", 0, 0x52, 0x00);
    setRecord(*saved, sa::kRaceRecordTable, 9, "EQUAL", 2, 0x05, 0x50);
    setRecord(*saved, sa::kRaceRecordTable, 10, "HUNDREDTH", 2, 0x05, 0x49);
    const SaveSlotBlock block = saveOf(*saved, kHallSave);

    auto loaded = gameImage();
    setRecord(*loaded, sa::kLapRecordTable, 3, "KEPT", 0, 0x41, 0x11);        // slower: replaced
    setRecord(*loaded, sa::kLapRecordTable, 4, "OWN FASTER", 0, 0x51, 0x99);  // faster: kept
    // The two equal times carry different names, because only the name can show which record won
    // the tie.
    setRecord(*loaded, sa::kRaceRecordTable, 9, "OWN EQUAL", 2, 0x05, 0x50);  // equal: kept
    setRecord(*loaded, sa::kRaceRecordTable, 10, "OWN", 2, 0x05, 0x50);       // slower: replaced
    ASSERT_TRUE(applyLoadedSlot(*loaded, kHallSave, block));
    const auto name = [&](std::uint32_t table, std::uint32_t entry) {
        const Bytes bytes = bytesAt(*loaded, table + 16 * entry, 12);
        return std::string(bytes.begin(), bytes.end());
    };
    EXPECT_EQ(name(sa::kLapRecordTable, 3), "FAST LAP    ");
    EXPECT_EQ(name(sa::kLapRecordTable, 4), "OWN FASTER  ");
    EXPECT_EQ(name(sa::kRaceRecordTable, 9), "OWN EQUAL   ");
    EXPECT_EQ(name(sa::kRaceRecordTable, 10), "HUNDREDTH   ");
    // The time has to move together with the name, or the new holder would stand beside the old
    // record.
    EXPECT_EQ(bytesAt(*loaded, sa::kRaceRecordTable + 16 * 10 + 12, 3), (Bytes{2, 0x05, 0x49}));
}

TEST(SavePayload, NeedsASaveMenuThatSavesAndAKnownKind) {
    auto image = gameImage();
    image->writeByte(sa::kSaveMenuDirection, 0);
    EXPECT_EQ(fixtures::invalidArgumentOf([&] { encodeSavePayload(*image, kLeagueSave); }),
              "Save payload requires an active write transaction");
    image->writeByte(sa::kSaveMenuDirection, 1);
    // With the direction now set to saving, the kind alone causes the refusal, although the
    // message is the same as above.
    for (const std::uint8_t kind : {2, 65, 128, 0x40 | 0x80}) {
        EXPECT_EQ(fixtures::invalidArgumentOf([&] { encodeSavePayload(*image, kind); }),
                  "Save payload requires an active write transaction")
            << int(kind);
    }
}

// A disk whose seed word has an even high byte codes and loads its saves like any other.
TEST(SavePayload, ASeedWithAnEvenHighByteSavesAndLoads) {
    auto saved = gameImage();
    // Multiplier 2 becomes 3 and the low byte is 0, so entry i is 3i mod 256; entry 100 is 300 -
    // 256 = 44. The loading image needs the same seed, because a half decodes only with the table
    // it was coded with.
    saved->writeWord(sm::kCodingSeed, 0x0200);
    setRecord(*saved, sa::kLapRecordTable, 5, "EVEN SEED", 0, 0x30, 0x00);
    const SaveSlotBlock block = saveOf(*saved, kHallSave);
    auto loaded = gameImage();
    loaded->writeWord(sm::kCodingSeed, 0x0200);
    ASSERT_TRUE(applyLoadedSlot(*loaded, kHallSave, block));
    // Compares 15 bytes, the name and the time, and leaves out the entry's last byte.
    EXPECT_EQ(bytesAt(*loaded, sa::kLapRecordTable + 16 * 5, 15),
              bytesAt(*saved, sa::kLapRecordTable + 16 * 5, 15));
}

// Every refusal leaves the game image exactly as it was.
TEST(LoadedSlot, ADamagedOrForeignSlotIsRefusedAndChangesNothing) {
    auto source = gameImage();
    setLocalChampionship(*source);
    const SaveSlotBlock local = saveOf(*source, kLocalChampionshipSave);

    // A save whose fields break a rule: coded by the game itself, so only the check refuses it.
    const auto localWith = [&](auto change) {
        auto image = gameImage();
        setLocalChampionship(*image);
        // The change comes before the coding, so the check bytes are right for the broken field
        // and the block decodes without an error.
        change(*image);
        return saveOf(*image, kLocalChampionshipSave);
    };
    const auto leagueWith = [&](auto change) {
        auto image = gameImage();
        startSeason(*image);
        change(*image);
        // Comes after the change, so that the broken value reaches the league save area and with
        // it the payload.
        prepareLeagueSave(*image, true);
        return saveOf(*image, kLeagueSave);
    };
    // Works on a copy, because the two cases with an unknown kind need the undamaged block: there
    // the kind must be the only thing wrong.
    SaveSlotBlock flipped = local;
    flipped[255] ^= 0x01;  // the coded check byte of the first half
    const struct Case {
        const char* name;
        std::uint8_t kind;
        SaveSlotBlock block;
    } cases[] = {
        {"a coded byte changed", kLocalChampionshipSave, flipped},
        {"unknown kind 2", 2, local},
        {"kind 65", 65, local},
        {"no local players", kLocalChampionshipSave, localWith([](ChipRamImage& i) {
             // No additional player means one player in all, which does not make a local
             // championship.
             i.writeByte(track_address::kAdditionalLocalPlayers, 0);
         })},
        {"eight additional players", kLocalChampionshipSave, localWith([](ChipRamImage& i) {
             // Eight additional players would be nine in all, one more than the eight entries from
             // driver 4 to 11 that the slot has room for.
             i.writeByte(track_address::kAdditionalLocalPlayers, 8);
         })},
        {"a name byte below 32", kLocalChampionshipSave,
         localWith([](ChipRamImage& i) { i.writeByte(sa::kDriverTable + 16 * 4 + 5, 31); })},
        {"a name byte above 126", kLocalChampionshipSave,
         localWith([](ChipRamImage& i) { i.writeByte(sa::kDriverTable + 16 * 11 + 12, 127); })},
        {"eleven holes", kLocalChampionshipSave,
         localWith([](ChipRamImage& i) { i.writeByte(sa::kDriverHolesLeft + 6, 11); })},
        {"a ladder that repeats a driver", kLeagueSave, leagueWith([](ChipRamImage& i) {
             // Position 4 takes the driver of position 0, so one driver stands in the ladder twice
             // and another is missing although each single value is in range.
             i.writeByte(sa::kLadder + 4, i.readByte(sa::kLadder));
         })},
        {"division 4", kLeagueSave,
         leagueWith([](ChipRamImage& i) { i.writeByte(sa::kDivision, 4); })},
        {"league 5", kLeagueSave, leagueWith([](ChipRamImage& i) { i.writeByte(sa::kLeague, 5); })},
        {"eleven holes left", kLeagueSave,
         leagueWith([](ChipRamImage& i) { i.writeByte(sa::kHolesLeft, 11); })},
        {"a league name byte of 127", kLeagueSave,
         leagueWith([](ChipRamImage& i) { i.writeByte(sa::kPlayerName + 2, 127); })},
    };
    for (const Case& c : cases) {
        auto image = gameImage();
        prepareLeagueSave(*image, false);
        // Copied after the preparation, which belongs to opening the menu and not to the load
        // under test.
        const ChipRamImage before = *image;
        EXPECT_FALSE(applyLoadedSlot(*image, c.kind, c.block)) << c.name;
        // Compares the whole image, including the transfer block and the status byte. The decoder
        // writes to both, so a refused load may not leave even those traces.
        EXPECT_TRUE(*image == before) << c.name;
    }
}

// 9:59.99 is the longest time the format accepts. The refused ones break a single digit each: 0x60
// has a tens digit of 6, and 0x1A and 0x0A have a last digit of 10.
TEST(LoadedSlot, AHallBlockWithAnImpossibleTimeIsRefused) {
    const struct {
        const char* name;
        std::uint8_t minutes, seconds, hundredths;
        bool accepted;
    } cases[] = {{"9:59.99", 9, 0x59, 0x99, true},
                 {"ten minutes", 10, 0, 0, false},
                 {"60 seconds", 0, 0x60, 0, false},
                 {"seconds digit A", 0, 0x1A, 0, false},
                 {"hundredths digit A", 0, 0, 0x0A, false}};
    for (const auto& c : cases) {
        auto image = gameImage();
        setRecord(*image, sa::kRaceRecordTable, 15, "EDGE", c.minutes, c.seconds, c.hundredths);
        const SaveSlotBlock block = saveOf(*image, kHallSave);
        auto loaded = gameImage();
        // All other records in the block are those of a new game, so entry 15 alone decides, and
        // one bad time refuses the whole block.
        EXPECT_EQ(applyLoadedSlot(*loaded, kHallSave, block), c.accepted) << c.name;
    }
}

// A loaded name is made fit for the Hall when it is loaded, so that the first lap's Hall
// submission cannot refuse it.
TEST(LoadedSlot, DriverNamesAreMadeFitForTheHall) {
    // Each character the Hall does not take becomes one space, so the rest keeps its place, as
    // "[x]{y}<z>" shows. Letters of both cases, digits and . / : stay, as do leading spaces. A
    // name with nothing left becomes PLAYER.
    const struct {
        const char* stored;
        const char* loaded;
    } cases[] = {
        {"ANN-MARIE!  ", "ANN MARIE   "}, {"J.P./3:1 ok ", "J.P./3:1 ok "},
        {"@#$%^&*()_+~", "PLAYER      "}, {"   ZED      ", "   ZED      "},
        {"[x]{y}<z>   ", " x  y  z    "},
    };
    for (const auto& c : cases) {
        auto saved = gameImage();
        setLocalChampionship(*saved);
        // Every stored character lies between 32 and 126, so the slot passes its name check and
        // the name is changed, not refused.
        setName(*saved, 10, c.stored);
        const SaveSlotBlock block = saveOf(*saved, kLocalChampionshipSave);
        auto loaded = gameImage();
        ASSERT_TRUE(applyLoadedSlot(*loaded, kLocalChampionshipSave, block)) << c.stored;
        EXPECT_EQ(nameAt(*loaded, 10), c.loaded) << c.stored;
        // Hands the loaded name to the Hall's own check, so the test fails if the two ideas of a
        // fit name ever drift apart.
        EXPECT_NO_THROW(runtime::normaliseHallName(nameAt(*loaded, 10))) << c.stored;
    }

    auto saved = gameImage();
    startSeason(*saved);
    // The same rule on the league's path. The tilde is 126, the highest byte a name may hold, so
    // the slot is accepted and the name is then replaced as a whole.
    setName(*saved, 11, "~~~~~~~~~~~~");
    prepareLeagueSave(*saved, true);
    const SaveSlotBlock block = saveOf(*saved, kLeagueSave);
    auto loaded = gameImage();
    prepareLeagueSave(*loaded, false);
    ASSERT_TRUE(applyLoadedSlot(*loaded, kLeagueSave, block));
    EXPECT_EQ(nameAt(*loaded, 11), "PLAYER      ");
}

}  // namespace
}  // namespace tvn
