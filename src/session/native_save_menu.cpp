// The save menu's life: opening over its page, the requests it hands the session (the
// directory, the slot transfer, closing) and what the session reports back.
#include "session/native_save_menu.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "common/image_map/font_addresses.h"
#include "common/image_map/keyboard_addresses.h"
#include "common/image_map/menu_addresses.h"
#include "common/image_map/race_addresses.h"
#include "common/image_map/save_menu_addresses.h"
#include "common/image_map/season_addresses.h"
#include "common/image_map/track_addresses.h"
#include "picture/menu_pictures.h"
#include "render/cockpit/cockpit_framebuffer.h"
#include "session/native_save_menu_codes.h"
#include "session/save_transfer.h"

namespace tvn {

namespace fa = font_address;
namespace ka = keyboard_address;
namespace sm = save_menu_address;
using namespace save_menu;  // NOLINT: the save menu's own codes

// Opens the menu on two images. Keys, the name field and the menu's own bytes live in the session
// image, while the text routine draws only into the private copy. The copy is taken before the two
// writes below and is not refreshed later, so whatever the drawing needs afterwards has to be
// written to it explicitly. The state stays Opened; the directory is asked for only when a key
// arrives in update().
NativeSaveMenu::NativeSaveMenu(ChipRamImage& image, bool saving,
                               const std::optional<runtime::NativeMenuImage>& page)
    : image_(image), drawingCopy_(std::make_unique<ChipRamImage>(image)), saving_(saving ? 1 : 0) {
    image_.writeByte(season_address::kSaveMenuDirection, saving_);
    image_.writeByte(sm::kLeftWithEsc, 0);
    ChipRamImage& copy = *drawingCopy_;
    copy.writeByte(season_address::kOpponentMode, menu_address::kMenuMode);
    copy.writeByte(fa::kTargetSwitch, 128);  // text into the one display below
    copy.writeByte(fa::kAlternateFont, 0);
    copy.writeByte(fa::kXAdjustment, 0);
    copy.writeByte(fa::kYAdjustment, 0);
    copy.writeByte(fa::kEscapePending, 0);
    copy.writeByte(fa::kEscapeCount, 0);
    // All three screen pointers name the same display, so text lands in the one screen
    // composePage() reads, whichever pointer the routine follows.
    copy.writeLong(prepared_image_address::kDisplayedScreenPointer, kDisplay);
    copy.writeLong(prepared_image_address::kHiddenScreenPointer, kDisplay);
    copy.writeLong(prepared_image_address::kObjectScreenPointer, kDisplay);
    const runtime::NativeMenuImage shown = page ? *page : decodeMenuBackground(image_);
    auto display = copy.view(kDisplay, kFramebufferBytes);
    // The loop below only ORs bits in, so the display must start at zero or old pixels would mix
    // into the page.
    std::fill(display.begin(), display.end(), std::uint8_t{0});
    // Turns one index per pixel into four bit planes, leftmost pixel in the highest bit. Pixel x =
    // 10 with index 5 (binary 0101) sets bit 0x80 >> 2 = 0x20 of byte 1 in planes 0 and 2. Index
    // bits above the fourth are dropped.
    for (std::uint32_t y = 0; y < kMenuPageHeight; ++y) {
        for (std::uint32_t x = 0; x < kMenuPageWidth; ++x) {
            const std::uint8_t index = shown.pixels[y * kMenuPageWidth + x];
            for (std::uint32_t p = 0; p < 4; ++p) {
                if ((index >> p) & 1u) {
                    display[kFramebufferPlaneBytes * p + kFramebufferRowBytes * y + x / 8] |=
                        static_cast<std::uint8_t>(0x80 >> (x % 8));
                }
            }
        }
    }
    drawPanel();
    showMessage(kOpening);
}

// Hands the frame to the current navigation. The finite check is needed besides the sign check
// because a NaN compares false with 0 and would otherwise reach the retry countdown, which could
// then never be trusted to end.
NativeSaveMenuRequest NativeSaveMenu::update(std::uint8_t menuFlags, double elapsedSeconds) {
    if (!std::isfinite(elapsedSeconds) || elapsedSeconds < 0.0) {
        throw std::invalid_argument("Invalid native save elapsed time");
    }
    return navigationMode_ == 0 ? updateOriginal(menuFlags, elapsedSeconds)
                                : updateResponsive(menuFlags, elapsedSeconds);
}

// Ends the menu from inside: typing is switched off in the image and the session is asked once to
// close, since update() answers None in Closing. This method does not touch the image's
// left-with-Esc byte; the key handlers that want it set write it before calling.
NativeSaveMenuRequest NativeSaveMenu::leave() {
    image_.writeByte(ka::kSaveMenuTyping, 0);
    setBackground(kPanelColour);
    state_ = SaveMenuState::Closing;
    return request(SaveMenuAction::Close);
}

// Panel and title again, then the directory is asked for. The refused directory's retry draws
// its title one pixel lower.
NativeSaveMenuRequest NativeSaveMenu::requestDirectory(bool afterRefusal) {
    drawPanel();
    // After a refusal the title keeps the text colour drawPanel() has just set; otherwise it is
    // drawn bright.
    if (afterRefusal) {
        drawingCopy_->writeByte(fa::kYAdjustment, 1);
    } else {
        setForeground(kBrightColour);
    }
    drawTitle();
    // The offset applies to all later text, so it goes back to 0 before any slot line is drawn.
    drawingCopy_->writeByte(fa::kYAdjustment, 0);
    state_ = SaveMenuState::WaitingForSession;
    retryRequest_ = SaveMenuAction::ReadDirectory;
    return request(SaveMenuAction::ReadDirectory);
}

// Turns the eight bytes of the name field into a transfer request. The kind comes from the name
// alone and is checked only when saving: a Hall of Fame save always fits, a local championship
// needs additional local players, and a league needs none. Loading accepts any kind. The kind is
// stored in the image even when it is refused.
NativeSaveMenuRequest NativeSaveMenu::confirm() {
    const std::uint32_t field = race_address::kPlayerNames + ka::kSaveNameBase;
    std::array<std::uint8_t, 8> name{};
    for (std::uint32_t i = 0; i < 8; ++i) {
        name[i] = image_.readByte(field + i);
    }
    const std::uint8_t kind = saveNameKind(name);
    image_.writeByte(sm::kTransferKind, kind);
    const bool localPlayers = image_.readByte(track_address::kAdditionalLocalPlayers) != 0;
    const bool fits = kind == kHallSave || (kind == kLocalChampionshipSave && localPlayers) ||
                      (kind == kLeagueSave && !localPlayers);
    if (saving_ == 0 || fits) {
        setBackground(kBarColour);
        setForeground(kTextColour);
        drawSlotLine(image_.readByte(sm::kCurrentSlot), true);
        drawingCopy_->writeByte(sm::kSlotLineFromNameField, 128);
        // Closing is set before the transfer has run, so no second request goes out meanwhile. A
        // failed transfer reopens the menu through showTransferError(), a rejected load through
        // refuseLoadedSlot().
        state_ = SaveMenuState::Closing;
        retryRequest_ = SaveMenuAction::TransferSlot;
        NativeSaveMenuRequest result = request(SaveMenuAction::TransferSlot);
        result.slot = image_.readByte(sm::kCurrentSlot);
        result.kind = kind;
        result.name = name;
        return result;
    }
    drawingCopy_->writeByte(fa::kYAdjustment, 4);
    moveCursor(6, 22);
    drawMessageBytes(sm::kKindMismatchText, kMismatchLimit);
    state_ = SaveMenuState::KindMismatch;
    waitForRelease_ = 1;
    return request(SaveMenuAction::PageChanged);
}

// Counts the wait down by the frame time and then sends the remembered action. With 1.0 s left and
// 0.4 s a call, the remainder goes 0.6, 0.2, -0.2, so the third call sends it.
NativeSaveMenuRequest NativeSaveMenu::retryCountdown(double elapsedSeconds) {
    waitSeconds_ -= elapsedSeconds;
    if (waitSeconds_ > 0.0) {
        return request(SaveMenuAction::None);
    }
    image_.writeByte(track_address::kWaitCorrection, 0);
    image_.writeByte(track_address::kWaitCounter, 0);
    // The state must match the action being sent: directoryDelivered() throws unless the menu is
    // in WaitingForSession.
    state_ = retryRequest_ == SaveMenuAction::ReadDirectory ? SaveMenuState::WaitingForSession
                                                            : SaveMenuState::Closing;
    return request(retryRequest_);
}

// Checks the directory the session has placed in the image and opens the slot list. An invalid
// directory is refused only once, and only when saving. On the second delivery, or when loading,
// the list opens anyway, with every slot drawn blank because drawSlotLine() tests the invalid
// flag.
NativeSaveMenuRequest NativeSaveMenu::directoryDelivered() {
    if (state_ != SaveMenuState::WaitingForSession) {
        throw std::logic_error("Native save directory was not requested");
    }
    directoryRead_ = 1;
    const bool valid = hasSaveDirectorySignature(image_);
    image_.writeByte(sm::kDirectoryInvalid, valid ? 0 : 128);
    image_.writeByte(sm::kLeftWithEsc, 0);
    if (!valid && saving_ != 0 && directoryRetries_ == 0) {
        showMessage(kNoDirectory);
        ++directoryRetries_;
        state_ = SaveMenuState::DirectoryRefused;
        waitForRelease_ = 1;
        return request(SaveMenuAction::PageChanged);
    }
    // A damaged directory may name a selection beyond the last slot: the menu starts at slot 0
    // instead, so that no request names a slot the disk does not have.
    const auto slotOf = [](std::uint8_t stored) {
        return stored < kSlots ? stored : std::uint8_t{0};
    };
    image_.writeByte(sm::kLoadSelection,
                     valid ? slotOf(image_.readByte(sm::kDirectoryLoadSelection)) : 0);
    image_.writeByte(sm::kSaveSelection,
                     valid ? slotOf(image_.readByte(sm::kDirectorySaveSelection)) : 0);
    // The list comes first and the bar second: drawAllSlots() leaves no current slot and the last
    // slot's name in the name field, and select() then puts both right for the chosen slot.
    drawAllSlots();
    drawingCopy_->writeByte(fa::kTransparentSwitch, 0);
    image_.writeByte(ka::kSaveMenuTyping, 128);
    select();
    return request(SaveMenuAction::PageChanged);
}

// Reopens the menu after a failure; codes 34 and 28 have their own messages and any other code
// gets the general one. The next key decides between leaving and retrying, without a release
// first.
void NativeSaveMenu::showTransferError(std::uint8_t code) {
    image_.writeByte(sm::kLeftWithEsc, 0);
    showMessage(code == 34 ? kErrorCode34 : code == 28 ? kErrorCode28 : kOtherError);
    state_ = SaveMenuState::TransferError;
    waitForRelease_ = 0;
}

// The original navigation must see a frame without a key before another key counts, so the key
// that started the load cannot dismiss the message.
void NativeSaveMenu::refuseLoadedSlot() {
    showMessage(kSlotRefused);
    state_ = SaveMenuState::SlotRefused;
    waitForRelease_ = 1;
}

// Closes from the session's side: no request results and the image is left as it is.
void NativeSaveMenu::close() {
    state_ = SaveMenuState::Closing;
}

// WaitingForRelease belongs to the original navigation and ChoosingSaveSlot to the responsive one,
// so a switch made in either state moves the menu to its counterpart. Going back to the original
// while a save slot is being chosen starts typing at once, because updateOriginal() does nothing
// in ChoosingSaveSlot.
void NativeSaveMenu::setNavigationMode(std::uint32_t mode) {
    const std::uint32_t previous = navigationMode_;
    navigationMode_ = mode;
    if (mode != 0 && previous == 0 && state_ == SaveMenuState::WaitingForRelease) {
        state_ = saving_ != 0 ? SaveMenuState::ChoosingSaveSlot : SaveMenuState::ChoosingSlot;
    } else if (mode == 0 && state_ == SaveMenuState::ChoosingSaveSlot) {
        startTyping();
    }
}

}  // namespace tvn
