#pragma once

#include <cstdint>

#include "common/chip_ram_image.h"

// The original display buffer pair inside the image: each buffer four planes of 8,000 bytes,
// 40 bytes a row, the leftmost pixel in bit 7; buffer B lies 32,000 bytes after buffer A, whose
// address is the long at 0x6A584. Every access outside the image is std::out_of_range and keeps
// what was written before.
namespace tvn {

inline constexpr std::uint32_t kFramebufferBytes = 32'000;
inline constexpr std::uint32_t kFramebufferPlaneBytes = 8'000;
inline constexpr std::uint32_t kFramebufferRowBytes = 40;

std::uint32_t framebufferA(const ChipRamImage& image);

// Pixel (x, y) of the buffer at `buffer` takes colour bit n in plane n.
void setFramebufferPixel(ChipRamImage& image, std::uint32_t buffer, std::uint32_t x,
                         std::uint32_t y, std::uint8_t colour);

// The colour whose bit n is set when the word at address + 2n is non-zero.
std::uint8_t planeColourOfWords(const ChipRamImage& image, std::uint32_t address);

// Pastes software object `object` into the blitter target (the long at 0x6A58C) at its header
// position: every destination word becomes (word AND mask) OR plane word. Returns the address
// after the object's data.
std::uint32_t drawFramebufferObject(ChipRamImage& image, std::uint32_t object);

// The object into both buffers of the pair; the blitter target is left as it was.
void drawObjectToFramebufferPair(ChipRamImage& image, std::uint32_t object);

}  // namespace tvn
