/*
 * Notes each call's name and path in a shared list, then forwards the call to inner_ and returns
 * its result unchanged. Because the note comes first, calls that fail in inner_ are listed too.
 * The mutex guards only the list, so overlapping calls may reach inner_ in a different order than
 * recorded.
 */
#include "recording_file_system.h"

namespace tvn::runtime::testing_support {

std::vector<RecordingFileSystem::Call> RecordingFileSystem::calls() const {
    // The copy is made under the lock, so the caller can walk it while other threads keep
    // recording.
    const std::lock_guard lock(mutex_);
    return calls_;
}

void RecordingFileSystem::record(const char* name, const std::filesystem::path& path) {
    const std::lock_guard lock(mutex_);
    calls_.push_back({name, path});
}

platform::FileStatus RecordingFileSystem::status(const std::filesystem::path& path) {
    record("status", path);
    return inner_.status(path);
}

platform::ReadFileResult RecordingFileSystem::readFile(const std::filesystem::path& path,
                                                       platform::FileSharing sharing,
                                                       std::uint64_t maxBytes) {
    record("readFile", path);
    return inner_.readFile(path, sharing, maxBytes);
}

platform::SystemError RecordingFileSystem::createFolders(const std::filesystem::path& folder) {
    record("createFolders", folder);
    return inner_.createFolders(folder);
}

platform::WriteResult RecordingFileSystem::writeNewFile(const std::filesystem::path& path,
                                                        std::span<const std::uint8_t> bytes) {
    record("writeNewFile", path);
    return inner_.writeNewFile(path, bytes);
}

platform::SystemError RecordingFileSystem::moveReplacing(const std::filesystem::path& from,
                                                         const std::filesystem::path& to) {
    // Two entries under separate locks, source first: another thread's entry can land between
    // them.
    record("moveReplacing", from);
    record("moveReplacing", to);
    return inner_.moveReplacing(from, to);
}

platform::SystemError RecordingFileSystem::moveWithoutReplacing(const std::filesystem::path& from,
                                                                const std::filesystem::path& to) {
    record("moveWithoutReplacing", from);
    record("moveWithoutReplacing", to);
    return inner_.moveWithoutReplacing(from, to);
}

platform::SystemError RecordingFileSystem::removeFile(const std::filesystem::path& path) {
    record("removeFile", path);
    return inner_.removeFile(path);
}

platform::SystemError RecordingFileSystem::removeEmptyFolder(const std::filesystem::path& folder) {
    record("removeEmptyFolder", folder);
    return inner_.removeEmptyFolder(folder);
}

platform::FolderListing RecordingFileSystem::listFolder(const std::filesystem::path& folder) {
    record("listFolder", folder);
    return inner_.listFolder(folder);
}

bool isExtendedLengthForm(const std::filesystem::path& path) {
#ifdef _WIN32
    // Tests the stored characters, so the same prefix written with forward slashes fails; nothing
    // after the prefix is checked.
    return path.native().starts_with(L"\\\\?\\");
#else
    // Paths compare element by element: "/a/../b" fails because it normalizes to "/b", while
    // "/a//b" passes, as a doubled separator adds no element.
    return path.is_absolute() && path == path.lexically_normal();
#endif
}

}  // namespace tvn::runtime::testing_support
