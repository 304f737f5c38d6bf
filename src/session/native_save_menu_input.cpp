// The save menu's input: a frame's keys in the original navigation and in the responsive one,
// the typed name's end, and Back.
#include "common/image_map/font_addresses.h"
#include "common/image_map/input_addresses.h"
#include "common/image_map/keyboard_addresses.h"
#include "common/image_map/race_addresses.h"
#include "common/image_map/save_menu_addresses.h"
#include "common/image_map/track_addresses.h"
#include "session/native_save_menu.h"
#include "session/native_save_menu_codes.h"
#include "session/original_keyboard.h"
#include "session/original_menu_timing.h"

namespace tvn {

namespace fa = font_address;
namespace ka = keyboard_address;
namespace sm = save_menu_address;
using namespace save_menu;  // NOLINT: the save menu's own codes

namespace {

// Raw keys the menu reads.
constexpr std::uint8_t kEscKey = 0x45;
// First of the four cursor keys; the release check runs from here to 0x4F and relies on their
// codes being consecutive.
constexpr std::uint8_t kUpKey = 0x4C;
// A character code, compared with the low byte of a key word, unlike the raw codes above, which
// sit in the high byte.
constexpr std::uint8_t kReturn = 13;

// A key word has the raw key in its high byte and the character in its low byte. Only keys without
// a character count here: 0x4C00 gives up, while the same raw key with a character gives 0.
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

}  // namespace

// Decides what ended the typing, in a fixed order: Esc leaves, a cursor key moves the bar and
// drops the typed name, an empty name starts typing again, and anything else is confirmed. Esc
// must come before moveSelection(), which does not recognise it.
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
    // Only the first character is looked at, so a name beginning with a space counts as empty even
    // if letters follow.
    if (image_.readByte(race_address::kPlayerNames + ka::kSaveNameBase) == ' ') {
        showMessage(kEmptyName);
        // startTyping() takes its starting length from this byte, so it is cleared first and the
        // new entry begins with no characters.
        image_.writeByte(ka::kTypedNameStart, 0);
        startTyping();
        return request(SaveMenuAction::PageChanged);
    }
    return confirm();
}

// Passes one key to the text entry and draws the glyph it returns. The entry leaves the ending key
// in the image's special-key byte, where finishName() picks it up.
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

// One frame of the original navigation, in two steps: states that only wait are answered first
// without reading a key word, then one key is read and handed to the state that needs it.
NativeSaveMenuRequest NativeSaveMenu::updateOriginal(std::uint8_t menuFlags,
                                                     double elapsedSeconds) {
    switch (state_) {
        case SaveMenuState::WaitingForRelease: {
            // Only the four directions count as held, not fire: flags 0x10 let the menu go on,
            // 0x12 keep it waiting. The raw matrix is looked at as well, so a cursor key must
            // really be up.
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
            // One frame without a key must pass before a key is taken, so the key that led to this
            // state does not also end it. The frame that notices the release does nothing else.
            if (waitForRelease_ != 0) {
                if (!key) {
                    waitForRelease_ = 0;
                }
                return request(SaveMenuAction::None);
            }
            if (!key) {
                return request(SaveMenuAction::None);
            }
            // Esc leaves only from the refused directory. In Opened and SlotRefused it acts like
            // any other key and asks for the directory.
            if (state_ == SaveMenuState::DirectoryRefused && *key == (kEscKey << 8)) {
                image_.writeByte(sm::kLeftWithEsc, kLeftWithEsc);
                return leave();
            }
            if (state_ == SaveMenuState::KindMismatch) {
                // The erasing starts where the mismatch text left the cursor and needs the same
                // vertical offset of 4, so the offset is cleared only afterwards, before select()
                // draws the slot line again.
                for (int i = 0; i < 25; ++i) {
                    glyph(kEraseGlyph);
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
            // The failed action is not sent at once: RetryWait first lets fifty original frames
            // pass, and retryCountdown() then sends what retryRequest_ remembers.
            setBackground(kPanelColour);
            showMessage(kNameDone);
            image_.writeByte(track_address::kWaitCounter, 20);
            // The correction byte must be read here, since retryCountdown() clears it when the
            // wait ends.
            waitSeconds_ = originalFramesToSeconds(kRetryWaitFrames,
                                                   image_.readByte(track_address::kWaitCorrection));
            state_ = SaveMenuState::RetryWait;
            return request(SaveMenuAction::PageChanged);
        // Choosing a slot to load. The name needs no typing, because select() has already put the
        // slot's name in the name field.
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
            // A blank slot has a space at the start of the field, so Return does nothing on it.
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

// One step back, depending on the state. While the session has a request in hand nothing happens.
// Typing goes back to the slot with its stored name, and a message goes back to the slot list if a
// directory has arrived. Everything else, the refused directory included, leaves the menu.
NativeSaveMenuRequest NativeSaveMenu::back() {
    switch (state_) {
        case SaveMenuState::WaitingForSession:
        case SaveMenuState::Closing:
            return request(SaveMenuAction::None);
        case SaveMenuState::TypingName:
            // unselect() reloads the stored name over the typed one, and select() then draws the
            // bar and sets the choosing state.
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

// One frame of the responsive navigation. It does not wait for keys to be released, and Esc goes
// to back() in every state that reads keys, so it does not reach the text entry.
NativeSaveMenuRequest NativeSaveMenu::updateResponsive(std::uint8_t menuFlags,
                                                       double elapsedSeconds) {
    if (state_ == SaveMenuState::WaitingForSession || state_ == SaveMenuState::Closing) {
        return request(SaveMenuAction::None);
    }
    const std::optional<OriginalKeyWord> key = readOriginalKeyboard(image_, menuFlags);
    // The retry wait is started only by the original navigation, but it can still be running after
    // a switch. It counts down in frames without a key, and a key other than Esc cuts it short by
    // asking for the directory.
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
            // Once a directory has arrived, the retry goes through confirm(), which builds the
            // whole request again from the name field and the current slot. Before that there is
            // no slot to transfer, so the directory is asked for.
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
            // Saving needs a second step: Return on a slot opens its name for typing, and only the
            // finished name is confirmed. Loading confirms the stored name directly.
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
            // With false, finishName() does not show the name-done message.
            return typingKey(*key, false);
        default:
            return request(SaveMenuAction::None);
    }
}

}  // namespace tvn
