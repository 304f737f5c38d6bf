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

// One source row prepared for the horizontal pass: per pixel eight 16-bit lanes, its four
// channels and then (next - this) x 128 per channel, the next pixel being the row's last one
// again at the end. The top byte counts as 0 in both.
void prepareSourceRow(const std::uint32_t* row, std::size_t width, std::int16_t* records);

// The horizontal pass over `count` output pixels: output i mixes the record at offset
// recordOffsets[i] (in 16-bit lanes) with the four 16-bit lanes weights[4i..4i+3] (2 x weight
// each). Whole groups of four only; `count` is a multiple of 4.
void mixRecordsIntoRow(const std::int16_t* records, const std::int32_t* recordOffsets,
                       const std::int16_t* weights, std::uint32_t* target, std::size_t count);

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
