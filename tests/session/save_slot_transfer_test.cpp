// The session's disk work for the original save menu: a save codes its slot once per opening of
// the menu, a failed disk transfer leaves the image (and a failed read the disk) as it was, and a
// load replaces the game only when the slot passes its checks.
#include "session/save_slot_transfer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "common/image_map/prepared_image_addresses.h"
#include "common/image_map/save_menu_addresses.h"
#include "common/image_map/season_addresses.h"
#include "fixtures/fault_injecting_file_system.h"
#include "fixtures/file_bytes.h"
#include "fixtures/temporary_folder.h"
#include "session/front_end_image.h"
#include "session/league_record.h"
#include "session/save_disk_bytes.h"
#include "session/season_rounds.h"

namespace tvn {
namespace {

namespace sm = save_menu_address;
using Bytes = std::vector<std::uint8_t>;
using runtime::NativeSaveFile;
using test::blockOf;
using test::diskBytes;

#ifdef _WIN32
constexpr platform::SystemError kAccessDenied = 5;
constexpr platform::SystemError kReadFault = 30;  // ERROR_READ_FAULT
#else
constexpr platform::SystemError kAccessDenied = 13;  // EACCES
constexpr platform::SystemError kReadFault = 5;      // EIO
#endif

constexpr std::uint32_t kDivision = season_address::kDivision;
constexpr std::uint32_t kLadder = season_address::kLadder;
constexpr std::uint32_t kLeagueSaveArea = prepared_image_address::kLeagueSaveArea;
constexpr std::uint32_t kLeagueSaveAreaBytes = season_address::kLeagueSaveAreaBytes;

// A season under way, the league save area prepared as the menu opens for `saving`.
std::unique_ptr<ChipRamImage> seasonImage(bool saving, std::uint8_t division = 1) {
    auto image = std::make_unique<ChipRamImage>(test::frontEndImage());
    startSeason(*image);
    image->writeByte(kDivision, division);
    prepareLeagueSave(*image, saving);
    return image;
}

NativeSaveMenuRequest slotRequest(std::uint8_t slot, std::string_view name) {
    NativeSaveMenuRequest request;
    request.action = SaveMenuAction::TransferSlot;
    request.slot = slot;
    request.kind = kLeagueSave;
    request.name.fill(' ');
    std::copy(name.begin(), name.end(), request.name.begin());
    return request;
}

// Each of `regions` (address, length) holds the same bytes in both images.
void expectSameRegions(const ChipRamImage& now, const ChipRamImage& was,
                       std::initializer_list<std::pair<std::uint32_t, std::uint32_t>> regions,
                       const char* why) {
    for (const auto& [address, length] : regions) {
        const auto a = now.view(address, length);
        const auto b = was.view(address, length);
        EXPECT_TRUE(std::equal(a.begin(), a.end(), b.begin()))
            << std::hex << address << ": " << why;
    }
}

// A save disk file holding one league save (division 3) in slot 2, made through the transfer
// itself, opened through a file system that fails the first `call` with `error`.
class FaultyLeagueDisk {
public:
    FaultyLeagueDisk(fixtures::FileCall call, platform::SystemError error)
        : path_(folder_ / "league.tvn-save"), fileSystem_(platform::systemFileSystem()) {
        NativeSaveFile writer(path_);
        auto image = seasonImage(true, 3);
        SaveMenuBridgeState state{.saveKind = 1};
        EXPECT_EQ(transferChosenSlot(*image, writer, slotRequest(2, "LEAGUE"), state).outcome,
                  SlotTransferOutcome::Saved);
        before_ = fixtures::readFileBytes(path_);
        fileSystem_.failCall(call, 1, error);
    }

    NativeSaveFile& disk() { return disk_; }
    const fixtures::FaultInjectingFileSystem& fileSystem() const { return fileSystem_; }
    bool unchanged() const { return fixtures::readFileBytes(path_) == before_; }
    Bytes bytes() const { return fixtures::readFileBytes(path_); }

private:
    fixtures::TemporaryFolder folder_;
    std::filesystem::path path_;
    fixtures::FaultInjectingFileSystem fileSystem_;
    NativeSaveFile disk_{path_, fileSystem_};
    Bytes before_;
};

TEST(SaveSlotTransfer, ASaveCodesItsSlotOncePerOpeningOfTheMenu) {
    NativeSaveFile disk({});
    auto image = seasonImage(true);
    SaveMenuBridgeState state{.saveKind = 1};
    ASSERT_EQ(transferChosenSlot(*image, disk, slotRequest(3, "ONE"), state).outcome,
              SlotTransferOutcome::Saved);
    EXPECT_EQ(state.slotPayloadValid, 1);
    EXPECT_EQ(image->readByte(sm::kSaveSelection), 4) << "the next save opens on the next slot";

    // The game moves on while the menu stays open: the second save is the first one's slot.
    image->writeByte(kDivision, 2);
    prepareLeagueSave(*image, true);
    ASSERT_EQ(transferChosenSlot(*image, disk, slotRequest(4, "TWO"), state).outcome,
              SlotTransferOutcome::Saved);
    Bytes bytes = diskBytes(disk);
    EXPECT_EQ(blockOf(bytes, 5), blockOf(bytes, 4));

    // Once the payload is marked stale (the menu's page changed while choosing a slot) the game
    // is coded again.
    state.slotPayloadValid = 0;
    ASSERT_EQ(transferChosenSlot(*image, disk, slotRequest(5, "THREE"), state).outcome,
              SlotTransferOutcome::Saved);
    bytes = diskBytes(disk);
    EXPECT_NE(blockOf(bytes, 6), blockOf(bytes, 4));
    EXPECT_EQ(std::string(bytes.begin() + 16 * 5, bytes.begin() + 16 * 5 + 8), "THREE   ");
}

TEST(SaveSlotTransfer, ARefusedWriteLeavesTheImageAndTheDiskAsTheyWere) {
    FaultyLeagueDisk disk(fixtures::FileCall::WriteNewFile, kAccessDenied);

    auto image = seasonImage(true);
    const ChipRamImage unchanged = *image;
    SaveMenuBridgeState state{.saveKind = 1};
    const SlotTransferResult result =
        transferChosenSlot(*image, disk.disk(), slotRequest(7, "ANN"), state);
    EXPECT_EQ(result.outcome, SlotTransferOutcome::DiskError);
    EXPECT_EQ(result.code, runtime::kNativeSaveWriteRefused);
    expectSameRegions(*image, unchanged,
                      {{sm::kDirectory, sm::kBlockBytes},
                       {sm::kLoadSelection, 2},
                       {kLeagueSaveArea, kLeagueSaveAreaBytes},
                       {kLadder, 12},
                       {kDivision, 1}},
                      "coding the slot works in the transfer block; the directory, the "
                      "selections and the game stay");
    EXPECT_TRUE(disk.unchanged());
}

// The directory of a load (the selection it opens on next) is written only after the slot was
// read: a read that fails never reaches the disk.
TEST(SaveSlotTransfer, AFailedSlotReadWritesNothing) {
    FaultyLeagueDisk disk(fixtures::FileCall::ReadFile, kReadFault);

    auto image = seasonImage(false);
    const ChipRamImage unchanged = *image;
    SaveMenuBridgeState state{.saveKind = 0};
    const SlotTransferResult result =
        transferChosenSlot(*image, disk.disk(), slotRequest(2, "LEAGUE"), state);
    EXPECT_EQ(result.outcome, SlotTransferOutcome::DiskError);
    EXPECT_EQ(result.code, runtime::kNativeSaveFailed);
    EXPECT_EQ(disk.fileSystem().calls(fixtures::FileCall::WriteNewFile), 0u);
    EXPECT_TRUE(disk.unchanged());
    expectSameRegions(*image, unchanged, {{0, ChipRamImage::kSize}}, "nothing was loaded");
    EXPECT_EQ(state.leagueLoaded, 0);

    // The next try reads and loads.
    EXPECT_EQ(transferChosenSlot(*image, disk.disk(), slotRequest(2, "LEAGUE"), state).outcome,
              SlotTransferOutcome::Loaded);
    EXPECT_EQ(state.leagueLoaded, 1);
    EXPECT_EQ(image->readByte(kDivision), 3);
    EXPECT_EQ(image->readByte(sm::kLoadSelection), 2);
    EXPECT_EQ(disk.bytes()[10], 2) << "the disk's load selection is the slot";
}

TEST(SaveSlotTransfer, ARefusedSlotKeepsTheGameButNotesTheLoad) {
    NativeSaveFile disk({});
    Bytes bytes(runtime::kNativeSaveDiskBytes, 0);
    std::fill(bytes.begin() + 512 * 3, bytes.begin() + 512 * 4, 0x5A);  // slot 2: no league
    ASSERT_EQ(disk.writeImage(std::span<const std::uint8_t, runtime::kNativeSaveDiskBytes>(
                  bytes.data(), bytes.size())),
              0);
    auto image = std::make_unique<ChipRamImage>(test::frontEndImage());
    startSeason(*image);
    const auto beforeMenu = std::make_unique<ChipRamImage>(*image);
    prepareLeagueSave(*image, false);
    SaveMenuBridgeState state{.saveKind = 0};
    EXPECT_EQ(transferChosenSlot(*image, disk, slotRequest(2, "JUNK"), state).outcome,
              SlotTransferOutcome::Refused);
    EXPECT_EQ(state.leagueLoaded, 0);
    EXPECT_EQ(image->readByte(sm::kTransferStatus), sm::kLoadedBlockFailed);
    expectSameRegions(*image, *beforeMenu,
                      {{kLeagueSaveArea, kLeagueSaveAreaBytes}, {kLadder, 12}, {kDivision, 1}},
                      "the game and its save area as before the menu");
    EXPECT_EQ(std::string(image->view(sm::kDirectory + 32, 8).begin(),
                          image->view(sm::kDirectory + 32, 8).end()),
              "JUNK    ")
        << "the directory the disk now holds";
}

}  // namespace
}  // namespace tvn
