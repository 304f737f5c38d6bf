#include "session/native_save_menu.h"

#include <cmath>
#include <stdexcept>

#include "common/image_map/font_addresses.h"
#include "common/image_map/input_addresses.h"
#include "common/image_map/keyboard_addresses.h"
#include "common/image_map/menu_addresses.h"
#include "common/image_map/prepared_image_addresses.h"
#include "common/image_map/race_addresses.h"
#include "common/image_map/save_menu_addresses.h"
#include "common/image_map/season_addresses.h"
#include "common/image_map/track_addresses.h"
#include "common/wrap.h"
#include "picture/menu_pictures.h"
#include "picture/original_palette.h"
#include "render/cockpit_font.h"
#include "render/cockpit_framebuffer.h"
#include "session/original_keyboard.h"
#include "session/original_menu_timing.h"
#include "session/save_transfer.h"

namespace tvn {

namespace {

namespace fa = font_address;
namespace ka = keyboard_address;
namespace sm = save_menu_address;

constexpr std::uint32_t kDisplay = prepared_image_address::kScreen1;
constexpr std::uint32_t kMessageLimit = 1024;
constexpr std::uint32_t kMismatchLimit = 128;
constexpr std::uint32_t kSlots = 30;
constexpr std::uint8_t kPanelColour = 3;
constexpr std::uint8_t kBarColour = 2;
constexpr std::uint8_t kTextColour = 1;
constexpr std::uint8_t kBrightColour = 15;
constexpr std::uint8_t kBlankColour = 11;
constexpr std::uint8_t kEscape = 31;
constexpr std::uint8_t kErase = 127;
constexpr std::uint8_t kMaskTransparent = 128;
constexpr std::uint8_t kLeftWithEsc = 128;
constexpr std::uint8_t kRetryWaitFrames = 50;

// Messages: offsets in the message block.
constexpr std::uint32_t kLoadTitle = 0;
constexpr std::uint32_t kSaveTitle = 22;
constexpr std::uint32_t kErrorCode34 = 44;
constexpr std::uint32_t kErrorCode28 = 60;
constexpr std::uint32_t kSlotRefused = 104;
constexpr std::uint32_t kEmptyName = 127;
constexpr std::uint32_t kNameDone = 145;
constexpr std::uint32_t kClearLine = 208;
constexpr std::uint32_t kOtherError = 212;
constexpr std::uint32_t kNoDirectory = 240;
constexpr std::uint32_t kOpening = 298;

// Raw keys and the special-key byte the text entry keeps for the keys without a character.
constexpr std::uint8_t kEscKey = 0x45;
constexpr std::uint8_t kUpKey = 0x4C;
constexpr std::uint8_t kSpecialEsc = 128;
constexpr std::uint8_t kSpecialUp = 32;
constexpr std::uint8_t kSpecialDown = 64;
constexpr std::uint8_t kSpecialRight = 8;
constexpr std::uint8_t kSpecialLeft = 16;
constexpr std::uint8_t kReturn = 13;

std::uint8_t specialOfKey(std::uint16_t key) {
    if ((key & 0xFF) != 0) {
        return 0;
    }
    switch (key >> 8) {
        case kEscKey:
            return kSpecialEsc;
        case 0x4C:
            return kSpecialUp;
        case 0x4D:
            return kSpecialDown;
        case 0x4E:
            return kSpecialRight;
        case 0x4F:
            return kSpecialLeft;
        default:
            return 0;
    }
}

NativeSaveMenuRequest request(SaveMenuAction action) {
    NativeSaveMenuRequest result;
    result.action = action;
    return result;
}

}  // namespace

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
    copy.writeLong(prepared_image_address::kDisplayedScreenPointer, kDisplay);
    copy.writeLong(prepared_image_address::kHiddenScreenPointer, kDisplay);
    copy.writeLong(prepared_image_address::kObjectScreenPointer, kDisplay);
    const runtime::NativeMenuImage shown = page ? *page : decodeMenuBackground(image_);
    auto display = copy.view(kDisplay, kFramebufferBytes);
    std::fill(display.begin(), display.end(), std::uint8_t{0});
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

// --- drawing into the copy ------------------------------------------------------------------

void NativeSaveMenu::glyph(std::uint8_t code) {
    drawCockpitGlyph(*drawingCopy_, code);
}

void NativeSaveMenu::moveCursor(std::uint8_t column, std::uint8_t row) {
    glyph(kEscape);
    glyph(column);
    glyph(row);
}

// A colour as the text routine keeps it: four plane words, word p all ones when bit p is set.
void NativeSaveMenu::setBackground(std::uint8_t colour) {
    for (std::uint32_t p = 0; p < fa::kColourWords; ++p) {
        drawingCopy_->writeWord(fa::kBackgroundColour + 2 * p, ((colour >> p) & 1u) ? 0xFFFF : 0);
    }
}

void NativeSaveMenu::setForeground(std::uint8_t colour) {
    for (std::uint32_t p = 0; p < fa::kColourWords; ++p) {
        drawingCopy_->writeWord(fa::kForegroundColour + 2 * p, ((colour >> p) & 1u) ? 0xFFFF : 0);
    }
}

void NativeSaveMenu::drawPanel() {
    ChipRamImage& copy = *drawingCopy_;
    const auto fill = [&](std::uint32_t y, std::uint32_t from, std::uint32_t to) {
        for (std::uint32_t x = from; x <= to; ++x) {
            setFramebufferPixel(copy, kDisplay, x, y, kPanelColour);
        }
    };
    fill(65, 64, 255);
    fill(66, 64, 255);
    for (std::uint32_t y = 67; y <= 191; ++y) {
        fill(y, 32, 255);
    }
    setForeground(kTextColour);
    setBackground(kPanelColour);
    copy.writeByte(fa::kTransparentSwitch, kMaskTransparent);
}

void NativeSaveMenu::drawMessageBytes(std::uint32_t address, std::uint32_t limit) {
    for (std::uint32_t i = 0;; ++i) {
        if (i == limit) {
            throw std::invalid_argument("Unterminated native save menu message");
        }
        const std::uint8_t code = image_.readByte(address + i);
        if (code == 255) {
            return;
        }
        glyph(code);
    }
}

// Messages keep the cursor and the transparency switch where the page had them.
void NativeSaveMenu::showMessage(std::uint32_t offset) {
    ChipRamImage& copy = *drawingCopy_;
    const std::uint8_t column = copy.readByte(fa::kCursorColumn);
    const std::uint8_t row = copy.readByte(fa::kCursorRow);
    const std::uint8_t transparent = copy.readByte(fa::kTransparentSwitch);
    copy.writeByte(fa::kTransparentSwitch, 0);
    setBackground(kPanelColour);
    setForeground(kTextColour);
    drawMessageBytes(sm::kMessages + kClearLine, kMessageLimit);
    drawMessageBytes(sm::kMessages + offset, kMessageLimit);
    copy.writeByte(fa::kCursorColumn, column);
    copy.writeByte(fa::kCursorRow, row);
    copy.writeByte(fa::kTransparentSwitch, transparent);
}

void NativeSaveMenu::drawTitle() {
    drawMessageBytes(sm::kMessages + (saving_ != 0 ? kSaveTitle : kLoadTitle), kMessageLimit);
}

void NativeSaveMenu::drawSlotLine(std::uint32_t slot, bool fromNameField) {
    moveCursor(static_cast<std::uint8_t>(6 + 10 * (slot / 10)),
               static_cast<std::uint8_t>(11 + slot % 10));
    image_.writeByte(ka::kTypedNameStart, 0);
    const std::uint32_t field = race_address::kPlayerNames + ka::kSaveNameBase;
    const std::uint32_t entry = sm::kDirectory + sm::kDirectoryEntryBytes * slot;
    const bool blank = image_.readByte(entry + sm::kDirectoryFreeByte) != 0 ||
                       (image_.readByte(sm::kDirectoryInvalid) & 0x80) != 0;
    for (std::uint32_t i = 0; i < 8; ++i) {
        if (fromNameField) {
            glyph(image_.readByte(field + i));
            continue;
        }
        const std::uint8_t stored = image_.readByte(entry + i);
        if (blank || stored < 33) {
            setForeground(image_.readByte(sm::kBlankColour));
            glyph('_');
            image_.writeByte(field + i, ' ');
        } else {
            setForeground(image_.readByte(sm::kNameColour));
            glyph(stored);
            image_.writeByte(field + i, stored);
            image_.writeByte(ka::kTypedNameStart, wrap8(image_.readByte(ka::kTypedNameStart) + 1));
        }
    }
}

void NativeSaveMenu::drawAllSlots() {
    drawingCopy_->writeByte(fa::kTransparentSwitch, 0);
    setBackground(kPanelColour);
    image_.writeByte(sm::kNameColour, kBrightColour);
    image_.writeByte(sm::kBlankColour, kBlankColour);
    for (std::uint32_t slot = 0; slot < kSlots; ++slot) {
        drawSlotLine(slot, false);
    }
    drawingCopy_->writeByte(fa::kTransparentSwitch, kMaskTransparent);
    image_.writeByte(sm::kCurrentSlot, sm::kNoSlot);
}

std::uint8_t NativeSaveMenu::selection() const {
    return image_.readByte(saving_ != 0 ? sm::kSaveSelection : sm::kLoadSelection);
}

void NativeSaveMenu::setSelection(std::uint8_t slot) {
    image_.writeByte(saving_ != 0 ? sm::kSaveSelection : sm::kLoadSelection, slot);
}

void NativeSaveMenu::select() {
    const std::uint8_t slot = selection();
    image_.writeByte(sm::kCurrentSlot, slot);
    image_.writeByte(sm::kBlankColour, 0);
    image_.writeByte(sm::kNameColour, 0);
    setBackground(kBarColour);
    drawSlotLine(slot, false);
    ChipRamImage& copy = *drawingCopy_;
    copy.writeByte(fa::kCursorColumn, wrap8(copy.readByte(fa::kCursorColumn) - 9));
    setForeground(0);
    glyph('>');
    image_.writeByte(sm::kMarkerColumn, copy.readByte(fa::kCursorColumn));
    if (navigationMode_ == 0) {
        state_ = SaveMenuState::WaitingForRelease;
    } else {
        state_ = saving_ != 0 ? SaveMenuState::ChoosingSaveSlot : SaveMenuState::ChoosingSlot;
    }
}

void NativeSaveMenu::unselect() {
    ChipRamImage& copy = *drawingCopy_;
    setBackground(kPanelColour);
    copy.writeByte(fa::kCursorColumn, wrap8(image_.readByte(sm::kMarkerColumn) - 1));
    glyph(' ');
    image_.writeByte(sm::kNameColour, kBrightColour);
    image_.writeByte(sm::kBlankColour, kBlankColour);
    drawSlotLine(image_.readByte(sm::kCurrentSlot), false);
    copy.writeByte(fa::kCursorColumn, wrap8(copy.readByte(fa::kCursorColumn) - 9));
}

bool NativeSaveMenu::moveSelection(std::uint8_t special) {
    const std::uint8_t slot = selection();
    std::uint8_t next = slot;
    switch (special) {
        case kSpecialUp:
            next = static_cast<std::uint8_t>((slot + kSlots - 1) % kSlots);
            break;
        case kSpecialDown:
            next = static_cast<std::uint8_t>((slot + 1) % kSlots);
            break;
        case kSpecialRight:
            next = slot < 20 ? static_cast<std::uint8_t>(slot + 10) : slot;
            break;
        case kSpecialLeft:
            next = slot > 9 ? static_cast<std::uint8_t>(slot - 10) : slot;
            break;
        default:
            return false;
    }
    unselect();
    setSelection(next);
    select();
    return true;
}

void NativeSaveMenu::startTyping() {
    setBackground(kBarColour);
    setForeground(0);
    const std::uint8_t typed = image_.readByte(ka::kTypedNameStart);
    nameEntry_ = {ka::kSaveNameBase, 8, typed, 0};
    ChipRamImage& copy = *drawingCopy_;
    copy.writeByte(fa::kCursorColumn, wrap8(copy.readByte(fa::kCursorColumn) + typed));
    image_.writeByte(track_address::kTypedNameBase, ka::kSaveNameBase);
    image_.writeByte(ka::kTypedNameLimit, 8);
    image_.writeByte(ka::kTextEntrySpecialKey, 0);
    state_ = SaveMenuState::TypingName;
}

void NativeSaveMenu::redrawPage() {
    drawPanel();
    setForeground(kBrightColour);
    drawTitle();
    drawAllSlots();
    drawingCopy_->writeByte(fa::kTransparentSwitch, 0);
    image_.writeByte(ka::kSaveMenuTyping, 128);
    select();
}

// --- requests --------------------------------------------------------------------------------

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
    if (afterRefusal) {
        drawingCopy_->writeByte(fa::kYAdjustment, 1);
    } else {
        setForeground(kBrightColour);
    }
    drawTitle();
    drawingCopy_->writeByte(fa::kYAdjustment, 0);
    state_ = SaveMenuState::WaitingForSession;
    retryRequest_ = SaveMenuAction::ReadDirectory;
    return request(SaveMenuAction::ReadDirectory);
}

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

NativeSaveMenuRequest NativeSaveMenu::retryCountdown(double elapsedSeconds) {
    waitSeconds_ -= elapsedSeconds;
    if (waitSeconds_ > 0.0) {
        return request(SaveMenuAction::None);
    }
    image_.writeByte(track_address::kWaitCorrection, 0);
    image_.writeByte(track_address::kWaitCounter, 0);
    state_ = retryRequest_ == SaveMenuAction::ReadDirectory ? SaveMenuState::WaitingForSession
                                                            : SaveMenuState::Closing;
    return request(retryRequest_);
}

NativeSaveMenuRequest NativeSaveMenu::finishName(bool original) {
    if (original) {
        showMessage(kNameDone);
    }
    const std::uint8_t special = image_.readByte(ka::kTextEntrySpecialKey);
    if ((special & 0x80) != 0) {
        image_.writeByte(sm::kLeftWithEsc, kLeftWithEsc);
        return leave();
    }
    if (moveSelection(special)) {
        return request(SaveMenuAction::PageChanged);
    }
    if (image_.readByte(race_address::kPlayerNames + ka::kSaveNameBase) == ' ') {
        showMessage(kEmptyName);
        image_.writeByte(ka::kTypedNameStart, 0);
        startTyping();
        return request(SaveMenuAction::PageChanged);
    }
    return confirm();
}

NativeSaveMenuRequest NativeSaveMenu::typingKey(std::uint16_t key, bool original) {
    const TextEntryStep step = originalTextEntryStep(image_, nameEntry_, key);
    if (step.changed != 0 && step.glyph != 0) {
        glyph(step.glyph);
    }
    if (step.done == 0) {
        return request(step.changed != 0 ? SaveMenuAction::PageChanged : SaveMenuAction::None);
    }
    return finishName(original);
}

NativeSaveMenuRequest NativeSaveMenu::update(std::uint8_t menuFlags, double elapsedSeconds) {
    if (!std::isfinite(elapsedSeconds) || elapsedSeconds < 0.0) {
        throw std::invalid_argument("Invalid native save elapsed time");
    }
    return navigationMode_ == 0 ? updateOriginal(menuFlags, elapsedSeconds)
                                : updateResponsive(menuFlags, elapsedSeconds);
}

NativeSaveMenuRequest NativeSaveMenu::updateOriginal(std::uint8_t menuFlags,
                                                     double elapsedSeconds) {
    switch (state_) {
        case SaveMenuState::WaitingForRelease: {
            bool held = (menuFlags & 0x0F) != 0;
            for (std::uint8_t key = kUpKey; key <= 0x4F; ++key) {
                held = held || image_.readByte(input_address::kRawKeyMatrix + key) != 0;
            }
            if (!held) {
                if (saving_ != 0) {
                    startTyping();
                } else {
                    state_ = SaveMenuState::ChoosingSlot;
                }
            }
            return request(SaveMenuAction::None);
        }
        case SaveMenuState::WaitingForSession:
        case SaveMenuState::Closing:
            return request(SaveMenuAction::None);
        case SaveMenuState::RetryWait:
            return retryCountdown(elapsedSeconds);
        default:
            break;
    }
    const std::optional<OriginalKeyWord> key = readOriginalKeyboard(image_, menuFlags);
    switch (state_) {
        case SaveMenuState::Opened:
        case SaveMenuState::DirectoryRefused:
        case SaveMenuState::KindMismatch:
        case SaveMenuState::SlotRefused:
            if (waitForRelease_ != 0) {
                if (!key) {
                    waitForRelease_ = 0;
                }
                return request(SaveMenuAction::None);
            }
            if (!key) {
                return request(SaveMenuAction::None);
            }
            if (state_ == SaveMenuState::DirectoryRefused && *key == (kEscKey << 8)) {
                image_.writeByte(sm::kLeftWithEsc, kLeftWithEsc);
                return leave();
            }
            if (state_ == SaveMenuState::KindMismatch) {
                for (int i = 0; i < 25; ++i) {
                    glyph(kErase);
                }
                drawingCopy_->writeByte(fa::kYAdjustment, 0);
                select();
                return request(SaveMenuAction::PageChanged);
            }
            return requestDirectory(state_ == SaveMenuState::DirectoryRefused);
        case SaveMenuState::TransferError:
            if (!key) {
                return request(SaveMenuAction::None);
            }
            if ((*key >> 8) == kEscKey) {
                image_.writeByte(sm::kLeftWithEsc, kLeftWithEsc);
                return leave();
            }
            setBackground(kPanelColour);
            showMessage(kNameDone);
            image_.writeByte(track_address::kWaitCounter, 20);
            waitSeconds_ = originalFramesToSeconds(kRetryWaitFrames,
                                                   image_.readByte(track_address::kWaitCorrection));
            state_ = SaveMenuState::RetryWait;
            return request(SaveMenuAction::PageChanged);
        case SaveMenuState::ChoosingSlot: {
            if (!key) {
                return request(SaveMenuAction::None);
            }
            const std::uint8_t special = specialOfKey(*key);
            image_.writeByte(ka::kTextEntrySpecialKey, special);
            if (special == kSpecialEsc) {
                image_.writeByte(sm::kLeftWithEsc, kLeftWithEsc);
                return leave();
            }
            if (moveSelection(special)) {
                return request(SaveMenuAction::PageChanged);
            }
            if ((*key & 0xFF) == kReturn &&
                image_.readByte(race_address::kPlayerNames + ka::kSaveNameBase) != ' ') {
                return confirm();
            }
            return request(SaveMenuAction::None);
        }
        case SaveMenuState::TypingName:
            return key ? typingKey(*key, true) : request(SaveMenuAction::None);
        default:
            return request(SaveMenuAction::None);
    }
}

NativeSaveMenuRequest NativeSaveMenu::back() {
    switch (state_) {
        case SaveMenuState::WaitingForSession:
        case SaveMenuState::Closing:
            return request(SaveMenuAction::None);
        case SaveMenuState::TypingName:
            unselect();
            select();
            return request(SaveMenuAction::PageChanged);
        case SaveMenuState::KindMismatch:
        case SaveMenuState::SlotRefused:
        case SaveMenuState::TransferError:
            if (directoryRead_ != 0) {
                redrawPage();
                return request(SaveMenuAction::PageChanged);
            }
            break;
        default:
            break;
    }
    return leave();
}

NativeSaveMenuRequest NativeSaveMenu::goBack() {
    return back();
}

NativeSaveMenuRequest NativeSaveMenu::updateResponsive(std::uint8_t menuFlags,
                                                       double elapsedSeconds) {
    if (state_ == SaveMenuState::WaitingForSession || state_ == SaveMenuState::Closing) {
        return request(SaveMenuAction::None);
    }
    const std::optional<OriginalKeyWord> key = readOriginalKeyboard(image_, menuFlags);
    if (!key) {
        return state_ == SaveMenuState::RetryWait ? retryCountdown(elapsedSeconds)
                                                  : request(SaveMenuAction::None);
    }
    if ((*key >> 8) == kEscKey && (*key & 0xFF) == 0) {
        return back();
    }
    switch (state_) {
        case SaveMenuState::Opened:
        case SaveMenuState::DirectoryRefused:
        case SaveMenuState::RetryWait:
            return requestDirectory(false);
        case SaveMenuState::TransferError:
            return directoryRead_ != 0 ? confirm() : requestDirectory(false);
        case SaveMenuState::KindMismatch:
        case SaveMenuState::SlotRefused:
            redrawPage();
            return request(SaveMenuAction::PageChanged);
        case SaveMenuState::WaitingForRelease:
        case SaveMenuState::ChoosingSlot:
        case SaveMenuState::ChoosingSaveSlot: {
            if (moveSelection(specialOfKey(*key))) {
                return request(SaveMenuAction::PageChanged);
            }
            if ((*key & 0xFF) != kReturn) {
                return request(SaveMenuAction::None);
            }
            if (saving_ != 0) {
                startTyping();
                return request(SaveMenuAction::PageChanged);
            }
            if (image_.readByte(race_address::kPlayerNames + ka::kSaveNameBase) != ' ') {
                return confirm();
            }
            return request(SaveMenuAction::None);
        }
        case SaveMenuState::TypingName:
            return typingKey(*key, false);
        default:
            return request(SaveMenuAction::None);
    }
}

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
    drawAllSlots();
    drawingCopy_->writeByte(fa::kTransparentSwitch, 0);
    image_.writeByte(ka::kSaveMenuTyping, 128);
    select();
    return request(SaveMenuAction::PageChanged);
}

void NativeSaveMenu::showTransferError(std::uint8_t code) {
    image_.writeByte(sm::kLeftWithEsc, 0);
    showMessage(code == 34 ? kErrorCode34 : code == 28 ? kErrorCode28 : kOtherError);
    state_ = SaveMenuState::TransferError;
    waitForRelease_ = 0;
}

void NativeSaveMenu::refuseLoadedSlot() {
    showMessage(kSlotRefused);
    state_ = SaveMenuState::SlotRefused;
    waitForRelease_ = 1;
}

void NativeSaveMenu::close() {
    state_ = SaveMenuState::Closing;
}

void NativeSaveMenu::setNavigationMode(std::uint32_t mode) {
    const std::uint32_t previous = navigationMode_;
    navigationMode_ = mode;
    if (mode != 0 && previous == 0 && state_ == SaveMenuState::WaitingForRelease) {
        state_ = saving_ != 0 ? SaveMenuState::ChoosingSaveSlot : SaveMenuState::ChoosingSlot;
    } else if (mode == 0 && state_ == SaveMenuState::ChoosingSaveSlot) {
        startTyping();
    }
}

runtime::NativeMenuImage NativeSaveMenu::composePage() const {
    const ChipRamImage& copy = *drawingCopy_;
    runtime::NativeMenuImage page;
    page.colours = coloursOfPalette(readImagePalette(copy, menu_address::kPalette));
    const auto display = copy.view(kDisplay, kFramebufferBytes);
    for (std::uint32_t y = 0; y < kMenuPageHeight; ++y) {
        for (std::uint32_t x = 0; x < kMenuPageWidth; ++x) {
            std::uint8_t index = 0;
            for (std::uint32_t p = 0; p < 4; ++p) {
                const std::uint8_t byte =
                    display[kFramebufferPlaneBytes * p + kFramebufferRowBytes * y + x / 8];
                index = static_cast<std::uint8_t>(index | (((byte >> (7 - x % 8)) & 1u) << p));
            }
            page.pixels[y * kMenuPageWidth + x] = index;
        }
    }
    return page;
}

}  // namespace tvn
