/*
 * Checks how the last selected career and multiplayer folders are kept as two lines in a settings
 * file that may also hold display settings. The first cases cover the rules for names and
 * identities, the next ones the pure text steps (splitting, removing, appending and parsing
 * lines), and the rest the file operations built on them. An update reads the file, decides by its
 * first line whether it belongs to this program, parses both selections and writes the other lines
 * back with both selection lines at the end. File cases compare the bytes before and after, so a
 * refusal has to leave the file as it was.
 */
#include "storage/saved_game_selections.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

#include "fixtures/file_bytes.h"
#include "fixtures/temporary_folder.h"
#include "fixtures/thrown_message.h"

namespace tvn::runtime {
namespace {

namespace fs = std::filesystem;
using fixtures::readFileText;
using fixtures::writeFileText;

// The whole message is compared, which keeps similar refusals apart: "Settings file exceeds its
// limit" is about a file already too large, "Settings file would exceed its limit" about what an
// update would write.
template <class Action>
void expectRuntimeError(Action&& action, const std::string& message) {
    EXPECT_EQ(fixtures::thrownMessage<std::runtime_error>([&] { action(); }), message)
        << "nothing thrown; expected: " << message;
}

// Only the header matters to an update; a whole display block is not needed here.
constexpr const char* kDisplayLines = "TVN display 11\nfullscreen=1\n";

// --- Names ---------------------------------------------------------------------------------

struct NameCase {
    // The first field becomes part of the test's name, so it must be unique and made of letters,
    // digits or underscores. The folder is a std::string because one case holds a zero byte.
    const char* name;
    std::string folder;
    bool valid;
};

// Runs the name rule once per table entry; a name that fails is printed with its test.
class SavedGameFolderName : public ::testing::TestWithParam<NameCase> {};

TEST_P(SavedGameFolderName, IsOneWindowsPathElement) {
    EXPECT_EQ(isValidSavedGameFolderName(GetParam().folder), GetParam().valid) << GetParam().folder;
}

// The limit counts bytes: 1024 pass and 1025 do not. The zero-byte case gives its length, since a
// plain literal would end at "a". The Delete case is split in two because "\x7Fb" would be read as
// one longer hex escape. Delete is valid here although the sanitiser replaces it, so the two rules
// are not the same.
INSTANTIATE_TEST_SUITE_P(
    Names, SavedGameFolderName,
    ::testing::Values(NameCase{"NameHyphenIdentity", "Ann-0123abcd", true},
                      NameCase{"WithSpacesAndNumber", "Saved Game-0123abcd-2", true},
                      NameCase{"NonAsciiLetters", "J\xC3\xBCrgen-\xE6\x97\xA5\xE6\x9C\xAC", true},
                      NameCase{"OneByte", "x", true},
                      NameCase{"LongestAllowed", std::string(1024, 'a'), true},
                      NameCase{"TooLong", std::string(1025, 'a'), false},
                      NameCase{"Empty", "", false}, NameCase{"Dot", ".", false},
                      NameCase{"DotDot", "..", false}, NameCase{"EndsInDot", "Ann.", false},
                      NameCase{"EndsInSpace", "Ann ", false}, NameCase{"DotInside", "A.nn", true},
                      NameCase{"Colon", "C:Ann", false}, NameCase{"Slash", "a/b", false},
                      NameCase{"Backslash", "a\\b", false}, NameCase{"LessThan", "a<b", false},
                      NameCase{"GreaterThan", "a>b", false}, NameCase{"Quote", "a\"b", false},
                      NameCase{"Bar", "a|b", false}, NameCase{"Question", "a?b", false},
                      NameCase{"Star", "a*b", false}, NameCase{"Tab", "a\tb", false},
                      NameCase{"ByteZero", std::string("a\0b", 3), false},
                      NameCase{"Delete",
                               "a\x7F"
                               "b",
                               true}),
    [](const ::testing::TestParamInfo<NameCase>& info) { return info.param.name; });

TEST(SavedGameFolderName, ANameThatIsNotUtf8IsAnErrorNotANo) {
    // In order: a byte that UTF-8 never uses, an overlong form of the slash, an encoded surrogate,
    // and a three-byte character cut after two bytes.
    for (const char* name : {"bad\xFF", "\xC0\xAF", "\xED\xA0\x80", "cut\xE6\x97"}) {
        EXPECT_THROW(isValidSavedGameFolderName(name), std::system_error) << name;
    }
}

// Length and alphabet are both exact: 31 and 33 digits fail, as do upper case, the letter g and an
// empty text.
TEST(LowercaseHexIdentity, IsExactly32LowercaseHexDigits) {
    EXPECT_TRUE(isLowercaseHexIdentity("0123456789abcdef0123456789abcdef"));
    EXPECT_FALSE(isLowercaseHexIdentity("0123456789ABCDEF0123456789abcdef"));
    EXPECT_FALSE(isLowercaseHexIdentity("0123456789abcdef0123456789abcde"));
    EXPECT_FALSE(isLowercaseHexIdentity("0123456789abcdef0123456789abcdef0"));
    EXPECT_FALSE(isLowercaseHexIdentity("0123456789abcdef0123456789abcdeg"));
    EXPECT_FALSE(isLowercaseHexIdentity(""));
}

// --- Lines ---------------------------------------------------------------------------------

TEST(SelectionLines, AreRecognisedByKeyAndName) {
    EXPECT_TRUE(isSavedGameSelectionLine("last-career-folder=Ann-0123abcd"));
    // An empty name is valid on a selection line and stands for no selection, although an empty
    // folder name is invalid by itself.
    EXPECT_TRUE(isSavedGameSelectionLine("last-multiplayer-folder="));
    // The right key is not enough. A line with a bad name is not recognised, so removing selection
    // lines would keep it as ordinary text.
    EXPECT_FALSE(isSavedGameSelectionLine("last-career-folder=bad:name"));
    EXPECT_FALSE(isSavedGameSelectionLine("last-career-folder"));
    EXPECT_FALSE(isSavedGameSelectionLine("Last-career-folder=Ann"));
    EXPECT_FALSE(isSavedGameSelectionLine(" last-career-folder=Ann"));
    EXPECT_FALSE(isSavedGameSelectionLine(""));
    // The name check throws for text that is not UTF-8, but this question has to answer no,
    // because it is asked of lines from any file.
    EXPECT_FALSE(isSavedGameSelectionLine("last-career-folder=bad\xFF"));
}

TEST(SelectionLines, AreSplitWithTheByteOrderMarkAndEveryLineEndCrDropped) {
    using Lines = std::vector<std::string_view>;
    // Empty text, or a byte-order mark alone, gives no lines rather than one empty line.
    EXPECT_EQ(settingsFileLines(""), Lines{});
    EXPECT_EQ(settingsFileLines("\xEF\xBB\xBF"), Lines{});
    // The empty line in the middle is kept, and the last line counts without a line feed and still
    // loses its CR.
    EXPECT_EQ(settingsFileLines("\xEF\xBB\xBF"
                                "a\r\n\r\nb\r"),
              (Lines{"a", "", "b"}));
    // Only one mark, only at the start, and only one CR at each line end.
    EXPECT_EQ(settingsFileLines("\xEF\xBB\xBF\xEF\xBB\xBF"
                                "a\n\xEF\xBB\xBF"
                                "b\r\r\n"),
              (Lines{"\xEF\xBB\xBF"
                     "a",
                     "\xEF\xBB\xBF"
                     "b\r"}));
}

TEST(SelectionLines, AreRemovedAndAppendedWithLfEnds) {
    // Five lines go in and the two selection lines drop out, leaving "a", the empty line and "b".
    // Each is written with a line feed, also the last one, which had none.
    EXPECT_EQ(removeSelectionLines("a\r\nlast-career-folder=x\n\nlast-multiplayer-folder=\nb"),
              "a\n\nb\n");
    // The mark and the CR are lost even though no selection line is present, so a rewrite
    // normalises the text in any case.
    EXPECT_EQ(removeSelectionLines("\xEF\xBB\xBFTVN display 11\r"), "TVN display 11\n");
    EXPECT_EQ(removeSelectionLines(""), "");
    // Both lines are written in a fixed order, career first, also for an empty name. The head must
    // end in a line feed, or the first key would join its last line.
    EXPECT_EQ(appendSelectionLines("head\n", {"Ann-0123abcd", ""}),
              "head\nlast-career-folder=Ann-0123abcd\nlast-multiplayer-folder=\n");
}

TEST(ParseSavedGameSelections, TakesBothKeysAnywhereAndIgnoresOtherLines) {
    EXPECT_EQ(parseSavedGameSelections(""), SavedGameSelections{});
    // The keys come in reverse order between other lines, with mixed line ends and no final line
    // feed. The result goes by key and not by position.
    EXPECT_EQ(parseSavedGameSelections("TVN display 11\r\nlast-multiplayer-folder=Cup-89abcdef\r\n"
                                       "other=1\nlast-career-folder=Ann-0123abcd"),
              (SavedGameSelections{"Ann-0123abcd", "Cup-89abcdef"}));
    // A line with an empty name and a missing line give the same result.
    EXPECT_EQ(parseSavedGameSelections("last-career-folder=\n"), SavedGameSelections{});
}

TEST(ParseSavedGameSelections, RefusesInvalidAndDuplicateNames) {
    expectRuntimeError([] { parseSavedGameSelections("last-career-folder=a:b\n"); },
                       "Invalid saved-game preference");
    // A name that is not UTF-8 is a bad preference like any other, not a conversion error.
    expectRuntimeError([] { parseSavedGameSelections("last-career-folder=bad\xFF\n"); },
                       "Invalid saved-game preference");
    // The length is given because of the zero byte: 24 bytes for the key and its equals sign, then
    // "a", zero, "b" and the line feed make 28.
    expectRuntimeError(
        [] { parseSavedGameSelections(std::string("last-multiplayer-folder=a\0b\n", 28)); },
        "Invalid saved-game preference");
    expectRuntimeError([] { parseSavedGameSelections("last-multiplayer-folder=ends.\n"); },
                       "Invalid saved-game preference");
    // A repeated key is refused even when both lines agree, and below even when both are empty.
    // The parser therefore has to note that it saw a key and cannot go by a non-empty name.
    expectRuntimeError(
        [] { parseSavedGameSelections("last-career-folder=A\nlast-career-folder=A\n"); },
        "Duplicate saved-game preference");
    expectRuntimeError(
        [] { parseSavedGameSelections("last-multiplayer-folder=\nlast-multiplayer-folder=\n"); },
        "Duplicate saved-game preference");
}

// --- The file ------------------------------------------------------------------------------

TEST(UpdateSavedGameSelection, AMissingFileBecomesASelectionsOnlyFile) {
    fixtures::TemporaryFolder folder;
    // The "data" folder does not exist either, so the update has to create it on the way.
    const fs::path path = folder / "data" / "settings.ini";
    ASSERT_TRUE(updateSavedGameSelection(path, "Ann-0123abcd", SelectionSlot::Career));
    EXPECT_EQ(readFileText(path),
              "TVN selections 1\nlast-career-folder=Ann-0123abcd\nlast-multiplayer-folder=\n");
    // The second update changes one slot and must carry the other over from the file.
    ASSERT_TRUE(updateSavedGameSelection(path, "Cup-89abcdef", SelectionSlot::Multiplayer));
    EXPECT_EQ(readSavedGameSelections(path), (SavedGameSelections{"Ann-0123abcd", "Cup-89abcdef"}));
    // An empty name clears the slot.
    ASSERT_TRUE(updateSavedGameSelection(path, "", SelectionSlot::Career));
    EXPECT_EQ(readFileText(path),
              "TVN selections 1\nlast-career-folder=\nlast-multiplayer-folder=Cup-89abcdef\n");
}

TEST(UpdateSavedGameSelection, KeepsTheDisplayLinesAndWritesLf) {
    fixtures::TemporaryFolder folder;
    const fs::path path = folder / "settings.ini";
    // The input has CRLF ends throughout. The display lines keep their text and order, the career
    // name is replaced and the multiplayer name is carried over.
    writeFileText(path,
                  "TVN display 11\r\nfullscreen=1\r\nlast-career-folder=Old-01234567\r\n"
                  "last-multiplayer-folder=Cup-89abcdef\r\n");
    ASSERT_TRUE(updateSavedGameSelection(path, "New-76543210", SelectionSlot::Career));
    EXPECT_EQ(readFileText(path),
              "TVN display 11\nfullscreen=1\nlast-career-folder=New-76543210\n"
              "last-multiplayer-folder=Cup-89abcdef\n");
}

TEST(UpdateSavedGameSelection, NeverTouchesAFileOfAnotherProgram) {
    fixtures::TemporaryFolder folder;
    const fs::path path = folder / "settings.ini";
    // The own header must be the exact start of the first line. A comment above it, other case, a
    // leading space or a second byte-order mark makes the file foreign. "TVN selections 10" shows
    // that a matching beginning is not enough, and a file with just the mark is not treated as
    // missing.
    for (const std::string text :
         {"; my notes\nTVN display 11\n", "[video]\nwidth=640\n", "TVN selections 10\n",
          "TVN selections 2\nlast-career-folder=\n", "tvn display 11\n", " TVN display 11\n",
          "\xEF\xBB\xBF", "\xEF\xBB\xBF[video]\n", "\xEF\xBB\xBF\xEF\xBB\xBFTVN display 11\n"}) {
        writeFileText(path, text);
        // The refusal is a return value of false and not an exception, and the bytes must be the
        // same afterwards.
        EXPECT_FALSE(updateSavedGameSelection(path, "Ann-0123abcd", SelectionSlot::Career)) << text;
        EXPECT_EQ(readFileText(path), text);
    }
}

// Asked to, the update keeps a file of another program whole under a name of its own and writes
// a selections-only file in its place; a link is never moved.
TEST(UpdateSavedGameSelection, SetsAFileOfAnotherProgramAsideWhenAsked) {
    fixtures::TemporaryFolder folder;
    const fs::path path = folder / "settings.ini";
    // One character sets this header apart from the program's own. The old career name below it is
    // valid, so it would show up in the new file if foreign lines were taken over.
    const std::string foreign = "TVN!selections 1\nlast-career-folder=Old-01234567\n";
    writeFileText(path, foreign);
    ASSERT_TRUE(updateSavedGameSelection(path, "Ann-0123abcd", SelectionSlot::Career,
                                         ForeignSettingsFile::SetAside));
    EXPECT_EQ(readFileText(path),
              "TVN selections 1\nlast-career-folder=Ann-0123abcd\nlast-multiplayer-folder=\n")
        << "nothing of the other file is taken over";
    // Whatever else is in the folder is collected, so exactly one entry also means that no
    // temporary file was left behind.
    std::vector<fs::path> aside;
    for (const auto& entry : fs::directory_iterator(folder.path())) {
        if (entry.path() != path) {
            aside.push_back(entry.path());
        }
    }
    ASSERT_EQ(aside.size(), 1u);
    const std::string name = aside[0].filename().string();
    ASSERT_TRUE(name.starts_with("settings.ini.unsupported-")) << name;
    // "settings.ini" has 12 characters and ".unsupported-" has 13, so the part after position 25
    // is the number that keeps the names apart.
    EXPECT_TRUE(std::ranges::all_of(name.substr(25), [](char c) { return c >= '0' && c <= '9'; }))
        << name;
    EXPECT_EQ(readFileText(aside[0]), foreign);

    // This program's own file is updated in place as always.
    ASSERT_TRUE(updateSavedGameSelection(path, "Cup-89abcdef", SelectionSlot::Multiplayer,
                                         ForeignSettingsFile::SetAside));
    EXPECT_EQ(readFileText(path),
              "TVN selections 1\nlast-career-folder=Ann-0123abcd\n"
              "last-multiplayer-folder=Cup-89abcdef\n");

    const fs::path target = folder / "elsewhere.ini";
    writeFileText(target, "[video]\n");
    // The path must be free before the link is made, since creating a link fails where something
    // already stands.
    fs::remove(path);
    std::error_code error;
    fs::create_symlink(target, path, error);
    if (error) {
        GTEST_SKIP() << "symbolic links cannot be made here";
    }
    // The target's text is foreign, so this call would set the file aside if the path were not a
    // link. It returns false, and both the link and its target stay.
    EXPECT_FALSE(updateSavedGameSelection(path, "Ann-0123abcd", SelectionSlot::Career,
                                          ForeignSettingsFile::SetAside));
    EXPECT_TRUE(fs::is_symlink(path));
    EXPECT_EQ(readFileText(target), "[video]\n");
}

// The first line decides whose file it is, split as every reader splits it.
TEST(UpdateSavedGameSelection, KnowsItsOwnHeadersWithAnyLineEndAndAByteOrderMark) {
    fixtures::TemporaryFolder folder;
    const fs::path path = folder / "settings.ini";
    // Each case sets the career slot. The expected text shows the header and other lines with LF
    // ends, then both selection lines, with the multiplayer name kept or written empty.
    const struct {
        std::string before;
        std::string after;
    } cases[] = {
        {"TVN selections 1\r\nlast-career-folder=Old-01234567\r\n",
         "TVN selections 1\nlast-career-folder=Ann-0123abcd\nlast-multiplayer-folder=\n"},
        {"TVN selections 1",
         "TVN selections 1\nlast-career-folder=Ann-0123abcd\n"
         "last-multiplayer-folder=\n"},
        {"TVN selections 1\r",
         "TVN selections 1\nlast-career-folder=Ann-0123abcd\n"
         "last-multiplayer-folder=\n"},
        // A version this program does not know is still its own file: its lines are kept.
        {"TVN display 12\nnew=1\r",
         "TVN display 12\nnew=1\nlast-career-folder=Ann-0123abcd\n"
         "last-multiplayer-folder=\n"},
        // A text editor's byte-order mark: the file is this program's, rewritten without it.
        {"\xEF\xBB\xBFTVN display 11\r\nfullscreen=1\r\nlast-multiplayer-folder=Cup-89abcdef",
         "TVN display 11\nfullscreen=1\nlast-career-folder=Ann-0123abcd\n"
         "last-multiplayer-folder=Cup-89abcdef\n"},
    };
    // The same path is written afresh for each case, so no result depends on the case before it.
    for (const auto& c : cases) {
        writeFileText(path, c.before);
        EXPECT_TRUE(updateSavedGameSelection(path, "Ann-0123abcd", SelectionSlot::Career))
            << c.before;
        EXPECT_EQ(readFileText(path), c.after) << c.before;
    }
}

TEST(UpdateSavedGameSelection, RefusesToGrowTheFilePastTheLimit) {
    fixtures::TemporaryFolder folder;
    const fs::path path = folder / "settings.ini";
    // 7,847 bytes without selection lines; the two lines add 19 + 1 + 24 + 1 = 45 bytes and the
    // name, so a name of 300 bytes makes exactly 8,192 and one of 301 makes 8,193.
    const std::string text = std::string(kDisplayLines) + std::string(7847 - 28, '\n');
    // The display lines are 15 + 13 = 28 bytes, which is the 28 subtracted above. This stops the
    // test early if that text changes, because the sums below would no longer hold.
    ASSERT_EQ(text.size(), 7847u);
    // The names have 300 and 301 bytes, well within the 1024 a name may have, so the file's limit
    // is the rule that refuses the longer one.
    const std::string longest = "L" + std::string(299, 'n');
    const std::string tooLong = longest + "g";

    writeFileText(path, text);
    expectRuntimeError([&] { updateSavedGameSelection(path, tooLong, SelectionSlot::Career); },
                       "Settings file would exceed its limit");
    EXPECT_EQ(readFileText(path), text) << "nothing is written";
    // The size has to be known before writing starts, so no temporary file is left either.
    EXPECT_FALSE(fs::exists(folder / "settings.ini.tmp"));
    // The file stays readable, and a name that fits is taken.
    EXPECT_EQ(readSavedGameSelections(path), SavedGameSelections{});
    // The other slot gives the same total, because both selection lines are written whichever name
    // is set: 7,847 + 45 + 300 = 8,192, which is still allowed.
    ASSERT_TRUE(updateSavedGameSelection(path, longest, SelectionSlot::Multiplayer));
    EXPECT_EQ(readFileText(path).size(), 8192u);
    EXPECT_EQ(readSavedGameSelections(path), (SavedGameSelections{"", longest}));
}

TEST(UpdateSavedGameSelection, RefusesAnInvalidNameBeforeLookingAtTheFile) {
    fixtures::TemporaryFolder folder;
    const fs::path path = folder / "settings.ini";
    // The file is missing, and a valid name would create it. That it is still missing after these
    // calls shows that a bad name stops the update before anything is written.
    EXPECT_FALSE(updateSavedGameSelection(path, "a:b", SelectionSlot::Career));
    // The conversion error that such a name causes in the name check must not reach the caller
    // here.
    EXPECT_FALSE(updateSavedGameSelection(path, "bad\xFF", SelectionSlot::Career));
    EXPECT_FALSE(updateSavedGameSelection(path, std::string("a\0b", 3), SelectionSlot::Career));
    EXPECT_FALSE(fs::exists(path));
    // A slot outside the two known ones is a caller's mistake and throws, unlike a bad name, which
    // returns false.
    EXPECT_THROW(updateSavedGameSelection(path, "x", static_cast<SelectionSlot>(2)),
                 std::invalid_argument);
}

TEST(UpdateSavedGameSelection, DuplicateLinesFailEveryReadAndRewrite) {
    fixtures::TemporaryFolder folder;
    const fs::path path = folder / "settings.ini";
    const std::string text = std::string(kDisplayLines) +
                             "last-career-folder=A-01234567\nlast-career-folder=B-01234567\n";
    writeFileText(path, text);
    expectRuntimeError([&] { readSavedGameSelections(path); }, "Duplicate saved-game preference");
    // The update is for the multiplayer slot, yet the two career lines still stop it. Both names
    // are read before the rewrite, and choosing one of the two would silently lose the other.
    expectRuntimeError(
        [&] { updateSavedGameSelection(path, "C-01234567", SelectionSlot::Multiplayer); },
        "Duplicate saved-game preference");
    // Saving display settings passes through the same parse, so it fails too and does not drop the
    // selections.
    expectRuntimeError([&] { preserveSavedGameSelections(path, kDisplayLines); },
                       "Duplicate saved-game preference");
    EXPECT_EQ(readFileText(path), text);
}

TEST(PreserveSavedGameSelections, PutsTheOldSelectionsAfterTheNewDisplayText) {
    fixtures::TemporaryFolder folder;
    const fs::path path = folder / "settings.ini";
    // With no file there is nothing to carry over, and both lines are written empty.
    ASSERT_TRUE(preserveSavedGameSelections(path, "TVN display 11\n"));
    EXPECT_EQ(readFileText(path),
              "TVN display 11\nlast-career-folder=\nlast-multiplayer-folder=\n");

    // Only the two selections survive from the old file. Its header and the stray line are
    // replaced by the new display text, and the career line comes first although it stood last.
    writeFileText(path,
                  "TVN selections 1\nlast-multiplayer-folder=Cup-89abcdef\nstray\n"
                  "last-career-folder=Ann-0123abcd\n");
    ASSERT_TRUE(preserveSavedGameSelections(path, "TVN display 11\nx=1\n"));
    EXPECT_EQ(readFileText(path),
              "TVN display 11\nx=1\nlast-career-folder=Ann-0123abcd\n"
              "last-multiplayer-folder=Cup-89abcdef\n");
}

TEST(ReadSettingsFileText, BoundsTheFileAt8192Bytes) {
    fixtures::TemporaryFolder folder;
    const fs::path path = folder / "settings.ini";
    // A missing file reads as empty text, so a first start without settings is not an error.
    EXPECT_EQ(readSettingsFileText(path), "") << "missing";
    EXPECT_EQ(readSavedGameSelections(path), SavedGameSelections{});
    // 28 + 8,164 = 8,192 bytes, the largest size that is still read. One more line feed below goes
    // over it.
    const std::string full = std::string(kDisplayLines) + std::string(8192 - 28, '\n');
    ASSERT_EQ(full.size(), 8192u);
    writeFileText(path, full);
    EXPECT_EQ(readSettingsFileText(path), full);
    writeFileText(path, full + "\n");
    expectRuntimeError([&] { readSettingsFileText(path); }, "Settings file exceeds its limit");
    // The update fails while reading, before the short name could matter, and so reports the
    // reader's message.
    expectRuntimeError([&] { updateSavedGameSelection(path, "A", SelectionSlot::Career); },
                       "Settings file exceeds its limit");
    EXPECT_EQ(readFileText(path), full + "\n");
}

TEST(ReadSettingsFileText, AFileThatCannotBeReadIsNotTakenForAMissingOne) {
    fixtures::TemporaryFolder folder;
    const fs::path path = folder / "settings.ini";
    // A folder with something in it stands at the file's path: the path exists but cannot be read
    // as a file.
    fs::create_directories(path / "inside");
    expectRuntimeError([&] { readSettingsFileText(path); }, "Cannot read settings");
    // A missing file would become a new selections-only file; this one is left alone.
    expectRuntimeError([&] { updateSavedGameSelection(path, "A", SelectionSlot::Career); },
                       "Cannot read settings");
    // The folder inside is still there, so the failed update neither removed nor replaced what
    // stood at the path.
    EXPECT_TRUE(fs::is_directory(path / "inside"));
    // Missing, also below a missing folder.
    EXPECT_EQ(readSettingsFileText(folder / "missing" / "settings.ini"), "");
}

}  // namespace
}  // namespace tvn::runtime
