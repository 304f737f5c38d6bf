/*
 * Copies the track-side tables out of the image into records, with a constexpr field table per
 * record tying members to addresses. The larger readers first fill the flat members through their
 * table and then assign the nested parts (track tables, progress data, sound effects), which those
 * tables do not cover. Every record owns its copies, so a change to the track tables reaches a
 * record only when it is read again or passed to assignTrackTables.
 */
#include "race/track/track_records.h"

#include <utility>

#include "common/image_fields.h"
#include "common/image_map/race_addresses.h"
#include "common/image_map/track_addresses.h"

namespace tvn {

namespace {

namespace ta = track_address;
namespace ra = race_address;
using image_fields::at;
using image_fields::Field;
using image_fields::strided;

constexpr std::array<Field<TrackProgressData>, 5> kProgressFields = {
    at<&TrackProgressData::cellGrid>(ta::kCellGrid),
    at<&TrackProgressData::segmentCell>(ta::kSegmentCell),
    at<&TrackProgressData::arctangent>(ta::kArctangent),
    at<&TrackProgressData::hypotenuse>(ta::kHypotenuse),
    at<&TrackProgressData::curvePerspective>(ta::kCurvePerspective),
};

// The progress member has no row here; readOpponentTrackData fills it afterwards. The three
// settling words need just one address because they are adjacent, 2 bytes apart.
constexpr std::array<Field<OpponentTrackData>, 6> kOpponentFields = {
    at<&OpponentTrackData::segmentSpeed>(ta::kOpponentSegmentSpeed),
    at<&OpponentTrackData::skillFlags>(ra::kSkillFlags),
    at<&OpponentTrackData::manoeuvrePattern>(ra::kManoeuvrePattern),
    at<&OpponentTrackData::tilt>(ra::kTilt),
    at<&OpponentTrackData::settlingWords>(ra::kSettlingWords),
    at<&OpponentTrackData::speedCap>(ta::kSkillByte1),
};

// The segment cells come from the same address as in kProgressFields, so the two records hold
// separate copies of the same 100 bytes.
constexpr std::array<Field<RestartTrackData>, 4> kRestartFields = {
    at<&RestartTrackData::segmentCell>(ta::kSegmentCell),
    at<&RestartTrackData::typeRestartFlags>(ta::kTypeFlags),
    at<&RestartTrackData::noRestartList>(ta::kNoRestartList),
    at<&RestartTrackData::noRestartCount>(ta::kNoRestartCount),
};

// Entry k lies 16 bytes after entry k - 1; the sixth word of an entry is not read.
template <std::uint32_t k>
constexpr std::array<Field<SoundEffectEntry>, 5> kEntryFields = {
    at<&SoundEffectEntry::sampleAddress>(ra::kSoundEffects + ra::kSoundEffectBytes * k),
    at<&SoundEffectEntry::sampleLength>(ra::kSoundEffects + ra::kSoundEffectBytes * k + 4),
    at<&SoundEffectEntry::period>(ra::kSoundEffects + ra::kSoundEffectBytes * k + 8),
    at<&SoundEffectEntry::volume>(ra::kSoundEffects + ra::kSoundEffectBytes * k + 10),
    at<&SoundEffectEntry::channel>(ra::kSoundEffects + ra::kSoundEffectBytes * k + 12),
};

// Successive channel words lie 4 bytes apart instead of 2, so the third one is read 8 bytes after
// the first.
constexpr std::array<Field<SoundEffectTable>, 1> kChannelFields = {
    strided<&SoundEffectTable::channelWords>(ra::kChannelWords, 4),
};

// The field addresses are constant expressions, so the entry index has to be a template argument
// and an ordinary loop cannot supply it. The fold expands to one readFields call per index, each
// filling its entry in place; entry 3, for example, is read from 48 bytes past the start of the
// table.
void readEntries(SoundEffectTable& table, const ChipRamImage& image) {
    const auto read = [&]<std::uint32_t... k>(std::integer_sequence<std::uint32_t, k...>) {
        ((image_fields::readFields<SoundEffectEntry>(image, kEntryFields<k>, table.entries[k])),
         ...);
    };
    read(std::make_integer_sequence<std::uint32_t, 8>{});
}

constexpr std::array<Field<PlayerStepTables>, 5> kPlayerStepFields = {
    at<&PlayerStepTables::quarterCosine>(ta::kQuarterCosine),
    at<&PlayerStepTables::selectorBytes>(ra::kSelectorBytes),
    at<&PlayerStepTables::responseTable>(ra::kResponseTable),
    at<&PlayerStepTables::headingBias>(ra::kHeadingBias),
    at<&PlayerStepTables::angleLimits>(ra::kAngleLimits),
};

constexpr std::array<Field<TrackDistanceTable>, 2> kDistanceFields = {
    at<&TrackDistanceTable::segmentStartDistance>(ta::kSegmentStartDistance),
    at<&TrackDistanceTable::trackLength>(ta::kTrackLength),
};

}  // namespace

// readRecord returns a whole new record, so the track tables must be assigned after it. Without
// that step they would keep their defaults: a segment count of 0 and an empty database.
TrackProgressData readTrackProgressData(const ChipRamImage& image) {
    TrackProgressData data = image_fields::readRecord(image, kProgressFields);
    data.tables = readTrackTables(image);
    return data;
}

OpponentTrackData readOpponentTrackData(const ChipRamImage& image) {
    OpponentTrackData data = image_fields::readRecord(image, kOpponentFields);
    // This brings in the track tables too, one level down at progress.tables, so the opponent
    // record needs no readTrackTables call of its own.
    data.progress = readTrackProgressData(image);
    return data;
}

RestartTrackData readRestartTrackData(const ChipRamImage& image) {
    RestartTrackData data = image_fields::readRecord(image, kRestartFields);
    data.tables = readTrackTables(image);
    return data;
}

SoundEffectTable readSoundEffectTable(const ChipRamImage& image) {
    SoundEffectTable table = image_fields::readRecord(image, kChannelFields);
    readEntries(table, image);
    return table;
}

PlayerStepTables readPlayerStepTables(const ChipRamImage& image) {
    PlayerStepTables tables = image_fields::readRecord(image, kPlayerStepFields);
    tables.tables = readTrackTables(image);
    tables.soundEffects = readSoundEffectTable(image);
    return tables;
}

TrackDistanceTable readTrackDistanceTable(const ChipRamImage& image) {
    return image_fields::readRecord(image, kDistanceFields);
}

// The table is a bare array with no member for a field row to name, so its words are read one by
// one: entry 3 comes from 6 bytes past the start.
QuarterCosineTable readQuarterCosineTable(const ChipRamImage& image) {
    QuarterCosineTable table{};
    for (std::uint32_t k = 0; k < table.size(); ++k) {
        table[k] = image.readWord(ta::kQuarterCosine + 2 * k);
    }
    return table;
}

// Only the track tables change; the other members keep what was last read. The assignment copies
// the database bytes as well, so the target does not depend on the source afterwards.
void assignTrackTables(TrackProgressData& target, const TrackTables& source) {
    target.tables = source;
}

void assignTrackTables(OpponentTrackData& target, const TrackTables& source) {
    target.progress.tables = source;
}

void assignTrackTables(RestartTrackData& target, const TrackTables& source) {
    target.tables = source;
}

void assignTrackTables(PlayerStepTables& target, const TrackTables& source) {
    target.tables = source;
}

}  // namespace tvn
