#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "common/chip_ram_image.h"
#include "platform/file_system.h"
#include "platform/shared_text_file.h"

// The race's two diagnostic CSV files: the controls each tick received, and the car's and the
// opponent's state read from the image after each tick. Nothing reads them back.
namespace tvn {

inline constexpr std::string_view kLiveControlsHeader = "tick,controls,quit,hold_acceleration";
inline constexpr std::string_view kNativeStateHeader =
    "tick,controls,world_x,world_y,world_z,pitch,yaw,roll,speed,segment,progress,lateral,"
    "off_track,boost_fuel,damage,original_instructions,lap_counter,crossing_armed,"
    "race_complete,outer_action,restarts,quit,opponent_segment,opponent_progress,"
    "opponent_speed,opponent_height,opponent_lateral,opponent_lap,opponent_ahead";

// One recording file: rows are buffered until flush().
class CsvRecordingFile {
public:
    explicit CsvRecordingFile(platform::SharedTextFile file) : file_(std::move(file)) {}

    void writeLine(std::string_view line);
    bool flush() { return file_.flush(); }
    bool failed() const { return file_.failed(); }

private:
    platform::SharedTextFile file_;
};

class LiveControlsRecording : public CsvRecordingFile {
public:
    using CsvRecordingFile::CsvRecordingFile;

    void writeHeader() { writeLine(kLiveControlsHeader); }
    // `quit` is written as 0 or 1; hold_acceleration is 1 under the modern driving scheme (1).
    void writeRow(std::uint32_t tick, std::uint32_t controls, std::uint8_t quit,
                  std::int32_t drivingScheme);
};

class NativeStateRecording : public CsvRecordingFile {
public:
    using CsvRecordingFile::CsvRecordingFile;

    void writeHeader() { writeLine(kNativeStateHeader); }
};

// The 29 columns of a native state row (without the line feed): the tick's own values and the
// image fields, each printed unsigned in its width.
std::string nativeStateRow(const ChipRamImage& image, std::uint32_t tick, std::uint32_t controls,
                           std::uint32_t originalInstructions, std::uint32_t outerAction,
                           std::uint32_t restarts, std::uint8_t quit);

void writeNativeStateRow(NativeStateRecording& stream, const ChipRamImage& image,
                         std::uint32_t tick, std::uint32_t controls,
                         std::uint32_t originalInstructions, std::uint32_t outerAction,
                         std::uint32_t restarts, std::uint8_t quit);

// A scene's recordings. A file that opened stays here even when the other one failed.
struct LiveRecordings {
    std::filesystem::path controlsPath;
    std::filesystem::path nativePath;
    std::optional<LiveControlsRecording> controls;
    std::optional<NativeStateRecording> native;

    bool open() const { return controls.has_value() && native.has_value(); }
};

// Milliseconds since 1970 of the system clock, truncated: the names' time stamp.
std::int64_t recordingClockMilliseconds();

// Creates `folder` (and its parents), picks the first free name "drive-M" or "drive-M-n"
// (n = 1, 2, ...) whose controls file does not exist, creates the controls file (a name taken
// between the test and the creation moves on to the next n) and the native file (created or
// emptied), and writes both header lines without flushing them.
// Throws std::filesystem::filesystem_error for the operations "create_directories" and
// "exists", and std::runtime_error "Cannot create live input recording" when a file cannot be
// opened.
void openRecordingFiles(LiveRecordings& recordings, const std::filesystem::path& folder,
                        std::int64_t milliseconds, platform::FileSystem& fileSystem);

// What a stepped tick hands to its two rows.
struct LiveTickRecord {
    std::uint32_t tick = 0;
    std::uint32_t controls = 0;
    std::uint8_t quit = 0;
    std::int32_t drivingScheme = 0;
    std::uint32_t outerAction = 0;
    std::uint32_t restarts = 0;
};

// Writes the controls row, then the native row (original instructions 0), flushes both, and
// throws std::runtime_error "Live input recording write failed" when either file has failed.
// Requires open recordings (std::logic_error "Live recordings are not open" otherwise).
void recordLiveTick(LiveRecordings& recordings, const ChipRamImage& image,
                    const LiveTickRecord& record);

}  // namespace tvn
