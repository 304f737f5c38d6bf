/*
 * Moves lap and race records between the per-league tables and the places where other code works
 * on them. A table position is the league's group of eight plus a slot, multiplied by the entry
 * size, and both tables share that layout. Exchanging handles one track in either direction, the
 * Hall of Fame copy takes a whole league group, and the reset covers both groups.
 */
#include "session/record_tracks.h"

#include <stdexcept>

#include "common/image_map/menu_addresses.h"
#include "common/image_map/race_addresses.h"
#include "common/image_map/race_startup_addresses.h"
#include "common/image_map/season_addresses.h"
#include "common/image_map/track_addresses.h"
#include "session/image_bytes.h"

namespace tvn {

namespace {

namespace sa = season_address;
namespace ma = menu_address;
namespace ta = track_address;

constexpr std::uint32_t kEntriesPerLeague = 8;

// Any non-zero league byte selects the second group of eight.
std::uint32_t superOffset(const ChipRamImage& image) {
    return image.readByte(season_address::kLeague) != 0 ? kEntriesPerLeague : 0;
}

// One record: its table entry and where the working copies of its name and time bytes are.
struct RecordPlace {
    // Entry and holder are image addresses, but clock is an offset added to each of the three
    // clock addresses.
    std::uint32_t entry;
    std::uint32_t holder;
    std::uint32_t clock;
};

// The entry keeps minutes, seconds and hundredths in consecutive bytes, while the working copies
// have a separate address for each. Both directions use the same address list, so a load followed
// by a store gives back the same entry.
void exchange(ChipRamImage& image, const RecordPlace& place, RecordExchange direction) {
    const std::uint32_t time = place.entry + sa::kRecordTimeByte;
    const std::uint32_t clockBytes[3] = {race_address::kClockMinutes + place.clock,
                                         race_address::kClockSeconds + place.clock,
                                         race_address::kClockHundredths + place.clock};
    if (direction == RecordExchange::Load) {
        copyImage(image, place.entry, place.holder, sa::kNameBytes);
        for (std::uint32_t k = 0; k < 3; ++k) {
            image.writeByte(clockBytes[k], image.readByte(time + k));
        }
    } else {
        copyImage(image, place.holder, place.entry, sa::kNameBytes);
        for (std::uint32_t k = 0; k < 3; ++k) {
            image.writeByte(time + k, image.readByte(clockBytes[k]));
        }
    }
}

}  // namespace

void exchangeRecordTrack(ChipRamImage& image, RecordExchange direction) {
    const std::uint8_t track = image.readByte(ta::kTrackId);
    // Checked before the first write, so a bad track leaves the image unchanged.
    if (track > sa::kHighestTrack) {
        throw std::invalid_argument("Invalid original record track");
    }
    image.writeByte(track_address::kExchangeDirection, direction == RecordExchange::Load ? 128 : 0);
    // Entries are ordered by slot, not by track number, so the track is translated first. Slot 3
    // in the second league group is entry 8 + 3 = 11.
    const std::uint32_t slot = image.readByte(ma::kPracticeTracks + track);
    const std::uint32_t offset = (superOffset(image) + slot) * sa::kRecordEntryBytes;
    exchange(image,
             {sa::kLapRecordTable + offset, race_address::kLapRecordHolder, sa::kLapRecordClock},
             direction);
    exchange(image,
             {sa::kRaceRecordTable + offset, race_address::kRaceRecordHolder, sa::kRaceRecordClock},
             direction);
}

// Overwrites track data, so the track has to be loaded again before it can be raced. The opponent
// mode byte is changed as well, and its former value is not kept.
void loadHallOfFameTables(ChipRamImage& image) {
    image.writeByte(sa::kOpponentMode, ma::kHallOfFameMode);
    const std::uint32_t offset = superOffset(image) * sa::kRecordEntryBytes;
    const std::uint32_t bytes = kEntriesPerLeague * sa::kRecordEntryBytes;
    copyImage(image, sa::kLapRecordTable + offset, track_address::kHallOfFameLapRecords, bytes);
    copyImage(image, sa::kRaceRecordTable + offset, sa::kHallOfFameRaceRecords, bytes);
}

void resetRecordTables(ChipRamImage& image) {
    for (const std::uint32_t table : {sa::kLapRecordTable, sa::kRaceRecordTable}) {
        // Steps through the full table, so both leagues are reset whichever one is current.
        for (std::uint32_t entry = 0; entry < sa::kRecordTableBytes;
             entry += sa::kRecordEntryBytes) {
            copyImage(image, sa::kDefaultRecordEntry, table + entry, sa::kRecordEntryBytes);
        }
    }
}

}  // namespace tvn
