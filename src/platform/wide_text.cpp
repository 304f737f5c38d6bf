#include "platform/wide_text.h"

#include <cstdint>

namespace tvn::platform {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Decodes one code point at `text[position]` and moves `position` past it; none for an
// ill-formed sequence, `position` then past its longest valid prefix (at least one byte).
std::optional<char32_t> decodeOne(std::string_view text, std::size_t& position) {
    const auto byte = [&](std::size_t at) { return static_cast<std::uint8_t>(text[at]); };
    const std::uint8_t lead = byte(position++);
    if (lead < 0x80) {
        return lead;
    }
    std::size_t length = 0;
    char32_t value = 0;
    // The second byte's range excludes overlong forms, surrogates and values above U+10FFFF.
    std::uint8_t low = 0x80;
    std::uint8_t high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        value = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        value = lead & 0x0F;
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        value = lead & 0x07;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        return std::nullopt;
    }
    for (std::size_t i = 1; i < length; ++i) {
        if (position >= text.size()) {
            return std::nullopt;
        }
        const std::uint8_t next = byte(position);
        if (next < low || next > high) {
            return std::nullopt;
        }
        value = (value << 6) | (next & 0x3F);
        ++position;
        low = 0x80;
        high = 0xBF;
    }
    return value;
}

void appendWide(std::wstring& out, char32_t value) {
    if constexpr (sizeof(wchar_t) == 2) {
        if (value >= 0x10000) {
            value -= 0x10000;
            out += static_cast<wchar_t>(0xD800 + (value >> 10));
            out += static_cast<wchar_t>(0xDC00 + (value & 0x3FF));
            return;
        }
    }
    out += static_cast<wchar_t>(value);
}

bool isSurrogate(char32_t value) {
    return value >= 0xD800 && value <= 0xDFFF;
}

void appendUtf8(std::string& out, char32_t value) {
    const auto put = [&](char32_t bits) { out += static_cast<char>(bits); };
    if (value < 0x80) {
        put(value);
    } else if (value < 0x800) {
        put(0xC0 | (value >> 6));
        put(0x80 | (value & 0x3F));
    } else if (value < 0x10000) {
        put(0xE0 | (value >> 12));
        put(0x80 | ((value >> 6) & 0x3F));
        put(0x80 | (value & 0x3F));
    } else {
        put(0xF0 | (value >> 18));
        put(0x80 | ((value >> 12) & 0x3F));
        put(0x80 | ((value >> 6) & 0x3F));
        put(0x80 | (value & 0x3F));
    }
}

// The code point at `text[position]` and `position` moved past it; none for an unpaired
// surrogate or a value outside Unicode.
std::optional<char32_t> wideCodePoint(std::wstring_view text, std::size_t& position) {
    char32_t value = static_cast<char32_t>(text[position++]);
    if constexpr (sizeof(wchar_t) == 2) {
        value &= 0xFFFF;
        if (value >= 0xD800 && value <= 0xDBFF && position < text.size()) {
            const char32_t low = static_cast<char32_t>(text[position]) & 0xFFFF;
            if (low >= 0xDC00 && low <= 0xDFFF) {
                ++position;
                return 0x10000 + ((value - 0xD800) << 10) + (low - 0xDC00);
            }
        }
    }
    if (isSurrogate(value) || value > 0x10FFFF) {
        return std::nullopt;
    }
    return value;
}

// `text` code point by code point: `decode` reads one and moves the position past it, `append`
// writes it; none as soon as `decode` finds none.
template <class Out, class Text, class Decode, class Append>
std::optional<Out> convertStrictly(Text text, Decode decode, Append append) {
    Out out;
    out.reserve(text.size());
    std::size_t position = 0;
    while (position < text.size()) {
        const std::optional<char32_t> value = decode(text, position);
        if (!value) {
            return std::nullopt;
        }
        append(out, *value);
    }
    return out;
}

}  // namespace

std::wstring wideFromUtf8(std::string_view text) {
    std::wstring out;
    out.reserve(text.size());
    std::size_t position = 0;
    while (position < text.size()) {
        appendWide(out, decodeOne(text, position).value_or(kReplacement));
    }
    return out;
}

std::optional<std::wstring> strictWideFromUtf8(std::string_view text) {
    return convertStrictly<std::wstring>(text, decodeOne, appendWide);
}

std::optional<std::string> strictUtf8FromWide(std::wstring_view text) {
    return convertStrictly<std::string>(text, wideCodePoint, appendUtf8);
}

}  // namespace tvn::platform
