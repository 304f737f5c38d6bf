#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace tvn {

// A UTF-16 string as a JSON string: quotes and backslashes escaped, every unit below 32 or
// above 126 written as a lowercase \uXXXX escape, everything else as its ASCII character.
std::string quoteJsonString(std::u16string_view text);

// Decodes the JSON string whose opening quote is at `text[quote]`, as the manifest reader
// accepts it; none for a malformed string or one of `maxUnits` or more units.
std::optional<std::u16string> decodeJsonString(std::string_view text, std::size_t quote,
                                               std::size_t maxUnits);

}  // namespace tvn
