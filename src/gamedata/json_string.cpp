/*
 * Writes and reads the JSON string literals used for file names in the manifest. The writer emits
 * pure ASCII and works on single UTF-16 units, so a surrogate pair becomes two escapes and even a
 * lone surrogate can be read back. The reader accepts a small part of JSON's string syntax and
 * refuses everything else.
 */
#include "gamedata/json_string.h"

namespace tvn {

namespace {

constexpr char kLowerDigits[] = "0123456789abcdef";

int hexDigitValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// The UTF-16 unit spelt by the four hexadecimal digits at `text[at]`, or -1.
long unitFromHex(std::string_view text, std::size_t at) {
    // The subtraction is unsigned, so `at` must not lie beyond the end. The caller ensures this by
    // first checking that the character before it exists.
    if (text.size() - at < 4) {
        return -1;
    }
    long unit = 0;
    for (std::size_t i = 0; i < 4; ++i) {
        const int digit = hexDigitValue(text[at + i]);
        if (digit < 0) {
            return -1;
        }
        // For "00e9" the value runs 0, 0, 14, and then 14 * 16 + 9 = 233.
        unit = unit * 16 + digit;
    }
    return unit;
}

}  // namespace

std::string quoteJsonString(std::u16string_view text) {
    std::string quoted;
    quoted.reserve(text.size() + 2);
    quoted.push_back('"');
    for (char16_t unit : text) {
        if (unit == u'"' || unit == u'\\') {
            quoted.push_back('\\');
            quoted.push_back(static_cast<char>(unit));
        } else if (unit < 32 || unit > 126) {
            quoted += "\\u";
            quoted.push_back(kLowerDigits[(unit >> 12) & 15]);
            quoted.push_back(kLowerDigits[(unit >> 8) & 15]);
            quoted.push_back(kLowerDigits[(unit >> 4) & 15]);
            quoted.push_back(kLowerDigits[unit & 15]);
        } else {
            quoted.push_back(static_cast<char>(unit));
        }
    }
    quoted.push_back('"');
    return quoted;
}

std::optional<std::u16string> decodeJsonString(std::string_view text, std::size_t quote,
                                               std::size_t maxUnits) {
    if (quote >= text.size() || text[quote] != '"') {
        return std::nullopt;
    }
    std::u16string decoded;
    std::size_t at = quote + 1;
    // The closing quote is looked for only while the limit is not reached, so a limit of 512
    // accepts at most 511 units.
    while (decoded.size() < maxUnits) {
        if (at >= text.size()) {
            return std::nullopt;
        }
        const auto byte = static_cast<unsigned char>(text[at]);
        if (byte == '"') {
            return decoded;
        }
        // Raw control characters and non-ASCII bytes are refused; the writer emits both as
        // escapes.
        if (byte < 32 || byte > 127) {
            return std::nullopt;
        }
        if (byte != '\\') {
            decoded.push_back(static_cast<char16_t>(byte));
            ++at;
            continue;
        }
        if (at + 1 >= text.size()) {
            return std::nullopt;
        }
        const char escaped = text[at + 1];
        if (escaped == '"' || escaped == '/' || escaped == '\\') {
            decoded.push_back(static_cast<char16_t>(escaped));
            at += 2;
        } else if (escaped == 'u') {
            const long unit = unitFromHex(text, at + 2);
            // One test covers both the -1 of malformed digits and an escaped control character, so
            // a name containing one is refused.
            if (unit < 32) {
                return std::nullopt;
            }
            decoded.push_back(static_cast<char16_t>(unit));
            // Skips the backslash, the "u" and the four digits.
            at += 6;
        } else {
            // Short escapes such as \n and \t are refused as well.
            return std::nullopt;
        }
    }
    // As many units as allowed and still no closing quote: too long.
    return std::nullopt;
}

}  // namespace tvn
