#include "session/save_slot_transfer.h"

#include <algorithm>
#include <memory>
#include <stdexcept>

#include "common/image_map/save_menu_addresses.h"
#include "session/league_record.h"

namespace tvn {
namespace {

namespace sm = save_menu_address;
using Block = std::array<std::uint8_t, runtime::kNativeSaveBlockBytes>;

Block directoryOf(const ChipRamImage& image) {
    Block block{};
    const auto view = image.view(sm::kDirectory, sm::kBlockBytes);
    std::copy(view.begin(), view.end(), block.begin());
    return block;
}

// The directory and the menu's two selections as the copy prepared them.
void takeDirectory(ChipRamImage& image, const Block& directory, const ChipRamImage& copy) {
    image.copyIn(sm::kDirectory, directory);
    image.writeByte(sm::kLoadSelection, copy.readByte(sm::kLoadSelection));
    image.writeByte(sm::kSaveSelection, copy.readByte(sm::kSaveSelection));
}

SlotTransferResult diskError(std::uint8_t code) {
    return SlotTransferResult{SlotTransferOutcome::DiskError, code};
}

// A slot the coder cannot decode is refused like any slot that fails its checks; the image is
// only replaced once a slot passed them.
bool loadedSlotApplies(ChipRamImage& image, std::uint8_t kind, const Block& block) {
    try {
        return applyLoadedSlot(image, kind, block);
    } catch (const std::runtime_error&) {
        return false;
    }
}

}  // namespace

std::uint8_t readSaveDirectory(ChipRamImage& image, runtime::NativeSaveFile& disk) {
    Block header{};
    const std::uint8_t code = disk.readHeader(header);
    if (code == runtime::kNativeSaveDone) {
        image.copyIn(sm::kDirectory, header);
    }
    return code;
}

SlotTransferResult transferChosenSlot(ChipRamImage& image, runtime::NativeSaveFile& disk,
                                      const NativeSaveMenuRequest& request,
                                      SaveMenuBridgeState& state) {
    const bool saving = state.saveKind != 0;
    // The image is large: the copy lives on the heap and goes with every way out.
    const auto copy = std::make_unique<ChipRamImage>(image);
    updateSaveDirectory(*copy, request.slot, request.name, saving);
    const Block directory = directoryOf(*copy);

    if (saving) {
        if (state.slotPayloadValid == 0) {
            // A coder that cannot code the block is the menu's failed transfer, not the game's
            // end: nothing has been written yet.
            try {
                state.slotPayload = encodeSavePayload(image, request.kind);
            } catch (const std::runtime_error&) {
                return diskError(runtime::kNativeSaveFailed);
            }
            state.slotPayloadValid = 1;
        }
        const std::uint8_t code =
            disk.writeHeaderAndSlot(request.slot, directory, state.slotPayload);
        if (code != runtime::kNativeSaveDone) {
            return diskError(code);
        }
        takeDirectory(image, directory, *copy);
        return SlotTransferResult{SlotTransferOutcome::Saved};
    }

    Block block{};
    if (const std::uint8_t code = disk.readSlot(request.slot, block);
        code != runtime::kNativeSaveDone) {
        return diskError(code);
    }
    if (const std::uint8_t code = disk.writeHeader(directory); code != runtime::kNativeSaveDone) {
        return diskError(code);
    }
    image.copyIn(sm::kDirectory, directory);
    if (loadedSlotApplies(image, request.kind, block)) {
        state.leagueLoaded = 1;
        takeDirectory(image, directory, *copy);
        return SlotTransferResult{SlotTransferOutcome::Loaded};
    }
    if (request.kind == kLeagueSave) {
        restoreLeagueSaveArea(image);
    }
    image.writeByte(sm::kTransferStatus, sm::kLoadedBlockFailed);
    return SlotTransferResult{SlotTransferOutcome::Refused};
}

}  // namespace tvn
