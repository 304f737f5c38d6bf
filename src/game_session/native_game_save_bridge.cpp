// The session's side of the original save menu: the menu's requests for disk work are carried
// out on the session's save disk, and closing the menu returns to the menus (through the
// ladder or standings page after a transfer, as the original does).
#include "common/image_map/save_menu_addresses.h"
#include "game_session/native_game_state.h"
#include "session/league_record.h"
#include "session/opening_flow.h"

namespace tvn {

namespace {

constexpr std::uint32_t kCareerNoticePage = 3;

}  // namespace

void NativeGame::State::applyNativeSaveMenuRequest(const NativeSaveMenuRequest& request) {
    switch (request.action) {
        case SaveMenuAction::Close:
            closeNativeSaveMenu(true);
            return;
        case SaveMenuAction::PageChanged:
            if (saveMenu_->state() == SaveMenuState::ChoosingSaveSlot) {
                saveMenuBridge_.slotPayloadValid = 0;  // coded again for the next save
            }
            return;
        case SaveMenuAction::ReadDirectory:
            if (const std::uint8_t code = readSaveDirectory(image(), saveFile_);
                code != runtime::kNativeSaveDone) {
                saveMenu_->showTransferError(code);
                return;
            }
            applyNativeSaveMenuRequest(saveMenu_->directoryDelivered());
            return;
        case SaveMenuAction::TransferSlot:
            break;
        case SaveMenuAction::None:
            return;
    }
    if (request.kind == kHallSave && saveStore_) {
        // Careers keep the Hall of Fame in its own files.
        closeNativeSaveMenu(true);
        careers_.noticeText = "Hall saves automatically";
        careers_.noticeReturnPage = 0;
        setCareerPage(kCareerNoticePage);
        return;
    }
    const SlotTransferResult result =
        transferChosenSlot(image(), saveFile_, request, saveMenuBridge_);
    switch (result.outcome) {
        case SlotTransferOutcome::DiskError:
            saveMenu_->showTransferError(result.code);
            return;
        case SlotTransferOutcome::Refused:
            saveMenu_->refuseLoadedSlot();
            return;
        case SlotTransferOutcome::Loaded:
            // The loaded game replaces whatever track the preview was built over.
            trackPreview_.reset();
            closeNativeSaveMenu(false);
            return;
        case SlotTransferOutcome::Saved:
            closeNativeSaveMenu(false);
            return;
    }
}

void NativeGame::State::closeNativeSaveMenu(bool closedByPlayer) {
    ChipRamImage& img = image();
    const runtime::NativeMenuImage page = saveMenu_->composePage();
    const std::uint8_t kind = img.readByte(save_menu_address::kTransferKind);
    if (kind == kLeagueSave && saveMenuBridge_.leagueLoaded == 0) {
        restoreLeagueSaveArea(img);
    }
    saveMenu_->close();
    saveMenu_.reset();
    saveMenuBridge_.slotPayloadValid = 0;
    if (!closedByPlayer || !responsive()) {
        if (kind == kHallSave) {
            menuController_->returnFromInterstitial(false);
            return;
        }
        enterGameStartInterstitial(page);
        return;
    }
    menuController_->returnFromInterstitial(true);
}

}  // namespace tvn
