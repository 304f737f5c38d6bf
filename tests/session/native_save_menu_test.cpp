// The original save menu through whole sessions: a bench plays the session's part (keys into the
// matrix, the disk transfers on a NativeSaveFile, the loaded slot's check) and each session ends
// in the disk bytes and the page the menu must leave.
#include "session/native_save_menu.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "common/image_map/save_menu_addresses.h"
#include "fixtures/fault_injecting_file_system.h"
#include "fixtures/file_bytes.h"
#include "fixtures/payload_variants.h"
#include "fixtures/synthetic_front_end.h"
#include "fixtures/temporary_folder.h"
#include "fixtures/thrown_message.h"
#include "session/front_end_image.h"
#include "session/league_record.h"
#include "session/original_keyboard.h"
#include "session/page_golden.h"
#include "session/record_tracks.h"
#include "session/save_disk_bytes.h"
#include "session/save_slot_transfer.h"
#include "session/save_transfer.h"
#include "session/season_rounds.h"
#include "storage/native_save_file.h"

namespace tvn {
namespace {

namespace sm = save_menu_address;
using Bytes = std::vector<std::uint8_t>;
using runtime::NativeSaveFile;
using test::blockOf;
using test::diskBytes;
using test::entryName;

constexpr std::uint8_t kEsc = 0x45;
constexpr std::uint8_t kReturn = 0x44;
constexpr std::uint8_t kBackspace = 0x41;
constexpr std::uint8_t kUp = 0x4C;
constexpr std::uint8_t kDown = 0x4D;
constexpr std::uint8_t kRight = 0x4E;
constexpr std::uint8_t kLeft = 0x4F;
// Seconds passed to each update by default. The 54 frames expected in
// ARefusedWriteIsShownAndRetried depend on this value.
constexpr double kFrame = 0.02;

// Finds the first raw key whose entry in the synthetic keymap is the wanted character. A character
// the map lacks fails the test and gives 0, which frame() takes as no key, so the test runs on
// without that press.
std::uint8_t rawKeyOf(char c) {
    const auto map = fixtures::synthetic_front_end::keymap(false);
    for (std::uint32_t k = 0; k < map.size(); ++k) {
        if (map[k] == static_cast<std::uint8_t>(c)) {
            return static_cast<std::uint8_t>(k);
        }
    }
    ADD_FAILURE() << "no key for " << c;
    return 0;
}

// Pads with spaces to the fixed width of a slot name, so "ANN" is followed by five of them. The
// text must have at most 8 characters, since the copy does not cut it.
std::array<std::uint8_t, 8> nameOf(std::string_view text) {
    std::array<std::uint8_t, 8> name{};
    name.fill(' ');
    std::copy(text.begin(), text.end(), name.begin());
    return name;
}

// The session around the menu: its image, its save disk and what it did with the requests.
class SaveMenuBench {
public:
    explicit SaveMenuBench(ChipRamImage image, std::filesystem::path disk = {},
                           platform::FileSystem& fileSystem = platform::systemFileSystem())
        : image_(std::move(image)), disk_(std::move(disk), fileSystem) {}

    ChipRamImage& image() { return image_; }
    NativeSaveFile& disk() { return disk_; }
    // Needs an earlier open(), which creates the menu.
    NativeSaveMenu& menu() { return *menu_; }
    bool closed() const { return closed_; }
    const std::vector<SaveMenuAction>& actions() const { return actions_; }

    // Starts a new menu and drops the one before. The menu works on image_ itself, so a bench may
    // be moved before open(), as benchWithDisk allows, but not afterwards, when the menu would
    // still refer to the old image.
    void open(bool saving) {
        prepareLeagueSave(image_, saving);
        bridge_.clear();
        // Set after clear(), so that resetting the bridge cannot undo the kind of this menu.
        bridge_.saveKind = saving ? 1 : 0;
        closed_ = false;
        menu_ = std::make_unique<NativeSaveMenu>(image_, saving, std::nullopt);
    }

    // One frame with `key` pressed (0 for none) and the menu flags.
    NativeSaveMenuRequest frame(std::uint8_t key = 0, std::uint8_t flags = 0, double t = kFrame) {
        // The key is down for exactly one update and is released before the request is served. The
        // transfer steps therefore work on an image in which this key is no longer pressed, and
        // the next frame can show the menu its release.
        if (key != 0) {
            setAmigaRawKey(image_, key, true);
        }
        const NativeSaveMenuRequest request = menu_->update(flags, t);
        if (key != 0) {
            setAmigaRawKey(image_, key, false);
        }
        serve(request);
        return request;
    }
    // A key pressed, then a frame without keys (the menu sees each key once).
    void press(std::uint8_t key) {
        frame(key);
        frame();
    }
    void type(std::string_view text) {
        // Space goes by its raw key 0x40, the rest through the keymap. The tests type small
        // letters and expect capitals in the request, so the capitals are the menu's doing.
        for (const char c : text) {
            press(c == ' ' ? 0x40 : rawKeyOf(c));
        }
    }

    // The session's side of a request, served by the session's own transfer steps.
    void serve(const NativeSaveMenuRequest& request) {
        actions_.push_back(request.action);
        // Serves one request to its end within the frame that raised it. That is why a test can
        // press Return with frame() and find the bench closed, or an error state set, on the next
        // line. Actions that need nothing from the session fall to the default.
        switch (request.action) {
            case SaveMenuAction::ReadDirectory:
                if (const std::uint8_t code = readSaveDirectory(image_, disk_); code != 0) {
                    menu_->showTransferError(code);
                    return;
                }
                // The menu answers a delivered directory with a further request, which is served
                // in turn. After a failed read the directory is not reported as delivered; the
                // menu gets the error code and shows it.
                serve(menu_->directoryDelivered());
                return;
            case SaveMenuAction::TransferSlot:
                transfer(request);
                return;
            case SaveMenuAction::Close:
                close();
                return;
            default:
                return;
        }
    }

private:
    void transfer(const NativeSaveMenuRequest& request) {
        // A disk error and a refused slot leave the menu open with its own message, so the player
        // can go on from there. Only a finished save or load closes it.
        const SlotTransferResult result = transferChosenSlot(image_, disk_, request, bridge_);
        switch (result.outcome) {
            case SlotTransferOutcome::DiskError:
                menu_->showTransferError(result.code);
                return;
            case SlotTransferOutcome::Refused:
                menu_->refuseLoadedSlot();
                return;
            case SlotTransferOutcome::Saved:
            case SlotTransferOutcome::Loaded:
                close();
                return;
        }
    }

    void close() {
        // Leaving with Esc comes through here as well as a finished transfer. The league save area
        // is put back only for a league transfer that loaded nothing; after a load the restore is
        // skipped, so that it cannot act on the league just brought in.
        if (image_.readByte(sm::kTransferKind) == kLeagueSave && bridge_.leagueLoaded == 0) {
            restoreLeagueSaveArea(image_);
        }
        menu_->close();
        closed_ = true;
    }

    // Declared before menu_ and so destroyed after it, because the menu works on this image for as
    // long as it exists.
    ChipRamImage image_;
    NativeSaveFile disk_;
    std::unique_ptr<NativeSaveMenu> menu_;
    SaveMenuBridgeState bridge_;
    bool closed_ = false;
    std::vector<SaveMenuAction> actions_;
};

// A season under way with the player named.
ChipRamImage seasonImage(std::string_view name = "ROSA") {
    ChipRamImage image = test::frontEndImage();
    // The name field is 12 bytes padded with spaces; a longer name is cut. It is written before
    // startSeason, so the season starts with the name in place.
    for (std::uint32_t k = 0; k < 12; ++k) {
        image.writeByte(0x1ED5B + k, static_cast<std::uint8_t>(k < name.size() ? name[k] : ' '));
    }
    startSeason(image);
    return image;
}

// Opens the menu and reads the directory: the opening message's key, and for a save menu on a
// disk without a directory the second key that shows the empty directory.
void openAndRead(SaveMenuBench& bench, bool saving, bool blankDisk) {
    // Leaves a save menu at the typing of the name and a load menu at the choice of a slot.
    // blankDisk matters only when saving. A failed ASSERT in here returns from this helper alone,
    // and the calling test continues.
    bench.open(saving);
    bench.frame();  // the keys of the frame that opened the menu are let go
    bench.press(kReturn);
    if (saving && blankDisk) {
        ASSERT_EQ(bench.menu().state(), SaveMenuState::DirectoryRefused);
        bench.frame();
        bench.press(kReturn);
    }
    bench.frame();  // the cursor keys are up: the selection takes keys
}

// Expected at bytes 26..29 of the header block. namedDisk writes the same four bytes, so its disks
// are taken as having a directory.
const Bytes kSignature = {0x47, 0x82, 0x66, 0x53};

TEST(SaveMenuSession, SavesALeagueOnABlankDisk) {
    SaveMenuBench bench(seasonImage());
    bench.open(true);
    EXPECT_EQ(bench.menu().state(), SaveMenuState::Opened);
    EXPECT_EQ(test::compareWithPageGolden("save_menu_opened", bench.menu().composePage()), "");
    bench.frame();
    bench.press(kReturn);
    EXPECT_EQ(bench.menu().state(), SaveMenuState::DirectoryRefused)
        << "a blank disk has no directory: the save menu says so once";
    EXPECT_EQ(test::compareWithPageGolden("save_menu_no_directory", bench.menu().composePage()),
              "");
    bench.frame();
    // frame() and not press(), because the release frame that press() adds would already carry the
    // menu past WaitingForRelease to TypingName.
    bench.frame(kReturn);
    EXPECT_EQ(bench.menu().state(), SaveMenuState::WaitingForRelease)
        << "the empty directory is shown, the key still down";
    bench.frame();
    EXPECT_EQ(bench.menu().state(), SaveMenuState::TypingName);
    bench.type("ann");
    EXPECT_EQ(test::compareWithPageGolden("save_menu_typing", bench.menu().composePage()), "");
    EXPECT_TRUE(diskBytes(bench.disk()) == Bytes(runtime::kNativeSaveDiskBytes, 0))
        << "nothing is written before Return";
    // Copied before Return, since closing the menu after a league save restores this area and the
    // encoded bytes would no longer be there to compare.
    const Bytes encodedLeague(bench.image().view(0x7A01A, 192).begin(),
                              bench.image().view(0x7A01A, 192).end());
    const NativeSaveMenuRequest request = bench.frame(kReturn);
    EXPECT_EQ(request.action, SaveMenuAction::TransferSlot);
    EXPECT_EQ(request.slot, 0);
    EXPECT_EQ(request.kind, kLeagueSave);
    EXPECT_EQ(request.name, nameOf("ANN"));
    EXPECT_TRUE(bench.closed());

    const Bytes disk = diskBytes(bench.disk());
    const Bytes header = blockOf(disk, 0);
    EXPECT_EQ(entryName(header, 0), "ANN     ");
    EXPECT_EQ(header[15], 0) << "slot 0 is used";
    EXPECT_EQ(Bytes(header.begin() + 26, header.begin() + 30), kSignature);
    EXPECT_EQ(header[11], 1) << "the next save opens on slot 1";
    // Block 0 is the header and slot s lies in block s + 1, so slot 0 is block 1 and the last
    // slot, 29, is block 30. The loop below checks that the other 29 slots were left blank.
    const Bytes slot = blockOf(disk, 1);
    EXPECT_EQ(Bytes(slot.begin(), slot.begin() + 192), encodedLeague)
        << "a league slot holds the league save area as the menu encoded it";
    for (std::uint32_t block = 2; block < 31; ++block) {
        EXPECT_EQ(blockOf(disk, block), Bytes(512, 0)) << block;
    }
}

// Save then load: the saved league (the player's name, the ladder, the division,
// the holes left and the league) comes back into another game.
TEST(SaveMenuSession, LoadsTheSavedLeagueBackIntoAnotherGame) {
    ChipRamImage saved = seasonImage("ANN BELL");
    // Each driver number from 0 to 11 occurs once, in a mixed order, so an exchanged or shifted
    // entry shows up in the comparison after the load.
    const Bytes ladder = {3, 1, 4, 0, 5, 9, 2, 6, 8, 7, 11, 10};
    saved.copyIn(0x1C9C2, ladder);
    saved.writeByte(0x1C9CE, 2);
    saved.writeByte(0x1C9CF, 6);
    saved.writeByte(0x1C9D0, 11);
    SaveMenuBench bench(saved);
    openAndRead(bench, true, true);
    bench.type("league");
    bench.frame(kReturn);
    ASSERT_TRUE(bench.closed());

    // The second game has another player name, so "ANN BELL" can only come from the disk. The two
    // benches share nothing but the bytes copied between their disks.
    SaveMenuBench loader(seasonImage("ZED"));
    std::array<std::uint8_t, runtime::kNativeSaveDiskBytes> disk{};
    ASSERT_EQ(bench.disk().readImage(disk), 0);
    ASSERT_EQ(loader.disk().writeImage(disk), 0);
    openAndRead(loader, false, false);
    EXPECT_EQ(loader.menu().state(), SaveMenuState::ChoosingSlot);
    EXPECT_EQ(test::compareWithPageGolden("load_menu_slots", loader.menu().composePage()), "");
    const NativeSaveMenuRequest request = loader.frame(kReturn);
    EXPECT_EQ(request.action, SaveMenuAction::TransferSlot);
    EXPECT_EQ(request.name, nameOf("LEAGUE"));
    ASSERT_TRUE(loader.closed());
    const ChipRamImage& image = loader.image();
    EXPECT_EQ(std::string(image.view(0x1ED5B, 12).begin(), image.view(0x1ED5B, 12).end()),
              "ANN BELL    ");
    EXPECT_EQ(Bytes(image.view(0x1C9C2, 12).begin(), image.view(0x1C9C2, 12).end()), ladder);
    EXPECT_EQ(image.readByte(0x1C9CE), 2);
    EXPECT_EQ(image.readByte(0x1C9CF), 6);
    EXPECT_EQ(image.readByte(0x1C9D0), 11);
    EXPECT_EQ(blockOf(diskBytes(loader.disk()), 0)[10], 0) << "the load selection is the slot";
}

// A disk whose directory names every slot, with the menus' selections given.
Bytes namedDisk(std::uint8_t loadSelection, std::uint8_t saveSelection,
                std::uint32_t freeSlot = 99) {
    // Builds the directory layout the menu reads: 16 bytes for each slot, with the name in bytes
    // 0..7 and byte 15 set to 0 for used or 1 for free. The two selections sit in the spare bytes
    // 10 and 11 of entry 0, and the signature at 26 falls in the spare bytes of entry 1. The
    // default freeSlot of 99 matches no slot, so all thirty are used.
    Bytes disk(runtime::kNativeSaveDiskBytes, 0);
    for (std::uint32_t s = 0; s < 30; ++s) {
        // Always eight characters, for example "SLOT.07 " for slot 7; the trailing space matters
        // to the typing test on the full disk.
        const std::string name = "SLOT." + std::to_string(s / 10) + std::to_string(s % 10) + " ";
        std::copy(name.begin(), name.end(), disk.begin() + 16 * s);
        disk[16 * s + 15] = s == freeSlot ? 1 : 0;
        // Each slot is filled with its own number, so a write to the wrong block can be seen, and
        // none of them passes as a league.
        std::fill_n(disk.begin() + 512 * (1 + s), 512, static_cast<std::uint8_t>(s));
    }
    disk[10] = loadSelection;
    disk[11] = saveSelection;
    std::copy(kSignature.begin(), kSignature.end(), disk.begin() + 26);
    return disk;
}

SaveMenuBench benchWithDisk(const Bytes& disk, ChipRamImage image = seasonImage()) {
    SaveMenuBench bench(std::move(image));
    // The span has a fixed extent, so the vector must hold exactly kNativeSaveDiskBytes. Zero is
    // the code for success.
    EXPECT_EQ(bench.disk().writeImage(std::span<const std::uint8_t, runtime::kNativeSaveDiskBytes>(
                  disk.data(), disk.size())),
              0);
    return bench;
}

TEST(SaveMenuSession, TheSelectionMovesThroughThreeColumnsOfTen) {
    // Slots run down the columns 0..9, 10..19 and 20..29. Up and Down step by one through all
    // thirty and wrap at the ends, so 0 goes up to 29 and 19 goes down into the next column. Left
    // and Right step by ten and stay put at the outer columns, as 5 and 25 show.
    const struct {
        std::uint8_t from;
        std::uint8_t key;
        std::uint8_t to;
    } moves[] = {{0, kUp, 29},    {29, kDown, 0}, {5, kLeft, 5},   {25, kRight, 25},
                 {5, kRight, 15}, {15, kLeft, 5}, {19, kDown, 20}, {10, kUp, 9}};
    for (const auto& move : moves) {
        // Each move gets its own bench, because the starting slot is read from the disk's load
        // selection.
        SaveMenuBench bench = benchWithDisk(namedDisk(move.from, 0));
        openAndRead(bench, false, false);
        ASSERT_EQ(bench.image().readByte(sm::kCurrentSlot), move.from);
        bench.frame(move.key);
        EXPECT_EQ(bench.image().readByte(sm::kLoadSelection), move.to)
            << int(move.from) << " key " << int(move.key);
        EXPECT_EQ(bench.image().readByte(sm::kCurrentSlot), move.to);
    }
    // The joystick moves the selection as the cursor keys do.
    SaveMenuBench bench = benchWithDisk(namedDisk(7, 0));
    openAndRead(bench, false, false);
    // No key is pressed here; flag value 2 alone moves the selection down, from 7 to 8.
    bench.frame(0, 2);
    EXPECT_EQ(bench.image().readByte(sm::kLoadSelection), 8);
}

TEST(SaveMenuSession, ANameTakesEightCharactersAndBackspace) {
    SaveMenuBench bench(seasonImage());
    openAndRead(bench, true, true);
    // The ninth and tenth letters are ignored, which leaves ABCDEFGH. Two Backspaces make it
    // ABCDEF, and "x." fills it up to ABCDEFX. with its full stop as the eighth character.
    bench.type("abcdefghij");
    bench.press(kBackspace);
    bench.press(kBackspace);
    bench.type("x.");
    const NativeSaveMenuRequest request = bench.frame(kReturn);
    EXPECT_EQ(request.name, nameOf("ABCDEFX."));
    EXPECT_EQ(entryName(blockOf(diskBytes(bench.disk()), 0), 0), "ABCDEFX.");
}

TEST(SaveMenuSession, EscapeLeavesWithoutTouchingTheDisk) {
    const Bytes disk = namedDisk(4, 4);
    {
        SaveMenuBench bench = benchWithDisk(disk);
        openAndRead(bench, false, false);
        const NativeSaveMenuRequest request = bench.frame(kEsc);
        EXPECT_EQ(request.action, SaveMenuAction::Close);
        EXPECT_TRUE(bench.closed());
        EXPECT_EQ(bench.image().readByte(sm::kLeftWithEsc), 128);
        EXPECT_TRUE(diskBytes(bench.disk()) == disk);
    }
    {
        SaveMenuBench bench = benchWithDisk(disk);
        openAndRead(bench, true, false);
        // A name is begun but no transfer requested, so the whole disk must still compare equal,
        // including the old name of slot 4.
        bench.type("half");
        EXPECT_EQ(bench.frame(kEsc).action, SaveMenuAction::Close) << "Esc ends the typing too";
        EXPECT_EQ(bench.image().readByte(sm::kLeftWithEsc), 128);
        EXPECT_TRUE(diskBytes(bench.disk()) == disk);
    }
}

// Every slot in use: the save menu opens on the slot after the last save and overwrites it.
TEST(SaveMenuSession, AFullDiskOverwritesTheChosenSlot) {
    const Bytes disk = namedDisk(0, 29);
    SaveMenuBench bench = benchWithDisk(disk);
    openAndRead(bench, true, false);
    EXPECT_EQ(bench.image().readByte(sm::kCurrentSlot), 29);
    EXPECT_EQ(test::compareWithPageGolden("save_menu_full_disk", bench.menu().composePage()), "");
    bench.press(kBackspace);  // the slot's old name is kept until it is typed over
    // The name "SLOT.29 " is edited without its trailing space: Backspace takes the 9 and the
    // typed 2 gives SLOT.22. If the space counted as a character, Backspace would remove only
    // that.
    bench.type("2");
    const NativeSaveMenuRequest request = bench.frame(kReturn);
    EXPECT_EQ(request.slot, 29);
    EXPECT_EQ(request.name, nameOf("SLOT.22"));
    const Bytes after = diskBytes(bench.disk());
    EXPECT_EQ(entryName(after, 29), "SLOT.22 ");
    EXPECT_EQ(after[11], 0) << "after slot 29 the next save opens on slot 0";
    EXPECT_EQ(blockOf(after, 29), blockOf(disk, 29)) << "slot 28 as it was";
    // Block 30 is slot 29. It held 512 bytes of value 29 and must now hold the saved league.
    EXPECT_NE(blockOf(after, 30), blockOf(disk, 30));
}

TEST(SaveMenuSession, AnEmptySlotCannotBeLoaded) {
    // The third argument marks slot 3 as free, and the load selection opens on that same slot. Its
    // name and contents are still on the disk, so the refusal rests on the used mark.
    const Bytes disk = namedDisk(3, 0, 3);
    SaveMenuBench bench = benchWithDisk(disk);
    openAndRead(bench, false, false);
    EXPECT_EQ(bench.frame(kReturn).action, SaveMenuAction::None);
    EXPECT_EQ(bench.menu().state(), SaveMenuState::ChoosingSlot);
    EXPECT_FALSE(bench.closed());
    bench.press(kDown);
    EXPECT_EQ(bench.frame(kReturn).action, SaveMenuAction::TransferSlot) << "slot 4 is used";
}

// A slot that fails its check is refused with the menu's message and changes nothing.
TEST(SaveMenuSession, ADamagedSlotIsRefused) {
    const Bytes disk = namedDisk(2, 0);  // slot blocks of one repeated byte: no league
    SaveMenuBench bench = benchWithDisk(disk);
    openAndRead(bench, false, false);
    // Taken after the directory was read, so the comparison shows what the failed load alone did
    // to the ladder.
    const ChipRamImage before = bench.image();
    bench.frame(kReturn);
    EXPECT_EQ(bench.menu().state(), SaveMenuState::SlotRefused);
    EXPECT_FALSE(bench.closed());
    EXPECT_EQ(bench.image().readByte(sm::kTransferStatus), sm::kLoadedBlockFailed);
    EXPECT_TRUE(bench.image().view(0x1C9B6, 27).size() == 27);
    EXPECT_TRUE(std::equal(before.view(0x1C9C2, 12).begin(), before.view(0x1C9C2, 12).end(),
                           bench.image().view(0x1C9C2, 12).begin()))
        << "the game keeps its ladder";
    bench.frame();
    bench.press(kReturn);
    EXPECT_EQ(bench.menu().state(), SaveMenuState::ChoosingSlot)
        << "a key reads the directory again";
}

// A name for a local championship without local players does not fit the game.
TEST(SaveMenuSession, ANameOfTheWrongKindIsRefusedUntilAKey) {
    SaveMenuBench bench(seasonImage());
    openAndRead(bench, true, true);
    // The first letters of the name choose the kind of save: "mp" asks for a local championship,
    // which this image without local players cannot supply. The mismatch is found before any
    // transfer, so the disk is still blank at the end.
    bench.type("mp1");
    EXPECT_EQ(bench.frame(kReturn).action, SaveMenuAction::PageChanged);
    EXPECT_EQ(bench.menu().state(), SaveMenuState::KindMismatch);
    EXPECT_EQ(test::compareWithPageGolden("save_menu_kind_mismatch", bench.menu().composePage()),
              "");
    bench.frame();
    bench.press(kReturn);
    EXPECT_EQ(bench.menu().state(), SaveMenuState::TypingName) << "back to the name";
    EXPECT_TRUE(diskBytes(bench.disk()) == Bytes(runtime::kNativeSaveDiskBytes, 0));
}

// Save then load of a local championship ("MP") and of the Hall records ("HALL").
TEST(SaveMenuSession, LocalChampionshipAndHallSavesComeBack) {
    ChipRamImage championship = seasonImage();
    championship.writeByte(0x5EB76, 2);
    for (std::uint32_t d = 0; d < 12; ++d) {
        championship.writeByte(0x1C9DE + d, static_cast<std::uint8_t>(d % 4));
        championship.writeByte(0x1CA36 + d, static_cast<std::uint8_t>(d % 10));
    }
    // Lies at 0x1ED4B, inside the 128 bytes from 0x1ECEA that are compared after the load.
    championship.copyIn(0x1ECAB + 16 * 10, Bytes{'T', 'O', 'M'});
    SaveMenuBench bench(championship);
    openAndRead(bench, true, true);
    bench.type("mp game");
    EXPECT_EQ(bench.frame(kReturn).kind, kLocalChampionshipSave);
    ASSERT_TRUE(bench.closed());

    ChipRamImage other = seasonImage();
    // One local player against the two in the save, so the comparison of 0x5EB76 fails unless the
    // load replaces the number.
    other.writeByte(0x5EB76, 1);
    std::array<std::uint8_t, runtime::kNativeSaveDiskBytes> disk{};
    ASSERT_EQ(bench.disk().readImage(disk), 0);
    SaveMenuBench loader(other);
    ASSERT_EQ(loader.disk().writeImage(disk), 0);
    openAndRead(loader, false, false);
    EXPECT_EQ(loader.frame(kReturn).kind, kLocalChampionshipSave);
    ASSERT_TRUE(loader.closed());
    for (const auto& [address, length] :
         {std::pair{0x1ECEAu, 128u}, {0x1C9DEu, 60u}, {0x5EB76u, 1u}, {0x1CA36u, 12u}}) {
        EXPECT_TRUE(std::equal(championship.view(address, length).begin(),
                               championship.view(address, length).end(),
                               loader.image().view(address, length).begin()))
            << std::hex << address;
    }

    ChipRamImage records = seasonImage();
    // Twelve characters of name and three more bytes, placed in the third 16-byte record. A Hall
    // load keeps the faster entry, so Q must replace what the loading game holds there.
    records.copyIn(0x7A61A + 16 * 2, Bytes{'Q', 'U', 'I', 'C', 'K', ' ', ' ', ' ', ' ', ' ', ' ',
                                           ' ', 0, 0x40, 0x00});
    SaveMenuBench hall(records);
    openAndRead(hall, true, true);
    hall.type("hall");
    EXPECT_EQ(hall.frame(kReturn).kind, kHallSave);
    // The buffer from the championship part is used again; the read overwrites it in full.
    ASSERT_EQ(hall.disk().readImage(disk), 0);
    SaveMenuBench hallLoader(seasonImage());
    ASSERT_EQ(hallLoader.disk().writeImage(disk), 0);
    openAndRead(hallLoader, false, false);
    hallLoader.frame(kReturn);
    ASSERT_TRUE(hallLoader.closed());
    EXPECT_EQ(hallLoader.image().readByte(0x7A61A + 16 * 2), 'Q') << "the faster record is kept";
}

// The coding table is built from the disk's seed word: a Hall save written and read back in the
// menu works whether the word's high byte is odd or even.
TEST(SaveMenuSession, HallSavesComeBackWithEitherKindOfCodingSeed) {
    for (const bool odd : {true, false}) {
        // Picks a data variant by the property under test and not by a fixed number, so the test
        // still covers both cases when the variants change. The odd case also excludes variants
        // with a synthetic disk.
        const std::uint32_t seed = odd ? fixtures::variantSeedWhere([](const auto& v) {
            return !v.syntheticDisk && v.codingSeedHighByteOdd();
        })
                                       : fixtures::variantSeedWhere([](const auto& v) {
                                             return !v.codingSeedHighByteOdd();
                                         });
        SCOPED_TRACE(fixtures::describeVariant(seed));
        // The records as a game holds them: the disk's default entry in every slot.
        ChipRamImage records = *fixtures::variantGameData(seed).image;
        startSeason(records);
        resetRecordTables(records);
        records.copyIn(0x7A61A + 16 * 6, Bytes{'S', 'W', 'I', 'F', 'T', ' ', ' ', ' ', ' ', ' ',
                                               ' ', ' ', 0, 0x21, 0x37});
        SaveMenuBench hall(records);
        openAndRead(hall, true, true);
        hall.type("hall");
        EXPECT_EQ(hall.frame(kReturn).kind, kHallSave);
        ASSERT_TRUE(hall.closed()) << "the save went through";
        std::array<std::uint8_t, runtime::kNativeSaveDiskBytes> disk{};
        ASSERT_EQ(hall.disk().readImage(disk), 0);

        ChipRamImage fresh = *fixtures::variantGameData(seed).image;
        startSeason(fresh);
        resetRecordTables(fresh);
        // This game holds only the default records, so the entry compared below must have come
        // through the disk. Both games use the same seed, because the table that coded the save
        // must also decode it.
        SaveMenuBench loader(fresh);
        ASSERT_EQ(loader.disk().writeImage(disk), 0);
        openAndRead(loader, false, false);
        loader.frame(kReturn);
        ASSERT_TRUE(loader.closed()) << "the load went through";
        EXPECT_TRUE(std::ranges::equal(loader.image().view(0x7A61A + 16 * 6, 16),
                                       records.view(0x7A61A + 16 * 6, 16)))
            << "the faster record came back";
    }
}

#ifdef _WIN32
// The injected error is the platform's own number for a refused access, which differs between
// Windows and POSIX systems.
constexpr platform::SystemError kAccessDenied = 5;
#else
constexpr platform::SystemError kAccessDenied = 13;  // EACCES
#endif

// A refused write: the menu's message for code 28, then after a key and the 50-frame wait the
// transfer is asked again and goes through.
TEST(SaveMenuSession, ARefusedWriteIsShownAndRetried) {
    fixtures::TemporaryFolder folder;
    const auto path = folder / "league.tvn-save";
    fixtures::FaultInjectingFileSystem fileSystem(platform::systemFileSystem());
    // Makes the first write of a new file fail. The fault is not repeated, so the transfer asked
    // again after the wait can succeed on the same bench.
    fileSystem.failCall(fixtures::FileCall::WriteNewFile, 1, kAccessDenied);
    SaveMenuBench bench(seasonImage(), path, fileSystem);
    openAndRead(bench, true, true);
    bench.type("ann");
    bench.frame(kReturn);
    EXPECT_EQ(bench.menu().state(), SaveMenuState::TransferError);
    EXPECT_FALSE(bench.closed());
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_EQ(test::compareWithPageGolden("save_menu_write_refused", bench.menu().composePage()),
              "");
    bench.press(kReturn);
    EXPECT_EQ(bench.menu().state(), SaveMenuState::RetryWait);
    int frames = 0;
    // The bound stops the test if the menu never leaves the wait. The frame that ends the wait
    // also serves the repeated transfer, so the bench is closed as soon as the loop is done.
    while (bench.menu().state() == SaveMenuState::RetryWait && frames < 1000) {
        bench.frame();
        ++frames;
    }
    // 50 original frames of 154,280 cycles at 7,093,790 Hz: 1.087 s, 55 frames of 0.02 s, the
    // first of them the key's own release frame.
    EXPECT_EQ(frames, 54);
    EXPECT_TRUE(bench.closed());
    EXPECT_EQ(fixtures::readFileBytes(path).size(), runtime::kNativeSaveDiskBytes);
}

// A save file of the wrong size: the menu's failure message, Esc leaves, the file unchanged.
TEST(SaveMenuSession, AWrongSizedFileGivesTheMenusFailureMessage) {
    fixtures::TemporaryFolder folder;
    const auto path = folder / "league.tvn-save";
    // One byte short of a full disk, and filled with a value that would show if the failed read or
    // the closing rewrote the file.
    const Bytes shortDisk(runtime::kNativeSaveDiskBytes - 1, 0x5A);
    fixtures::writeFileBytes(path, shortDisk);
    SaveMenuBench bench(seasonImage(), path);
    bench.open(false);
    bench.frame();
    bench.press(kReturn);
    EXPECT_EQ(bench.menu().state(), SaveMenuState::TransferError);
    EXPECT_EQ(test::compareWithPageGolden("load_menu_disk_error", bench.menu().composePage()), "");
    EXPECT_EQ(bench.frame(kEsc).action, SaveMenuAction::Close);
    EXPECT_EQ(fixtures::readFileBytes(path), shortDisk);
}

TEST(SaveMenuSession, ResponsiveNavigationTypesOnReturnAndGoesBack) {
    SaveMenuBench bench = benchWithDisk(namedDisk(0, 6));
    bench.open(true);
    // Set before the first key. In mode 1 the save menu stops at the choice of a slot, and typing
    // starts only with Return; in mode 0 it goes to the typing directly.
    bench.menu().setNavigationMode(1);
    bench.press(kReturn);  // the opening message takes any key at once
    EXPECT_EQ(bench.menu().state(), SaveMenuState::ChoosingSaveSlot);
    bench.frame(kDown);
    EXPECT_EQ(bench.image().readByte(sm::kSaveSelection), 7);
    bench.press(kReturn);
    EXPECT_EQ(bench.menu().state(), SaveMenuState::TypingName);
    bench.type("x");
    // goBack() returns its request to the caller and does not pass through frame(), so the test
    // has to serve it. The later one is not served, because only its action is checked.
    bench.serve(bench.menu().goBack());
    EXPECT_EQ(bench.menu().state(), SaveMenuState::ChoosingSaveSlot) << "Back abandons the name";
    const NativeSaveMenuRequest leave = bench.menu().goBack();
    EXPECT_EQ(leave.action, SaveMenuAction::Close);

    // Switching to the original navigation in the selection starts the typing.
    SaveMenuBench original = benchWithDisk(namedDisk(0, 6));
    original.open(true);
    original.menu().setNavigationMode(1);
    original.press(kReturn);
    original.menu().setNavigationMode(0);
    // Mode 0 has no separate choice of a save slot, so the switch moves the menu on without a key.
    EXPECT_EQ(original.menu().state(), SaveMenuState::TypingName);
}

TEST(SaveMenuRefusals, BadTimesRequestsAndMessagesFailWithTheirText) {
    SaveMenuBench bench(seasonImage());
    bench.open(false);
    // NaN is in the list because it compares false with everything, so a test for negative times
    // alone would let it through.
    for (const double t : {-0.001, std::numeric_limits<double>::infinity(),
                           std::numeric_limits<double>::quiet_NaN()}) {
        EXPECT_EQ(fixtures::invalidArgumentOf([&] { bench.menu().update(0, t); }),
                  "Invalid native save elapsed time")
            << t;
    }
    EXPECT_EQ(fixtures::thrownMessage<std::logic_error>([&] { bench.menu().directoryDelivered(); }),
              "Native save directory was not requested");

    ChipRamImage broken = seasonImage();
    // Overwrites 1024 bytes of the message texts so that the text beginning there finds no end.
    // The menu must refuse this while it is being constructed, before a page could be drawn from
    // it.
    for (std::uint32_t i = 0; i < 1024; ++i) {
        broken.writeByte(sm::kMessages + 298 + i, 'A');
    }
    EXPECT_EQ(fixtures::invalidArgumentOf([&] { NativeSaveMenu menu(broken, true, std::nullopt); }),
              "Unterminated native save menu message");
}

// A directory that names a selection beyond slot 29 opens on slot 0.
TEST(SaveMenuSession, ADamagedSelectionStartsAtTheFirstSlot) {
    // Both selections are out of range, but a load menu reads only the first, so 200 is the one
    // tested here.
    SaveMenuBench bench = benchWithDisk(namedDisk(200, 31));
    openAndRead(bench, false, false);
    EXPECT_EQ(bench.image().readByte(sm::kCurrentSlot), 0);
    EXPECT_EQ(bench.frame(kReturn).slot, 0);
}

}  // namespace
}  // namespace tvn
