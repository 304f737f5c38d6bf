/*
 * Turns a ByteRun1 stream into bitplanes and bitplanes into one byte per pixel. Both decoders call
 * planarImageByteCount first, so bad or oversized dimensions are refused before memory is
 * allocated. The stream alternates planes within each picture row, whereas the decoded buffer
 * keeps each plane whole; decodePlanarRle does that rearranging, and planarToChunky relies on the
 * resulting layout.
 */
#include "picture/planar_image.h"

#include <stdexcept>

namespace tvn {

namespace {

constexpr std::uint64_t kMaxPlanarBytes = 0x4000000;  // 64 MiB

// Reads ByteRun1 bytes one at a time; every read past the end is the same refusal.
class RleReader {
public:
    // Borrows the bytes, which must outlive the reader. A null pointer with length 0 is acceptable
    // because next() tests the length before it reads.
    RleReader(const std::uint8_t* stream, std::size_t length) : stream_(stream), length_(length) {}

    std::uint8_t next() {
        if (position_ >= length_) {
            throw std::invalid_argument("Truncated planar RLE stream");
        }
        return stream_[position_++];
    }

private:
    const std::uint8_t* stream_;
    std::size_t length_;
    std::size_t position_ = 0;
};

// Fills one plane row completely; a run may not spill into the next plane row.
void decodeRow(RleReader& reader, std::uint8_t* row, std::size_t rowBytes) {
    std::size_t filled = 0;
    while (filled < rowBytes) {
        const std::uint8_t control = reader.next();
        // 128 is a no-op that yields no bytes. One that follows a completed row is left in the
        // stream and skipped by the next row's call.
        if (control == 128) {
            continue;
        }
        const bool literal = control < 128;
        // Control 3 copies the next 4 bytes; control 254 repeats the next byte 257 - 254 = 3
        // times. Either kind yields at most 128 bytes.
        const std::size_t run = literal ? std::size_t{control} + 1 : 257 - std::size_t{control};
        // Tested before anything of the run is stored, so the row buffer is not overrun. filled
        // never exceeds rowBytes, hence the subtraction cannot wrap.
        if (run > rowBytes - filled) {
            throw std::invalid_argument("Planar RLE run crosses row boundary");
        }
        if (literal) {
            for (std::size_t i = 0; i < run; ++i) {
                row[filled++] = reader.next();
            }
        } else {
            const std::uint8_t value = reader.next();
            for (std::size_t i = 0; i < run; ++i) {
                row[filled++] = value;
            }
        }
    }
}

}  // namespace

std::uint64_t planarImageByteCount(std::uint32_t width, std::uint32_t height,
                                   std::uint32_t planes) {
    // Whole bytes per row make width / 8 exact, and eight planes are the most that fit in a
    // one-byte pixel. A 320 x 200 picture with 4 planes takes 200 * 40 * 4 = 32000 bytes.
    if (width == 0 || width % 8 != 0 || height == 0 || planes < 1 || planes > 8) {
        throw std::invalid_argument("Unsupported planar image dimensions");
    }
    // (2^29 - 1) x (2^32 - 1) x 8 still fits in 64 bits, so the product cannot wrap.
    const std::uint64_t count = std::uint64_t{height} * (width / 8) * planes;
    if (count > kMaxPlanarBytes) {
        throw std::invalid_argument("Planar image exceeds bounded decode domain");
    }
    return count;
}

std::vector<std::uint8_t> decodePlanarRle(const std::uint8_t* stream, std::size_t streamLength,
                                          std::uint32_t width, std::uint32_t height,
                                          std::uint32_t planes) {
    const std::uint64_t byteCount = planarImageByteCount(width, height, planes);
    // A null stream of length 0 passes here and fails as truncated at the first read, since
    // accepted dimensions need at least one row.
    if (stream == nullptr && streamLength != 0) {
        throw std::invalid_argument("Missing RLE input");
    }
    std::vector<std::uint8_t> planar(static_cast<std::size_t>(byteCount), 0);
    const std::size_t rowBytes = width / 8;
    const std::size_t planeBytes = std::size_t{height} * rowBytes;
    RleReader reader(stream, streamLength);
    for (std::size_t y = 0; y < height; ++y) {
        for (std::size_t k = 0; k < planes; ++k) {
            // With 320 x 200 pixels a plane has 8000 bytes, so row 1 of plane 2 goes to 2 * 8000 +
            // 40 = 16040.
            decodeRow(reader, planar.data() + k * planeBytes + y * rowBytes, rowBytes);
        }
    }
    return planar;
}

PlanarImage planarToChunky(const std::uint8_t* planar, std::size_t byteCount, std::uint32_t width,
                           std::uint32_t height, std::uint32_t planes) {
    const std::uint64_t expected = planarImageByteCount(width, height, planes);
    // The size must match exactly, not just suffice: the plane offsets below are worked out from
    // the dimensions alone.
    if (planar == nullptr || byteCount != expected) {
        throw std::invalid_argument("Planar image byte extent mismatch");
    }
    PlanarImage image;
    image.width = width;
    image.height = height;
    image.pixels.assign(std::size_t{width} * height, 0);
    const std::size_t rowBytes = width / 8;
    const std::size_t planeBytes = std::size_t{height} * rowBytes;
    for (std::size_t k = 0; k < planes; ++k) {
        for (std::size_t y = 0; y < height; ++y) {
            const std::uint8_t* row = planar + k * planeBytes + y * rowBytes;
            std::uint8_t* out = image.pixels.data() + y * width;
            for (std::size_t x = 0; x < width; ++x) {
                // The leftmost pixel is the top bit of its byte: x = 10 reads byte 1 shifted right
                // by 5.
                const unsigned bit = (row[x / 8] >> (7 - x % 8)) & 1u;
                // Planes add their bits one after another, which needs pixels that start at 0;
                // bits set in planes 0 and 2 give the value 5.
                out[x] = static_cast<std::uint8_t>(out[x] | (bit << k));
            }
        }
    }
    return image;
}

}  // namespace tvn
