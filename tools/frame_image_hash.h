#pragma once

#include <cstdint>
#include <span>

// The explorer's hash of one frame's image, taken after every frame of every run and of its
// replay: a run and its replay must give the same hash frame for frame. It reads the image
// eight bytes at a time in four independent lanes, so that it costs a small part of a frame.
// Every step of a lane and the final fold are bijections of the state, so two images that
// differ in one byte (or in one eight-byte word) always hash differently; images that differ in
// more than one place collide only by chance.
namespace tvn::explorer {

std::uint64_t frameImageHash(std::span<const std::uint8_t> bytes);

}  // namespace tvn::explorer
