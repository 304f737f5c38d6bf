#pragma once

#include <cstdint>

#include "common/chip_ram_image.h"
#include "render/layers/software_object_frame.h"

namespace tvn {

// The in-race message as one picture needs it, and the message box's placement.
struct MessageOverlaySnapshot {
    std::uint8_t shown = 0;  // bit 7: a message is up
    std::uint8_t state = 0;
    std::uint8_t suppressed = 0;  // bit 7 hides the message
    std::uint8_t bright = 0;
    std::uint8_t firstEntry = 0;  // offset into the message table
    std::uint8_t entryCount = 0;
    ObjectPlacement box;  // software object 51

    friend bool operator==(const MessageOverlaySnapshot&, const MessageOverlaySnapshot&) = default;
};

MessageOverlaySnapshot captureMessageOverlay(const ChipRamImage& image);

}  // namespace tvn
