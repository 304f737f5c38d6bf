/*
 * Checks how display settings turn into text and back, first on plain strings and then on real
 * files in a temporary folder. Two full text blocks, one of defaults and one with the fields
 * changed, supply the writer's expected output and the raw material for damaged inputs. The file
 * tests also call the saved-game selection code, because both share one settings.ini and a rewrite
 * by either has to keep what the other stored. Failure takes three forms that the tests keep
 * apart: an empty result, a false return, and an exception with an exact message.
 */
#include "app/display_settings_file.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "app/test_support.h"
#include "fixtures/file_bytes.h"
#include "fixtures/temporary_folder.h"
#include "fixtures/thrown_message.h"
#include "storage/saved_game_selections.h"

namespace tvn::app {
namespace {

namespace fs = std::filesystem;
using fixtures::readFileText;
using fixtures::writeFileText;

// Applies one lambda to a default record, so a case spells out just the fields that differ.
// Whatever the lambda leaves alone is still compared: V2Controls sets controls only, and thereby
// also expects Responsive navigation and a ghost that is on.
template <class Change>
DisplaySettings settingsWith(Change change) {
    DisplaySettings settings;
    change(settings);
    return settings;
}

// A complete version 11 block with every field away from its default.
constexpr const char* kChangedBlock =
    "TVN display 11\n"
    "fullscreen=1\n"
    "scaling=stretch\n"
    "interpolate=1\n"
    "controls=modern\n"
    "navigation=original\n"
    "filtering=bilinear\n"
    "integer-scale=32\n"
    "aspect=ultrawide\n"
    "practice-ghost=0\n"
    "timing=original\n";

// Has to match kChangedBlock field for field, since the tests use the pair in both directions,
// parsing the block to this record and writing this record back as the block. A new setting
// therefore belongs in both, and in kDefaultBlock too. The integer scale sits at 32, the highest
// value accepted; 33 is refused further down.
const DisplaySettings kChanged = settingsWith([](DisplaySettings& s) {
    s.fullscreen = 1;
    s.scaling = ScalingMode::Stretch;
    s.interpolate = 1;
    s.controls = DrivingControls::Modern;
    s.navigation = NavigationMode::Original;
    s.filtering = FilteringMode::Bilinear;
    s.integerScale = 32;
    s.aspect = AspectMode::Ultrawide;
    s.practiceGhost = 0;
    s.timing = TimingCategory::Original;
});

// The exact text of a default-constructed record, with its lines in the writer's order. v11With
// searches this block for the lines it breaks, so a change of wording here has to be repeated in
// the search strings of the refused cases.
constexpr const char* kDefaultBlock =
    "TVN display 11\n"
    "fullscreen=0\n"
    "scaling=integer\n"
    "interpolate=0\n"
    "controls=original\n"
    "navigation=responsive\n"
    "filtering=nearest\n"
    "integer-scale=0\n"
    "aspect=original\n"
    "practice-ghost=1\n"
    "timing=enhanced\n";

// --- Every version the reader knows --------------------------------------------------------

struct VersionCase {
    const char* name;
    // Owned text rather than a pointer, because some cases join blocks at run time or cut off the
    // last character.
    std::string text;
    DisplaySettings expected;
};

class DisplayVersions : public ::testing::TestWithParam<VersionCase> {};

// A file from an older version has fewer lines, and each setting it has no line for must come out
// at today's default. One comparison of the whole record covers both the lines read and the lines
// absent.
TEST_P(DisplayVersions, ReadWithTheDefaultsOfTheLinesTheyLack) {
    const std::optional<DisplaySettings> settings = parseDisplaySettingsText(GetParam().text);
    // Stops the test here on a refused text, because the next line dereferences the result. The
    // text is printed so that a failing case shows its input.
    ASSERT_TRUE(settings.has_value()) << GetParam().text;
    EXPECT_EQ(*settings, GetParam().expected);
}

// The cases climb from version 1 to 11, each later format adding or renaming a line, and then vary
// the version 11 block: CR LF ends, no final line end, selection lines and empty lines after it.
// The last lambda turns the name into a test name, so names must be unique and made of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(
    Versions, DisplayVersions,
    ::testing::Values(
        VersionCase{"V1Sharp", "TVN display 1\nfullscreen=1\nscaling=sharp\ninterpolate=1\n",
                    settingsWith([](DisplaySettings& s) {
                        s.fullscreen = 1;
                        // The old word "sharp" reads as Fit. Filtering is left at its default,
                        // Nearest, as version 1 has no line for it.
                        s.scaling = ScalingMode::Fit;
                        s.interpolate = 1;
                    })},
        VersionCase{"V2Controls",
                    "TVN display 2\nfullscreen=0\nscaling=integer\ninterpolate=0\n"
                    "controls=modern\n",
                    settingsWith([](DisplaySettings& s) { s.controls = DrivingControls::Modern; })},
        VersionCase{"V3Smooth",
                    "TVN display 3\nfullscreen=1\nscaling=smooth\ninterpolate=0\n"
                    "controls=modern\nnavigation=original\n",
                    settingsWith([](DisplaySettings& s) {
                        s.fullscreen = 1;
                        s.scaling = ScalingMode::Fit;
                        // The old word "smooth" holds two of today's choices: it reads as Fit
                        // together with Bilinear, whereas "sharp" leaves the filtering at Nearest.
                        s.filtering = FilteringMode::Bilinear;
                        s.controls = DrivingControls::Modern;
                        s.navigation = NavigationMode::Original;
                    })},
        VersionCase{"V4ScaleWithLeadingZeros",
                    "TVN display 4\nfullscreen=0\nscaling=stretch\ninterpolate=1\n"
                    "controls=original\nnavigation=responsive\nfiltering=bilinear\n"
                    "integer-scale=007\n",
                    settingsWith([](DisplaySettings& s) {
                        s.scaling = ScalingMode::Stretch;
                        s.interpolate = 1;
                        s.filtering = FilteringMode::Bilinear;
                        // Leading zeros do not count, so 007 gives 7. The header number is
                        // stricter: "TVN display 011" is refused below.
                        s.integerScale = 7;
                    })},
        VersionCase{"V5ViewWidescreenIsExtended",
                    "TVN display 5\nfullscreen=0\nscaling=fit\ninterpolate=0\n"
                    "controls=original\nnavigation=original\nfiltering=nearest\n"
                    "integer-scale=2\nview=widescreen\n",
                    settingsWith([](DisplaySettings& s) {
                        s.scaling = ScalingMode::Fit;
                        s.navigation = NavigationMode::Original;
                        s.integerScale = 2;
                        // The word "widescreen" depends on the version. On the version 5 view line
                        // it means Extended, while on the version 7 aspect line it means
                        // Widescreen, so the reader cannot map the word without knowing which line
                        // it came from.
                        s.aspect = AspectMode::Extended;
                    })},
        VersionCase{"V6Extended",
                    "TVN display 6\nfullscreen=0\nscaling=integer\ninterpolate=0\n"
                    "controls=original\nnavigation=responsive\nfiltering=nearest\n"
                    "integer-scale=0\naspect=extended\n",
                    settingsWith([](DisplaySettings& s) { s.aspect = AspectMode::Extended; })},
        VersionCase{"V7Widescreen",
                    "TVN display 7\nfullscreen=0\nscaling=integer\ninterpolate=0\n"
                    "controls=original\nnavigation=responsive\nfiltering=nearest\n"
                    "integer-scale=0\naspect=widescreen\n",
                    settingsWith([](DisplaySettings& s) { s.aspect = AspectMode::Widescreen; })},
        VersionCase{"V8Ultrawide",
                    "TVN display 8\nfullscreen=0\nscaling=integer\ninterpolate=0\n"
                    "controls=original\nnavigation=responsive\nfiltering=nearest\n"
                    "integer-scale=0\naspect=ultrawide\n",
                    settingsWith([](DisplaySettings& s) { s.aspect = AspectMode::Ultrawide; })},
        VersionCase{"V9GhostOff",
                    "TVN display 9\nfullscreen=0\nscaling=integer\ninterpolate=0\n"
                    "controls=original\nnavigation=responsive\nfiltering=nearest\n"
                    "integer-scale=0\naspect=original\npractice-ghost=0\n",
                    settingsWith([](DisplaySettings& s) { s.practiceGhost = 0; })},
        VersionCase{"V10OriginalTiming",
                    "TVN display 10\nfullscreen=0\nscaling=integer\ninterpolate=0\n"
                    "controls=original\nnavigation=responsive\nfiltering=nearest\n"
                    "integer-scale=0\naspect=original\npractice-ghost=1\ntiming=original\n",
                    settingsWith([](DisplaySettings& s) { s.timing = TimingCategory::Original; })},
        VersionCase{"V11EveryFieldChanged", kChangedBlock, kChanged},
        VersionCase{"V11WithCrLf",
                    "TVN display 11\r\nfullscreen=1\r\nscaling=stretch\r\ninterpolate=1\r\n"
                    "controls=modern\r\nnavigation=original\r\nfiltering=bilinear\r\n"
                    "integer-scale=32\r\naspect=ultrawide\r\npractice-ghost=0\r\n"
                    "timing=original\r\n",
                    kChanged},
        VersionCase{"V11WithoutFinalLineEnd",
                    std::string(kChangedBlock, std::strlen(kChangedBlock) - 1), kChanged},
        VersionCase{"V11FollowedBySelectionsAndEmptyLines",
                    std::string(kChangedBlock) +
                        "\nlast-career-folder=Ann-0123abcd\n\nlast-multiplayer-folder=\n\n",
                    kChanged},
        // A file of this program's own that has no display lines yet (the selection writer
        // makes it before any display settings are saved). It reads as the defaults, not as
        // damaged: a damaged file may be set aside by Restore original defaults, which would
        // throw away the player's last career and multiplayer game along with it.
        VersionCase{"SelectionsOnly",
                    "TVN selections 1\nlast-career-folder=Ann-0123abcd\n"
                    "last-multiplayer-folder=Cup-89abcdef\n",
                    DisplaySettings{}},
        VersionCase{"SelectionsHeaderAlone", "TVN selections 1\n", DisplaySettings{}}),
    [](const ::testing::TestParamInfo<VersionCase>& info) { return info.param.name; });

// --- Files the reader refuses --------------------------------------------------------------

struct RefusedCase {
    const char* name;
    // Has to be a std::string because UnusableSelectionLine reuses this type for lines with a NUL
    // inside, where a plain C string would end early.
    std::string text;
};

class RefusedDisplayText : public ::testing::TestWithParam<RefusedCase> {};

// A refused text gives an empty result as a whole. No record is handed back with the good lines
// filled in and the bad one skipped.
TEST_P(RefusedDisplayText, GivesNoSettings) {
    EXPECT_FALSE(parseDisplaySettingsText(GetParam().text).has_value()) << GetParam().text;
}

// The version 7 block with its aspect line replaced.
std::string v7With(const std::string& aspectLine) {
    // Adds the line end itself, so callers pass the bare line. The other lines are the ones
    // V7Widescreen reads successfully, which leaves the aspect line as the only reason for a
    // refusal.
    return "TVN display 7\nfullscreen=0\nscaling=integer\ninterpolate=0\ncontrols=original\n"
           "navigation=responsive\nfiltering=nearest\ninteger-scale=0\n" +
           aspectLine + "\n";
}

// The version 11 block with one line replaced.
std::string v11With(const std::string& from, const std::string& to) {
    std::string text = kDefaultBlock;
    // Replaces the first match only. If the searched text is missing, find returns npos and
    // replace throws std::out_of_range, so a misspelt search string cannot quietly test the
    // unbroken block.
    text.replace(text.find(from), from.size(), to);
    return text;
}

// Most cases break one thing in a block that is otherwise accepted. Words and lines are tied to
// their versions: "fit" fails in version 3 and "sharp" in version 11. ScaleHuge is 4294967297,
// which is 2^32 + 1 and would wrap to a valid 1 in 32 bits, so the range has to be checked before
// any narrowing. An empty line is refused inside the block although it is accepted after it.
INSTANTIATE_TEST_SUITE_P(
    Texts, RefusedDisplayText,
    ::testing::Values(
        RefusedCase{"Empty", ""},
        RefusedCase{"UltrawideBeforeVersion8", v7With("aspect=ultrawide")},
        RefusedCase{"ViewLineAfterVersion5", v7With("view=original")},
        RefusedCase{"SharpAfterVersion3", v11With("scaling=integer", "scaling=sharp")},
        RefusedCase{"FitBeforeVersion4",
                    "TVN display 3\nfullscreen=0\nscaling=fit\ninterpolate=0\ncontrols=original\n"
                    "navigation=original\n"},
        RefusedCase{"AspectLineInVersion5",
                    "TVN display 5\nfullscreen=0\nscaling=fit\ninterpolate=0\ncontrols=original\n"
                    "navigation=original\nfiltering=nearest\ninteger-scale=2\naspect=original\n"},
        RefusedCase{"Scale33", v11With("integer-scale=0", "integer-scale=33")},
        RefusedCase{"ScaleWithoutDigits", v11With("integer-scale=0", "integer-scale=")},
        RefusedCase{"ScaleWithPlus", v11With("integer-scale=0", "integer-scale=+5")},
        RefusedCase{"ScaleWithTrailingSpace", v11With("integer-scale=0", "integer-scale=5 ")},
        RefusedCase{"ScaleHuge", v11With("integer-scale=0", "integer-scale=4294967297")},
        RefusedCase{"SwitchValueTwo", v11With("fullscreen=0", "fullscreen=2")},
        RefusedCase{"KeyInCapitals", v11With("fullscreen=0", "Fullscreen=0")},
        RefusedCase{"SpaceBeforeEquals", v11With("fullscreen=0", "fullscreen =0")},
        RefusedCase{"HeaderVersion12", v11With("TVN display 11", "TVN display 12")},
        RefusedCase{"HeaderVersion0", v11With("TVN display 11", "TVN display 0")},
        RefusedCase{"HeaderLeadingZero", v11With("TVN display 11", "TVN display 011")},
        RefusedCase{"HeaderLowerCase", v11With("TVN display 11", "tvn display 11")},
        RefusedCase{"HeaderTrailingSpace", v11With("TVN display 11", "TVN display 11 ")},
        RefusedCase{"OutOfOrder",
                    v11With("scaling=integer\ninterpolate=0", "interpolate=0\nscaling=integer")},
        RefusedCase{"EmptyLineInsideTheBlock", v11With("controls=original", "\ncontrols=original")},
        RefusedCase{"Truncated", v11With("timing=enhanced\n", "")},
        RefusedCase{"UnknownLineAfter", std::string(kDefaultBlock) + "volume=3\n"},
        RefusedCase{"SecondHeaderAfter", std::string(kDefaultBlock) + "TVN selections 1\n"},
        RefusedCase{"InvalidSelectionName",
                    std::string(kDefaultBlock) + "last-career-folder=bad:name\n"},
        RefusedCase{"SelectionNameNotUtf8",
                    std::string(kDefaultBlock) + "last-career-folder=bad\xFF\n"},
        // The selection reader refuses this file, so it must not pass for a good one: as
        // damaged it can be set aside by Restore original defaults.
        RefusedCase{"DuplicateSelection", std::string(kDefaultBlock) +
                                              "last-career-folder=A-01234567\n"
                                              "last-career-folder=B-01234567\n"},
        RefusedCase{"SelectionsOnlyWithAnotherLine",
                    "TVN selections 1\nlast-career-folder=\nfullscreen=1\n"}),
    [](const ::testing::TestParamInfo<RefusedCase>& info) { return info.param.name; });

// --- The display reader and the selection reader on one file ------------------------------

// Files of this program that either reader might split or head differently: both must take
// them, and a selection update must keep the display lines readable.
struct SharedFileCase {
    const char* name;
    std::string text;
    DisplaySettings settings;
    // Career folder first, multiplayer folder second, as the brace lists in the table show. An
    // empty string stands for a slot with no folder.
    runtime::SavedGameSelections selections;
};

class OneFileTwoReaders : public ::testing::TestWithParam<SharedFileCase> {};

// Reads one file with both readers, lets the selection code rewrite it, and then reads it again.
// The second round catches an update that changes the display lines or leaves a file which one of
// the readers no longer accepts.
TEST_P(OneFileTwoReaders, ReadTheSameFileAndKeepItReadable) {
    fixtures::TemporaryFolder folder;
    const fs::path path = folder / "settings.ini";
    writeFileText(path, GetParam().text);
    // The reader returns an optional, and comparing it with a plain record is true only if it
    // holds an equal one. A refused file therefore fails here without a separate check.
    EXPECT_EQ(readDisplaySettings(path), GetParam().settings);
    EXPECT_EQ(runtime::readSavedGameSelections(path), GetParam().selections);

    // The update must report success before the reads below mean anything. It sets the career
    // slot, which in some cases replaces a name and in others fills a slot that had none.
    ASSERT_TRUE(
        runtime::updateSavedGameSelection(path, "New-76543210", runtime::SelectionSlot::Career));
    // Settings must be the same as before the update. The rewritten file is printed on failure,
    // since the input text alone would not show what the update did.
    EXPECT_EQ(readDisplaySettings(path), GetParam().settings) << readFileText(path);
    EXPECT_EQ(runtime::readSavedGameSelections(path).careerFolder, "New-76543210");
}

// kChangedBlock with CR LF line ends.
std::string changedBlockWithCrLf() {
    std::string text;
    for (const char c : std::string(kChangedBlock)) {
        if (c == '\n') {
            // Puts the CR in front of each LF and copies all other characters as they are, so
            // "a\n" becomes "a\r\n".
            text += '\r';
        }
        text += c;
    }
    return text;
}

// Covers the spots where two line splitters could disagree: a last line closed by a CR without LF,
// a UTF-8 byte order mark before the header, both line end styles, and a header with no line end
// at all. The mark must not become part of the header, and the lone CR must not become part of the
// folder name.
INSTANTIATE_TEST_SUITE_P(
    Files, OneFileTwoReaders,
    ::testing::Values(
        SharedFileCase{"CrLfEndingInALoneCr",
                       changedBlockWithCrLf() + "last-career-folder=Ann-0123abcd\r",
                       kChanged,
                       {"Ann-0123abcd", ""}},
        SharedFileCase{
            "ByteOrderMark",
            "\xEF\xBB\xBF" + std::string(kChangedBlock) + "last-multiplayer-folder=Cup-89abcdef\n",
            kChanged,
            {"", "Cup-89abcdef"}},
        SharedFileCase{
            "ByteOrderMarkAndCrLf", "\xEF\xBB\xBF" + changedBlockWithCrLf(), kChanged, {}},
        SharedFileCase{"SelectionsOnlyWithCrLf",
                       "TVN selections 1\r\nlast-career-folder=Ann-0123abcd\r\n",
                       DisplaySettings{},
                       {"Ann-0123abcd", ""}},
        SharedFileCase{
            "SelectionsHeaderAloneWithoutLineEnd", "TVN selections 1", DisplaySettings{}, {}}),
    [](const ::testing::TestParamInfo<SharedFileCase>& info) { return info.param.name; });

// Neither side may claim a file it does not recognise: the display reader gives nothing and the
// selection update returns false, which is a different answer from the exceptions thrown for a bad
// selection line.
TEST(OneFileTwoReaders, AgreeThatAForeignFileIsNotTheirs) {
    fixtures::TemporaryFolder folder;
    const fs::path path = folder / "settings.ini";
    // These texts come close to valid files. A byte order mark with nothing after it is not a
    // header, a leading space spoils one, and "TVN selections 10" starts with the whole valid
    // header "TVN selections 1", so comparing only the beginning would accept it.
    for (const std::string text : {"\xEF\xBB\xBF", "\xEF\xBB\xBF[video]\nfullscreen=1\n",
                                   " TVN display 11\n", "TVN selections 10\n"}) {
        writeFileText(path, text);
        EXPECT_FALSE(readDisplaySettings(path).has_value()) << text;
        EXPECT_FALSE(
            runtime::updateSavedGameSelection(path, "Ann-0123abcd", runtime::SelectionSlot::Career))
            << text;
        // Returning false is not enough; the bytes of the foreign file must still be there.
        EXPECT_EQ(readFileText(path), text);
    }
}

// A selection line that names no folder at all (not UTF-8, or holding a NUL) is a bad
// preference: the display reader counts the file as damaged, so that the player can have it
// set aside, and every rewrite refuses it with the settings file's own message.
class UnusableSelectionLine : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(UnusableSelectionLine, MakesTheFileDamagedWithTheSettingsMessage) {
    fixtures::TemporaryFolder folder;
    const fs::path path = folder / "settings.ini";
    // The display lines are valid, so the selection line added at the end is what makes the file
    // unusable.
    const std::string text = std::string(kChangedBlock) + GetParam().text;
    writeFileText(path, text);
    EXPECT_FALSE(readDisplaySettings(path).has_value());
    // The writer has to carry the old selections over into the new file, so it reads them first
    // and stops at one it cannot keep.
    EXPECT_EQ(fixtures::runtimeErrorOf([&] { writeDisplaySettings(path, kChanged); }),
              "Invalid saved-game preference");
    // Clearing the multiplayer slot fails even where the bad line is that very slot, which the
    // update would have replaced. The whole file is checked before a change is made, whichever
    // slot is named.
    EXPECT_EQ(fixtures::runtimeErrorOf([&] {
                  runtime::updateSavedGameSelection(path, "", runtime::SelectionSlot::Multiplayer);
              }),
              "Invalid saved-game preference");
    EXPECT_EQ(fixtures::runtimeErrorOf([&] { runtime::readSavedGameSelections(path); }),
              "Invalid saved-game preference");
    // None of the failed calls may have written anything, so the bad line is still in the file
    // afterwards.
    EXPECT_EQ(readFileText(path), text);
}

// C3 opens a two-byte UTF-8 sequence but a line end follows, and ED A0 80 would encode the
// surrogate U+D800, which UTF-8 forbids. The lengths 24 and 26 keep the NUL and what follows it:
// "last-career-folder=" has 19 characters, and A, NUL, n, n and the line end make 24.
INSTANTIATE_TEST_SUITE_P(
    Lines, UnusableSelectionLine,
    ::testing::Values(RefusedCase{"CareerNotUtf8", "last-career-folder=Ann\xC3\n"},
                      RefusedCase{"MultiplayerSurrogate", "last-multiplayer-folder=\xED\xA0\x80\n"},
                      RefusedCase{"CareerWithNul", std::string("last-career-folder=A\0nn\n", 24)},
                      RefusedCase{"MultiplayerOnlyNul",
                                  std::string("last-multiplayer-folder=\0\n", 26)}),
    [](const ::testing::TestParamInfo<RefusedCase>& info) { return info.param.name; });

// --- The writer ----------------------------------------------------------------------------

TEST(DisplaySettingsText, WritesTheElevenCurrentLines) {
    // Compares the full text, so order, spelling and the final line end are all fixed. The result
    // is an optional, and an empty one is not equal to the block.
    EXPECT_EQ(displaySettingsText(DisplaySettings{}), kDefaultBlock);
    EXPECT_EQ(displaySettingsText(kChanged), kChangedBlock);
    // Fit and the middle aspects, which the two blocks above do not spell.
    const auto text = displaySettingsText(settingsWith([](DisplaySettings& s) {
        s.scaling = ScalingMode::Fit;
        s.aspect = AspectMode::Widescreen;
        s.integerScale = 9;
    }));
    ASSERT_TRUE(text.has_value());
    // The search text includes the line ends on both sides, so it matches a complete line. Without
    // them "integer-scale=9" would also be found in a longer number such as 90.
    EXPECT_NE(text->find("\nscaling=fit\n"), std::string::npos);
    EXPECT_NE(text->find("\naspect=widescreen\n"), std::string::npos);
    EXPECT_NE(text->find("\ninteger-scale=9\n"), std::string::npos);
    // Extended is checked by a round trip instead of by its spelling: whatever word the writer
    // picks, the reader of the current version has to turn it back into the same aspect.
    EXPECT_EQ(parseDisplaySettingsText(displaySettingsText(settingsWith([](DisplaySettings& s) {
                                           s.aspect = AspectMode::Extended;
                                       })).value())
                  ->aspect,
              AspectMode::Extended);
}

// Such a record cannot be spelled in the format, so the writer gives no text at all rather than a
// block its own reader would refuse. The casts build enum values just past the accepted ones, for
// example 3 for scaling, and 33 is the first integer scale beyond the range.
TEST(DisplaySettingsText, RefusesFieldsOutsideTheirValues) {
    const DisplaySettings refused[] = {
        settingsWith([](DisplaySettings& s) { s.integerScale = 33; }),
        settingsWith([](DisplaySettings& s) { s.integerScale = 40; }),
        settingsWith([](DisplaySettings& s) { s.scaling = static_cast<ScalingMode>(3); }),
        settingsWith([](DisplaySettings& s) { s.controls = static_cast<DrivingControls>(2); }),
        settingsWith([](DisplaySettings& s) { s.navigation = static_cast<NavigationMode>(2); }),
        settingsWith([](DisplaySettings& s) { s.filtering = static_cast<FilteringMode>(2); }),
        settingsWith([](DisplaySettings& s) { s.aspect = static_cast<AspectMode>(4); }),
        settingsWith([](DisplaySettings& s) { s.timing = static_cast<TimingCategory>(2); }),
    };
    for (const DisplaySettings& settings : refused) {
        EXPECT_FALSE(displaySettingsText(settings).has_value());
    }
}

// --- The file ------------------------------------------------------------------------------

TEST(DisplaySettingsFile, NeedsTheIniExtensionExactly) {
    fixtures::TemporaryFolder folder;
    // The comparison is case sensitive and looks at the last extension only: "settings.ini.bak"
    // ends in .bak, so the .ini in the middle does not help.
    for (const char* name : {"settings.txt", "settings.INI", "settings", "settings.ini.bak"}) {
        // None of these files exists. A missing .ini file gives an empty result without an
        // exception, so the exception here shows that the name is judged before the file is looked
        // for.
        EXPECT_EQ(fixtures::thrownMessage<std::invalid_argument>(
                      [&] { readDisplaySettings(folder / name); }),
                  "Display preferences require an .ini file");
        EXPECT_EQ(fixtures::thrownMessage<std::invalid_argument>(
                      [&] { writeDisplaySettings(folder / name, DisplaySettings{}); }),
                  "Display preferences require an .ini file");
    }
    EXPECT_NO_THROW(requireIniExtension(folder / "x.ini"));
}

// Reading and loading differ on purpose in what they tell the caller: reading answers with
// nothing, so absence can be noticed, while loading fills in the defaults. A missing parent folder
// counts as a missing file, not as an error.
TEST(DisplaySettingsFile, AMissingFileGivesNothingAndLoadsTheDefaults) {
    fixtures::TemporaryFolder folder;
    EXPECT_FALSE(readDisplaySettings(folder / "settings.ini").has_value());
    EXPECT_FALSE(readDisplaySettings(folder / "missing" / "settings.ini").has_value());
    EXPECT_EQ(loadDisplaySettings(folder / "settings.ini"), DisplaySettings{});
}

TEST(DisplaySettingsFile, WritingCreatesTheFolderAndBothEmptySelectionLines) {
    fixtures::TemporaryFolder folder;
    // Neither "a" nor "b" exists yet, so the writer has to create more than one level.
    const fs::path path = folder / "a" / "b" / "settings.ini";
    ASSERT_TRUE(writeDisplaySettings(path, kChanged));
    // Both selection lines are written even when empty, career before multiplayer, and the file
    // read back must still count as undamaged.
    EXPECT_EQ(readFileText(path),
              std::string(kChangedBlock) + "last-career-folder=\nlast-multiplayer-folder=\n");
    EXPECT_EQ(readDisplaySettings(path), kChanged);
    EXPECT_EQ(loadDisplaySettings(path), kChanged);
}

TEST(DisplaySettingsFile, RewritingKeepsTheSelectionsAndDropsEverythingElse) {
    fixtures::TemporaryFolder folder;
    const fs::path path = folder / "settings.ini";
    // A selections-only file: its header goes, its selections stay.
    writeFileText(path,
                  "TVN selections 1\nlast-multiplayer-folder=Cup-89abcdef\n"
                  "last-career-folder=Ann-0123abcd\n");
    ASSERT_TRUE(writeDisplaySettings(path, DisplaySettings{}));
    // The old file lists multiplayer first, but the output puts career first. The writer builds
    // its lines anew in a fixed order instead of copying them.
    EXPECT_EQ(readFileText(path), std::string(kDefaultBlock) +
                                      "last-career-folder=Ann-0123abcd\n"
                                      "last-multiplayer-folder=Cup-89abcdef\n");

    // An old CRLF file with a line this program does not know: written back in LF, current
    // version, the unknown line gone.
    writeFileText(path,
                  "TVN display 3\r\nfullscreen=1\r\nscaling=smooth\r\ninterpolate=0\r\n"
                  "controls=modern\r\nnavigation=original\r\nnote=hello\r\n"
                  "last-career-folder=Ann-0123abcd\r\n");
    // The display reader refuses an unknown line, yet the rewrite succeeds. The writer needs only
    // the selections from the old file, because all display lines are replaced.
    ASSERT_TRUE(writeDisplaySettings(path, kChanged));
    EXPECT_EQ(
        readFileText(path),
        std::string(kChangedBlock) + "last-career-folder=Ann-0123abcd\nlast-multiplayer-folder=\n");
}

// The bad field is reported by a false return. The existing file has no selection lines, which a
// real write would have added, so the exact comparison would reveal even a rewrite with the same
// settings.
TEST(DisplaySettingsFile, AFieldOutsideItsValuesLeavesTheFileUntouched) {
    fixtures::TemporaryFolder folder;
    const fs::path path = folder / "settings.ini";
    writeFileText(path, kChangedBlock);
    EXPECT_FALSE(
        writeDisplaySettings(path, settingsWith([](DisplaySettings& s) { s.integerScale = 40; })));
    EXPECT_EQ(readFileText(path), kChangedBlock);
    // A refused write must not leave a temporary file next to the settings either.
    EXPECT_FALSE(fs::exists(folder / "settings.ini.tmp"));
}

TEST(DisplaySettingsFile, ReadsUpToTheSettingsFileLimitOfTheSelectionReader) {
    fixtures::TemporaryFolder folder;
    const fs::path path = folder / "settings.ini";
    // The program's own file never grows past the limit the selection reader sets, so the
    // display reader takes every file the selection reader takes.
    std::string text = std::string(kChangedBlock) + "last-career-folder=" + std::string(1000, 'n') +
                       "\nlast-multiplayer-folder=" + std::string(1000, 'm') + "\n";
    // Two names of 1,000 characters push the text past 1,024 bytes; without this check a shorter
    // block could make the next read prove nothing.
    ASSERT_GT(text.size(), 1024u);
    writeFileText(path, text);
    EXPECT_EQ(readDisplaySettings(path), kChanged) << "a file above 1,024 bytes";

    // Pads the text with line ends to 8,191 bytes, and the next line brings it to 8,192. The
    // padding is made of empty lines after the block, which the reader accepts, so size is the
    // only thing under test.
    text.resize(8192 - 1, '\n');
    text += '\n';
    writeFileText(path, text);
    EXPECT_EQ(readDisplaySettings(path), kChanged) << "exactly 8,192 bytes";
    writeFileText(path, text + "\n");
    // One byte more and the reader treats the file as unusable, while the writer below throws
    // instead of replacing it, as it could not carry over the selections.
    EXPECT_FALSE(readDisplaySettings(path).has_value()) << "8,193 bytes";
    EXPECT_EQ(
        fixtures::thrownMessage<std::runtime_error>([&] { writeDisplaySettings(path, kChanged); }),
        "Settings file exceeds its limit");
}

TEST(DisplaySettingsFile, DuplicateSelectionsFailTheRewriteAndReadAsDamaged) {
    fixtures::TemporaryFolder folder;
    const fs::path path = folder / "settings.ini";
    const std::string text = std::string(kDefaultBlock) +
                             "last-career-folder=A-01234567\nlast-career-folder=B-01234567\n";
    writeFileText(path, text);
    // The display block itself is complete, so it is the repeated career line that spoils the
    // read. The writer cannot tell which of the two names to keep and throws, leaving the file as
    // it was.
    EXPECT_FALSE(readDisplaySettings(path).has_value());
    EXPECT_EQ(
        fixtures::thrownMessage<std::runtime_error>([&] { writeDisplaySettings(path, kChanged); }),
        "Duplicate saved-game preference");
    EXPECT_EQ(readFileText(path), text);
}

TEST(DisplaySettingsFile, AFileThatCannotBeReadIsNeverTakenForAMissingOne) {
    fixtures::TemporaryFolder folder;
    // A folder where the file should be: it exists, but cannot be read as a file.
    const fs::path path = folder / "settings.ini";
    // Creating "inside" turns settings.ini into a folder that is not empty, so the last check can
    // show that the failed write removed nothing.
    fs::create_directories(path / "inside");
    // An empty result would mean that no settings were saved yet, and a caller could then write
    // defaults over a file that is merely unreadable. The exception keeps the two situations
    // apart.
    EXPECT_EQ(fixtures::thrownMessage<std::runtime_error>([&] { readDisplaySettings(path); }),
              "Cannot read settings");
    EXPECT_EQ(
        fixtures::thrownMessage<std::runtime_error>([&] { writeDisplaySettings(path, kChanged); }),
        "Cannot read settings");
    EXPECT_TRUE(fs::is_directory(path / "inside"));
}

TEST(DisplaySettingsFile, AFolderThatCannotBeCreatedFailsTheWrite) {
    fixtures::TemporaryFolder folder;
    writeFileText(folder / "file", "x");
    // The parent path runs through a regular file, so "below" cannot be created. This comes back
    // as false, not as an exception, and the file in the way keeps its content.
    EXPECT_FALSE(writeDisplaySettings(folder / "file" / "below" / "settings.ini", kChanged));
    EXPECT_EQ(readFileText(folder / "file"), "x");
}

}  // namespace
}  // namespace tvn::app
