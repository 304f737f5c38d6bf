/*
 * Carries out what the save menu asks for and decides where the session goes when the menu closes.
 * prepare sets up the transfer and its direction, openOverFade then creates the menu, and apply
 * runs each request until one of them closes it. apply and close work on an open menu, and close
 * destroys it, so nothing may use the menu afterwards.
 */
#include "game_session/save_menu_bridge.h"

#include "common/image_map/save_menu_addresses.h"
#include "session/league_record.h"
#include "session/opening_flow.h"

namespace tvn {

void SaveMenuBridge::apply(const NativeSaveMenuRequest& request) {
    switch (request.action) {
        case SaveMenuAction::Close:
            close(true);
            return;
        case SaveMenuAction::PageChanged:
            if (saveMenu_->state() == SaveMenuState::ChoosingSaveSlot) {
                transfer_.slotPayloadValid = 0;  // coded again for the next save
            }
            return;
        case SaveMenuAction::ReadDirectory:
            if (const std::uint8_t code = readSaveDirectory(s_.image, saveFile_);
                code != runtime::kNativeSaveDone) {
                saveMenu_->showTransferError(code);
                return;
            }
            // Delivering the directory yields the menu's next request, which is run at once by the
            // same switch.
            apply(saveMenu_->directoryDelivered());
            return;
        case SaveMenuAction::TransferSlot:
            break;
        case SaveMenuAction::None:
            return;
    }
    if (request.kind == kHallSave && s_.careerStore) {
        // Careers keep the Hall of Fame in its own files.
        close(true);
        s_.showCareerNotice("Hall saves automatically");
        return;
    }
    const SlotTransferResult result = transferChosenSlot(s_.image, saveFile_, request, transfer_);
    switch (result.outcome) {
        case SlotTransferOutcome::DiskError:
            // After a disk error or a refusal the menu stays open to show it; only a finished
            // transfer closes it.
            saveMenu_->showTransferError(result.code);
            return;
        case SlotTransferOutcome::Refused:
            saveMenu_->refuseLoadedSlot();
            return;
        case SlotTransferOutcome::Loaded:
            // The loaded game replaces whatever track the preview was built over.
            s_.trackPreview.reset();
            close(false);
            return;
        case SlotTransferOutcome::Saved:
            close(false);
            return;
    }
}

void SaveMenuBridge::close(bool closedByPlayer) {
    ChipRamImage& img = s_.image;
    // The page and the transfer kind are read before the menu is destroyed, as the way out below
    // depends on both.
    const runtime::NativeMenuImage page = saveMenu_->composePage();
    const std::uint8_t kind = img.readByte(save_menu_address::kTransferKind);
    // A league that was loaded is kept; in the other league cases the save area laid out by
    // prepare is restored.
    if (kind == kLeagueSave && transfer_.leagueLoaded == 0) {
        restoreLeagueSaveArea(img);
    }
    saveMenu_->close();
    saveMenu_.reset();
    transfer_.slotPayloadValid = 0;
    // Only a player's close in Responsive mode goes straight back to the menus. In other modes
    // even a cancelled league transfer passes through the interstitial, as a finished one does.
    if (!closedByPlayer || s_.navigationMode != NavigationMode::Responsive) {
        if (kind == kHallSave) {
            s_.menuController->returnFromInterstitial(false);
            return;
        }
        s_.enterGameStartInterstitial(page);
        return;
    }
    s_.menuController->returnFromInterstitial(true);
}

void SaveMenuBridge::prepare(bool saving) {
    transfer_.clear();
    prepareLeagueSave(s_.image, saving);
    s_.trackPreview.reset();
    transfer_.saveKind = saving ? 1 : 0;
}

void SaveMenuBridge::openOverFade() {
    runtime::NativeMenuImage page;
    const std::vector<std::uint16_t>& canvas = s_.fade.canvas();
    // Bounded by both sizes, so a canvas shorter than the page leaves the remaining pixels as they
    // were created. Only the low byte is kept: 0x0112 becomes 0x12.
    for (std::size_t i = 0; i < page.pixels.size() && i < canvas.size(); ++i) {
        page.pixels[i] = static_cast<std::uint8_t>(canvas[i] & 0xFF);
    }
    page.colours = s_.fade.palette().colours();
    saveMenu_ = std::make_unique<NativeSaveMenu>(s_.image, transfer_.saveKind == 1, page);
    saveMenu_->setNavigationMode(static_cast<std::uint32_t>(s_.navigationMode));
    // The fade ends last, once its canvas and palette have been copied into the menu's page.
    s_.fade.setStep(TransitionStep::None);
}

void SaveMenuBridge::setNavigationMode(NavigationMode mode) {
    if (saveMenu_) {
        saveMenu_->setNavigationMode(static_cast<std::uint32_t>(mode));
    }
}

void SaveMenuBridge::discard(bool forget) {
    // Unlike close, this neither restores the league save area nor returns to the menus.
    saveMenu_.reset();
    if (forget) {
        transfer_.clear();
    }
}

}  // namespace tvn
