#include "app/bilinear_filter.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <stdexcept>

namespace tvn::app {

namespace {

constexpr std::int32_t kCanvasRows = 200;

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
        output_.assign(static_cast<std::size_t>(destinationWidth) * destinationHeight, 0);
    }
    const auto outWidth = static_cast<std::size_t>(destinationWidth);
    for (std::size_t row = 0; row < static_cast<std::size_t>(kCanvasRows); ++row) {
        const std::uint32_t* source = canvas.data() + row * static_cast<std::size_t>(sourceWidth);
        std::uint32_t* target = horizontalPass_.data() + row * outWidth;
        for (std::size_t column = 0; column < outWidth; ++column) {
            const BilinearTap& tap = horizontalTaps_[column];
            target[column] = mixPixels(source[tap.first], source[tap.second], tap.weight);
        }
    }
    for (std::size_t row = 0; row < verticalTaps_.size(); ++row) {
        const BilinearTap& tap = verticalTaps_[row];
        const std::uint32_t* upper =
            horizontalPass_.data() + static_cast<std::size_t>(tap.first) * outWidth;
        const std::uint32_t* lower =
            horizontalPass_.data() + static_cast<std::size_t>(tap.second) * outWidth;
        std::uint32_t* target = output_.data() + row * outWidth;
        for (std::size_t column = 0; column < outWidth; ++column) {
            target[column] = mixPixels(upper[column], lower[column], tap.weight);
        }
    }
    lastSource_.assign(canvas.begin(), canvas.end());
    return output_;
}

}  // namespace tvn::app
