/*
 * Checks the recording of a race as two CSV files, one with the controls and one with the native
 * state read from the memory image. openRecordingFiles makes the folder, finds a free name from
 * the time stamp and opens both files; recordLiveTick then adds a row to each. Headers are not
 * written on opening but with the first tick, or on closing if no tick came. The tests compare the
 * files' text, and use occupied paths and injected errors to reach the failure branches.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "fixtures/fault_injecting_file_system.h"
#include "fixtures/file_bytes.h"
#include "fixtures/temporary_folder.h"
#include "fixtures/thrown_message.h"
#include "live/live_recordings.h"
#include "platform/file_system.h"

namespace tvn {
namespace {

using fixtures::readFileText;
using fixtures::TemporaryFolder;
using fixtures::thrownMessage;
namespace fs = std::filesystem;

// Appears in decimal in the file names: drive-1765790000123-controls.csv.
constexpr std::int64_t kStamp = 1'765'790'000'123;

// The lines as the file holds them: text mode ends them with CR LF on Windows.
std::string fileLines(const std::vector<std::string>& lines) {
#ifdef _WIN32
    constexpr const char* kEnd = "\r\n";
#else
    constexpr const char* kEnd = "\n";
#endif
    // The last line gets its line end too, and an empty list gives an empty text, so a file cut
    // off within a row does not compare equal.
    std::string text;
    for (const std::string& line : lines) {
        text += line + kEnd;
    }
    return text;
}

const std::string kControlsHeader = "tick,controls,quit,hold_acceleration";
// Names 29 columns in the order in which nativeStateRow prints its values. Readers find a value by
// position, so header and row must change together.
const std::string kNativeHeader =
    "tick,controls,world_x,world_y,world_z,pitch,yaw,roll,speed,segment,progress,lateral,"
    "off_track,boost_fuel,damage,original_instructions,lap_counter,crossing_armed,race_complete,"
    "outer_action,restarts,quit,opponent_segment,opponent_progress,opponent_speed,"
    "opponent_height,opponent_lateral,opponent_lap,opponent_ahead";

// Every column of a native row set to a value of its own.
ChipRamImage stateImage() {
    // Only the columns read from the image are set here. Tick, controls, original instructions,
    // outer action, restarts and quit are passed to nativeStateRow as arguments.
    ChipRamImage image;
    image.writeLong(0x1BCD8, 0xFFFFFFFF);  // world_x -1
    image.writeLong(0x1BCDC, 0x00012345);
    image.writeLong(0x1BCE0, 0x80000000);
    image.writeWord(0x1BCE4, 0xC000);  // pitch
    image.writeWord(0x1BCE6, 0x4000);
    image.writeWord(0x1BCE8, 7);
    image.writeWord(0x1BD30, 0xFFFE);  // speed -2
    image.writeByte(0x1BB1C, 17);
    image.writeWord(0x1BB0A, 1234);
    image.writeWord(0x1BC5C, 65535);
    image.writeByte(0x1BB9C, 0x80);
    image.writeByte(0x1CA20, 9);
    image.writeByte(0x1BB55, 250);
    image.writeByte(0x1BB20, 2);
    image.writeByte(0x1BB1E, 1);
    image.writeByte(0x1BBAF, 0);
    image.writeByte(0x1BB1D, 18);
    image.writeWord(0x1BB0C, 4321);
    image.writeWord(0x1BBEE, 300);
    image.writeWord(0x1BD66, 0x8001);
    image.writeByte(0x1BBED, 0xFF);
    image.writeByte(0x1BB21, 3);
    image.writeByte(0x1BBB8, 1);
    return image;
}

TEST(NativeStateRecording, RowPrintsEveryColumnUnsignedInItsWidth) {
    // The stored bits are printed without a sign: the long 0xFFFFFFFF gives 4294967295, the word
    // 0xFFFE gives 65534 and the byte 0xFF gives 255. The arguments after the image are tick 41,
    // controls 21, original instructions 0, outer action 1, restarts 2 and quit 1.
    EXPECT_EQ(nativeStateRow(stateImage(), 41, 21, 0, 1, 2, 1),
              "41,21,4294967295,74565,2147483648,49152,16384,7,65534,17,1234,65535,128,9,250,0,"
              "2,1,0,1,2,1,18,4321,300,32769,255,3,1");
    // A new image reads as zero in each of these places.
    EXPECT_EQ(nativeStateRow(ChipRamImage{}, 0, 0, 0, 0, 0, 0),
              "0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0");
}

class LiveRecordingsTest : public testing::Test {
protected:
    platform::FileSystem& system_ = platform::systemFileSystem();
    // A new fixture is built for each test, so files from one test cannot take names in another.
    TemporaryFolder temporary_;
};

TEST_F(LiveRecordingsTest, HeadersAndOneFlushedRowPerTick) {
    const fs::path folder = temporary_ / "runs" / "today";  // neither folder exists yet
    LiveRecordings recordings;
    openRecordingFiles(recordings, folder, kStamp, system_);
    EXPECT_EQ(recordings.controlsPath, folder / "drive-1765790000123-controls.csv");
    EXPECT_EQ(recordings.nativePath, folder / "drive-1765790000123-native.csv");
    // Opening creates both files but leaves them empty, which also marks the names as taken.
    EXPECT_EQ(fs::file_size(recordings.controlsPath), 0u) << "headers wait for the first tick";
    EXPECT_EQ(fs::file_size(recordings.nativePath), 0u);

    ChipRamImage image = stateImage();
    // The values are tick, controls, quit, scheme, outer action and restarts, in this order.
    recordLiveTick(recordings, image, {0, 1, 0, 1, 0, 0});
    // Read while the race still has the files open.
    EXPECT_EQ(readFileText(recordings.controlsPath), fileLines({kControlsHeader, "0,1,0,1"}));
    // The image is changed between the calls to show that a row takes the state at the time of its
    // own call: world_x becomes 5 from tick 1 on, and damage drops to 0 at tick 2.
    image.writeLong(0x1BCD8, 5);
    recordLiveTick(recordings, image, {1, 17, 1, 0, 3, 0});
    image.writeByte(0x1BB55, 0);
    recordLiveTick(recordings, image, {2, 31, 0, 2, 3, 4});

    EXPECT_EQ(readFileText(recordings.controlsPath),
              fileLines({kControlsHeader, "0,1,0,1", "1,17,1,0", "2,31,0,0"}));
    const std::string rest = ",74565,2147483648,49152,16384,7,65534,17,1234,65535,128,9,";
    const std::string opponent = ",18,4321,300,32769,255,3,1";
    // The end of the last row, 0,0,2,1,0,3,4,0, shows damage 0, outer action 3, restarts 4 and
    // quit 0.
    EXPECT_EQ(readFileText(recordings.nativePath),
              fileLines({kNativeHeader, "0,1,4294967295" + rest + "250,0,2,1,0,0,0,0" + opponent,
                         "1,17,5" + rest + "250,0,2,1,0,3,0,1" + opponent,
                         "2,31,5" + rest + "0,0,2,1,0,3,4,0" + opponent}));
}

TEST_F(LiveRecordingsTest, RaceClosedBeforeItsFirstTickLeavesTheHeaders) {
    // The paths are copied out because the recordings are destroyed at the end of the inner block,
    // and that is what writes the headers.
    fs::path controls;
    fs::path native;
    {
        LiveRecordings recordings;
        openRecordingFiles(recordings, temporary_.path(), kStamp, system_);
        controls = recordings.controlsPath;
        native = recordings.nativePath;
    }
    EXPECT_EQ(readFileText(controls), fileLines({kControlsHeader}));
    EXPECT_EQ(readFileText(native), fileLines({kNativeHeader}));
}

TEST_F(LiveRecordingsTest, RacesInTheSameMillisecondGetTheirOwnFiles) {
    // A leftover native file without its controls file leaves the name free.
    fixtures::writeFileText(temporary_ / "drive-1765790000123-native.csv", "left over\n");
    LiveRecordings first;
    LiveRecordings second;
    LiveRecordings third;
    // The name is judged by the controls file alone, so the first race takes the plain name
    // despite the leftover. The second finds that name in use and gets -1, the third gets -2.
    openRecordingFiles(first, temporary_.path(), kStamp, system_);
    openRecordingFiles(second, temporary_.path(), kStamp, system_);
    openRecordingFiles(third, temporary_.path(), kStamp, system_);
    EXPECT_EQ(first.controlsPath.filename(), "drive-1765790000123-controls.csv");
    EXPECT_EQ(second.controlsPath.filename(), "drive-1765790000123-1-controls.csv");
    EXPECT_EQ(second.nativePath.filename(), "drive-1765790000123-1-native.csv");
    EXPECT_EQ(third.controlsPath.filename(), "drive-1765790000123-2-controls.csv");
    const ChipRamImage image;
    // Different masks, 4 and 8, show that the races do not write into each other's files.
    recordLiveTick(first, image, {0, 4, 0, 0, 0, 0});
    recordLiveTick(second, image, {0, 8, 0, 0, 0, 0});
    EXPECT_EQ(readFileText(first.controlsPath), fileLines({kControlsHeader, "0,4,0,0"}));
    EXPECT_EQ(readFileText(second.controlsPath), fileLines({kControlsHeader, "0,8,0,0"}));
    EXPECT_EQ(readFileText(first.nativePath).substr(0, kNativeHeader.size()), kNativeHeader)
        << "the leftover was emptied";
}

TEST_F(LiveRecordingsTest, NameTakenAfterTheTestMovesOnToTheNextCounter) {
    fixtures::writeFileText(temporary_ / "drive-1765790000123-controls.csv", "another race\n");
    fixtures::FaultInjectingFileSystem files(system_);
    // The name looks free although the file is there, as if another race had created it in
    // between. Creating the controls file must then fail on the existing one instead of emptying
    // it, and the search goes on with -1.
    files.failCall(fixtures::FileCall::Status, 1, 2);  // "not found": the test saw it free
    LiveRecordings recordings;
    openRecordingFiles(recordings, temporary_.path(), kStamp, files);
    EXPECT_EQ(recordings.controlsPath.filename(), "drive-1765790000123-1-controls.csv");
    EXPECT_EQ(readFileText(temporary_ / "drive-1765790000123-controls.csv"), "another race\n");
}

TEST_F(LiveRecordingsTest, FailingExistenceTestIsAFileSystemError) {
    fixtures::FaultInjectingFileSystem files(system_);
    // Error 5 is not "not found", so whether the name is free stays unknown. The search stops and
    // passes on the code and the path it was testing.
    files.failCall(fixtures::FileCall::Status, 1, 5);
    LiveRecordings recordings;
    try {
        openRecordingFiles(recordings, temporary_.path(), kStamp, files);
        FAIL() << "no error";
    } catch (const fs::filesystem_error& error) {
        EXPECT_NE(std::string(error.what()).find("exists"), std::string::npos) << error.what();
        EXPECT_EQ(error.code().value(), 5);
        EXPECT_EQ(error.path1(), temporary_ / "drive-1765790000123-controls.csv");
    }
}

TEST_F(LiveRecordingsTest, FolderThatCannotBeMadeIsAFileSystemError) {
    // A plain file stands where a parent folder is needed, so the folders cannot be created.
    fixtures::writeFileText(temporary_ / "file", "in the way");
    LiveRecordings recordings;
    try {
        openRecordingFiles(recordings, temporary_ / "file" / "runs", kStamp, system_);
        FAIL() << "no error";
    } catch (const fs::filesystem_error& error) {
        EXPECT_NE(std::string(error.what()).find("create_directories"), std::string::npos)
            << error.what();
        EXPECT_EQ(error.path1(), temporary_ / "file" / "runs");
    }
    // The folder comes before the files, so no file was opened when this failed.
    EXPECT_FALSE(recordings.controls.has_value());
}

TEST_F(LiveRecordingsTest, NativeFileThatCannotBeMadeKeepsTheControlsFileWithoutHeader) {
    // A folder with the native file's name blocks that file, while the controls name is still
    // free.
    fs::create_directory(temporary_ / "drive-1765790000123-native.csv");
    LiveRecordings recordings;
    EXPECT_EQ(thrownMessage<std::runtime_error>(
                  [&] { openRecordingFiles(recordings, temporary_.path(), kStamp, system_); }),
              "Cannot create live input recording");
    // The controls file is opened first and stays open after the failure. open() needs both files,
    // so it says false, and recordLiveTick refuses to write half a record.
    EXPECT_TRUE(recordings.controls.has_value());
    EXPECT_FALSE(recordings.native.has_value());
    EXPECT_FALSE(recordings.open());
    EXPECT_EQ(fs::file_size(recordings.controlsPath), 0u);
    EXPECT_EQ(
        thrownMessage<std::logic_error>([&] { recordLiveTick(recordings, ChipRamImage{}, {}); }),
        "Live recordings are not open");
}

TEST_F(LiveRecordingsTest, ControlsRowNormalisesQuitAndScheme) {
    LiveRecordings recordings;
    openRecordingFiles(recordings, temporary_.path(), kStamp, system_);
    const ChipRamImage image;
    // A nonzero quit is written as 1, so 5 becomes 1. The last column is 1 for scheme 1 alone:
    // schemes 2 and -1 both give 0.
    recordLiveTick(recordings, image, {7, 0, 5, 1, 0, 0});
    recordLiveTick(recordings, image, {8, 0, 0, 2, 0, 0});
    recordLiveTick(recordings, image, {9, 0, 1, -1, 0, 0});
    EXPECT_EQ(readFileText(recordings.controlsPath),
              fileLines({kControlsHeader, "7,0,1,1", "8,0,0,0", "9,0,1,0"}));
}

#ifndef _WIN32
TEST_F(LiveRecordingsTest, FailedWriteIsReportedAfterBothRows) {
    using platform::SharedTextFile;
    LiveRecordings recordings;
    recordings.controlsPath = temporary_ / "controls.csv";
    // The files are put in by hand instead of through openRecordingFiles, so no header is due and
    // the row is expected alone.
    recordings.controls.emplace(std::move(
        *SharedTextFile::open(recordings.controlsPath, SharedTextFile::Creation::New).file));
    // Opening this device works, but writes to it fail as on a full disk.
    SharedTextFile::Opened full =
        SharedTextFile::open("/dev/full", SharedTextFile::Creation::Truncate);
    ASSERT_TRUE(full.file.has_value());
    recordings.native.emplace(std::move(*full.file));
    EXPECT_EQ(thrownMessage<std::runtime_error>([&] {
                  recordLiveTick(recordings, ChipRamImage{}, {3, 2, 0, 0, 0, 0});
              }),
              "Live input recording write failed");
    // The failing native file did not cost the controls file its row.
    EXPECT_EQ(readFileText(recordings.controlsPath), fileLines({"3,2,0,0"}));
}
#endif

}  // namespace
}  // namespace tvn
