#include "refusable_storage.h"

namespace tvn::headless {

platform::SystemError RefusableStorage::createFolders(const std::filesystem::path& folder) {
    // A folder that is there already is no write.
    if (refusing() && inner_.status(folder).kind != platform::PathKind::Folder) {
        return kRefusedError;
    }
    return inner_.createFolders(folder);
}

platform::WriteResult RefusableStorage::writeNewFile(const std::filesystem::path& path,
                                                     std::span<const std::uint8_t> bytes) {
    if (refusing()) {
        return {platform::WriteOutcome::CannotCreate, kRefusedError};
    }
    return inner_.writeNewFile(path, bytes);
}

platform::SystemError RefusableStorage::moveReplacing(const std::filesystem::path& from,
                                                      const std::filesystem::path& to) {
    return refusing() ? kRefusedError : inner_.moveReplacing(from, to);
}

platform::SystemError RefusableStorage::moveWithoutReplacing(const std::filesystem::path& from,
                                                             const std::filesystem::path& to) {
    return refusing() ? kRefusedError : inner_.moveWithoutReplacing(from, to);
}

platform::SystemError RefusableStorage::removeFile(const std::filesystem::path& path) {
    return refusing() ? kRefusedError : inner_.removeFile(path);
}

platform::SystemError RefusableStorage::removeEmptyFolder(const std::filesystem::path& folder) {
    return refusing() ? kRefusedError : inner_.removeEmptyFolder(folder);
}

}  // namespace tvn::headless
