#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>

#include "common/chip_ram_image.h"
#include "picture/native_menu_image.h"
#include "session/original_text_entry.h"

// The original load and save menu over its save disk of thirty named slots. The menu reads the
// keyboard through the session image's key matrix, types names into the image's name field and
// keeps its bytes there, but draws its page with the game's text routine into the display of a
// private copy of the image. Disk work is asked of the session through requests.
namespace tvn {

enum class SaveMenuAction : std::uint32_t {
    None = 0,
    PageChanged = 1,
    ReadDirectory = 2,
    TransferSlot = 3,  // save or load the slot
    Close = 4,
};

struct NativeSaveMenuRequest {
    SaveMenuAction action = SaveMenuAction::None;
    std::uint8_t slot = 0;  // 0..29
    std::uint8_t kind = 0;  // 0 league, 1 local championship, 64 Hall of Fame
    std::array<std::uint8_t, 8> name{};
    friend bool operator==(const NativeSaveMenuRequest&, const NativeSaveMenuRequest&) = default;
};

enum class SaveMenuState : std::uint32_t {
    Opened = 0,
    WaitingForSession = 1,
    DirectoryRefused = 2,   // saving: a key asks again, Esc leaves
    WaitingForRelease = 3,  // the cursor keys and directions must be up
    ChoosingSlot = 4,
    TypingName = 5,
    KindMismatch = 7,
    SlotRefused = 8,
    TransferError = 9,  // Esc leaves, another key retries
    RetryWait = 10,
    Closing = 11,
    ChoosingSaveSlot = 12,  // responsive saving
};

class NativeSaveMenu {
public:
    // Opens the menu over `image` (which must outlive it) for saving or loading, on `page` or on
    // the menu background, with the panel and the opening message.
    NativeSaveMenu(ChipRamImage& image, bool saving,
                   const std::optional<runtime::NativeMenuImage>& page);

    // One frame: the menu flags (1 up, 2 down, 4 left, 8 right, 16 fire) and the elapsed time;
    // std::invalid_argument "Invalid native save elapsed time" for a time that is negative or
    // not finite. Keys come from the image's key matrix.
    NativeSaveMenuRequest update(std::uint8_t menuFlags, double elapsedSeconds);
    // The responsive navigation's Back.
    NativeSaveMenuRequest goBack();

    // The session has put the save disk's directory at 0x7A21A. std::logic_error "Native save
    // directory was not requested" unless the menu waits for it.
    NativeSaveMenuRequest directoryDelivered();
    // The disk transfer failed with the save file's code (28 write refused, others).
    void showTransferError(std::uint8_t code);
    // The loaded slot was refused.
    void refuseLoadedSlot();
    void close();
    // 0 original, 1 responsive.
    void setNavigationMode(std::uint32_t mode);

    // The page as the copy's display shows it, with the copy's menu palette.
    runtime::NativeMenuImage composePage() const;

    SaveMenuState state() const { return state_; }

private:
    NativeSaveMenuRequest updateOriginal(std::uint8_t menuFlags, double elapsedSeconds);
    NativeSaveMenuRequest updateResponsive(std::uint8_t menuFlags, double elapsedSeconds);
    NativeSaveMenuRequest back();
    NativeSaveMenuRequest confirm();
    NativeSaveMenuRequest leave();
    NativeSaveMenuRequest requestDirectory(bool clearedTitle);
    NativeSaveMenuRequest retryCountdown(double elapsedSeconds);
    NativeSaveMenuRequest typingKey(std::uint16_t key, bool original);
    NativeSaveMenuRequest finishName(bool original);
    bool moveSelection(std::uint8_t special);
    void startTyping();
    void select();
    void unselect();
    void drawPanel();
    void drawTitle();
    void drawAllSlots();
    void drawSlotLine(std::uint32_t slot, bool fromNameField);
    void redrawPage();
    void showMessage(std::uint32_t offset);
    void drawMessageBytes(std::uint32_t address, std::uint32_t limit);
    void glyph(std::uint8_t code);
    void moveCursor(std::uint8_t column, std::uint8_t row);
    void setBackground(std::uint8_t colour);
    void setForeground(std::uint8_t colour);
    std::uint8_t selection() const;
    void setSelection(std::uint8_t slot);

    ChipRamImage& image_;
    std::unique_ptr<ChipRamImage> drawingCopy_;
    SaveMenuState state_ = SaveMenuState::Opened;
    SaveMenuAction retryRequest_ = SaveMenuAction::ReadDirectory;
    OriginalTextEntry nameEntry_{0, 12, 0, 0};
    std::uint8_t saving_ = 0;
    std::uint8_t waitForRelease_ = 1;
    std::uint8_t directoryRead_ = 0;
    std::uint32_t navigationMode_ = 0;
    std::uint32_t directoryRetries_ = 0;
    double waitSeconds_ = 0.0;
};

}  // namespace tvn
