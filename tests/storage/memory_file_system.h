#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <vector>

#include "fixtures/file_system_fake.h"

namespace tvn::runtime::testing_support {

// Files and folders held in memory, with the semantics the save code relies on: a write replaces
// the whole file, a move is one step (the target holds the old or the new file, never a mix),
// a move without replacing refuses an existing target, and nothing exists below a missing
// folder. Paths are compared in their extended-length form, so callers may use either spelling.
// Lets an exhaustive crash enumeration run thousands of interrupted commits in milliseconds.
class MemoryFileSystem final : public fixtures::FileSystemFake {
public:
    using Bytes = std::vector<std::uint8_t>;

    // Test set-up and inspection; putFile creates the folders above the file.
    void putFile(const std::filesystem::path& path, Bytes bytes);
    std::optional<Bytes> file(const std::filesystem::path& path) const;
    // The names of the files directly inside `folder`, sorted.
    std::vector<std::filesystem::path> fileNamesIn(const std::filesystem::path& folder) const;

    platform::FileStatus status(const std::filesystem::path& path) override;
    platform::ReadFileResult readFile(const std::filesystem::path& path,
                                      platform::FileSharing sharing,
                                      std::uint64_t maxBytes) override;
    platform::SystemError createFolders(const std::filesystem::path& folder) override;
    platform::WriteResult writeNewFile(const std::filesystem::path& path,
                                       std::span<const std::uint8_t> bytes) override;
    platform::SystemError moveReplacing(const std::filesystem::path& from,
                                        const std::filesystem::path& to) override;
    platform::SystemError moveWithoutReplacing(const std::filesystem::path& from,
                                               const std::filesystem::path& to) override;
    platform::SystemError removeFile(const std::filesystem::path& path) override;
    platform::SystemError removeEmptyFolder(const std::filesystem::path& folder) override;
    platform::FolderListing listFolder(const std::filesystem::path& folder) override;

private:
    using Key = std::filesystem::path;
    static Key keyOf(const std::filesystem::path& path);
    bool isFolder(const Key& key) const;
    bool hasChildren(const Key& key) const;
    void addFolders(Key key);
    platform::SystemError move(const Key& from, const Key& to, bool replace);

    mutable std::mutex mutex_;
    std::map<Key, Bytes> files_;
    std::set<Key> folders_;
};

}  // namespace tvn::runtime::testing_support
