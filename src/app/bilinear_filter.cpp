#include "app/bilinear_filter.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <stdexcept>

namespace tvn::app {

namespace {

constexpr std::int32_t kCanvasRows = 200;

// Two rows of the horizontal pass mixed into an output row, byte by byte: each channel's
// (a x (256 - w) + b x w) >> 8 fits 16 bits, which is what mixPixels computes, and the rows'
// top bytes are 0 and stay 0. Eight 16-bit lanes per vector instruction make this pass, which
// writes every output pixel, several times faster than mixing whole pixels.
void mixRows(const std::uint32_t* upper, const std::uint32_t* lower, std::uint32_t* target,
             std::size_t pixels, std::int32_t weight) {
    const auto* a = reinterpret_cast<const std::uint8_t*>(upper);
    const auto* b = reinterpret_cast<const std::uint8_t*>(lower);
    auto* out = reinterpret_cast<std::uint8_t*>(target);
    const auto w = static_cast<std::uint16_t>(weight);
    const auto keep = static_cast<std::uint16_t>(256 - weight);
    for (std::size_t i = 0; i < pixels * 4; ++i) {
        out[i] = static_cast<std::uint8_t>(
            static_cast<std::uint16_t>(static_cast<std::uint16_t>(a[i] * keep) +
                                       static_cast<std::uint16_t>(b[i] * w)) >>
            8);
    }
}

// The same with a weight per byte (the column's weight four times), for the horizontal pass
// once its samples are gathered into two rows.
void mixRowsByColumn(const std::uint32_t* first, const std::uint32_t* second, std::uint32_t* target,
                     std::size_t pixels, const std::uint16_t* byteWeights) {
    const auto* a = reinterpret_cast<const std::uint8_t*>(first);
    const auto* b = reinterpret_cast<const std::uint8_t*>(second);
    auto* out = reinterpret_cast<std::uint8_t*>(target);
    for (std::size_t i = 0; i < pixels * 4; ++i) {
        const std::uint16_t w = byteWeights[i];
        out[i] = static_cast<std::uint8_t>(
            static_cast<std::uint16_t>(static_cast<std::uint16_t>(a[i] * (256 - w)) +
                                       static_cast<std::uint16_t>(b[i] * w)) >>
            8);
    }
}

}  // namespace

std::vector<BilinearTap> bilinearTaps(std::int32_t sourceSize, std::int32_t destinationSize) {
    std::vector<BilinearTap> taps;
    taps.reserve(static_cast<std::size_t>(std::max(destinationSize, 0)));
    for (std::int32_t i = 0; i < destinationSize; ++i) {
        const double p =
            (i + 0.5) * static_cast<double>(sourceSize) / static_cast<double>(destinationSize) -
            0.5;
        const double f = std::floor(p);
        const auto index = static_cast<std::int32_t>(f);
        taps.push_back({std::clamp(index, 0, sourceSize - 1),
                        std::clamp(index + 1, 0, sourceSize - 1),
                        static_cast<std::int32_t>(std::round((p - f) * 256.0))});
    }
    return taps;
}

std::uint32_t mixPixels(std::uint32_t a, std::uint32_t b, std::int32_t weight) {
    const auto w = static_cast<std::uint32_t>(weight);
    const std::uint32_t keep = 256 - w;
    // Red and blue share one multiply, green takes the other; each product stays below 2^16
    // per channel, so the two lanes never carry into each other.
    const std::uint32_t redBlue = ((a & 0xFF00FF) * keep + (b & 0xFF00FF) * w) >> 8;
    const std::uint32_t green = ((a & 0x00FF00) * keep + (b & 0x00FF00) * w) >> 8;
    return (redBlue & 0xFF00FF) | (green & 0x00FF00);
}

const std::vector<std::uint32_t>& BilinearFilter::filter(std::span<const std::uint32_t> canvas,
                                                         std::int32_t sourceWidth,
                                                         std::int32_t destinationWidth,
                                                         std::int32_t destinationHeight) {
    if (sourceWidth <= 0 || destinationWidth <= 0 || destinationHeight <= 0 ||
        canvas.size() != static_cast<std::size_t>(sourceWidth) * kCanvasRows) {
        throw std::invalid_argument("Invalid native display canvas");
    }
    const bool sameSizes = sourceWidth == lastSourceWidth_ &&
                           horizontalTaps_.size() == static_cast<std::size_t>(destinationWidth) &&
                           verticalTaps_.size() == static_cast<std::size_t>(destinationHeight);
    if (sameSizes && lastSource_.size() == canvas.size() &&
        std::equal(canvas.begin(), canvas.end(), lastSource_.begin())) {
        lastCallReused_ = true;
        return output_;
    }
    lastCallReused_ = false;
    if (!sameSizes) {
        lastSourceWidth_ = sourceWidth;
        horizontalTaps_ = bilinearTaps(sourceWidth, destinationWidth);
        verticalTaps_ = bilinearTaps(kCanvasRows, destinationHeight);
        horizontalPass_.assign(static_cast<std::size_t>(destinationWidth) * kCanvasRows, 0);
        firstSamples_.assign(static_cast<std::size_t>(destinationWidth), 0);
        secondSamples_.assign(static_cast<std::size_t>(destinationWidth), 0);
        horizontalByteWeights_.clear();
        for (const BilinearTap& tap : horizontalTaps_) {
            horizontalByteWeights_.insert(horizontalByteWeights_.end(), 4,
                                          static_cast<std::uint16_t>(tap.weight));
        }
        output_.assign(static_cast<std::size_t>(destinationWidth) * destinationHeight, 0);
    }
    const auto outWidth = static_cast<std::size_t>(destinationWidth);
    for (std::size_t row = 0; row < static_cast<std::size_t>(kCanvasRows); ++row) {
        const std::uint32_t* source = canvas.data() + row * static_cast<std::size_t>(sourceWidth);
        for (std::size_t column = 0; column < outWidth; ++column) {
            const BilinearTap& tap = horizontalTaps_[column];
            // The top byte is no colour: dropped here, so it stays 0 through both passes.
            firstSamples_[column] = source[tap.first] & 0xFFFFFF;
            secondSamples_[column] = source[tap.second] & 0xFFFFFF;
        }
        mixRowsByColumn(firstSamples_.data(), secondSamples_.data(),
                        horizontalPass_.data() + row * outWidth, outWidth,
                        horizontalByteWeights_.data());
    }
    for (std::size_t row = 0; row < verticalTaps_.size(); ++row) {
        const BilinearTap& tap = verticalTaps_[row];
        const std::uint32_t* upper =
            horizontalPass_.data() + static_cast<std::size_t>(tap.first) * outWidth;
        const std::uint32_t* lower =
            horizontalPass_.data() + static_cast<std::size_t>(tap.second) * outWidth;
        mixRows(upper, lower, output_.data() + row * outWidth, outWidth, tap.weight);
    }
    lastSource_.assign(canvas.begin(), canvas.end());
    return output_;
}

}  // namespace tvn::app
