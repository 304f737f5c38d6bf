/*
 * Moves a saved game between the image and the 512-byte transfer block, and decides whether a
 * loaded one may replace the game in the image. A save goes through encodeSavePayload, which sets
 * the kind and status bytes, lets transferSaveBlock fill the block and returns its bytes. A load
 * goes through applyLoadedSlot, which runs transferSaveBlock the other way on a copy, then the
 * checks for that kind, and replaces the image only at the end. The steps share their state
 * through image bytes: the direction, the kind and a status whose bit 7 stops further work.
 */
#include "session/save_transfer.h"

#include <algorithm>
#include <stdexcept>

#include "common/image_map/prepared_image_addresses.h"
#include "common/image_map/race_addresses.h"
#include "common/image_map/save_menu_addresses.h"
#include "common/image_map/season_addresses.h"
#include "common/image_map/track_addresses.h"
#include "session/image_bytes.h"
#include "session/league_record.h"
#include "session/save_coding.h"

namespace tvn {

namespace sm = save_menu_address;
namespace sa = season_address;

namespace {

constexpr std::array<std::uint8_t, 4> kDirectorySignature = {0x47, 0x82, 0x66, 0x53};
constexpr std::uint8_t kSaving = 1;
constexpr std::uint8_t kLoading = 0;
constexpr std::uint8_t kDecoding = 128;
constexpr std::uint32_t kFirstLocalDriver = 4;
constexpr std::uint32_t kLocalDriverBytes = 128;  // driver entries 4..11
constexpr std::uint32_t kCountersAndStandings = 60;
constexpr std::uint32_t kRecordEntries = 16;  // per table, one per half

// The coder reports a non-zero check byte by writing 129, which has bit 7 set. While it stays set
// transferSaveBlock does nothing, so both entry points write 0 to the status first.
bool failed(const ChipRamImage& image) {
    return (image.readByte(sm::kTransferStatus) & 0x80) != 0;
}

// The coder takes its direction and block address from the image, so both must be written before
// the call, and buildSaveCodingTable must have run.
bool codeHalf(ChipRamImage& image, std::uint32_t half, bool decoding) {
    image.writeByte(sa::kTransferDirection, decoding ? kDecoding : 0);
    image.writeLong(track_address::kCodedHalfPointer, sm::kTransferBlock + half * sm::kHalfBytes);
    return codeSaveBlockHalf(image);
}

// The first different time byte (minutes, seconds, hundredths) decides; equal times keep the
// table's entry.
bool isFaster(std::span<const std::uint8_t> candidate, std::span<const std::uint8_t> entry) {
    for (std::uint32_t k = sa::kRecordTimeByte; k < sa::kRecordTimeByte + 3; ++k) {
        if (candidate[k] != entry[k]) {
            return candidate[k] < entry[k];
        }
    }
    return false;
}

// A load merges the records before acceptHallRecords has looked at them. That works because
// applyLoadedSlot passes a copy and drops it on refusal; run on the session's own image, this
// would leave unchecked records in the tables.
bool transferHallRecords(ChipRamImage& image, bool saving) {
    const std::uint32_t tables[2] = {sa::kLapRecordTable, sa::kRaceRecordTable};
    if (saving) {
        for (std::uint32_t half = 0; half < 2; ++half) {
            copyImage(image, tables[half], sm::kTransferBlock + half * sm::kHalfBytes,
                      sm::kHalfBytes);
        }
        buildSaveCodingTable(image);
        return codeHalf(image, 0, false) && codeHalf(image, 1, false);
    }
    buildSaveCodingTable(image);
    if (!codeHalf(image, 0, true) || !codeHalf(image, 1, true)) {
        return false;
    }
    // The views look straight into the image, so a faster record replaces the whole entry, name
    // and time together. The block keeps the decoded records for acceptHallRecords to read
    // afterwards.
    for (std::uint32_t half = 0; half < 2; ++half) {
        for (std::uint32_t e = 0; e < kRecordEntries; ++e) {
            const std::uint32_t offset = e * sa::kRecordEntryBytes;
            const auto loaded = image.view(sm::kTransferBlock + half * sm::kHalfBytes + offset,
                                           sa::kRecordEntryBytes);
            const auto entry = image.view(tables[half] + offset, sa::kRecordEntryBytes);
            if (isFaster(loaded, entry)) {
                std::ranges::copy(loaded, entry.begin());
            }
        }
    }
    return true;
}

struct LocalField {
    std::uint32_t address;
    std::uint32_t offset;
    std::uint32_t length;
};

// One list serves both directions, so a field is loaded from the offset it was saved at. The coder
// overwrites bytes 15, 31, 239 and 255 of the half when encoding, so data placed there does not
// survive a save.
constexpr LocalField kLocalFields[] = {
    {sa::kDriverTable + kFirstLocalDriver * sa::kDriverEntryBytes, sm::kLocalDriversOffset,
     kLocalDriverBytes},
    {sa::kCounters, sm::kLocalCountersOffset, kCountersAndStandings},
    {track_address::kAdditionalLocalPlayers, sm::kLocalPlayersOffset, 1},
    {sa::kDriverHolesLeft, sm::kLocalHolesOffset, sa::kDrivers},
};

bool transferLocalChampionship(ChipRamImage& image, bool saving) {
    if (saving) {
        for (const LocalField& field : kLocalFields) {
            copyImage(image, field.address, sm::kTransferBlock + field.offset, field.length);
        }
        buildSaveCodingTable(image);
        return codeHalf(image, 0, false);
    }
    buildSaveCodingTable(image);
    if (!codeHalf(image, 0, true)) {
        return false;
    }
    for (const LocalField& field : kLocalFields) {
        copyImage(image, sm::kTransferBlock + field.offset, field.address, field.length);
    }
    return true;
}

bool isKnownKind(std::uint8_t kind) {
    // The mask 0xBE leaves only bits 6 and 0 free, which admits 0, 1, 64 and 65; the second test
    // removes 65, the two kinds combined.
    return (kind & 0xBE) == 0 && kind != (kHallSave | kLocalChampionshipSave);
}

bool isPrintable(std::uint8_t c) {
    return c >= 32 && c <= 126;
}

bool allPrintable(std::span<const std::uint8_t> bytes) {
    return std::ranges::all_of(bytes, isPrintable);
}

// Names sit inside the driver entries, so the step between drivers is the entry size, not the name
// length. The span writes through to the image, which lets sanitiseLoadedDriverName work in place.
std::span<std::uint8_t, sa::kNameBytes> driverName(ChipRamImage& image, std::uint32_t driver) {
    return image.view(race_address::kPlayerNames + driver * sa::kDriverEntryBytes, sa::kNameBytes)
        .first<sa::kNameBytes>();
}

// With 0x59 as the highest value, 0x5A fails on its low digit and 0x60 on the comparison. The high
// digit needs no test of its own, as both limits in use keep it at 9 or below.
bool isBcdAtMost(std::uint8_t value, std::uint8_t highest) {
    return (value & 0x0F) <= 9 && value <= highest;
}

// transferSaveBlock only copied the league area, so the record has to be decoded here before its
// fields can be read.
bool acceptLeague(ChipRamImage& copy) {
    if (!transferLeagueRecord(copy, LeagueTransfer::Decode)) {
        return false;
    }
    if (copy.readByte(sa::kDivision) > 3 || copy.readByte(sa::kHolesLeft) > sa::kFullHoles) {
        return false;
    }
    const std::uint8_t league = copy.readByte(sa::kLeague);
    if (league != 0 && league != 11) {
        return false;
    }
    if (!allPrintable(driverName(copy, sa::kPlayerDriver))) {
        return false;
    }
    // As many entries as drivers, each in range and none repeated, make the ladder a permutation.
    // A repeated driver would mean another is missing from every fixture.
    std::array<bool, sa::kDrivers> seen{};
    for (const std::uint8_t driver : copy.view(sa::kLadder, sa::kDrivers)) {
        if (driver >= sa::kDrivers || seen[driver]) {
            return false;
        }
        seen[driver] = true;
    }
    // Comes after the printable check: cleaning first would turn unprintable bytes into spaces and
    // let a damaged name pass.
    sanitiseLoadedDriverName(driverName(copy, sa::kPlayerDriver));
    return true;
}

// The byte counts players beyond the first, so 0, a single player, is refused. Names are changed
// only after every check has passed.
bool acceptLocalChampionship(ChipRamImage& copy) {
    const std::uint8_t players = copy.readByte(track_address::kAdditionalLocalPlayers);
    if (players < 1 || players > 7) {
        return false;
    }
    for (std::uint32_t driver = kFirstLocalDriver; driver < sa::kDrivers; ++driver) {
        if (!allPrintable(driverName(copy, driver))) {
            return false;
        }
    }
    const auto holes = copy.view(sa::kDriverHolesLeft, sa::kDrivers);
    if (!std::ranges::all_of(holes, [](std::uint8_t h) { return h <= sa::kFullHoles; })) {
        return false;
    }
    for (std::uint32_t driver = kFirstLocalDriver; driver < sa::kDrivers; ++driver) {
        sanitiseLoadedDriverName(driverName(copy, driver));
    }
    return true;
}

bool acceptHallRecords(const ChipRamImage& copy) {
    const auto block = copy.view(sm::kTransferBlock, sm::kBlockBytes);
    // Walks both halves as one run of entries. Byte 15 of an entry is not checked; the coder's
    // index and check bytes fall on that position.
    for (std::uint32_t offset = 0; offset < sm::kBlockBytes; offset += sa::kRecordEntryBytes) {
        const auto entry = block.subspan(offset, sa::kRecordEntryBytes);
        if (!allPrintable(entry.first(sa::kNameBytes)) || entry[12] > 9 ||
            !isBcdAtMost(entry[13], 0x59) || !isBcdAtMost(entry[14], 0x99)) {
            return false;
        }
    }
    return true;
}

}  // namespace

// The comparison is case sensitive, and a name with neither beginning, a blank one included, is a
// league save.
std::uint8_t saveNameKind(std::span<const std::uint8_t, 8> name) {
    if (name[0] == 'H' && name[1] == 'A' && name[2] == 'L' && name[3] == 'L') {
        return kHallSave;
    }
    if (name[0] == 'M' && name[1] == 'P') {
        return kLocalChampionshipSave;
    }
    return kLeagueSave;
}

bool hasSaveDirectorySignature(const ChipRamImage& image) {
    return std::ranges::equal(image.view(sm::kDirectorySignature, 4), kDirectorySignature);
}

void updateSaveDirectory(ChipRamImage& image, std::uint32_t slot,
                         std::span<const std::uint8_t, 8> name, bool saving) {
    // Tested before the first write, so a bad slot number leaves the directory unchanged.
    if (slot > 29) {
        throw std::invalid_argument("Native save slot outside original range");
    }
    const std::uint32_t entry = sm::kDirectory + slot * sm::kDirectoryEntryBytes;
    image.copyIn(entry, name);
    image.writeByte(entry + sm::kDirectoryFreeByte, 0);
    if (saving) {
        // After a save into slot 4 the menu offers slot 5; after slot 29 it wraps to 0.
        image.writeByte(sm::kSaveSelection, static_cast<std::uint8_t>((slot + 1) % 30));
    } else {
        image.writeByte(sm::kLoadSelection, static_cast<std::uint8_t>(slot));
    }
    image.copyIn(sm::kDirectorySignature, kDirectorySignature);
    image.writeByte(sm::kDirectoryLoadSelection, image.readByte(sm::kLoadSelection));
    image.writeByte(sm::kDirectorySaveSelection, image.readByte(sm::kSaveSelection));
}

// A true result means no check failed, not that data moved: the guard below returns true as well.
// Callers therefore also test the status byte with failed().
bool transferSaveBlock(ChipRamImage& image, std::uint8_t direction) {
    const std::uint8_t kind = image.readByte(sm::kTransferKind);
    if (direction != image.readByte(sa::kSaveMenuDirection) || failed(image) ||
        (kind & 0x80) != 0) {
        return true;
    }
    const bool saving = direction == kSaving;
    switch (kind) {
        // The area is copied without coding here. Its record is encoded elsewhere, as startSeason
        // does with encodeLeagueRecord, and decoded on a load by acceptLeague.
        case kLeagueSave:
            if (saving) {
                copyImage(image, prepared_image_address::kLeagueSaveArea, sm::kTransferBlock,
                          sm::kLeagueSaveBytes);
            } else {
                copyImage(image, sm::kTransferBlock, prepared_image_address::kLeagueSaveArea,
                          sm::kLeagueSaveBytes);
            }
            return true;
        case kHallSave:
            return transferHallRecords(image, saving);
        default:
            return transferLocalChampionship(image, saving);
    }
}

SaveSlotBlock encodeSavePayload(ChipRamImage& image, std::uint8_t kind) {
    if (!isKnownKind(kind) || image.readByte(sa::kSaveMenuDirection) != kSaving) {
        throw std::invalid_argument("Save payload requires an active write transaction");
    }
    // The kind and a cleared status must be in place before the transfer; a status left at 129 by
    // an earlier load would make it skip the work.
    image.writeByte(sm::kTransferKind, kind);
    image.writeByte(sm::kTransferStatus, 0);
    if (!transferSaveBlock(image, kSaving) || failed(image)) {
        throw std::runtime_error("Original save encoder rejected the transfer block");
    }
    SaveSlotBlock block{};
    std::ranges::copy(image.view(sm::kTransferBlock, sm::kBlockBytes), block.begin());
    return block;
}

bool applyLoadedSlot(ChipRamImage& image, std::uint8_t kind,
                     std::span<const std::uint8_t, 512> block) {
    if (!isKnownKind(kind)) {
        return false;
    }
    // Everything from here on works on the copy, so a refusal or an exception from the coder
    // leaves the caller's image as it was.
    ChipRamImage copy = image;
    copy.writeByte(sa::kSaveMenuDirection, kLoading);
    copy.writeByte(sm::kTransferKind, kind);
    copy.writeByte(sm::kTransferStatus, 0);
    copy.copyIn(sm::kTransferBlock, block);
    if (!transferSaveBlock(copy, kLoading) || failed(copy)) {
        return false;
    }
    bool accepted = false;
    switch (kind) {
        case kLeagueSave:
            accepted = acceptLeague(copy);
            break;
        case kLocalChampionshipSave:
            accepted = acceptLocalChampionship(copy);
            break;
        default:
            accepted = acceptHallRecords(copy);
            break;
    }
    if (accepted) {
        image = std::move(copy);
    }
    return accepted;
}

// A space also takes the replacement branch and does not count as a character, so a name of twelve
// spaces gets the fallback, while "A-B" becomes "A B". The fallback is padded to twelve bytes to
// overwrite the whole name.
void sanitiseLoadedDriverName(std::span<std::uint8_t, 12> name) {
    bool hasCharacter = false;
    for (std::uint8_t& c : name) {
        const bool allowed = c == '.' || c == '/' || c == ':' || (c >= '0' && c <= '9') ||
                             (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
        if (!allowed) {
            c = ' ';
        }
        hasCharacter = hasCharacter || allowed;
    }
    if (!hasCharacter) {
        constexpr std::string_view kFallback = "PLAYER      ";
        std::ranges::copy(kFallback, name.begin());
    }
}

}  // namespace tvn
