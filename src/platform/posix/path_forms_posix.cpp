/*
 * Answers questions about the form of paths, working on their text alone except for
 * weaklyCanonicalPath, which consults the file system.
 */
#include <system_error>

#include "platform/path_forms.h"

namespace tvn::platform {

std::filesystem::path weaklyCanonicalPath(const std::filesystem::path& absolute) {
    std::error_code error;
    // Links are resolved in the part that exists and the rest is normalised as text, so the path
    // need not exist.
    std::filesystem::path result = std::filesystem::weakly_canonical(absolute, error);
    if (error) {
        throw std::filesystem::filesystem_error("weakly_canonical", absolute, error);
    }
    return result;
}

std::filesystem::path lexicallyNormalPath(const std::filesystem::path& path) {
    std::filesystem::path normal = path.lexically_normal();
    // "a/b/" keeps an empty last element in the standard form; "/" is the root itself.
    if (!normal.has_filename() && normal.has_relative_path()) {
        normal = normal.parent_path();
    }
    return normal;
}

std::filesystem::path rootPartOf(const std::filesystem::path& path) {
    return path.root_path();
}

bool hasCharacterRefusedInNames(const std::filesystem::path& path) {
    // The system calls take zero-terminated text and would cut the path at such a byte.
    return path.native().find('\0') != std::string::npos;
}

bool isFullyQualifiedPath(const std::filesystem::path& path) {
    return path.is_absolute();
}

std::filesystem::path pathWithoutLastElement(const std::filesystem::path& path) {
    // Normalising first makes "a/b/" and "a/b" both give "a"; parent_path alone would turn "a/b/"
    // into "a/b".
    return lexicallyNormalPath(path).parent_path();
}

std::filesystem::path childPath(const std::filesystem::path& folder,
                                const std::filesystem::path& name) {
    // Joined as text because the path operator / drops the folder when the name is absolute: "a"
    // and "/b" give "a//b" here.
    std::string text = folder.native();
    if (!text.empty() && text.back() != '/') {
        text += '/';
    }
    text += name.native();
    return std::filesystem::path(text);
}

}  // namespace tvn::platform
