/*
 * Writes a race's two CSV recordings, with one row per tick in each. openRecordingFiles finds a
 * free name, opens both files and puts the header lines first; recordLiveTick then builds a row
 * for each file and flushes the pair, so both must be open before it runs. Most of the native row
 * comes from tables of image addresses and widths walked in column order, which ties them to the
 * header text. Failures to open or flush leave as exceptions.
 */
#include "live/live_recordings.h"

#include <chrono>
#include <stdexcept>
#include <system_error>

#include "common/image_map/car_addresses.h"
#include "common/image_map/cockpit_addresses.h"
#include "common/image_map/opponent_addresses.h"
#include "common/image_map/race_addresses.h"
#include "common/image_map/race_startup_addresses.h"
#include "common/image_map/track_addresses.h"
#include "platform/system_error_category.h"
#include "race/player/control_mask.h"

namespace tvn {

namespace {

// The code keeps the platform's own category, so a catcher gets the right message for it along
// with the operation and path.
std::filesystem::filesystem_error fileSystemError(const char* operation,
                                                  const std::filesystem::path& path,
                                                  platform::SystemError error) {
    return std::filesystem::filesystem_error(
        operation, path, std::error_code(static_cast<int>(error), platform::systemErrorCategory()));
}

// The image fields of a native row after the tick's own columns, in column order: the width
// (1, 2 or 4 bytes) and the address.
struct ImageColumn {
    std::uint8_t width;
    std::uint32_t address;
};

// The order must match kNativeStateHeader from world_x to damage: only its position links a value
// to its name.
constexpr ImageColumn kCarColumns[] = {
    {4, car_address::kWorldX},              // world_x
    {4, car_address::kWorldY},              // world_y
    {4, car_address::kWorldZ},              // world_z
    {2, car_address::kPitch},               // pitch
    {2, car_address::kHeading},             // yaw
    {2, car_address::kRoll},                // roll
    {2, car_address::kSpeed},               // speed
    {1, track_address::kPlayerSegment},     // segment
    {2, track_address::kPlayerProgress},    // progress
    {2, track_address::kEdgeOffset},        // lateral
    {1, race_address::kOffTrack},           // off_track
    {1, race_startup_address::kBoostFuel},  // boost_fuel
    {1, cockpit_address::kDamageDrawn},     // damage
};

// These follow original_instructions in the header, so they cannot be merged with the car columns.
constexpr ImageColumn kLapColumns[] = {
    {1, race_address::kPlayerLapCounter},  // lap_counter
    {1, race_address::kPlayerLatch},       // crossing_armed
    {1, race_address::kRaceComplete},      // race_complete
};

constexpr ImageColumn kOpponentColumns[] = {
    {1, opponent_address::kOpponentSegment},   // opponent_segment
    {2, opponent_address::kOpponentProgress},  // opponent_progress
    {2, opponent_address::kOpponentSpeed},     // opponent_speed
    {2, opponent_address::kOpponentHeight0},   // opponent_height
    {1, opponent_address::kOpponentLateral},   // opponent_lateral
    {1, race_address::kOpponentLapCounter},    // opponent_lap
    {1, opponent_address::kLeadByte},          // opponent_ahead
};

// Values are widened without sign: a word holding -1 is recorded as 65535. A width other than 1 or
// 2 is read as a long.
std::uint32_t readColumn(const ChipRamImage& image, const ImageColumn& column) {
    switch (column.width) {
        case 1:
            return image.readByte(column.address);
        case 2:
            return image.readWord(column.address);
        default:
            return image.readLong(column.address);
    }
}

// The comma goes before the value, and only in a row that already has one, so no row starts or
// ends with a comma.
void append(std::string& row, std::uint32_t value) {
    if (!row.empty()) {
        row += ',';
    }
    row += std::to_string(value);
}

template <std::size_t N>
void appendColumns(std::string& row, const ChipRamImage& image, const ImageColumn (&columns)[N]) {
    for (const ImageColumn& column : columns) {
        append(row, readColumn(image, column));
    }
}

}  // namespace

// Neither write is checked here; recordLiveTick learns of a failure from flush().
void CsvRecordingFile::writeLine(std::string_view line) {
    file_.write(line);
    file_.write("\n");
}

void LiveControlsRecording::writeRow(std::uint32_t tick, std::uint32_t controls, std::uint8_t quit,
                                     std::int32_t drivingScheme) {
    std::string row;
    append(row, tick);
    append(row, controls);
    append(row, quit != 0 ? 1 : 0);
    append(row, drivingScheme == kModernDrivingControls ? 1 : 0);
    writeLine(row);
}

// The appends keep the header's order: 2 tick values, 13 car columns, the instruction count, 3 lap
// columns, 3 more tick values and 7 opponent columns make 29.
std::string nativeStateRow(const ChipRamImage& image, std::uint32_t tick, std::uint32_t controls,
                           std::uint32_t originalInstructions, std::uint32_t outerAction,
                           std::uint32_t restarts, std::uint8_t quit) {
    std::string row;
    append(row, tick);
    append(row, controls);
    appendColumns(row, image, kCarColumns);
    append(row, originalInstructions);
    appendColumns(row, image, kLapColumns);
    append(row, outerAction);
    append(row, restarts);
    // Written as it comes, unlike in the controls file: a quit of 2 gives 2 here and 1 there.
    append(row, quit);
    appendColumns(row, image, kOpponentColumns);
    return row;
}

void writeNativeStateRow(NativeStateRecording& stream, const ChipRamImage& image,
                         std::uint32_t tick, std::uint32_t controls,
                         std::uint32_t originalInstructions, std::uint32_t outerAction,
                         std::uint32_t restarts, std::uint8_t quit) {
    stream.writeLine(
        nativeStateRow(image, tick, controls, originalInstructions, outerAction, restarts, quit));
}

// The system clock can be set back, so a stamp may recur; openRecordingFiles then moves on to a
// numbered name.
std::int64_t recordingClockMilliseconds() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

void openRecordingFiles(LiveRecordings& recordings, const std::filesystem::path& folder,
                        std::int64_t milliseconds, platform::FileSystem& fileSystem) {
    using platform::SharedTextFile;
    if (const platform::SystemError error = fileSystem.createFolders(folder); error != 0) {
        throw fileSystemError("create_directories", folder, error);
    }
    const std::string stamp = "drive-" + std::to_string(milliseconds);
    std::filesystem::path base;
    std::optional<SharedTextFile> controls;
    // The loop ends only with an open controls file or an exception. For 5000 milliseconds it
    // tries drive-5000, then drive-5000-1, then drive-5000-2.
    for (std::uint64_t n = 0; !controls; ++n) {
        base = folder / (n == 0 ? stamp : stamp + "-" + std::to_string(n));
        std::filesystem::path path = base;
        // Appends to the file name itself, where the / operator would add a new path component.
        path += "-controls.csv";
        const platform::FileStatus status = fileSystem.status(path);
        // A failed status says nothing about the name. Taking it as occupied could keep the search
        // going without end.
        if (status.failed()) {
            throw fileSystemError("exists", path, status.error);
        }
        if (status.kind != platform::PathKind::Missing) {
            continue;
        }
        SharedTextFile::Opened opened = SharedTextFile::open(path, SharedTextFile::Creation::New);
        if (opened.alreadyExists) {
            continue;  // another race took the name since the test
        }
        if (!opened.file) {
            throw std::runtime_error("Cannot create live input recording");
        }
        controls = std::move(opened.file);
        recordings.controlsPath = path;
    }
    recordings.controls.emplace(std::move(*controls));
    // The same base gives both files one stamp and number. Only the controls name was tested, so a
    // native file already there is overwritten.
    recordings.nativePath = base;
    recordings.nativePath += "-native.csv";
    SharedTextFile::Opened native =
        SharedTextFile::open(recordings.nativePath, SharedTextFile::Creation::Truncate);
    if (!native.file) {
        throw std::runtime_error("Cannot create live input recording");
    }
    recordings.native.emplace(std::move(*native.file));
    // Headers wait until both files are open, so a failed native open leaves the controls file
    // without a header.
    recordings.controls->writeHeader();
    recordings.native->writeHeader();
}

void recordLiveTick(LiveRecordings& recordings, const ChipRamImage& image,
                    const LiveTickRecord& record) {
    if (!recordings.open()) {
        throw std::logic_error("Live recordings are not open");
    }
    recordings.controls->writeRow(record.tick, record.controls, record.quit, record.drivingScheme);
    writeNativeStateRow(*recordings.native, image, record.tick, record.controls, 0,
                        record.outerAction, record.restarts, record.quit);
    // Both are flushed even when the first fails, so each file holds every row it could take.
    const bool controlsFlushed = recordings.controls->flush();
    const bool nativeFlushed = recordings.native->flush();
    if (!controlsFlushed || !nativeFlushed) {
        throw std::runtime_error("Live input recording write failed");
    }
}

}  // namespace tvn
