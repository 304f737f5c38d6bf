/*
 * Claims a data folder by creating it, opening a handle to it, deriving an identity text from that
 * handle and trying to lock the first byte of a lock file inside it. The reservation object owns
 * the handle and the lock file, and its destructor, move assignment and explicit release all go
 * through releaseDataFolder. Failed steps throw through failDataFolder, while a lock held
 * elsewhere still yields a reservation, one that is not the owner.
 */
#include "app/data_folder_reservation.h"

#include <utility>

#include "app/data_folder_error.h"
#include "app/data_paths.h"
#include "platform/folder_creation.h"
#include "platform/path_forms.h"

namespace tvn::app {

namespace {

// Digits are taken from the lowest up and inserted at the front, without padding: 0x1A3 gives
// "1a3". The do-while runs once even for zero, which gives "0".
void appendHex(std::wstring& text, std::uint64_t value) {
    constexpr wchar_t kDigits[] = L"0123456789abcdef";
    std::wstring digits;
    do {
        digits.insert(digits.begin(), kDigits[value & 0xF]);
        value >>= 4;
    } while (value != 0);
    text += digits;
}

}  // namespace

DataFolderReservation::DataFolderReservation(DataFolderReservation&& other) noexcept
    : folder_(std::move(other.folder_)),
      lockFile_(std::move(other.lockFile_)),
      owner_(std::exchange(other.owner_, false)),
      identity_(std::move(other.identity_)) {
    // Emptying the source makes its later release skip the unlock, so the lock stays with this
    // object alone.
    other.folder_.reset();
    other.lockFile_.reset();
}

DataFolderReservation& DataFolderReservation::operator=(DataFolderReservation&& other) noexcept {
    if (this != &other) {
        // What this object holds is let go before the new members overwrite it; the self-check
        // keeps an object from releasing its own lock.
        releaseDataFolder(*this);
        folder_ = std::move(other.folder_);
        lockFile_ = std::move(other.lockFile_);
        owner_ = std::exchange(other.owner_, false);
        identity_ = std::move(other.identity_);
        other.folder_.reset();
        other.lockFile_.reset();
    }
    return *this;
}

DataFolderReservation::~DataFolderReservation() {
    releaseDataFolder(*this);
}

// Volume 0x1A with index 0x500000002 ends in "1a-5-2"; the dashes keep the unpadded parts apart.
std::wstring dataFolderIdentity(const platform::FileIdentity& identity) {
    std::wstring text = L"TorvaneNativeGame-";
    appendHex(text, identity.volume);
    text += L'-';
    appendHex(text, identity.index >> 32);
    text += L'-';
    appendHex(text, identity.index & 0xFFFFFFFFu);
    return text;
}

DataFolderReservation reserveDataFolder(const std::filesystem::path& folder) {
    const std::filesystem::path root = resolveDataPaths(folder).root;
    platform::SystemError error = platform::createFolderAndParents(root);
    if (error != 0) {
        failDataFolder(error);
    }
    DataFolderReservation reservation;
    reservation.folder_ = platform::FolderHandle::openWritable(root, error);
    if (!reservation.folder_) {
        failDataFolder(error);
    }
    // The identity is read from the open handle, so different spellings of one folder's path do
    // not affect the text.
    const std::optional<platform::FileIdentity> identity = reservation.folder_->identity(error);
    if (!identity) {
        failDataFolder(error);
    }
    reservation.identity_ = dataFolderIdentity(*identity);
    reservation.lockFile_ =
        platform::LockFile::open(platform::childPath(root, "player.lock"), error);
    if (!reservation.lockFile_) {
        failDataFolder(error);
    }
    switch (reservation.lockFile_->tryLockFirstByte(error)) {
        case platform::LockAttempt::Locked:
            reservation.owner_ = true;
            break;
        case platform::LockAttempt::HeldElsewhere:
            break;
        case platform::LockAttempt::Failed:
            // Throwing here destroys the local reservation, which closes what the earlier steps
            // opened.
            failDataFolder(error);
    }
    return reservation;
}

void releaseDataFolder(DataFolderReservation& reservation) noexcept {
    // The unlock needs the file still open, so it precedes the resets. A repeated call finds no
    // lock file and changes nothing; identity_ is kept.
    if (reservation.lockFile_) {
        reservation.lockFile_->unlockFirstByte();
    }
    reservation.lockFile_.reset();
    reservation.folder_.reset();
    reservation.owner_ = false;
}

}  // namespace tvn::app
