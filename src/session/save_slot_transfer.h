#pragma once

#include <cstdint>

#include "common/chip_ram_image.h"
#include "session/native_save_menu.h"
#include "session/save_transfer.h"
#include "storage/native_save_file.h"

// The session's side of the original save menu's disk work: the directory read and the save or
// load of the chosen slot on the session's save disk. Each transfer prepares the directory on a
// private copy of the image and changes the session image only when the disk work, and for a
// load the slot's checks, succeeded.
namespace tvn {

// What the session keeps while the save menu is open.
struct SaveMenuBridgeState {
    SaveSlotBlock slotPayload{};  // the coded slot being saved, built once per opening
    std::uint8_t slotPayloadValid = 0;
    std::uint8_t leagueLoaded = 0;  // a league was loaded in this opening of the menu
    std::uint8_t saveKind = 0;      // 1 opened for saving, 0 for loading

    // Before the menu opens.
    void clear() {
        slotPayloadValid = 0;
        leagueLoaded = 0;
    }
};

enum class SlotTransferOutcome : std::uint32_t {
    DiskError = 0,  // the save file's code is to be shown; the image is as it was
    Saved = 1,
    Loaded = 2,   // the slot replaced the game in the image
    Refused = 3,  // the slot failed its checks: only the directory and the status byte changed
};

struct SlotTransferResult {
    SlotTransferOutcome outcome = SlotTransferOutcome::DiskError;
    std::uint8_t code = runtime::kNativeSaveDone;  // the disk's code of a DiskError
};

// The directory block of the save disk into 0x7A21A; the disk's code (0 when delivered).
std::uint8_t readSaveDirectory(ChipRamImage& image, runtime::NativeSaveFile& disk);

// Saves the image's game into the request's slot, or loads the slot into the image, by
// state.saveKind. A save codes the slot once per opening of the menu (slotPayloadValid) and writes
// the directory and the slot together. A load reads the slot and writes the updated directory
// only after that read succeeded, so a failed read leaves the disk as it was; a loaded league
// sets leagueLoaded. A refused slot restores a league save's area and marks the load as failed
// (0x1BB94). A coder failure (std::runtime_error) is a DiskError with code 128 when saving and
// a refused slot when loading.
SlotTransferResult transferChosenSlot(ChipRamImage& image, runtime::NativeSaveFile& disk,
                                      const NativeSaveMenuRequest& request,
                                      SaveMenuBridgeState& state);

}  // namespace tvn
