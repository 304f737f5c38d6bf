/*
 * Checks the import that turns a disk image into an asset pack with a JSON manifest beside it,
 * using synthetic disks in a temporary folder. The shared fixture writes the first release's disk
 * and derives the output paths; the tests then import and read both files back, or expect a fixed
 * message and inspect what is left in the folder. Parameterised suites vary the damaged disk, the
 * destination name, the way the source coincides with an output, and the step that fails. The last
 * suite exercises the single-file write on its own.
 */
#include "gamedata/adf_import.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <system_error>
#include <tuple>
#include <vector>

#include "fixtures/synthetic_disk.h"
#include "fixtures/temporary_folder.h"
#include "gamedata/adf_geometry.h"
#include "gamedata/asset_manifest.h"
#include "gamedata/asset_pack.h"
#include "platform/sha256.h"

namespace tvn {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;
using fixtures::SyntheticRelease;

// Expected texts, compared whole with the what() of the exception, so a message reworded in the
// importer fails here. The first two arrive as std::invalid_argument, the others as
// std::runtime_error.
constexpr char kPreserveMessage[] = "Import must preserve the original source disk.";
constexpr char kExtensionMessage[] = "Imported game data requires a .tvn-assets destination.";
constexpr char kUnreadableMessage[] =
    "Cannot read this ADF. Check the file is available, then choose it again.";
// For a file of the wrong length; one of the right length with unknown content gets the next
// message.
constexpr char kWrongSizeMessage[] =
    "This ADF is not yet supported. Choose a verified Torvane disk.";
constexpr char kUnknownDiskMessage[] =
    "This ADF is not yet supported. Choose a verified Morvath (MRV) or Saltmire disk.";
constexpr char kReplaceMessage[] =
    "Cannot replace imported game data. Close other copies of the game and retry.";
constexpr char kCannotWriteMessage[] =
    "Cannot write imported game data. Check that the data folder is writable, then retry.";
constexpr char kPackDigestMessage[] = "Local asset pack failed source/payload SHA-256 validation";

#ifdef _WIN32
// The Windows standard library cannot create symbolic links; hard links and another letter
// case cover the same checks there.
constexpr bool kSymbolicLinks = false;
#else
constexpr bool kSymbolicLinks = true;
#endif

// Opens at the end so that tellg gives the size, then rewinds. A file that cannot be opened gives
// an empty vector, so an empty result alone does not show that the file exists.
Bytes readBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    Bytes bytes(in ? static_cast<std::size_t>(in.tellg()) : 0);
    in.seekg(0);
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return bytes;
}

std::string readText(const fs::path& path) {
    const Bytes bytes = readBytes(path);
    return std::string(bytes.begin(), bytes.end());
}

// The parent folder must already exist. ASSERT_TRUE needs the void return type and returns from
// this function only: after a failed write the test is marked failed, but its body goes on.
void writeBytes(const fs::path& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    ASSERT_TRUE(out.good()) << path;
}

// Appends to the whole name, where replace_extension would swap the last extension:
// torvane.tvn-assets with .json becomes torvane.tvn-assets.json.
fs::path withSuffix(fs::path path, const char* suffix) {
    path += suffix;
    return path;
}

// The message of the `Error` that `action` throws; another exception type fails the test.
template <typename Error>
std::string failureOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const Error& error) {
        return error.what();
    }
    // Matches none of the expected messages, so an action that wrongly succeeds fails the caller's
    // comparison with a readable reason.
    return "<no failure>";
}

// Runs with another current folder and restores the previous one.
class CurrentFolder {
public:
    explicit CurrentFolder(const fs::path& folder) : saved_(fs::current_path()) {
        fs::current_path(folder);
    }
    ~CurrentFolder() {
        // A destructor must not throw, so a failed restore is dropped through the error_code
        // overload.
        std::error_code ignored;
        fs::current_path(saved_, ignored);
    }
    CurrentFolder(const CurrentFolder&) = delete;
    CurrentFolder& operator=(const CurrentFolder&) = delete;

private:
    fs::path saved_;
};

// Built once: the synthetic releases take a moment to build and hash.
const std::vector<DiskVariant>& syntheticVariants() {
    static const std::vector<DiskVariant> variants = fixtures::syntheticDiskVariants();
    return variants;
}

// Members initialise in the order they are declared, and that order matters: adf and pack need
// folder, manifest needs pack, and the temporary names need pack and manifest.
class AdfImportTest : public testing::Test {
protected:
    // Just the source disk is written. The assets folder is left for the import to create, which
    // lets expectNothingWritten take its absence as proof.
    void SetUp() override { writeBytes(adf, firstAdf); }

    void importDisk(const fs::path& source) { importAdfToAssetPack(source, pack, variants); }

    // symlink_status looks at the name itself without following it, so a dangling link left at a
    // temporary name is found as well.
    void expectNoTemporaryFiles() const {
        EXPECT_FALSE(fs::exists(fs::symlink_status(packTemporary))) << packTemporary;
        EXPECT_FALSE(fs::exists(fs::symlink_status(manifestTemporary))) << manifestTemporary;
    }

    // Fits only tests that neither create the assets folder nor change the disk at adf.
    void expectNothingWritten() const {
        EXPECT_FALSE(fs::exists(folder / "assets"));
        EXPECT_EQ(readBytes(adf), firstAdf);
    }

    fixtures::TemporaryFolder folder;
    // A reference to the table shared by all tests; a test that needs a different one works on a
    // copy.
    const std::vector<DiskVariant>& variants = syntheticVariants();
    Bytes firstAdf = fixtures::buildSyntheticAdf(SyntheticRelease::First);
    fs::path adf = folder / "disk.adf";
    fs::path pack = folder / "assets" / "torvane.tvn-assets";
    // With the two names below, this mirrors how the importer derives its files from the pack
    // path: torvane.tvn-assets.json, torvane.tvn-assets.tmp and torvane.tvn-assets.json.tmp.
    fs::path manifest = withSuffix(pack, ".json");
    fs::path packTemporary = withSuffix(pack, ".tmp");
    fs::path manifestTemporary = withSuffix(manifest, ".tmp");
};

TEST_F(AdfImportTest, WritesThePackAndItsManifest) {
    const auto writtenBefore = fs::last_write_time(adf);
    importDisk(adf);

    const Bytes payload = fixtures::buildSyntheticPayload(SyntheticRelease::First);
    const Bytes packBytes = readBytes(pack);
    // variants[0] is the first release's row and variants[1] the second's, an order that the tests
    // rely on throughout.
    EXPECT_EQ(packBytes, buildAssetPack(variants[0], payload));
    // The digest in the manifest covers the whole pack file, header included, and ties the
    // manifest to that one pack.
    EXPECT_EQ(readText(manifest),
              buildAssetManifestText(u"disk.adf", variants[0], platform::sha256Hex(packBytes)));
    EXPECT_EQ(readAssetPack(pack, variants), payload);
    EXPECT_EQ(readAssetManifestFilename(pack), u"disk.adf");
    expectNoTemporaryFiles();

    // Counts the entries as well, so a leftover under a name the fixture does not know would push
    // the total past the pack and its manifest.
    std::vector<fs::path> entries;
    for (const auto& entry : fs::directory_iterator(folder / "assets")) {
        entries.push_back(entry.path().filename());
    }
    EXPECT_EQ(entries.size(), 2u);

    // The disk is only read.
    EXPECT_EQ(readBytes(adf), firstAdf);
    EXPECT_EQ(fs::last_write_time(adf), writtenBefore);
}

TEST_F(AdfImportTest, RecognisesTheSecondRelease) {
    const fs::path second = folder / "second.adf";
    writeBytes(second, fixtures::buildSyntheticAdf(SyntheticRelease::Second));
    importDisk(second);
    EXPECT_EQ(readAssetPack(pack, variants),
              fixtures::buildSyntheticPayload(SyntheticRelease::Second));
    // The label comes from the matched variant row, while the file name is the source's without
    // its folder.
    EXPECT_NE(readText(manifest).find("\"variant\": \"Saltmire\""), std::string::npos);
    EXPECT_EQ(readAssetManifestFilename(pack), u"second.adf");
}

// The second import finds its outputs already in place and must replace them. The third brings
// another disk, so the pack and the manifest have to change together.
TEST_F(AdfImportTest, ImportsTwiceInARow) {
    const fs::path second = folder / "second.adf";
    writeBytes(second, fixtures::buildSyntheticAdf(SyntheticRelease::Second));

    importDisk(adf);
    importDisk(adf);
    EXPECT_EQ(readAssetPack(pack, variants), fixtures::buildSyntheticPayload());
    importDisk(second);
    EXPECT_EQ(readAssetPack(pack, variants),
              fixtures::buildSyntheticPayload(SyntheticRelease::Second));
    EXPECT_EQ(readAssetManifestFilename(pack), u"second.adf");
    expectNoTemporaryFiles();
}

TEST_F(AdfImportTest, RecordsANameWithUnitsAbove126) {
    // The two letters are units 0xE9 (233) and 0x4E2D (20013), both above 126, so both are
    // escaped; the space (32) stays as it is.
    const std::u16string name = u"Sp\u00e9l \u4e2d.adf";
    const fs::path source = folder / fs::path(name);
    writeBytes(source, firstAdf);
    importDisk(source);
    EXPECT_NE(readText(manifest).find(R"("filename": "Sp\u00e9l \u4e2d.adf")"), std::string::npos);
    EXPECT_EQ(readAssetManifestFilename(pack), name);
}

TEST_F(AdfImportTest, AcceptsARelativeSourceAndDestination) {
    // Relative paths resolve against the current folder, hence the switch. The guard is a local,
    // so the previous folder is restored before the fixture's folder member is destroyed.
    const CurrentFolder current(folder.path());
    importAdfToAssetPack("disk.adf", fs::path("assets") / "torvane.tvn-assets", variants);
    EXPECT_EQ(readAssetPack(pack, variants), fixtures::buildSyntheticPayload());
    EXPECT_EQ(readAssetManifestFilename(pack), u"disk.adf");
}

// One way to spoil a good disk: change edits a copy of the first release's bytes, and message is
// the refusal it must cause.
struct DiskCase {
    const char* name;
    std::function<void(Bytes&)> change;
    const char* message;
    // gtest finds this by argument-dependent lookup and prints the case by its name instead of as
    // raw bytes.
    friend void PrintTo(const DiskCase& value, std::ostream* out) { *out << value.name; }
};

// WithParamInterface adds just the parameter; TestWithParam would bring in testing::Test a second
// time beside the one AdfImportTest already has.
class AdfImportDiskTest : public AdfImportTest, public testing::WithParamInterface<DiskCase> {};

TEST_P(AdfImportDiskTest, RefusesTheDisk) {
    Bytes disk = firstAdf;
    GetParam().change(disk);
    writeBytes(adf, disk);
    EXPECT_EQ(failureOf<std::runtime_error>([&] { importDisk(adf); }), GetParam().message);
    // expectNothingWritten does not fit here, because adf now holds the changed disk and no longer
    // firstAdf.
    EXPECT_FALSE(fs::exists(folder / "assets"));
    EXPECT_EQ(readBytes(adf), disk);
    // The recognition over the bytes in memory refuses the same disk with the same message.
    EXPECT_EQ(failureOf<std::runtime_error>([&] { recogniseAdf(disk, variants); }),
              GetParam().message);
}

TEST_F(AdfImportTest, RecognisesEachReleaseInMemory) {
    EXPECT_EQ(recogniseAdf(firstAdf, variants).diskSha256, variants[0].diskSha256);
    EXPECT_EQ(
        recogniseAdf(fixtures::buildSyntheticAdf(SyntheticRelease::Second), variants).diskSha256,
        variants[1].diskSha256);
}

// The first three cases change the length and get the size message. The others keep it and flip
// bits, which alters the byte whatever its value was, so the content has to give them away. The
// byte at kPayloadDiskOffset + kPayloadBytes is the first one past the payload: the payload is
// still whole there, and it takes the digest of the whole disk to refuse it.
INSTANTIATE_TEST_SUITE_P(
    Disks, AdfImportDiskTest,
    testing::Values(
        DiskCase{"Empty", [](Bytes& disk) { disk.clear(); }, kWrongSizeMessage},
        DiskCase{"OneByteShort", [](Bytes& disk) { disk.pop_back(); }, kWrongSizeMessage},
        DiskCase{"OneByteLong", [](Bytes& disk) { disk.push_back(0); }, kWrongSizeMessage},
        DiskCase{"NeitherRelease", [](Bytes& disk) { disk[0] ^= 1; }, kUnknownDiskMessage},
        DiskCase{"ByteAfterPayloadChanged",
                 [](Bytes& disk) { disk[kPayloadDiskOffset + kPayloadBytes] ^= 1; },
                 kUnknownDiskMessage},
        DiskCase{"PayloadByteChanged",
                 [](Bytes& disk) { disk[kPayloadDiskOffset + 1'000] ^= 0x40; },
                 kUnknownDiskMessage}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AdfImportTest, RefusesAReleaseDiskWhosePayloadDigestDiffers) {
    // The whole-disk digest is that of a release, but its payload is not the release's: the
    // disk is matched by the first digest and refused by the second.
    std::vector<DiskVariant> table = variants;
    // Row 0 still matches the disk but now expects the other release's payload.
    table[0].payloadSha256 = variants[1].payloadSha256;
    EXPECT_EQ(failureOf<std::runtime_error>([&] { importAdfToAssetPack(adf, pack, table); }),
              kUnknownDiskMessage);
    expectNothingWritten();
}

TEST_F(AdfImportTest, RefusesAReleaseMissingFromTheTable) {
    const std::vector<DiskVariant> onlySecond = {variants[1]};
    EXPECT_EQ(failureOf<std::runtime_error>([&] { importAdfToAssetPack(adf, pack, onlySecond); }),
              kUnknownDiskMessage);
    // The built-in table does not accept the synthetic disk either, which is why the tests hand
    // the importer a table of their own.
    EXPECT_EQ(failureOf<std::runtime_error>(
                  [&] { importAdfToAssetPack(adf, pack, builtinDiskVariants()); }),
              kUnknownDiskMessage);
    expectNothingWritten();
}

TEST_F(AdfImportTest, RefusesASourceThatCannotBeOpened) {
    EXPECT_EQ(failureOf<std::runtime_error>([&] { importDisk(folder / "missing.adf"); }),
              kUnreadableMessage);
    // On POSIX systems a folder can be opened for reading and fails only at the read itself, so
    // this takes a different path from the missing file to the same message.
    fs::create_directory(folder / "folder.adf");
    EXPECT_EQ(failureOf<std::runtime_error>([&] { importDisk(folder / "folder.adf"); }),
              kUnreadableMessage);
    expectNothingWritten();
}

class AdfImportDestinationNameTest : public AdfImportTest,
                                     public testing::WithParamInterface<const char*> {};

TEST_P(AdfImportDestinationNameTest, RefusesTheDestination) {
    const fs::path destination = folder / "assets" / GetParam();
    EXPECT_EQ(
        failureOf<std::invalid_argument>([&] { importAdfToAssetPack(adf, destination, variants); }),
        kExtensionMessage);
    // The name is checked first, before the source is looked at.
    EXPECT_EQ(failureOf<std::invalid_argument>(
                  [&] { importAdfToAssetPack(folder / "missing.adf", destination, variants); }),
              kExtensionMessage);
    expectNothingWritten();
}

// The extension must match exactly, in lower case. A bare .tvn-assets counts as a name without an
// extension in std::filesystem, and the last two entries leave no file name at all. The name with
// the colon ends correctly, but on Windows a colon addresses a stream inside x.json.
INSTANTIATE_TEST_SUITE_P(Names, AdfImportDestinationNameTest,
                         testing::Values("torvane.TVN-ASSETS", "torvane.Tvn-assets", ".tvn-assets",
                                         "torvane", "torvane.tvn-asset", "torvane.tvn-assets.json",
                                         "torvane.tvn-assets.tmp", "torvane.tvn-assetsx",
                                         "x.json:torvane.tvn-assets", "torvane.tvn-assets/", ""));

// The order of this enum and the next is also the index into the name tables of
// sourceIsTargetName, so a new value has to be added there and to the instantiation too.
enum class Target { Pack, Manifest, PackTemporary, ManifestTemporary };
// Ways to reach a file that already sits at an output name. Only the first repeats the path's
// text, so comparing path strings would let the others through.
enum class Spelling { SamePath, DottedPath, RelativePath, HardLink, SymbolicLink };

class AdfImportSourceIsTargetTest
    : public AdfImportTest,
      public testing::WithParamInterface<std::tuple<Target, Spelling>> {
protected:
    const fs::path& targetPath() const {
        switch (std::get<0>(GetParam())) {
            case Target::Pack:
                return pack;
            case Target::Manifest:
                return manifest;
            case Target::PackTemporary:
                return packTemporary;
            case Target::ManifestTemporary:
                break;
        }
        return manifestTemporary;
    }
};

TEST_P(AdfImportSourceIsTargetTest, RefusesBeforeReadingTheSource) {
    const fs::path& target = targetPath();
    fs::create_directories(folder / "assets");
    // A genuine disk, so that anything but the refusal would import it.
    writeBytes(target, firstAdf);

    // Filled in one case only, but declared out here so that the folder switch outlasts the switch
    // statement and still holds when the import resolves the relative source.
    std::optional<CurrentFolder> current;
    fs::path source;
    switch (std::get<1>(GetParam())) {
        case Spelling::SamePath:
            source = target;
            break;
        case Spelling::DottedPath:
            // operator/ does not normalise, so the importer receives the . and .. as written.
            source = folder / "assets" / "." / ".." / "assets" / target.filename();
            break;
        case Spelling::RelativePath:
            current.emplace(folder.path());
            source = fs::path("assets") / target.filename();
            break;
        case Spelling::HardLink:
            // A second name for the same file, with nothing in the path to show it: this takes the
            // file's identity, as fs::equivalent compares it.
            source = folder / "hard.adf";
            fs::create_hard_link(target, source);
            break;
        case Spelling::SymbolicLink:
            if (!kSymbolicLinks) {
                GTEST_SKIP() << "symbolic links are checked in the native build";
            }
            source = folder / "soft.adf";
            fs::create_symlink(target, source);
            break;
    }

    // The temporary names are refused like the final ones, since the import writes to them first
    // and would destroy the disk just as surely.
    EXPECT_EQ(failureOf<std::invalid_argument>([&] { importDisk(source); }), kPreserveMessage);
    EXPECT_EQ(readBytes(target), firstAdf);
    for (const fs::path* other : {&pack, &manifest, &packTemporary, &manifestTemporary}) {
        if (*other != target) {
            EXPECT_FALSE(fs::exists(*other)) << *other;
        }
    }
}

// Gives names such as PackSamePath or ManifestTemporaryHardLink; gtest requires them to be unique
// and free of punctuation.
std::string sourceIsTargetName(const testing::TestParamInfo<std::tuple<Target, Spelling>>& info) {
    const char* targets[] = {"Pack", "Manifest", "PackTemporary", "ManifestTemporary"};
    const char* spellings[] = {"SamePath", "DottedPath", "RelativePath", "HardLink",
                               "SymbolicLink"};
    return std::string(targets[static_cast<int>(std::get<0>(info.param))]) +
           spellings[static_cast<int>(std::get<1>(info.param))];
}

// Combine pairs each target with each spelling: 4 x 5 = 20 tests.
INSTANTIATE_TEST_SUITE_P(
    Targets, AdfImportSourceIsTargetTest,
    testing::Combine(testing::Values(Target::Pack, Target::Manifest, Target::PackTemporary,
                                     Target::ManifestTemporary),
                     testing::Values(Spelling::SamePath, Spelling::DottedPath,
                                     Spelling::RelativePath, Spelling::HardLink,
                                     Spelling::SymbolicLink)),
    sourceIsTargetName);

#ifdef _WIN32
TEST_F(AdfImportTest, RefusesTheExistingPackWrittenInAnotherLetterCase) {
    fs::create_directories(folder / "assets");
    writeBytes(pack, firstAdf);
    // Windows file names ignore letter case by default, so this opens the existing pack although
    // the text differs.
    const fs::path source = folder / "ASSETS" / "Torvane.TVN-ASSETS";
    EXPECT_EQ(failureOf<std::invalid_argument>([&] { importDisk(source); }), kPreserveMessage);
    EXPECT_EQ(readBytes(pack), firstAdf);
}
#endif

TEST_F(AdfImportTest, RefusesATargetThatIsALinkToTheSource) {
    if (!kSymbolicLinks) {
        GTEST_SKIP() << "symbolic links are checked in the native build";
    }
    fs::create_directories(folder / "assets");
    // The link runs the other way here: the source is an ordinary path, but writing through the
    // manifest's temporary name would overwrite it.
    fs::create_symlink(adf, manifestTemporary);
    EXPECT_EQ(failureOf<std::invalid_argument>([&] { importDisk(adf); }), kPreserveMessage);
    EXPECT_EQ(readBytes(adf), firstAdf);
}

TEST_F(AdfImportTest, ReplacesALinkLeftAtATemporaryNameWithoutWritingThroughIt) {
    if (!kSymbolicLinks) {
        GTEST_SKIP() << "symbolic links are checked in the native build";
    }
    const fs::path victim = folder / "victim.bin";
    writeBytes(victim, {1, 2, 3});
    fs::create_directories(folder / "assets");
    fs::create_symlink(victim, packTemporary);
    fs::create_symlink(victim, manifestTemporary);

    // The links lead to a file that is not the source, so the import is not refused; it has to
    // remove the links themselves and create new files in their place.
    importDisk(adf);
    EXPECT_EQ(readBytes(victim), (Bytes{1, 2, 3}));
    EXPECT_EQ(readAssetPack(pack, variants), fixtures::buildSyntheticPayload());
    // symlink_status does not follow links, so a link moved into place as the pack would fail
    // here.
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(pack)));
    expectNoTemporaryFiles();
}

TEST_F(AdfImportTest, LeavesTheSourceOutOfThePackSoAChangedPackIsRefused) {
    // The pack is checked on its own: a damaged pack is refused even though its manifest, which
    // names the same disk, still reads.
    importDisk(adf);
    Bytes packBytes = readBytes(pack);
    // The sixth byte after the header: the header stays intact, and the digest check is what must
    // notice the change.
    packBytes[kAssetPackHeaderBytes + 5] ^= 1;
    writeBytes(pack, packBytes);
    EXPECT_EQ(failureOf<std::runtime_error>([&] { readAssetPack(pack, variants); }),
              kPackDigestMessage);
    EXPECT_EQ(readAssetManifestFilename(pack), u"disk.adf");
}

TEST_F(AdfImportTest, ReportsAFolderThatCannotBeCreatedWithTheWriteMessage) {
    // A file where a folder of the destination should be: the system's own text would name the
    // whole path; the player gets the import's fixed message.
    writeBytes(folder / "blocked", {0});
    const fs::path blockedPack = folder / "blocked" / "new" / "torvane.tvn-assets";
    EXPECT_EQ(
        failureOf<std::runtime_error>([&] { importAdfToAssetPack(adf, blockedPack, variants); }),
        kCannotWriteMessage);
    // With braces this is one byte of value zero, the content written above, and not an empty
    // vector.
    EXPECT_EQ(readBytes(folder / "blocked"), Bytes{0});
    EXPECT_EQ(readBytes(adf), firstAdf);
}

// One import's calls into the file seam, with an optional failure in one step.
enum class Fault { None, WritePack, ReadBack, WriteManifest, MoveManifest, MovePack };

// Notes each call by file name, before any failure, then hands it to the real operations, spoiling
// just the chosen step. The pack is recognised by the fixture's fixed name torvane.tvn-assets, and
// any other file is taken for the manifest.
class ScriptedFiles : public ImportFileOperations {
public:
    explicit ScriptedFiles(Fault fault) : fault_(fault) {}

    void writeFile(const fs::path& path, std::span<const std::uint8_t> bytes) override {
        const bool isPack = path.filename() == "torvane.tvn-assets.tmp";
        calls.push_back("write " + path.filename().string());
        if ((fault_ == Fault::WritePack && isPack) || (fault_ == Fault::WriteManifest && !isPack)) {
            // A write that stops half way, leaving a partial file behind.
            ImportFileOperations::writeFile(path, bytes.first(bytes.size() / 2));
            // Not one of the importer's own texts, so the tests can tell that the exception
            // reaches the caller unchanged.
            throw std::runtime_error("Injected write failure");
        }
        if (fault_ == Fault::ReadBack && isPack) {
            // What reaches the device differs from what was asked for.
            std::vector<std::uint8_t> altered(bytes.begin(), bytes.end());
            // The call returns normally after this, so nothing but reading the file back can
            // reveal the difference.
            altered[kAssetPackHeaderBytes + 100] ^= 0x10;
            ImportFileOperations::writeFile(path, altered);
            return;
        }
        ImportFileOperations::writeFile(path, bytes);
    }

    void replaceFile(const fs::path& from, const fs::path& to) override {
        calls.push_back("replace " + from.filename().string() + " " + to.filename().string());
        const bool isPack = to.filename() == "torvane.tvn-assets";
        if ((fault_ == Fault::MoveManifest && !isPack) || (fault_ == Fault::MovePack && isPack)) {
            throw std::runtime_error("Injected move failure");
        }
        ImportFileOperations::replaceFile(from, to);
    }

    std::vector<std::string> calls;

private:
    Fault fault_;
};

TEST_F(AdfImportTest, WritesBothTemporaryFilesThenMovesTheManifestFirst) {
    ScriptedFiles files(Fault::None);
    importAdfToAssetPack(adf, pack, variants, files);
    // Both files are complete under temporary names before a final name is touched. The pack moves
    // last, so an import that stops between the two moves still has the earlier pack in place.
    EXPECT_EQ(files.calls, (std::vector<std::string>{
                               "write torvane.tvn-assets.tmp",
                               "write torvane.tvn-assets.json.tmp",
                               "replace torvane.tvn-assets.json.tmp torvane.tvn-assets.json",
                               "replace torvane.tvn-assets.tmp torvane.tvn-assets",
                           }));
    EXPECT_EQ(readAssetManifestFilename(pack), u"disk.adf");
}

// message is what the caller of the import sees: injected failures keep their own text, while a
// pack altered on its way to the device gives the digest message.
struct FaultCase {
    const char* name;
    Fault fault;
    const char* message;
    friend void PrintTo(const FaultCase& value, std::ostream* out) { *out << value.name; }
};

class AdfImportFaultTest : public AdfImportTest, public testing::WithParamInterface<FaultCase> {};

TEST_P(AdfImportFaultTest, LeavesTheEarlierPackAndManifestAsTheyWere) {
    importDisk(adf);
    const Bytes oldPack = readBytes(pack);
    const std::string oldManifest = readText(manifest);

    // Imports the other release over the first. With the same disk again, a file that had been
    // replaced would look unchanged and the test would prove nothing.
    const fs::path second = folder / "second.adf";
    writeBytes(second, fixtures::buildSyntheticAdf(SyntheticRelease::Second));
    ScriptedFiles files(GetParam().fault);
    EXPECT_EQ(
        failureOf<std::runtime_error>([&] { importAdfToAssetPack(second, pack, variants, files); }),
        GetParam().message);

    EXPECT_EQ(readBytes(pack), oldPack);
    if (GetParam().fault == Fault::MovePack) {
        // The manifest had already moved: it names the other disk, so it is not believed.
        const Bytes secondPack =
            buildAssetPack(variants[1], fixtures::buildSyntheticPayload(SyntheticRelease::Second));
        EXPECT_EQ(readText(manifest), buildAssetManifestText(u"second.adf", variants[1],
                                                             platform::sha256Hex(secondPack)));
        // The manifest holds the digest of the second pack while the first is still on disk, so
        // the reader ignores its file name and gives this neutral text.
        EXPECT_EQ(readAssetManifestFilename(pack), u"Verified original disk");
    } else {
        EXPECT_EQ(readText(manifest), oldManifest);
        EXPECT_EQ(readAssetManifestFilename(pack), u"disk.adf");
    }
    EXPECT_EQ(readAssetPack(pack, variants), fixtures::buildSyntheticPayload());
    expectNoTemporaryFiles();
}

TEST_P(AdfImportFaultTest, LeavesNothingBehindWithoutAnEarlierPack) {
    ScriptedFiles files(GetParam().fault);
    EXPECT_EQ(
        failureOf<std::runtime_error>([&] { importAdfToAssetPack(adf, pack, variants, files); }),
        GetParam().message);
    EXPECT_FALSE(fs::exists(pack));
    // The pack's move is the one step after the manifest's, so it is the one fault that leaves a
    // manifest behind, here without a pack.
    EXPECT_EQ(fs::exists(manifest), GetParam().fault == Fault::MovePack);
    expectNoTemporaryFiles();
}

INSTANTIATE_TEST_SUITE_P(
    Steps, AdfImportFaultTest,
    testing::Values(FaultCase{"WritePack", Fault::WritePack, "Injected write failure"},
                    FaultCase{"ReadBack", Fault::ReadBack, kPackDigestMessage},
                    FaultCase{"WriteManifest", Fault::WriteManifest, "Injected write failure"},
                    FaultCase{"MoveManifest", Fault::MoveManifest, "Injected move failure"},
                    FaultCase{"MovePack", Fault::MovePack, "Injected move failure"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AdfImportTest, ReportsAMoveThatTheFileSystemRefuses) {
    importDisk(adf);
    const Bytes oldPack = readBytes(pack);
    // A folder where the manifest should go cannot be replaced by a file.
    fs::remove(manifest);
    // The entry inside keeps the folder from being removed like an empty one.
    fs::create_directories(manifest / "inside");

    EXPECT_EQ(failureOf<std::runtime_error>([&] { importDisk(adf); }), kReplaceMessage);
    // The manifest moves first, so its refusal ends the import before the old pack is touched.
    EXPECT_EQ(readBytes(pack), oldPack);
    EXPECT_TRUE(fs::is_directory(manifest / "inside"));
    expectNoTemporaryFiles();
}

TEST_F(AdfImportTest, ReportsATemporaryFileThatCannotBeCreated) {
    importDisk(adf);
    const Bytes oldPack = readBytes(pack);
    const std::string oldManifest = readText(manifest);
    // A file or link left at this name could be removed, but a folder with something in it cannot,
    // so the import fails at its first write.
    fs::create_directories(packTemporary / "inside");

    EXPECT_EQ(failureOf<std::runtime_error>([&] { importDisk(adf); }), kCannotWriteMessage);
    EXPECT_EQ(readBytes(pack), oldPack);
    EXPECT_EQ(readText(manifest), oldManifest);
    // The pack's temporary name is not checked, because the folder placed there by this test
    // remains.
    EXPECT_FALSE(fs::exists(manifestTemporary));
}

// Tests the write the import uses for its files without an import around it, so neither a disk nor
// a variant table is needed.
class WriteImportFileTest : public testing::Test {
protected:
    fixtures::TemporaryFolder folder;
    fs::path path = folder / "file.tmp";
};

TEST_F(WriteImportFileTest, WritesExactlyTheBytes) {
    writeImportFile(path, Bytes{1, 2, 3, 4, 5});
    EXPECT_EQ(readBytes(path), (Bytes{1, 2, 3, 4, 5}));
    // A shorter second write leaves nothing of the first.
    writeImportFile(path, Bytes{9});
    EXPECT_EQ(readBytes(path), (Bytes{9}));
    writeImportFile(path, Bytes{});
    // Checked separately because readBytes gives an empty vector for a missing file too.
    EXPECT_TRUE(fs::exists(path));
    EXPECT_EQ(fs::file_size(path), 0u);
}

TEST_F(WriteImportFileTest, ReportsAFileThatCannotBeCreated) {
    // The writer does not create parent folders; the import has to do that before it calls it.
    EXPECT_EQ(failureOf<std::runtime_error>(
                  [&] { writeImportFile(folder / "missing" / "file.tmp", Bytes{1}); }),
              kCannotWriteMessage);
}

TEST_F(WriteImportFileTest, ReplacesALinkInsteadOfWritingThroughIt) {
    if (!kSymbolicLinks) {
        GTEST_SKIP() << "symbolic links are checked in the native build";
    }
    const fs::path victim = folder / "victim.bin";
    writeBytes(victim, {7, 7});
    fs::create_symlink(victim, path);
    // Simply opening path for writing would follow the link and truncate victim, so the link has
    // to go before the new file is created.
    writeImportFile(path, Bytes{1, 2});
    EXPECT_EQ(readBytes(victim), (Bytes{7, 7}));
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(path)));
    EXPECT_EQ(readBytes(path), (Bytes{1, 2}));
}

}  // namespace
}  // namespace tvn
