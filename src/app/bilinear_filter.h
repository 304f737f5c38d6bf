#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace tvn::app {

// One output position of one axis: the two source samples it mixes and the weight of the second
// out of 256.
struct BilinearTap {
    std::int32_t first = 0;
    std::int32_t second = 0;
    std::int32_t weight = 0;
    friend bool operator==(const BilinearTap&, const BilinearTap&) = default;
};

// The taps from `sourceSize` samples to `destinationSize`, sample centres aligned, the edges
// clamped.
std::vector<BilinearTap> bilinearTaps(std::int32_t sourceSize, std::int32_t destinationSize);

// Each of the three 8-bit channels (a x (256 - w) + b x w) >> 8; the top byte of the result is 0.
std::uint32_t mixPixels(std::uint32_t a, std::uint32_t b, std::int32_t weight);

// Scales 200-row canvases in software with bilinear taps: each source row mixed across by the
// column taps (rounded), then those rows mixed down by the row taps, every output pixel exactly
// as mixPixels gives it, computed many pixels at a time. The tap tables are kept while the
// sizes stay the same, and a canvas equal to the previous one returns the previous output
// without filtering again (menus and paused pictures cost one comparison per frame).
class BilinearFilter {
public:
    // `canvas` holds sourceWidth x 200 pixels; the result holds destinationWidth x
    // destinationHeight pixels, top row first, and stays valid until the next call.
    std::span<const std::uint32_t> filter(std::span<const std::uint32_t> canvas,
                                          std::int32_t sourceWidth, std::int32_t destinationWidth,
                                          std::int32_t destinationHeight);

    // Whether the last call returned the cached output unchanged.
    bool lastCallReused() const { return lastCallReused_; }

private:
    void prepareTables(std::int32_t sourceWidth, std::int32_t destinationWidth,
                       std::int32_t destinationHeight);
    const std::uint32_t* horizontalRow(const std::uint32_t* source, std::int32_t row);
    void filterColumns(const std::uint32_t* source);

    std::vector<BilinearTap> horizontalTaps_;
    std::vector<BilinearTap> verticalTaps_;
    // The taps as the vector passes take them (see bilinear_passes.h): each column's first
    // source pixel and weight lanes, the columns made up to a multiple of four with the last
    // column's tap, and each output row's weight lanes.
    std::vector<std::int32_t> columnFirsts_;
    std::vector<std::int16_t> columnWeights_;
    std::vector<std::int16_t> rowWeights_;
    // Four source rows prepared together, and two blocks of four rows of the horizontal pass,
    // rowStride_ pixels apart.
    std::vector<std::uint32_t> blockPixels_;
    std::vector<std::int16_t> blockDifferences_;
    std::vector<std::uint32_t> horizontalRows_;
    std::size_t rowStride_ = 0;
    std::array<std::int32_t, 2> blockInSlot_{-1, -1};
    // The output starts on a cache line (see filterColumns): outputStorage_ has room to spare
    // in front of it.
    std::vector<std::uint32_t> outputStorage_;
    std::span<std::uint32_t> output_;
    std::vector<std::uint32_t> lastSource_;
    std::int32_t lastSourceWidth_ = 0;
    bool lastCallReused_ = false;
};

}  // namespace tvn::app
