/*
 * Splits, normalises and checks Windows paths purely as text, without asking the file system. The
 * other path functions build on windowsRootNameLength, which decides where the root name ends and
 * the ordinary elements begin; only the plain-form conversion tests the prefix itself. The input
 * is a view that is never changed, and new spellings come back as fresh strings. Malformed or
 * empty input is not an error: it simply has no root name.
 */
#include "platform/windows_path_rules.h"

#include <vector>

namespace tvn::platform {

namespace {

bool isSeparator(char16_t c) {
    return c == u'\\' || c == u'/';
}

bool isAsciiLetter(char16_t c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

// Index of the first separator at or after `from`, or the length.
std::size_t elementEnd(std::u16string_view path, std::size_t from) {
    while (from < path.size() && !isSeparator(path[from])) {
        ++from;
    }
    return from;
}

// The separator after the three letters is required, so a first element such as "UNCLE" does not
// match.
bool startsWithUncElement(std::u16string_view rest) {
    return rest.size() >= 4 && (rest[0] == u'U' || rest[0] == u'u') &&
           (rest[1] == u'N' || rest[1] == u'n') && (rest[2] == u'C' || rest[2] == u'c') &&
           isSeparator(rest[3]);
}

std::u16string withBackslashes(std::u16string_view text) {
    std::u16string result(text);
    for (char16_t& c : result) {
        if (c == u'/') {
            c = u'\\';
        }
    }
    return result;
}

}  // namespace

std::size_t windowsRootNameLength(std::u16string_view path) {
    if (path.size() >= 2 && path[1] == u':' && isAsciiLetter(path[0])) {
        return 2;
    }
    // Exactly two leading separators open a share name; a third one, as in "\\\x", leaves the path
    // without a root name.
    if (path.size() < 3 || !isSeparator(path[0]) || !isSeparator(path[1]) || isSeparator(path[2])) {
        return 0;
    }
    // "\\?\" (extended length) and "\\.\" (device): the prefix names no server, the element
    // after it is the volume (or "UNC\server" for a share).
    if (path.size() >= 4 && (path[2] == u'?' || path[2] == u'.') && isSeparator(path[3])) {
        const std::u16string_view rest = path.substr(4);
        if (path[2] == u'?' && startsWithUncElement(rest)) {
            // Skips the four characters of "\\?\" and the four of "UNC\": in "\\?\UNC\srv\s" the
            // server starts at 8 and the result is 11.
            return elementEnd(path, 8);
        }
        return elementEnd(path, 4);
    }
    return elementEnd(path, 2);
}

std::u16string_view windowsRootPart(std::u16string_view path) {
    std::size_t end = windowsRootNameLength(path);
    while (end < path.size() && isSeparator(path[end])) {
        ++end;
    }
    return path.substr(0, end);
}

bool isFullyQualifiedWindowsPath(std::u16string_view path) {
    const std::size_t rootName = windowsRootNameLength(path);
    // "\\server" alone fails here, as does "C:", because no separator follows the root name.
    return rootName > 0 && rootName < path.size() && isSeparator(path[rootName]);
}

// Collects the elements on a stack and joins them again: "C:/a/./b/../c/" pushes a and b, pops b
// at "..", pushes c and gives "C:\a\c". A relative path that cancels out, such as "a\..", gives an
// empty string.
std::u16string lexicallyNormalWindowsPath(std::u16string_view path) {
    const std::size_t rootName = windowsRootNameLength(path);
    std::u16string result = withBackslashes(path.substr(0, rootName));
    std::size_t position = rootName;
    const bool rootDirectory = position < path.size() && isSeparator(path[position]);
    if (rootDirectory) {
        result += u'\\';
    }
    std::vector<std::u16string_view> elements;
    while (position < path.size()) {
        while (position < path.size() && isSeparator(path[position])) {
            ++position;
        }
        const std::size_t end = elementEnd(path, position);
        const std::u16string_view element = path.substr(position, end - position);
        position = end;
        // An element is empty only when the path ends in separators, since the loop above skips
        // whole runs of them.
        if (element.empty() || element == u".") {
            continue;
        }
        if (element == u"..") {
            // A ".." that was kept must not be removed by the next one: "a\..\..\..\b" becomes
            // "..\..\b".
            if (!elements.empty() && elements.back() != u"..") {
                elements.pop_back();
            } else if (!rootDirectory) {
                // Above a relative start ".." still means something; above a root it does not.
                elements.push_back(element);
            }
            continue;
        }
        elements.push_back(element);
    }
    // With nothing before it, a first element such as "T:x" would read as a drive and turn the
    // relative path into a drive-relative one; a leading ".\" keeps it relative.
    if (rootName == 0 && !rootDirectory && !elements.empty() &&
        windowsRootNameLength(elements.front()) != 0) {
        result += u".\\";
    }
    for (std::size_t i = 0; i < elements.size(); ++i) {
        if (i > 0) {
            result += u'\\';
        }
        result += elements[i];
    }
    return result;
}

std::u16string windowsPathWithoutLastElement(std::u16string_view path) {
    std::u16string normal = lexicallyNormalWindowsPath(path);
    // Measured on the normal form, since its length can differ from the input's. Neither loop
    // below cuts into the root, so "C:\" comes back as it is.
    const std::size_t root = windowsRootPart(normal).size();
    std::size_t cut = normal.size();
    while (cut > root && normal[cut - 1] != u'\\') {
        --cut;
    }
    while (cut > root && normal[cut - 1] == u'\\') {
        --cut;
    }
    normal.resize(cut);
    return normal;
}

std::u16string plainFormOfExtendedLengthPath(std::u16string_view path) {
    // Only backslashes count as this prefix, unlike in windowsRootNameLength; "//?/C:/x" is
    // returned unchanged.
    if (path.size() < 4 || path[0] != u'\\' || path[1] != u'\\' || path[2] != u'?' ||
        path[3] != u'\\') {
        return std::u16string(path);
    }
    const std::u16string_view rest = path.substr(4);
    if (startsWithUncElement(rest)) {
        return u"\\\\" + std::u16string(rest.substr(4));
    }
    if (rest.size() >= 2 && rest[1] == u':' && isAsciiLetter(rest[0])) {
        return std::u16string(rest);
    }
    // A volume name ("\\?\Volume{...}\") has no plain spelling.
    return std::u16string(path);
}

bool hasCharacterRefusedInWindowsNames(std::u16string_view path) {
    for (const char16_t c : path.substr(windowsRootNameLength(path))) {
        // The test below 0x80 must come before the cast to char: U+013A would otherwise be cut to
        // 0x3A and taken for ":". Separators are left out because the reserved set contains them.
        // "C:\a:b" is refused for its second colon only, as the first belongs to the root name.
        if (c < 0x20 ||
            (c < 0x80 && !isSeparator(c) && isReservedWindowsNameCharacter(static_cast<char>(c)))) {
            return true;
        }
    }
    return false;
}

bool isReservedWindowsNameCharacter(char c) {
    switch (c) {
        case '<':
        case '>':
        case ':':
        case '"':
        case '/':
        case '\\':
        case '|':
        case '?':
        case '*':
            return true;
        default:
            return false;
    }
}

}  // namespace tvn::platform
