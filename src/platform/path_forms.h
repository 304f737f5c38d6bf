#pragma once

#include <filesystem>

namespace tvn::platform {

// Host spellings of the lexical path rules (Windows: the rules of windows_path_rules.h, with
// "\" separators; elsewhere the standard library's POSIX rules).

// The path with every link in its existing leading part resolved and the rest kept as it is
// (Windows: GetFinalPathNameByHandleW on the longest part that exists, in its plain drive or
// share spelling). Takes an absolute path. A failure throws std::filesystem::filesystem_error
// for the operation "weakly_canonical".
std::filesystem::path weaklyCanonicalPath(const std::filesystem::path& absolute);

// No "." or ".." elements, no doubled separators, no separator after the last element (the
// root part keeps its own), and "/" turned to "\" on Windows.
std::filesystem::path lexicallyNormalPath(const std::filesystem::path& path);

// The root name and the separators after it ("C:\", "\\server\", "/").
std::filesystem::path rootPartOf(const std::filesystem::path& path);

// Whether a name of the path holds a character the system refuses in file and folder names
// (Windows: hasCharacterRefusedInWindowsNames; POSIX refuses only NUL). Such a path can be
// spelled but never created.
bool hasCharacterRefusedInNames(const std::filesystem::path& path);

// Whether the path names a place independently of any current folder: root name and root
// directory on Windows, a root directory elsewhere (POSIX has no root names).
bool isFullyQualifiedPath(const std::filesystem::path& path);

// The normal form without its last element and the separators before it; the root part stays.
std::filesystem::path pathWithoutLastElement(const std::filesystem::path& path);

// `folder` followed by one separator and `name`.
std::filesystem::path childPath(const std::filesystem::path& folder,
                                const std::filesystem::path& name);

}  // namespace tvn::platform
