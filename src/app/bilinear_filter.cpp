#include "app/bilinear_filter.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>

#include "app/bilinear_passes.h"

namespace tvn::app {

namespace {

constexpr std::int32_t kCanvasRows = 200;
static_assert(kCanvasRows % 4 == 0, "the horizontal pass takes the rows four at a time");
// Outputs of at least 4 MiB (1920 x 1080 and larger) are more than the caches keep for one core
// until the picture is shown: they are written past them.
constexpr std::size_t kStreamedPixels = std::size_t{1} << 20;
// Pixels in a 64-byte cache line.
constexpr std::size_t kLinePixels = 16;

// The weight the vector passes use for a tap: a clamped tap mixes one pixel with itself, which
// gives that pixel, as mixing it with its neighbour at weight 0 does; doubled for the 16-bit
// product.
std::int16_t laneWeight(const BilinearTap& tap) {
    return static_cast<std::int16_t>(tap.first == tap.second ? 0 : 2 * tap.weight);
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

std::span<const std::uint32_t> BilinearFilter::filter(std::span<const std::uint32_t> canvas,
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
        prepareTables(sourceWidth, destinationWidth, destinationHeight);
    }
    filterColumns(canvas.data());
    lastSource_.assign(canvas.begin(), canvas.end());
    return output_;
}

void BilinearFilter::prepareTables(std::int32_t sourceWidth, std::int32_t destinationWidth,
                                   std::int32_t destinationHeight) {
    // Marked as no size until every table is whole, so a failed allocation is retried.
    lastSourceWidth_ = 0;
    horizontalTaps_ = bilinearTaps(sourceWidth, destinationWidth);
    verticalTaps_ = bilinearTaps(kCanvasRows, destinationHeight);
    // The horizontal pass works four columns at a time: the last group is made whole with
    // copies of the last column, which the vertical pass never reads.
    rowStride_ = (static_cast<std::size_t>(destinationWidth) + 3) & ~std::size_t{3};
    columnFirsts_.clear();
    columnWeights_.clear();
    for (std::size_t column = 0; column < rowStride_; ++column) {
        const BilinearTap& tap = horizontalTaps_[std::min(column, horizontalTaps_.size() - 1)];
        columnFirsts_.push_back(tap.first);
        columnWeights_.insert(columnWeights_.end(), 8, laneWeight(tap));
    }
    rowWeights_.clear();
    for (const BilinearTap& tap : verticalTaps_) {
        rowWeights_.insert(rowWeights_.end(), 8, laneWeight(tap));
    }
    blockPixels_.assign(4 * static_cast<std::size_t>(sourceWidth), 0);
    blockDifferences_.assign(16 * static_cast<std::size_t>(sourceWidth), 0);
    horizontalRows_.assign(8 * rowStride_, 0);
    const std::size_t pixels = static_cast<std::size_t>(destinationWidth) * destinationHeight;
    outputStorage_.assign(pixels + kLinePixels - 1, 0);
    const auto address = reinterpret_cast<std::uintptr_t>(outputStorage_.data());
    const std::size_t lineOffset = (64 - address % 64) % 64 / sizeof(std::uint32_t);
    output_ = std::span<std::uint32_t>(outputStorage_.data() + lineOffset, pixels);
    lastSourceWidth_ = sourceWidth;
}

const std::uint32_t* BilinearFilter::horizontalRow(const std::uint32_t* source, std::int32_t row) {
    // The horizontal pass runs four source rows at a time, side by side in the vector lanes, so
    // that each output column's tap is loaded once for all four. Rows are asked for in order,
    // each group of output rows wanting two neighbours: two blocks kept by the parity of their
    // number always hold what the next group needs.
    const std::int32_t block = row / 4;
    const auto slot = static_cast<std::size_t>(block & 1);
    std::uint32_t* rows = horizontalRows_.data() + slot * 4 * rowStride_;
    if (blockInSlot_[slot] != block) {
        blockInSlot_[slot] = block;
        const auto sourceWidth = static_cast<std::size_t>(lastSourceWidth_);
        prepareSourceBlock(source + static_cast<std::size_t>(block) * 4 * sourceWidth, sourceWidth,
                           sourceWidth, blockPixels_.data(), blockDifferences_.data());
        mixBlockIntoRows(blockPixels_.data(), blockDifferences_.data(), columnFirsts_.data(),
                         columnWeights_.data(), rows, rowStride_, rowStride_);
    }
    return rows + static_cast<std::size_t>(row % 4) * rowStride_;
}

void BilinearFilter::filterColumns(const std::uint32_t* source) {
    const std::size_t width = horizontalTaps_.size();
    const std::size_t vectorWidth = width & ~std::size_t{3};
    const std::size_t rows = verticalTaps_.size();
    // Streaming stores are quick only for whole lines: the vertical pass writes each row sixteen
    // pixels at a time, which are whole lines when every row starts one. A line that they fill
    // in parts, or that two rows share, is written several times over.
    const bool streaming = output_.size() >= kStreamedPixels && width % kLinePixels == 0;
    blockInSlot_ = {-1, -1};
    for (std::size_t begin = 0; begin < rows;) {
        // The run of output rows whose first source row is the same.
        const std::int32_t first = verticalTaps_[begin].first;
        std::size_t end = begin + 1;
        while (end < rows && verticalTaps_[end].first == first) {
            ++end;
        }
        const std::uint32_t* upper = horizontalRow(source, first);
        std::uint32_t* target = output_.data() + begin * width;
        if (first + 1 < kCanvasRows) {
            const std::uint32_t* lower = horizontalRow(source, first + 1);
            mixRowPair(upper, lower, vectorWidth, rowWeights_.data() + 8 * begin, end - begin,
                       target, width, streaming);
            for (std::size_t row = begin; row < end; ++row, target += width) {
                const BilinearTap& tap = verticalTaps_[row];
                const std::uint32_t* second = tap.second == first ? upper : lower;
                for (std::size_t column = vectorWidth; column < width; ++column) {
                    target[column] = mixPixels(upper[column], second[column], tap.weight);
                }
            }
        } else {
            // Only the last source row's clamped taps start there: each is that row unchanged.
            for (std::size_t row = begin; row < end; ++row, target += width) {
                std::memcpy(target, upper, width * sizeof(std::uint32_t));
            }
        }
        begin = end;
    }
    if (streaming) {
        finishStreaming();
    }
}

}  // namespace tvn::app
