/*
 * Follows typed text from raw key cells in a ChipRamImage to the names stored there.
 * setAmigaRawKey marks a cell, readOriginalKeyboard turns a marked cell or the joystick flags into
 * a word with the raw code in the high byte and the character in the low byte, and the name entry
 * acts on that word. The TypedNames fixture shares one image between keyboard and entry, so a test
 * must open the entry before it types: reset and a step without keys, or start for a name already
 * begun.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fixtures/thrown_message.h"
#include "session/front_end_image.h"
#include "session/local_player_names.h"
#include "session/original_keyboard.h"
#include "session/original_text_entry.h"

namespace tvn {
namespace {

using fixtures::invalidArgumentOf;
using fixtures::thrownMessage;
using test::frontEndImage;

// One byte per raw key code: 179 while the key is down, 0 once it is up or has been read.
constexpr std::uint32_t kMatrix = 0xEAD6;
constexpr std::uint8_t kShift = 0x60;
constexpr std::uint8_t kReturn = 0x44;
constexpr std::uint8_t kBackspace = 0x41;
constexpr std::uint8_t kSpace = 0x40;
constexpr std::uint8_t kEsc = 0x45;
constexpr std::uint8_t kF1 = 0x50;

// Raw keys of the fixture's keymap.
std::uint8_t rawKeyOf(char c) {
    // The position in the string is the offset from the row's first code: '1' is 0x01 and '0' is
    // 0x0A, while 'k' is the eighth key of its row, so 0x20 + 7 = 0x27.
    const std::string digits = "1234567890";
    const std::string rows[] = {"qwertyuiop", "asdfghjkl", "zxcvbnm,./"};
    const std::uint8_t firsts[] = {0x10, 0x20, 0x31};
    if (c == ' ') {
        return kSpace;
    }
    if (digits.find(c) != std::string::npos) {
        return static_cast<std::uint8_t>(0x01 + digits.find(c));
    }
    for (int r = 0; r < 3; ++r) {
        if (rows[r].find(c) != std::string::npos) {
            return static_cast<std::uint8_t>(firsts[r] + rows[r].find(c));
        }
    }
    // A character without a key fails the test but still returns code 0, because ADD_FAILURE does
    // not leave the function.
    ADD_FAILURE() << "no raw key for " << c;
    return 0;
}

// Keeps the padding, so an expected name has to be written with its trailing spaces up to the full
// length.
std::string name(const ChipRamImage& image, std::uint32_t address, std::uint32_t length = 12) {
    std::string text;
    for (std::uint32_t k = 0; k < length; ++k) {
        text += static_cast<char>(image.readByte(address + k));
    }
    return text;
}

TEST(SetAmigaRawKey, WritesTheMatrixCell) {
    ChipRamImage image = frontEndImage();
    setAmigaRawKey(image, 0x45, true);
    EXPECT_EQ(image.readByte(kMatrix + 0x45), 179);
    setAmigaRawKey(image, 0x45, false);
    EXPECT_EQ(image.readByte(kMatrix + 0x45), 0);
    setAmigaRawKey(image, 127, true);
    EXPECT_EQ(image.readByte(kMatrix + 127), 179);
    EXPECT_EQ(thrownMessage<std::out_of_range>([&] { setAmigaRawKey(image, 128, true); }),
              "Amiga raw key code exceeds 127");
}

// With 'a' (0x20) and 'q' (0x10) both down, the higher code comes first: 0x2061, then 0x1071. The
// read takes the key out of the matrix, so a third read finds nothing although no test line
// released a key.
TEST(ReadOriginalKeyboard, TakesTheHighestKeyOnce) {
    ChipRamImage image = frontEndImage();
    setAmigaRawKey(image, rawKeyOf('a'), true);
    setAmigaRawKey(image, rawKeyOf('q'), true);
    EXPECT_EQ(readOriginalKeyboard(image, 0x10), (rawKeyOf('a') << 8) | 'a');
    // The joystick flags are stored inverted: 0xFF XOR 0x10 = 0xEF. That happens even when a key
    // is found and the stick is not used.
    EXPECT_EQ(image.readByte(0x1B88E), 0xEF);
    EXPECT_EQ(readOriginalKeyboard(image, 0), (rawKeyOf('q') << 8) | 'q');
    EXPECT_EQ(readOriginalKeyboard(image, 0), std::nullopt) << "both keys were consumed";
}

// Shift has the highest code used here, so the search for the highest key has to pass over it. It
// must not be consumed either, or only the first letter typed under a held Shift would be a
// capital.
TEST(ReadOriginalKeyboard, ShiftSelectsTheShiftedKeymapAndIsNoKeyItself) {
    ChipRamImage image = frontEndImage();
    setAmigaRawKey(image, kShift, true);
    EXPECT_EQ(readOriginalKeyboard(image, 0), std::nullopt);
    setAmigaRawKey(image, rawKeyOf('k'), true);
    EXPECT_EQ(readOriginalKeyboard(image, 0), (rawKeyOf('k') << 8) | 'K');
    EXPECT_EQ(image.readByte(kMatrix + kShift), 179) << "Shift stays down";
}

TEST(ReadOriginalKeyboard, KeysOutsideTheKeymapsHaveNoCharacter) {
    ChipRamImage image = frontEndImage();
    setAmigaRawKey(image, kF1, true);
    // The key is still reported, with raw code 0x50 in the high byte and 0 as its character, so a
    // caller can tell it from no key at all.
    EXPECT_EQ(readOriginalKeyboard(image, 0), 0x5000);
}

// Without a key the stick gives the cursor keys and fire gives Return, Up first.
TEST(ReadOriginalKeyboard, FallsBackToTheJoystick) {
    ChipRamImage image = frontEndImage();
    const std::pair<std::uint8_t, std::uint16_t> cases[] = {
        {0x03, 0x4C00}, {0x02, 0x4D00}, {0x0C, 0x4F00}, {0x08, 0x4E00}, {0x10, 0x440D}};
    // Flags 0x03 hold Up and Down together and give Up's 0x4C; 0x0C holds Left and Right and gives
    // Left's 0x4F. Fire gives 0x440D, the same raw code as Return with carriage return as its
    // character.
    for (const auto& [flags, word] : cases) {
        EXPECT_EQ(readOriginalKeyboard(image, flags), word) << int{flags};
    }
    EXPECT_EQ(readOriginalKeyboard(image, 0), std::nullopt);
    setAmigaRawKey(image, rawKeyOf('z'), true);
    EXPECT_EQ(readOriginalKeyboard(image, 0x10), (rawKeyOf('z') << 8) | 'z') << "a key wins";
}

TEST(ReadOriginalKeyboard, AKeymapOutsideTheImageFails) {
    ChipRamImage image = frontEndImage();
    // The reader finds its keymap through this pointer. Looking up raw key 0x40 there means
    // address 0x7FFF0 + 0x40 = 0x80030, which must throw instead of reading beyond the image.
    image.writeLong(0x1B890, 0x7FFF0);
    setAmigaRawKey(image, 0x40, true);
    EXPECT_THROW(readOriginalKeyboard(image, 0), std::out_of_range);
}

// The opening's name entry, key by key through the matrix: one key down per frame, then up.
class TypedNames : public testing::Test {
protected:
    // names_ works on image_, so image_ has to be declared first: members are constructed in the
    // order of their declaration.
    TypedNames() : image_(frontEndImage()), names_(image_) {}

    // Starts the entry as the opening does: every key must be up first.
    void begin() {
        EXPECT_EQ(names_.reset().restartDisplay, 1);
        EXPECT_EQ(names_.step(0), NameEntryStep{});
        // A failed ASSERT leaves begin() but not the test that called it, so later failures in
        // that test may only follow from this one.
        ASSERT_EQ(names_.state(), 1u);
    }

    // The step runs while the key is down, and the key is up again before the next press. Shift is
    // released without asking whether it was set, so it cannot leak into the following key.
    NameEntryStep press(std::uint8_t rawKey, bool shifted = false) {
        if (shifted) {
            setAmigaRawKey(image_, kShift, true);
        }
        setAmigaRawKey(image_, rawKey, true);
        NameEntryStep step = names_.step(0);
        setAmigaRawKey(image_, rawKey, false);
        setAmigaRawKey(image_, kShift, false);
        return step;
    }

    // Returns what the page would be told to draw, not what is stored. A key the entry ignores
    // adds nothing, so the length shows how many were accepted.
    std::vector<std::uint8_t> type(const std::string& text) {
        std::vector<std::uint8_t> glyphs;
        for (const char c : text) {
            const NameEntryStep step = press(rawKeyOf(c));
            glyphs.insert(glyphs.end(), step.glyphs.begin(), step.glyphs.end());
        }
        return glyphs;
    }

    ChipRamImage image_;
    LocalPlayerNames names_;
};

// The first step reads the held 'a' and stays in state 0; the read also consumed the key, so the
// second step finds the matrix empty and opens the entry. Without this wait, a key left over from
// the page before would become the first letter.
TEST_F(TypedNames, AKeyHeldWhenTheEntryStartsIsNotTyped) {
    EXPECT_EQ(names_.reset().restartDisplay, 1);
    setAmigaRawKey(image_, rawKeyOf('a'), true);
    EXPECT_EQ(names_.step(0), NameEntryStep{});
    EXPECT_EQ(names_.state(), 0u) << "a key was read: the entry waits";
    EXPECT_EQ(names_.step(0), NameEntryStep{});
    EXPECT_EQ(names_.state(), 1u);
    // The base is 16 x 11 = 176, the offset of driver 11's entry, so the name lies at 0x1ECAB +
    // 176 = 0x1ED5B. The byte at 0x5B83C is the limit of 12 characters.
    EXPECT_EQ(names_.entry().base, 176);
    EXPECT_EQ(image_.readByte(0x1BBD5), 176);
    EXPECT_EQ(image_.readByte(0x5B83C), 12);
}

TEST_F(TypedNames, TypesTheFirstPlayersNameWithBackspace) {
    begin();
    EXPECT_EQ(type("rob"), (std::vector<std::uint8_t>{'r', 'o', 'b'}));
    // Erasing is reported as glyph 127. It shortens "rob" to "ro", and the following "ss" makes it
    // "ross".
    const NameEntryStep erase = press(kBackspace);
    EXPECT_EQ(erase.glyphs, std::vector<std::uint8_t>{127});
    EXPECT_EQ(type("ss"), (std::vector<std::uint8_t>{'s', 's'}));
    EXPECT_EQ(press(kSpace, true).glyphs, std::vector<std::uint8_t>{' '});
    EXPECT_EQ(press(rawKeyOf('j'), true).glyphs, std::vector<std::uint8_t>{'J'});
    const NameEntryStep done = press(kReturn);
    EXPECT_EQ(done.finished, 1);
    EXPECT_TRUE(done.glyphs.empty());
    EXPECT_EQ(name(image_, 0x1ED5B), "ross J      ");
    EXPECT_EQ(names_.state(), 2u);
    EXPECT_EQ(press(rawKeyOf('x')), NameEntryStep{}) << "a finished entry takes nothing";
}

// The 'm' after twelve letters is dropped without a glyph, and Return still finishes the full
// name. Storing it would overwrite the byte after the name field.
TEST_F(TypedNames, TheTwelfthCharacterIsTheLast) {
    begin();
    EXPECT_EQ(type("abcdefghijkl").size(), 12u);
    EXPECT_TRUE(type("m").empty());
    EXPECT_EQ(press(kReturn).finished, 1);
    EXPECT_EQ(name(image_, 0x1ED5B), "abcdefghijkl");
    EXPECT_EQ(image_.readByte(0x1ED5B + 12), 11) << "the byte after the name is untouched";
}

// A space is refused as the first character but accepted after a letter, so a name cannot start
// with a blank. The cursor at 3 after "a b" shows that none of the five ignored keys moved it.
TEST_F(TypedNames, ALeadingSpaceAndKeysWithoutACharacterAreIgnored) {
    begin();
    EXPECT_TRUE(press(kSpace).glyphs.empty());
    EXPECT_TRUE(press(kF1).glyphs.empty());
    EXPECT_TRUE(press(kEsc).glyphs.empty());
    EXPECT_TRUE(press(0x4C).glyphs.empty()) << "a cursor key";
    EXPECT_TRUE(press(kBackspace).glyphs.empty()) << "nothing to erase";
    EXPECT_EQ(type("a b"), (std::vector<std::uint8_t>{'a', ' ', 'b'}));
    EXPECT_EQ(names_.entry().cursor, 3);
}

// Return without a character does not finish: the entry asks for the prompt and the typing to be
// started again. It falls back to state 0, so the keys must be up once more before a letter
// counts.
TEST_F(TypedNames, AnEmptyNameStartsTheEntryAgain) {
    begin();
    const NameEntryStep step = press(kReturn);
    EXPECT_EQ(step.finished, 0);
    EXPECT_EQ(step.restartDisplay, 1);
    EXPECT_EQ(step.restartTyping, 1);
    EXPECT_EQ(names_.state(), 0u);
    EXPECT_EQ(name(image_, 0x1ED5B), "            ");
}

// Without a key the stick's fire is Return: a typed name is finished with the fire button.
TEST_F(TypedNames, FireFinishesTheName) {
    begin();
    type("ed");
    EXPECT_EQ(names_.step(0x01), NameEntryStep{}) << "Up is a cursor key: ignored";
    // Fire arrives as 0x440D and so takes the same path as the Return key, including the padding
    // with spaces.
    const NameEntryStep step = names_.step(0x10);
    EXPECT_EQ(step.finished, 1);
    EXPECT_EQ(name(image_, 0x1ED5B), "ed          ");
}

TEST_F(TypedNames, TheThirdPlayerTypesDriverNinesName) {
    // This byte counts the players beyond the first, so 2 means the third player. Names go from
    // driver 11 downwards: 16 x (11 - 2) = 144, and 0x1ECAB + 144 = 0x1ED3B. It must be written
    // before begin(), which settles the base.
    image_.writeByte(0x5EB76, 2);
    begin();
    EXPECT_EQ(names_.entry().base, 144);
    type("ivo");
    press(kReturn);
    EXPECT_EQ(name(image_, 0x1ED3B), "ivo         ");
    EXPECT_EQ(name(image_, 0x1ED5B), "PLAYER ONE  ");
}

TEST_F(TypedNames, StartKeepsTheCharactersTypedBefore) {
    image_.copyIn(0x1ED5B, std::vector<std::uint8_t>{'m', 'a', 'y'});
    // The cursor starts behind the three letters already stored. No begin() is needed here: the
    // first key is taken at once and completes "maya". A start beyond the 12 characters of the
    // field is refused.
    EXPECT_EQ(names_.start(3).restartDisplay, 1);
    EXPECT_EQ(names_.entry().cursor, 3);
    type("a");
    press(kReturn);
    EXPECT_EQ(name(image_, 0x1ED5B), "maya        ");
    EXPECT_EQ(invalidArgumentOf([&] { names_.start(13); }), "Player name exceeds original limit");
}

// The save menu's name field (base 192) stores upper case; while the save menu types, Esc and
// the cursor keys finish the entry and leave their code.
TEST(OriginalTextEntryStep, SaveMenuNames) {
    ChipRamImage image = frontEndImage();
    // Base 192 is 16 x 12, the place right after the twelve drivers' entries, and the field holds
    // 8 characters.
    OriginalTextEntry entry{192, 8, 0, 0};
    EXPECT_EQ(originalTextEntryStep(image, entry, 0x2061), (TextEntryStep{1, 0, 'A'}));
    EXPECT_EQ(image.readByte(0x1ECAB + 192), 'A');
    // With this bit set the entry is in the save menu's typing. Letters still work as before, but
    // keys such as Esc now end the entry instead of being ignored.
    image.writeByte(0x62BB5, 0x80);
    EXPECT_EQ(originalTextEntryStep(image, entry, 0x2162), (TextEntryStep{1, 0, 'B'}));
    EXPECT_EQ(image.readByte(0x5B83D), 0);
    // Esc finishes without drawing a glyph and keeps the text typed so far. The code 128 at
    // 0x5B83D tells the menu which key ended the entry; it stays 0 while letters are typed.
    EXPECT_EQ(originalTextEntryStep(image, entry, 0x4500), (TextEntryStep{0, 1, 0}));
    EXPECT_EQ(image.readByte(0x5B83D), 128);
    EXPECT_EQ(name(image, 0x1ECAB + 192, 8), "AB      ");
    EXPECT_EQ(originalTextEntryStep(image, entry, 0x2163), TextEntryStep{}) << "done";

    const std::pair<std::uint16_t, std::uint8_t> directions[] = {
        {0x4C00, 32}, {0x4D00, 64}, {0x4E00, 8}, {0x4F00, 16}};
    for (const auto& [key, code] : directions) {
        // A new entry for each direction is needed, because an entry that is done ignores further
        // keys.
        OriginalTextEntry typing{192, 8, 0, 0};
        originalTextEntryStep(image, typing, key);
        EXPECT_EQ(image.readByte(0x5B83D), code);
        EXPECT_EQ(typing.done, 1);
    }
}

}  // namespace
}  // namespace tvn
