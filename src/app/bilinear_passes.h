#pragma once

#include <cstddef>
#include <cstdint>

// The bilinear filter's two passes in SSE2 (the x86-64 baseline), several pixels per
// instruction. Both rest on one identity of the mix: for channels a, b in 0..255 and a weight w
// in 0..256,
//     (a x (256 - w) + b x w) >> 8  ==  a + floor((b - a) x w / 256),
// and floor((b - a) x w / 256) is exactly the high half of the signed 16-bit product
// ((b - a) x 128) x (2 x w), both factors within 16 bits. A tap whose two samples are the same
// pixel (a clamped edge) mixes with weight 0, which gives that pixel unchanged, as the mix of a
// pixel with itself does.
namespace tvn::app {

// Four source rows prepared for the horizontal pass, side by side: per source pixel its four
// rows' pixels (`pixels`, four 32-bit lanes, the top byte 0) and their byte lanes' differences
// to the next pixel's (`differences`, sixteen 16-bit lanes as the vertical pass below makes
// them, the rows' last pixel differing by nothing). `row` is the first row, the others follow
// `stride` pixels apart.
void prepareSourceBlock(const std::uint32_t* row, std::size_t stride, std::size_t width,
                        std::uint32_t* pixels, std::int16_t* differences);

// The horizontal pass of a prepared block over `count` output columns (a multiple of 4): column
// i of each of the four rows mixes source pixel firsts[i] with the next at the eight 16-bit
// lanes weights[8i..8i+7] (2 x weight each). Row r is written at target + r x stride.
void mixBlockIntoRows(const std::uint32_t* pixels, const std::int16_t* differences,
                      const std::int32_t* firsts, const std::int16_t* weights,
                      std::uint32_t* target, std::size_t stride, std::size_t count);

// The vertical pass for output rows that all mix `upper` with `lower`: row r of `rowCount`,
// written at target + r x stride, takes the eight 16-bit lanes weights[8r..8r+7] (2 x weight
// each). Whole groups of four pixels only; `width` is a multiple of 4. The pixels' top bytes
// must be 0. With `streaming` the rows are written past the caches, which needs `target`
// aligned to 16 bytes, `stride` a multiple of 4 and finishStreaming before anything else reads
// them.
void mixRowPair(const std::uint32_t* upper, const std::uint32_t* lower, std::size_t width,
                const std::int16_t* weights, std::size_t rowCount, std::uint32_t* target,
                std::size_t stride, bool streaming);

// Orders the streaming stores before every later read or write.
void finishStreaming();

}  // namespace tvn::app
