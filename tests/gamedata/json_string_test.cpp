/*
 * Checks the writing and reading of JSON strings holding UTF-16 names. quoteJsonString produces
 * pure ASCII, and decodeJsonString reads a string from a given position, giving no value for input
 * it refuses. The two are not exact inverses: the reader accepts less than the writer can produce,
 * and it limits the length. Tables of cases cover each direction, followed by tests for round
 * trips, start position and limit.
 */
#include "gamedata/json_string.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <string_view>

namespace tvn {
namespace {

// A name in UTF-16 units with its exact quoted form, including the surrounding quotes.
struct QuoteCase {
    const char* name;
    std::u16string text;
    std::string quoted;
    friend void PrintTo(const QuoteCase& value, std::ostream* out) { *out << value.name; }
};

class QuoteJsonStringTest : public testing::TestWithParam<QuoteCase> {};

TEST_P(QuoteJsonStringTest, WritesTheExpectedText) {
    EXPECT_EQ(quoteJsonString(GetParam().text), GetParam().quoted);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, QuoteJsonStringTest,
    testing::Values(
        QuoteCase{"Empty", u"", R"("")"},
        QuoteCase{"PlainAscii", u"Disk 1 (copy)~.adf", R"("Disk 1 (copy)~.adf")"},
        QuoteCase{"QuoteAndBackslash", u"a\"b\\c", R"("a\"b\\c")"},
        QuoteCase{"SlashStaysPlain", u"a/b", R"("a/b")"},
        QuoteCase{"ControlCharacters", std::u16string{u'\0', u'\t', u'\n', char16_t{0x1F}},
                  R"("\u0000\u0009\u000a\u001f")"},
        QuoteCase{"SpaceAndTildeAreTheEdges", u" ~", R"(" ~")"},
        QuoteCase{"DeleteIsEscaped", std::u16string{char16_t{0x7F}}, R"("\u007f")"},
        QuoteCase{"LatinLetter", u"\u00e9t\u00c9", R"("\u00e9t\u00c9")"},
        QuoteCase{"HighUnitsLowercase", u"\u4e2d\uabcd\uffff", R"("\u4e2d\uabcd\uffff")"},
        QuoteCase{"SurrogatePairUnitByUnit", u"\U0001F600", R"("\ud83d\ude00")"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DecodeJsonStringTest, RoundTripsNamesWithUnitsAbove126) {
    // Covers plain text, escapes for accented and Chinese characters, a surrogate pair, the delete
    // character and the highest unit 0xFFFF.
    for (const std::u16string& name :
         {std::u16string(u"disk.adf"), std::u16string(u"Sp\u00e9l \u4e2d \"quoted\" a\\b/c.adf"),
          std::u16string(u"\U0001F600\u007f~ "), std::u16string(u"\uffff")}) {
        const std::string quoted = quoteJsonString(name);
        EXPECT_EQ(decodeJsonString(quoted, 0, 512), name) << quoted;
    }
}

TEST(DecodeJsonStringTest, ControlCharactersAreWrittenButNotReadBack) {
    // The writer escapes every unit below 32; the reader refuses such a unit in a name.
    const std::string quoted = quoteJsonString(u"a\tb");
    EXPECT_EQ(quoted, R"("a\u0009b")");
    EXPECT_EQ(decodeJsonString(quoted, 0, 512), std::nullopt);
}

// An empty optional means the text must be refused, which is different from an accepted empty
// name.
struct DecodeCase {
    const char* name;
    std::string text;
    std::optional<std::u16string> decoded;
    friend void PrintTo(const DecodeCase& value, std::ostream* out) { *out << value.name; }
};

class DecodeJsonStringCaseTest : public testing::TestWithParam<DecodeCase> {};

TEST_P(DecodeJsonStringCaseTest, DecodesOrRefuses) {
    EXPECT_EQ(decodeJsonString(GetParam().text, 0, 512), GetParam().decoded);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DecodeJsonStringCaseTest,
    testing::Values(DecodeCase{"Empty", R"("")", u""},
                    DecodeCase{"StopsAtFirstClosingQuote", R"("ab"cd")", u"ab"},
                    DecodeCase{"SimpleEscapes", R"("\"\/\\")", u"\"/\\"},
                    DecodeCase{"UppercaseHexDigits", R"("\u00C9\uABcd")", u"\u00c9\uabcd"},
                    DecodeCase{"EscapedSpaceIsTheLowestUnit", R"("\u0020")", u" "},
                    DecodeCase{"EscapedUnitBelow32", R"("\u001f")", std::nullopt},
                    DecodeCase{"EscapedNul", R"("\u0000")", std::nullopt},
                    DecodeCase{"ShortUnicodeEscape", R"("\u12")", std::nullopt},
                    DecodeCase{"UnicodeEscapeAtEnd", R"("\u12)", std::nullopt},
                    DecodeCase{"NonHexInUnicodeEscape", R"("\u12g4")", std::nullopt},
                    DecodeCase{"UppercaseU", R"("\U0041")", std::nullopt},
                    DecodeCase{"NewlineEscape", R"("\n")", std::nullopt},
                    DecodeCase{"TabEscape", R"("\t")", std::nullopt},
                    DecodeCase{"BackspaceEscape", R"("\b")", std::nullopt},
                    DecodeCase{"BackslashAtEnd", "\"ab\\", std::nullopt},
                    DecodeCase{"Unterminated", R"("abc)", std::nullopt},
                    DecodeCase{"UnescapedControlByte", "\"a\x1f\"", std::nullopt},
                    DecodeCase{"UnescapedTab", "\"a\tb\"", std::nullopt},
                    DecodeCase{"UnescapedDeleteIsAccepted", "\"a\x7f\"",
                               std::u16string(u"a\u007f")},
                    DecodeCase{"UnescapedByte128", "\"a\x80\"", std::nullopt},
                    DecodeCase{"UnescapedUtf8", "\"\xc3\xa9\"", std::nullopt},
                    DecodeCase{"NoOpeningQuote", "abc\"", std::nullopt},
                    DecodeCase{"NothingAtAll", "", std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DecodeJsonStringTest, StartsAtTheGivenQuote) {
    const std::string_view text = R"({"filename": "x\"y", "next": 1})";
    // The start index must point at the opening quote, here 11 + 2 = 13. The escaped quote inside
    // the value does not end it, and the text after the closing quote is ignored.
    EXPECT_EQ(decodeJsonString(text, text.find(": ") + 2, 512), u"x\"y");
    // Index 0 is the brace and text.size() lies just past the end; neither holds a quote, so both
    // give no value.
    EXPECT_EQ(decodeJsonString(text, 0, 512), std::nullopt);
    EXPECT_EQ(decodeJsonString(text, text.size(), 512), std::nullopt);
}

// `count` copies of `unit` after an opening quote, closed when `closed`.
std::string repeatedString(std::size_t count, std::string_view unit, bool closed = true) {
    std::string text(1, '"');
    for (std::size_t i = 0; i < count; ++i) {
        text += unit;
    }
    if (closed) {
        text += '"';
    }
    return text;
}

TEST(DecodeJsonStringTest, RefusesMaxUnitsOrMore) {
    // The limit is exclusive: with 512, a name of 511 units passes and one of 512 is refused.
    const std::string plain511 = repeatedString(511, "a");
    EXPECT_EQ(decodeJsonString(plain511, 0, 512), std::u16string(511, u'a'));

    const std::string plain512 = repeatedString(512, "a");
    EXPECT_EQ(decodeJsonString(plain512, 0, 512), std::nullopt);

    // Units are counted after decoding: 512 escapes are 512 units.
    const std::string escaped512 = repeatedString(512, "\\u00e9");
    EXPECT_EQ(decodeJsonString(escaped512, 0, 512), std::nullopt);
    EXPECT_EQ(decodeJsonString(escaped512, 0, 513), std::u16string(512, u'\u00e9'));

    // The limit stops the decoder even when the text goes on without a closing quote.
    EXPECT_EQ(decodeJsonString(repeatedString(600, "a", false), 0, 512), std::nullopt);
}

}  // namespace
}  // namespace tvn
