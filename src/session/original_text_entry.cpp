/*
 * Applies one key at a time to a name held in the image, with the caller's record keeping the
 * cursor and the done mark between calls. Each step reports whether something changed, whether the
 * entry finished and which glyph to draw. Once done is set, further keys leave both image and
 * record alone.
 */
#include "session/original_text_entry.h"

#include "common/image_map/keyboard_addresses.h"
#include "common/image_map/race_addresses.h"
#include "common/image_map/track_addresses.h"

namespace tvn {

namespace {

namespace ka = keyboard_address;

constexpr std::uint8_t kReturn = 13;
constexpr std::uint8_t kBackspace = 8;

struct SpecialKey {
    std::uint8_t rawKey;
    std::uint8_t code;
};

constexpr SpecialKey kSpecialKeys[] = {{0x45, 128}, {0x4C, 32}, {0x4D, 64}, {0x4E, 8}, {0x4F, 16}};

bool alwaysAccepted(std::uint8_t c) {
    return (c >= 46 && c <= 58) || (c >= 65 && c <= 90) || (c >= 97 && c <= 122);
}

// The sum wraps inside the 256-byte name area: base 250 with position 10 lands on byte 4.
std::uint32_t nameByte(const OriginalTextEntry& entry, std::uint32_t position) {
    return race_address::kPlayerNames + ((entry.base + position) & 0xFF);
}

// Filling from the cursor also overwrites characters that backspace left in the image. The cursor
// then stands at the maximum, so it no longer tells how many characters were typed.
TextEntryStep finish(ChipRamImage& image, OriginalTextEntry& entry) {
    for (std::uint32_t k = entry.cursor; k < entry.maximumLength; ++k) {
        image.writeByte(nameByte(entry, k), ' ');
    }
    entry.cursor = entry.maximumLength;
    entry.done = 1;
    return TextEntryStep{0, 1, 0};
}

}  // namespace

TextEntryStep originalTextEntryStep(ChipRamImage& image, OriginalTextEntry& entry,
                                    OriginalKeyWord key) {
    if (entry.done != 0) {
        return {};
    }
    image.writeByte(track_address::kTypedNameBase, entry.base);
    image.writeByte(ka::kTypedNameLimit, entry.maximumLength);
    const std::uint8_t c = static_cast<std::uint8_t>(key);
    const std::uint8_t rawKey = static_cast<std::uint8_t>(key >> 8);
    if ((image.readByte(ka::kSaveMenuTyping) & 0x80) != 0) {
        // Cleared on each key, so a code from an earlier entry does not outlast the next key typed
        // here.
        image.writeByte(ka::kTextEntrySpecialKey, 0);
        // Raw keys are compared only when the key has no character, so ordinary typing cannot
        // finish the entry this way.
        if (c == 0) {
            for (const SpecialKey& special : kSpecialKeys) {
                if (special.rawKey == rawKey) {
                    image.writeByte(ka::kTextEntrySpecialKey, special.code);
                    return finish(image, entry);
                }
            }
        }
    }
    if (c == kReturn) {
        return finish(image, entry);
    }
    if (c == kBackspace) {
        if (entry.cursor == 0) {
            return {};
        }
        // Only the cursor moves; the old byte stays until another character or the final spaces
        // replace it.
        --entry.cursor;
        return TextEntryStep{1, 0, kEraseGlyph};
    }
    const bool accepted = alwaysAccepted(c) || (c == ' ' && entry.cursor > 0);
    if (!accepted || entry.cursor >= entry.maximumLength) {
        return {};
    }
    // Accepted codes from 96 up are just the lower-case letters, so 'a' (97) becomes 65, 'A'.
    const std::uint8_t stored =
        entry.base == ka::kSaveNameBase && c >= 96 ? static_cast<std::uint8_t>(c - 32) : c;
    image.writeByte(nameByte(entry, entry.cursor), stored);
    ++entry.cursor;
    return TextEntryStep{1, 0, stored};
}

}  // namespace tvn
