/*
 * Checks the small JSON text that travels beside an asset pack: how its path is formed, what is
 * written into it, and how the source disk's filename is read back. The reading tests share a
 * fixture that writes a real pack built from the first synthetic release into a temporary folder;
 * each test then puts a good or damaged manifest next to it. The reader takes the pack's path,
 * finds the manifest from that, and gives the name only if the manifest carries the pack's disk
 * digest. Refused input yields a fixed fallback text instead of an error.
 */
#include "gamedata/asset_manifest.h"

#include <gtest/gtest.h>

#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include "fixtures/synthetic_disk.h"
#include "fixtures/temporary_folder.h"
#include "gamedata/asset_pack.h"
#include "platform/sha256.h"

namespace tvn {
namespace {

constexpr char16_t kFallback[] = u"Verified original disk";

// Binary mode keeps line ends and pack bytes unchanged, which the size limit tests rely on.
// ASSERT_TRUE needs a void function, and its failure returns from this helper only, not from the
// calling test.
void writeText(const std::filesystem::path& path, std::string_view text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    ASSERT_TRUE(out.good()) << path;
}

// Built once: the synthetic releases take a moment to build and hash.
const std::vector<DiskVariant>& syntheticVariants() {
    static const std::vector<DiskVariant> variants = fixtures::syntheticDiskVariants();
    return variants;
}

// The suffix is added after the existing extension; replacing the extension would give
// torvane.json.
TEST(AssetManifestPathTest, AppendsJsonToThePackName) {
    EXPECT_EQ(assetManifestPath(std::filesystem::path("assets") / "torvane.tvn-assets"),
              std::filesystem::path("assets") / "torvane.tvn-assets.json");
}

TEST(BuildAssetManifestTextTest, WritesTheSevenLines) {
    const DiskVariant variant{u"Saltmire",
                              "0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef",
                              "fedcba9876543210fedcba9876543210fedcba9876543210fedcba9876543210"};
    const std::string text =
        buildAssetManifestText(u"Disk \"B\" \u00e9.adf", variant,
                               "00112233445566778899aabbccddeeff00112233445566778899aabbccddeeff");
    // Comparing the whole text fixes key order, spacing and the final newline. The two variant
    // digests differ, so swapping the disk digest and the image digest would fail here.
    EXPECT_EQ(
        text,
        "{\n"
        "  \"format\": \"TVNDATA1\", \"version\": 1,\n"
        "  \"source\": {\"filename\": \"Disk \\\"B\\\" \\u00e9.adf\", \"bytes\": 901120, "
        "\"sha256\": \"0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef\", "
        "\"variant\": \"Saltmire\"},\n"
        "  \"source_image\": {\"disk_offset\": 56320, \"bytes\": 408540, \"load_address\": 59136, "
        "\"sha256\": \"fedcba9876543210fedcba9876543210fedcba9876543210fedcba9876543210\"},\n"
        "  \"pack\": {\"bytes\": 408628, \"sha256\": "
        "\"00112233445566778899aabbccddeeff00112233445566778899aabbccddeeff\"},\n"
        "  \"recipe\": \"native verified ADF slice v1\",\n"
        "  \"capture_input\": false, \"rom_input\": false, \"cpu_execution\": false\n"
        "}\n");
}

class ReadAssetManifestFilenameTest : public testing::Test {
protected:
    void SetUp() override {
        const auto packBytes = buildAssetPack(variants[0], fixtures::buildSyntheticPayload());
        // The size is passed explicitly because pack bytes may include zeros, which would end a
        // plain C string early.
        writeText(pack, std::string_view(reinterpret_cast<const char*>(packBytes.data()),
                                         packBytes.size()));
        packSha256 = platform::sha256Hex(packBytes);
    }

    // A manifest holding the pack's disk digest and then `field`.
    std::string manifestWith(std::string_view field) const {
        // The field goes in unescaped, so callers supply exact JSON text, broken or not. No colon
        // or quote follows it, which the NoColon and Unterminated cases depend on.
        return "{\n  \"source\": {\"sha256\": \"" + variants[0].diskSha256 + "\", " +
               std::string(field) + "}\n}\n";
    }

    // Must stay declared before pack and manifest, whose initialisers use it; members are
    // initialised in declaration order.
    fixtures::TemporaryFolder folder;
    const std::vector<DiskVariant>& variants = syntheticVariants();
    std::filesystem::path pack = folder / "torvane.tvn-assets";
    std::filesystem::path manifest = folder / "torvane.tvn-assets.json";
    std::string packSha256;
};

TEST_F(ReadAssetManifestFilenameTest, ReadsTheNameOfAWrittenManifest) {
    const std::u16string name = u"Sp\u00e9l \u4e2d \"1\" \\ copy.adf";
    writeText(manifest, buildAssetManifestText(name, variants[0], packSha256));
    EXPECT_EQ(readAssetManifestFilename(pack), name);
}

TEST_F(ReadAssetManifestFilenameTest, NeedsBothFiles) {
    EXPECT_EQ(readAssetManifestFilename(pack), kFallback);  // no manifest

    writeText(manifest, buildAssetManifestText(u"disk.adf", variants[0], packSha256));
    // Neither this pack nor a manifest named after it exists, although a valid pair lies in the
    // same folder.
    EXPECT_EQ(readAssetManifestFilename(folder / "other.tvn-assets"), kFallback);
    std::filesystem::remove(pack);
    EXPECT_EQ(readAssetManifestFilename(pack), kFallback);  // no pack beside it
}

TEST_F(ReadAssetManifestFilenameTest, ReadsOnlyTheDiskDigestOfThePack) {
    writeText(manifest, buildAssetManifestText(u"disk.adf", variants[0], packSha256));
    std::string header;
    {
        // The inner block closes the input stream before writeText truncates the same file.
        std::ifstream in(pack, std::ios::binary);
        header.resize(48);
        in.read(header.data(), 48);
    }
    // The first 48 bytes are enough, so the reader checks neither the pack's length nor its full
    // hash; with 47 it falls back.
    writeText(pack, header);
    EXPECT_EQ(readAssetManifestFilename(pack), u"disk.adf");
    writeText(pack, header.substr(0, 47));
    EXPECT_EQ(readAssetManifestFilename(pack), kFallback);
}

TEST_F(ReadAssetManifestFilenameTest, RefusesAManifestWithoutThePacksDiskDigest) {
    // The new manifest beside an older pack of the other release.
    writeText(manifest, buildAssetManifestText(u"disk.adf", variants[1], packSha256));
    EXPECT_EQ(readAssetManifestFilename(pack), kFallback);

    // The digest must appear exactly as the lowercase text of the header bytes.
    std::string upperDigest = variants[0].diskSha256;
    // Only a to f change, for example 'c' to 'C'; digits stay as they are.
    for (char& c : upperDigest) {
        if (c >= 'a' && c <= 'f') {
            c = static_cast<char>(c - 'a' + 'A');
        }
    }
    writeText(manifest, "{\"sha256\": \"" + upperDigest + "\", \"filename\": \"disk.adf\"}\n");
    EXPECT_EQ(readAssetManifestFilename(pack), kFallback);
}

TEST_F(ReadAssetManifestFilenameTest, AcceptsAtMost65536Bytes) {
    std::string text = manifestWith(R"("filename": "disk.adf")");
    // Padding with spaces after the closing brace changes the size but not the content: 65,536
    // bytes pass and 65,537 are refused.
    text.resize(65'536, ' ');
    writeText(manifest, text);
    EXPECT_EQ(readAssetManifestFilename(pack), u"disk.adf");

    text.push_back(' ');
    writeText(manifest, text);
    EXPECT_EQ(readAssetManifestFilename(pack), kFallback);
}

TEST_F(ReadAssetManifestFilenameTest, AcceptsAtMost511Units) {
    // A name of 512 units gives the fallback, not a name cut to 511.
    writeText(manifest,
              manifestWith(std::string(R"("filename": ")") + std::string(511, 'n') + '"'));
    EXPECT_EQ(readAssetManifestFilename(pack), std::u16string(511, u'n'));
    writeText(manifest,
              manifestWith(std::string(R"("filename": ")") + std::string(512, 'n') + '"'));
    EXPECT_EQ(readAssetManifestFilename(pack), kFallback);
}

TEST_F(ReadAssetManifestFilenameTest, AManifestThatIsAFolderIsUnreadable) {
    // The path exists but cannot be read as a file, unlike the missing manifest tested above.
    std::filesystem::create_directory(manifest);
    EXPECT_EQ(readAssetManifestFilename(pack), kFallback);
}

// One manifest field and the result expected from it. The name also becomes the test's suffix, so
// it must be unique and use only characters GoogleTest accepts; PrintTo makes failure messages
// show it instead of the raw members.
struct FilenameField {
    const char* name;
    std::string field;
    std::u16string expected;
    friend void PrintTo(const FilenameField& value, std::ostream* out) { *out << value.name; }
};

class ReadAssetManifestFieldTest : public ReadAssetManifestFilenameTest,
                                   public testing::WithParamInterface<FilenameField> {};

TEST_P(ReadAssetManifestFieldTest, ReadsTheFirstFilenameString) {
    writeText(manifest, manifestWith(GetParam().field));
    EXPECT_EQ(readAssetManifestFilename(pack), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Fields, ReadAssetManifestFieldTest,
    testing::Values(
        FilenameField{"Plain", R"("filename": "disk.adf")", u"disk.adf"},
        FilenameField{"EscapedUnits", R"("filename": "Sp\u00E9l\u4e2d\/\"\\.adf")",
                      u"Sp\u00e9l\u4e2d/\"\\.adf"},
        FilenameField{"BlanksAroundColon", "\"filename\" \r\n\t:\r\n\t \"disk.adf\"", u"disk.adf"},
        FilenameField{"TextBeforeColonIsSkipped", R"("filename" is: "disk.adf")", u"disk.adf"},
        FilenameField{"FirstKeyWins", R"("filename": "first.adf", "filename": "second.adf")",
                      u"first.adf"},
        FilenameField{"OtherCharacterBeforeQuote", R"("filename": x"disk.adf")", kFallback},
        FilenameField{"NotAString", R"("filename": 42)", kFallback},
        FilenameField{"NoColon", R"("filename" "disk.adf")", kFallback},
        FilenameField{"NoKey", R"("file_name": "disk.adf")", kFallback},
        FilenameField{"UnquotedKey", R"(filename: "disk.adf")", kFallback},
        FilenameField{"EmptyName", R"("filename": "")", kFallback},
        FilenameField{"UnescapedUtf8", "\"filename\": \"Sp\xc3\xa9l.adf\"", kFallback},
        FilenameField{"EscapedControlCharacter", R"("filename": "a\u0009b")", kFallback},
        FilenameField{"UnknownEscape", R"("filename": "a\nb")", kFallback},
        FilenameField{"Unterminated", R"("filename": "disk.adf)", kFallback}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tvn
