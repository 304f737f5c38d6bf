#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tvn::platform {

// Lexical rules for Windows paths, written out here because the cross build's standard library
// gives "\\server\share\dir" no root name. Pure text rules, the same on every build; "\" and
// "/" are both separators.

// Length of the root name at the start of `path`, 0 when it has none: "C:" for a drive,
// "\\server" for a share (the server only: the share is the first folder below it), "\\?\C:"
// and "\\.\C:" for the extended-length and device forms of a drive (any first element after
// the prefix, such as a volume name, likewise), "\\?\UNC\server" for the extended-length form
// of a share.
std::size_t windowsRootNameLength(std::u16string_view path);

// The root name followed by all the separators that follow it ("C:\", "\\server\", "C:").
std::u16string_view windowsRootPart(std::u16string_view path);

// The root name and a root directory are both present ("C:\x", "\\server\share"); "C:x" and
// "\x" are not fully qualified.
bool isFullyQualifiedWindowsPath(std::u16string_view path);

// The lexically normal form: "/" turned to "\", no doubled separators, no "." elements, ".."
// removing the element before it (and dropped at the root), no separator after the last
// element. The root name is kept as spelled. A relative path whose first element would read as
// a drive ("a\..\T:x") keeps a leading ".\" (".\T:x"), so that the normal form names the
// same thing and is its own normal form.
std::u16string lexicallyNormalWindowsPath(std::u16string_view path);

// The normal form of `path` without its last element and the separators before it; the root
// part stays ("C:\Games\torvane.exe" -> "C:\Games", "C:\torvane.exe" -> "C:\").
std::u16string windowsPathWithoutLastElement(std::u16string_view path);

// The plain spelling of an extended-length path: "\\?\C:\x" -> "C:\x", "\\?\UNC\s\h" ->
// "\\s\h"; any other path is returned unchanged.
std::u16string plainFormOfExtendedLengthPath(std::u16string_view path);

// True when an element after the root name holds a character that Windows refuses in a file or
// folder name: a control character (below 0x20) or one of < > : " | ? * (the separators "\" and
// "/" separate elements). The root name's own characters ("C:", "\\?\") do not count.
bool hasCharacterRefusedInWindowsNames(std::u16string_view path);

// True for the printable characters that Windows refuses in a file or folder name:
// < > : " / \ | ? * (control characters are refused too; callers decide how to treat them).
bool isReservedWindowsNameCharacter(char c);

}  // namespace tvn::platform
