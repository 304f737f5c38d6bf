/*
 * Checks the conversions between UTF-8 and wide text in both directions. Each table row goes
 * through the lenient decoder, which puts U+FFFD in place of ill-formed input, and through the
 * strict one, which returns no value for it. What the strict decoder accepts is encoded again and
 * must give the original bytes. A separate test hands the strict encoder wide text that has no
 * UTF-8 form. Expected texts are built so that the same table holds for 16-bit and 32-bit wchar_t.
 */
#include "platform/wide_text.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace tvn::platform {
namespace {

// The wide text of one code point, as a pair of surrogates where wchar_t has 16 bits.
std::wstring codePoint(char32_t value) {
    if (sizeof(wchar_t) == 2 && value >= 0x10000) {
        // For U+1D11E this leaves 0xD11E: the upper bits 0x34 give 0xD834 and the low ten bits
        // 0x11E give 0xDD1E.
        value -= 0x10000;
        return {static_cast<wchar_t>(0xD800 + (value >> 10)),
                static_cast<wchar_t>(0xDC00 + (value & 0x3FF))};
    }
    return std::wstring(1, static_cast<wchar_t>(value));
}

const std::wstring kBad = codePoint(0xFFFD);

struct TextCase {
    const char* name;
    std::string utf8;
    std::wstring lenient;
    bool wellFormed;
};

class WideFromUtf8 : public ::testing::TestWithParam<TextCase> {};

TEST_P(WideFromUtf8, DecodesOrReplacesEachIllFormedSequence) {
    EXPECT_TRUE(wideFromUtf8(GetParam().utf8) == GetParam().lenient);
    const auto strict = strictWideFromUtf8(GetParam().utf8);
    EXPECT_EQ(strict.has_value(), GetParam().wellFormed);
    if (strict) {
        EXPECT_TRUE(*strict == GetParam().lenient);
        // And back: the UTF-8 form of well-formed wide text is where it came from.
        EXPECT_EQ(strictUtf8FromWide(*strict), GetParam().utf8);
    }
}

// Wide text with no UTF-8 form, such as a Windows file name may hold.
TEST(Utf8FromWide, RefusesEveryUnpairedSurrogate) {
    // Unlike codePoint, this never splits a value, so it can make half a pair or a number beyond
    // Unicode.
    const auto unit = [](char32_t value) { return std::wstring(1, static_cast<wchar_t>(value)); };
    const std::wstring pair = codePoint(0x1D11E);
    struct Case {
        const char* name;
        std::wstring text;
    };
    std::vector<Case> cases = {
        {"a lone high surrogate", L"ab" + unit(0xD834) + L"c"},
        {"a lone low surrogate", unit(0xDD1E) + L"x"},
        {"a high surrogate at the end", L"x" + unit(0xD834)},
        {"two high surrogates", unit(0xD834) + unit(0xD834) + unit(0xDD1E)},
    };
    if constexpr (sizeof(wchar_t) == 2) {
        cases.push_back({"a pair the wrong way round", std::wstring{pair[1], pair[0]}});
    } else {
        // With 32-bit wchar_t the pair is a single unit and has no halves to swap, so a value that
        // only such a unit can hold takes its place.
        cases.push_back({"a value above U+10FFFF", unit(0x110000)});
    }
    for (const Case& c : cases) {
        EXPECT_EQ(strictUtf8FromWide(c.text), std::nullopt) << c.name;
    }
    // A pair in the right order must still pass, so refusing all surrogates would not be enough.
    EXPECT_EQ(strictUtf8FromWide(L"a" + pair), "a\xF0\x9D\x84\x9E");
}

// The number of replacements depends on how far a sequence was valid. In E0 80 AF the byte 80
// cannot follow E0, so each byte is replaced on its own, whereas E2 82 is a proper beginning and
// gives one replacement. A hex escape swallows every hex digit after it, so a letter placed
// directly behind one must lie outside a to f, as z does.
INSTANTIATE_TEST_SUITE_P(
    Texts, WideFromUtf8,
    ::testing::Values(TextCase{"Ascii", "Torvane", L"Torvane", true},
                      TextCase{"Empty", "", L"", true},
                      TextCase{"TwoBytes", "\xC3\xA9", codePoint(0xE9), true},
                      TextCase{"ThreeBytes", "\xE2\x82\xAC", codePoint(0x20AC), true},
                      TextCase{"FourBytes", "\xF0\x9D\x84\x9E", codePoint(0x1D11E), true},
                      TextCase{"HighestCodePoint", "\xF4\x8F\xBF\xBF", codePoint(0x10FFFF), true},
                      TextCase{"StrayContinuation", "a\x80z", L"a" + kBad + L"z", false},
                      TextCase{"OverlongSlash", "\xC0\xAF", kBad + kBad, false},
                      TextCase{"OverlongThreeBytes", "\xE0\x80\xAF", kBad + kBad + kBad, false},
                      TextCase{"Surrogate", "\xED\xA0\x80", kBad + kBad + kBad, false},
                      TextCase{"AboveTheRange", "\xF4\x90\x80\x80", kBad + kBad + kBad + kBad,
                               false},
                      TextCase{"InvalidLead", "\xFF", kBad, false},
                      // A cut sequence counts once, and the byte that cut it is read on its own.
                      TextCase{"CutByAscii", "\xE2\x82z", kBad + L"z", false},
                      TextCase{"CutAtTheEnd", "x\xF0\x9D\x84", L"x" + kBad, false}),
    [](const ::testing::TestParamInfo<TextCase>& info) { return info.param.name; });

}  // namespace
}  // namespace tvn::platform
