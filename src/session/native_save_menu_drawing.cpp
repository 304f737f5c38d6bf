// The save menu's page: the game's text routine drawing the panel, the messages and the slot
// lines into the private copy's display, the selection bar moving over the slots, and the page
// read back from that display.
#include <stdexcept>

#include "common/image_map/font_addresses.h"
#include "common/image_map/keyboard_addresses.h"
#include "common/image_map/menu_addresses.h"
#include "common/image_map/race_addresses.h"
#include "common/image_map/save_menu_addresses.h"
#include "common/image_map/track_addresses.h"
#include "common/wrap.h"
#include "picture/menu_pictures.h"
#include "picture/original_palette.h"
#include "render/cockpit/cockpit_font.h"
#include "render/cockpit/cockpit_framebuffer.h"
#include "session/native_save_menu.h"
#include "session/native_save_menu_codes.h"

namespace tvn {

namespace fa = font_address;
namespace ka = keyboard_address;
namespace sm = save_menu_address;
using namespace save_menu;  // NOLINT: the save menu's own codes

// Every character and control code of the menu passes through here, which keeps the drawing in the
// private copy.
void NativeSaveMenu::glyph(std::uint8_t code) {
    drawCockpitGlyph(*drawingCopy_, code);
}

// The three codes must follow one another directly: the routine takes the two after the escape as
// column and row, so a glyph drawn in between would be read as a position.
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

// Same layout as the background: colour 11 (binary 1011) gives the words FFFF, FFFF, 0, FFFF.
void NativeSaveMenu::setForeground(std::uint8_t colour) {
    for (std::uint32_t p = 0; p < fa::kColourWords; ++p) {
        drawingCopy_->writeWord(fa::kForegroundColour + 2 * p, ((colour >> p) & 1u) ? 0xFFFF : 0);
    }
}

// Repaints the panel, which also wipes the text standing on it. Both ends of a row are included,
// and the first two rows start 32 pixels further right than the rest. It leaves text colour on
// panel colour with the transparency switch on, so callers wanting anything else set it
// afterwards.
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

// Reads from the session image and draws into the copy, up to but not including the byte 255. The
// terminator must lie within the first `limit` bytes: with 128 it may be at offset 127 at the
// latest. Glyphs drawn before the exception stay on the page.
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
    // Unlike the cursor and the switch, the colours are not put back, so a caller that goes on
    // drawing must set its own.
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

// Draws the eight characters of a slot in one of three columns of ten: slot 17 goes to column 16,
// row 18. Drawn from the directory, it also copies the slot's name into the name field and counts
// its visible characters, which is how confirm() and startTyping() get the name. Drawn from the
// name field, it leaves the field alone, uses the foreground already set and leaves the count at
// 0.
void NativeSaveMenu::drawSlotLine(std::uint32_t slot, bool fromNameField) {
    moveCursor(static_cast<std::uint8_t>(6 + 10 * (slot / 10)),
               static_cast<std::uint8_t>(11 + slot % 10));
    image_.writeByte(ka::kTypedNameStart, 0);
    const std::uint32_t field = race_address::kPlayerNames + ka::kSaveNameBase;
    const std::uint32_t entry = sm::kDirectory + sm::kDirectoryEntryBytes * slot;
    // With an invalid directory the entry bytes mean nothing, so all slots count as blank whatever
    // they hold.
    const bool blank = image_.readByte(entry + sm::kDirectoryFreeByte) != 0 ||
                       (image_.readByte(sm::kDirectoryInvalid) & 0x80) != 0;
    for (std::uint32_t i = 0; i < 8; ++i) {
        if (fromNameField) {
            glyph(image_.readByte(field + i));
            continue;
        }
        const std::uint8_t stored = image_.readByte(entry + i);
        // Codes below 33, the space among them, show as an underscore but are stored as a space. A
        // blank slot therefore leaves a space at the start of the field, which the input code
        // takes as no name.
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

// Draws the list without a bar. Each line overwrites the name field, so afterwards it holds slot
// 29's name; select() has to follow before the field is used.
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

// The value is not checked here: it must stay below 30, because it becomes an index into the
// directory. directoryDelivered() and moveSelection() keep it there.
void NativeSaveMenu::setSelection(std::uint8_t slot) {
    image_.writeByte(saving_ != 0 ? sm::kSaveSelection : sm::kLoadSelection, slot);
}

// Draws the bar over the selected slot and loads its name into the name field, both through
// drawSlotLine(). That makes the slot current for confirm() and unselect().
void NativeSaveMenu::select() {
    const std::uint8_t slot = selection();
    image_.writeByte(sm::kCurrentSlot, slot);
    image_.writeByte(sm::kBlankColour, 0);
    image_.writeByte(sm::kNameColour, 0);
    setBackground(kBarColour);
    drawSlotLine(slot, false);
    ChipRamImage& copy = *drawingCopy_;
    // Eight glyphs move the cursor to the start column plus 8, so 9 back is the column left of the
    // name. For slot 0 the cursor goes from 14 to 5, and after the marker it stands at 6, the
    // column kept as the marker column and the one startTyping() counts from.
    copy.writeByte(fa::kCursorColumn, wrap8(copy.readByte(fa::kCursorColumn) - 9));
    setForeground(0);
    glyph('>');
    image_.writeByte(sm::kMarkerColumn, copy.readByte(fa::kCursorColumn));
    // The original navigation waits until the cursor keys are up, so one held key does not run
    // through the slots; the responsive one takes the next key directly.
    if (navigationMode_ == 0) {
        state_ = SaveMenuState::WaitingForRelease;
    } else {
        state_ = saving_ != 0 ? SaveMenuState::ChoosingSaveSlot : SaveMenuState::ChoosingSlot;
    }
}

// Removes the marker, one column left of the stored one, and redraws the current slot in list
// colours. As the line is drawn from the directory, a name being typed is lost from the field. A
// slot must be current.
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

// Moves the bar for a cursor key and returns false for anything else, Esc included, so callers
// handle Esc themselves. Up and down wrap through all thirty slots (0 up gives 29, 9 down gives
// 10); left and right change column and stop at the edge (19 right gives 29, 20 right stays). A
// move that stays put still redraws, drops a typed name and returns true.
bool NativeSaveMenu::moveSelection(std::uint8_t special) {
    const std::uint8_t slot = selection();
    std::uint8_t next = slot;
    switch (special) {
        case kSpecialUp:
            // Adding kSlots before subtracting keeps slot 0 from going below zero: (0 + 30 - 1) %
            // 30 is 29.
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

// Starts typing behind the name already in the slot. The cursor must stand on the name's first
// column, as select() leaves it: in slot 0 with four characters it goes from 6 to 10. The entry is
// limited to eight characters, the size of the name field.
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

// Rebuilds the slot page from the directory already in the image, without asking the session
// again. Painting the panel first removes any message on it.
void NativeSaveMenu::redrawPage() {
    drawPanel();
    setForeground(kBrightColour);
    drawTitle();
    drawAllSlots();
    drawingCopy_->writeByte(fa::kTransparentSwitch, 0);
    image_.writeByte(ka::kSaveMenuTyping, 128);
    select();
}

// Reads the page back from the planes, the reverse of the constructor's loop: pixel x = 10 is bit
// 5 of byte 1 in each plane. The palette also comes from the copy, so later palette changes in the
// session image do not show.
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
