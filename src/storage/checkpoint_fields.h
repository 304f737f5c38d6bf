#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// The field encoding that every binary record of the saved files is built from, little-endian:
// a u32 is four bytes, least significant first; a u64 is two u32 fields, the low word first; a
// text is a u32 byte count followed by exactly those bytes (no terminator, no conversion; NUL
// is an ordinary byte). Writers only append; readers walk a CheckpointCursor and fail with
// std::runtime_error and one of three messages: "Truncated checkpoint", "Checkpoint text exceeds
// limit" or "Trailing checkpoint data".
namespace tvn::runtime {

void appendCheckpointU32(std::vector<std::uint8_t>& out, std::uint32_t value);
void appendCheckpointU64(std::vector<std::uint8_t>& out, std::uint64_t value);
// The caller checks the format's maximum and character rules before appending anything.
void appendCheckpointText(std::vector<std::uint8_t>& out, std::string_view text);
void appendCheckpointBytes(std::vector<std::uint8_t>& out, std::span<const std::uint8_t> bytes);

// A read position over bytes the cursor does not own: they must outlive it. The position never
// passes the end, and a successful read advances it by exactly the bytes it consumed. After a
// failed read the position means nothing (a text read may already have consumed its count).
class CheckpointCursor {
public:
    explicit CheckpointCursor(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
    explicit CheckpointCursor(const std::vector<std::uint8_t>& bytes) : bytes_(bytes) {}
    // A cursor over a temporary would outlive its bytes.
    explicit CheckpointCursor(std::vector<std::uint8_t>&&) = delete;

    std::uint64_t position() const { return position_; }
    std::uint64_t remaining() const { return bytes_.size() - position_; }
    std::span<const std::uint8_t> bytes() const { return bytes_; }

    // The next `count` bytes, consumed; "Truncated checkpoint" when fewer remain.
    std::span<const std::uint8_t> take(std::uint64_t count);

private:
    std::span<const std::uint8_t> bytes_;
    std::uint64_t position_ = 0;
};

std::uint32_t readCheckpointU32(CheckpointCursor& cursor);
std::uint64_t readCheckpointU64(CheckpointCursor& cursor);
// A byte count above `maxBytes` fails with "Checkpoint text exceeds limit" before the remaining
// bytes are looked at.
std::string readCheckpointText(CheckpointCursor& cursor, std::uint32_t maxBytes);
// A raw run whose length an earlier field gave, copied out.
std::vector<std::uint8_t> readCheckpointBytes(CheckpointCursor& cursor, std::uint64_t count);
// The end check of a record: "Trailing checkpoint data" when any byte is left.
void expectCheckpointEnd(const CheckpointCursor& cursor);

}  // namespace tvn::runtime
