/*
 * Turns integers, texts and raw runs into bytes at the end of a vector and reads them back through
 * a cursor. The wider fields are built from the four-byte one, so byte order is settled in one
 * place, and the reads all go through CheckpointCursor::take, which holds the bounds check. Fields
 * carry no tag or type, so a reader must ask for them in the order and widths in which they were
 * written.
 */
#include "storage/checkpoint_fields.h"

#include <stdexcept>

#include "common/byte_order.h"

namespace tvn::runtime {

void appendCheckpointU32(std::vector<std::uint8_t>& out, std::uint32_t value) {
    std::uint8_t bytes[4];
    storeLittleEndian32(bytes, value);
    out.insert(out.end(), bytes, bytes + 4);
}

void appendCheckpointU64(std::vector<std::uint8_t>& out, std::uint64_t value) {
    // The value 0x0000000100000002 is appended as 02 00 00 00 01 00 00 00.
    appendCheckpointU32(out, static_cast<std::uint32_t>(value));
    appendCheckpointU32(out, static_cast<std::uint32_t>(value >> 32));
}

void appendCheckpointText(std::vector<std::uint8_t>& out, std::string_view text) {
    if (text.size() > UINT32_MAX) {
        // No format allows anything near this; the count could not be stored.
        throw std::invalid_argument("Checkpoint text exceeds limit");
    }
    appendCheckpointU32(out, static_cast<std::uint32_t>(text.size()));
    out.insert(out.end(), text.begin(), text.end());
}

void appendCheckpointBytes(std::vector<std::uint8_t>& out, std::span<const std::uint8_t> bytes) {
    out.insert(out.end(), bytes.begin(), bytes.end());
}

std::span<const std::uint8_t> CheckpointCursor::take(std::uint64_t count) {
    // Comparing with what remains, instead of adding count to the position, cannot wrap for a huge
    // count. It also bounds count by the span's size, so the casts below lose nothing.
    if (count > remaining()) {
        throw std::runtime_error("Truncated checkpoint");
    }
    const auto taken =
        bytes_.subspan(static_cast<std::size_t>(position_), static_cast<std::size_t>(count));
    position_ += count;
    return taken;
}

std::uint32_t readCheckpointU32(CheckpointCursor& cursor) {
    return loadLittleEndian32(cursor.take(4).data());
}

std::uint64_t readCheckpointU64(CheckpointCursor& cursor) {
    // Separate statements fix the order of the two reads; as operands of one expression they could
    // run in either order and swap the words.
    const std::uint64_t low = readCheckpointU32(cursor);
    const std::uint64_t high = readCheckpointU32(cursor);
    return low | (high << 32);
}

std::string readCheckpointText(CheckpointCursor& cursor, std::uint32_t maxBytes) {
    const std::uint32_t count = readCheckpointU32(cursor);
    if (count > maxBytes) {
        throw std::runtime_error("Checkpoint text exceeds limit");
    }
    const auto bytes = cursor.take(count);
    return std::string(bytes.begin(), bytes.end());
}

std::vector<std::uint8_t> readCheckpointBytes(CheckpointCursor& cursor, std::uint64_t count) {
    const auto bytes = cursor.take(count);
    return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
}

void expectCheckpointEnd(const CheckpointCursor& cursor) {
    if (cursor.remaining() != 0) {
        throw std::runtime_error("Trailing checkpoint data");
    }
}

}  // namespace tvn::runtime
