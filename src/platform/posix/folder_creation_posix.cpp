/*
 * Makes a folder together with its missing parents, and succeeds without a change when the folder
 * is already there.
 */
#include <sys/stat.h>

#include <cerrno>
#include <vector>

#include "platform/folder_creation.h"

namespace tvn::platform {

SystemError createFolderAndParents(const std::filesystem::path& folder) {
    std::filesystem::path current = folder.lexically_normal();
    // "a/b/" has an empty last element and becomes "a/b"; "/" has no relative part and stays.
    if (!current.has_filename() && current.has_relative_path()) {
        current = current.parent_path();
    }
    // Walk up to the deepest folder that exists, remembering the ones to create.
    std::vector<std::filesystem::path> missing;
    for (;;) {
        struct stat info {};
        if (::stat(current.c_str(), &info) == 0) {
            if (!S_ISDIR(info.st_mode)) {
                return ENOTDIR;
            }
            break;
        }
        if (errno != ENOENT) {
            return static_cast<SystemError>(errno);
        }
        missing.push_back(current);
        const std::filesystem::path parent = current.parent_path();
        // A relative "a/b" can end here: `missing` then holds "a/b" and "a", and "a" is made in
        // the current folder.
        if (parent.empty() || parent == current) {
            break;
        }
        current = parent;
    }
    // Backwards, since each parent must exist before its child.
    for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
        if (::mkdir(it->c_str(), 0777) != 0) {
            const int error = errno;
            struct stat info {};
            // Another process may have made it in the meantime.
            if (error != EEXIST || ::stat(it->c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
                // A taken name that is no folder is reported as ENOTDIR.
                return static_cast<SystemError>(error == EEXIST ? ENOTDIR : error);
            }
        }
    }
    return 0;
}

}  // namespace tvn::platform
