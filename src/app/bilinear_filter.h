#pragma once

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

// Scales 200-row canvases in software with bilinear taps. The tap tables are kept while the
// sizes stay the same, and a canvas equal to the previous one returns the previous output
// without filtering again (menus and paused pictures cost one comparison per frame).
class BilinearFilter {
public:
    // `canvas` holds sourceWidth x 200 pixels; the result holds destinationWidth x
    // destinationHeight pixels, top row first, and stays valid until the next call.
    const std::vector<std::uint32_t>& filter(std::span<const std::uint32_t> canvas,
                                             std::int32_t sourceWidth,
                                             std::int32_t destinationWidth,
                                             std::int32_t destinationHeight);

    // Whether the last call returned the cached output unchanged.
    bool lastCallReused() const { return lastCallReused_; }

private:
    std::vector<BilinearTap> horizontalTaps_;
    std::vector<BilinearTap> verticalTaps_;
    std::vector<std::uint16_t> horizontalByteWeights_;  // each column's weight, once per byte
    std::vector<std::uint32_t> firstSamples_;           // one row's gathered samples
    std::vector<std::uint32_t> secondSamples_;
    std::vector<std::uint32_t> horizontalPass_;
    std::vector<std::uint32_t> output_;
    std::vector<std::uint32_t> lastSource_;
    std::int32_t lastSourceWidth_ = 0;
    bool lastCallReused_ = false;
};

}  // namespace tvn::app
