/*
 * Pins down the byte layout of saved files and the order in which a reader checks them. A case
 * builds a sound file, breaks one or more parts of it and, where the hash would otherwise hide the
 * intended fault, repairs the hash. The bytes then go through a real file and straight into the
 * classifier, and both answers must agree. Damaged means the bytes cannot be relied on,
 * Unsupported that they are intact but beyond what this reader handles. A last test covers the
 * table that maps a file kind to its payload reader.
 */
#include "storage/saved_file_envelope.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <stdexcept>

#include "common/byte_order.h"
#include "common/fnv1a64.h"
#include "fixtures/file_bytes.h"
#include "fixtures/temporary_folder.h"
#include "fixtures/thrown_message.h"
#include "platform/file_system.h"
#include "saved_file_test_support.h"
#include "storage/checkpoint_fields.h"
#include "storage/generation_files.h"

namespace tvn::runtime {
namespace {

using testing_support::Bytes;
using testing_support::testPayload;
using testing_support::testPayloadReaders;
using testing_support::testSavedFile;
using testing_support::withEnvelopeVersion;
using State = SavedGameFileState;

// Spelled out as literal bytes so that a change of layout fails here even if writer and reader
// change together. The header takes 32 bytes: magic at 0, version at 4, kind at 8, payload length
// at 12, generation at 16 and hash at 24. The payload starts at 32, and the other tests use these
// offsets as bare numbers.
TEST(SavedFileEnvelope, LaysOutTheHeaderLittleEndian) {
    const Bytes payload = {'A', 'B'};
    // FNV-1a-64 of the 24 header bytes before it and then "AB", worked out apart from this code.
    const Bytes expected = {'T',  'V',  'N',  'C',                           // magic
                            2,    0,    0,    0,                             // version
                            4,    0,    0,    0,                             // kind
                            2,    0,    0,    0,                             // payload length
                            2,    0,    0,    0,    1,    0,    0,    0,     // generation
                            0x10, 0xd5, 0x45, 0xff, 0xe0, 0x3c, 0xec, 0xe9,  // FNV-1a-64
                            'A',  'B'};
    // The generation has different halves, 1 high and 2 low, so swapped words would show: the low
    // word 2 must come first in the file.
    EXPECT_EQ(buildSavedFileEnvelope(kGhostFileKind, 0x0000000100000002u, payload), expected);
}

// --- The check order ---------------------------------------------------------------------------

void putU32(Bytes& file, std::size_t offset, std::uint32_t value) {
    // Overwrites four bytes in place and never grows the file, so offset + 4 must lie within it.
    storeLittleEndian32(&file[offset], value);
}

// The 64-bit hash is stored low word first, at 24 and then 28, which equals one little-endian
// value of eight bytes.
void putHash(Bytes& file, std::uint64_t hash) {
    putU32(file, 24, static_cast<std::uint32_t>(hash));
    putU32(file, 28, static_cast<std::uint32_t>(hash >> 32));
}

// Rewrites the stored hash to match the file, so that only the intended fault remains.
Bytes withRepairedHash(Bytes file) {
    // The hash covers the header before it and the payload but not its own bytes, so the old value
    // still in the file does no harm. Suited to files checked as a whole, not to version 1, whose
    // hash leaves out the header.
    putHash(file, savedFileHash(file));
    return file;
}

// The file as an earlier release wrote it: version 1, whose hash covers the payload only.
Bytes asVersion1(Bytes file) {
    return withEnvelopeVersion(std::move(file), kPayloadHashedSavedFileVersion);
}

// The file as a release writing `version` would, its whole-file check intact.
Bytes asVersion(Bytes file, std::uint32_t version) {
    return withEnvelopeVersion(std::move(file), version);
}

// The starting point for the altered files: kind 4, generation 5, current version. Its bytes are
// built anew on each call, so one case cannot affect another.
Bytes validGhost() {
    return testSavedFile(kGhostFileKind, 5, "ghost lap");
}

Bytes changed(Bytes file, const std::function<void(Bytes&)>& change) {
    change(file);
    return file;
}

// An envelope of exactly `size` bytes whose payload is one text of filler.
Bytes envelopeOfSize(std::uint32_t kind, std::size_t size) {
    // The 32 header bytes and the text's 4-byte length come off the total. For 0x400000, or
    // 4,194,304 bytes, the payload is 4,194,272 and the text 4,194,268. A size below 36 would make
    // the unsigned subtraction wrap.
    Bytes payload;
    appendCheckpointU32(payload, static_cast<std::uint32_t>(size - 32 - 4));
    payload.resize(size - 32, 'z');
    return buildSavedFileEnvelope(kind, 3, payload);
}

// A reader for the size cases: any payload that is one text, whatever its length, is Valid.
SavedPayloadReaders acceptAnyTextReaders() {
    // The text limit is set as high as it goes, so a file of just over 4 MiB can be refused only
    // for the size of the file and not by the payload reader.
    const auto reader = [](std::span<const std::uint8_t> payload) {
        CheckpointCursor cursor(payload);
        readCheckpointText(cursor, UINT32_MAX);
        expectCheckpointEnd(cursor);
        return State::Valid;
    };
    SavedPayloadReaders readers;
    readers.set(kCareerFileKind, reader)
        .set(kGhostFileKind, reader)
        .set(kEnhancedBestFileKind, reader);
    return readers;
}

struct CheckCase {
    const char* name;
    std::uint32_t kind;  // the kind the reader expects
    // A function rather than ready bytes, so a file is built only when its test runs; two of the
    // cases are 4 MiB or larger.
    std::function<Bytes()> file;
    State expected;
};

// The file's bytes in one read (the cases include files of 4 MiB).
Bytes contentOf(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    Bytes bytes(static_cast<std::size_t>(std::filesystem::file_size(path)));
    file.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // A short read gives an empty result, which then fails the comparison with the original bytes.
    // A file of no bytes also gives an empty result, and rightly so.
    return file ? bytes : Bytes{};
}

// GoogleTest finds this by argument lookup and prints the case's name when a test fails, instead
// of a raw dump of the struct's bytes.
void PrintTo(const CheckCase& c, std::ostream* out) {
    *out << c.name;
}

class SavedFileCheckOrder : public testing::TestWithParam<CheckCase> {};

TEST_P(SavedFileCheckOrder, ClassifiesTheFirstFaultAndLeavesTheFileAsItWas) {
    const CheckCase& c = GetParam();
    fixtures::TemporaryFolder folder;
    const auto path = folder / "file.tvn";
    const Bytes bytes = c.file();
    fixtures::writeFileBytes(path, bytes);

    // Only the two 4 MiB cases pass this mark. The case that claims a length of 1000 changes just
    // the header field, so its file stays small and keeps the ordinary test readers.
    const bool large = bytes.size() > 1000;
    const SavedPayloadReaders readers = large ? acceptAnyTextReaders() : testPayloadReaders();
    const SavedGameRead read =
        readGenerationFile(platform::systemFileSystem(), readers, path, c.kind);
    EXPECT_EQ(read.state, c.expected);
    if (c.expected == State::Valid) {
        EXPECT_EQ(read.payload, Bytes(bytes.begin() + 32, bytes.end()));
        // Joins the two stored words: the high one is widened to 64 bits before the shift, since
        // shifting a 32-bit value by 32 is undefined. The words 2 and 1 give 0x0000000100000002.
        EXPECT_EQ(read.generationNumber, loadLittleEndian32(&bytes[16]) |
                                             std::uint64_t{loadLittleEndian32(&bytes[20])} << 32);
    } else {
        // A refused file gives back neither payload nor number, even when its header could be
        // read, so a caller cannot mistake its generation for a usable one.
        EXPECT_TRUE(read.payload.empty());
        EXPECT_EQ(read.generationNumber, 0u);
    }
    // The pure classifier gives the same answer for the same bytes.
    EXPECT_EQ(classifySavedFileBytes(bytes, c.kind, readers), read);
    EXPECT_TRUE(contentOf(path) == bytes) << "a read never changes the file";
}

// Together the cases fix the order: a complete header, then the magic, then the hash, then the
// version, and only after these the kind, the length, the generation and the payload reader. The
// hash comes before the version verdict, so a flipped bit that turns version 2 into 3 is damage
// and not a later release. The version itself must be read first all the same, because version 1
// is hashed over the payload alone.
INSTANTIATE_TEST_SUITE_P(
    Cases, SavedFileCheckOrder,
    testing::Values(
        CheckCase{"Valid", kGhostFileKind, validGhost, State::Valid},
        CheckCase{"Empty", kGhostFileKind, [] { return Bytes{}; }, State::Damaged},
        CheckCase{"HeaderCutAt31", kGhostFileKind,
                  [] {
                      // One byte short of the 32-byte header, the longest file that is still too
                      // short to have one.
                      Bytes file = validGhost();
                      file.resize(31);
                      return file;
                  },
                  State::Damaged},
        CheckCase{"HeaderCutAt31WithVersion3", kGhostFileKind,
                  [] {
                      // The version field survives the cut and says 3, yet the answer is Damaged:
                      // a file too short for its header is not judged by its version.
                      Bytes file = asVersion(validGhost(), 3);
                      file.resize(31);
                      return file;
                  },
                  State::Damaged},
        CheckCase{"PayloadCutShort", kGhostFileKind,
                  [] { return changed(validGhost(), [](Bytes& f) { f.pop_back(); }); },
                  State::Damaged},
        CheckCase{
            "PayloadCutShortHashRepaired", kGhostFileKind,
            [] { return withRepairedHash(changed(validGhost(), [](Bytes& f) { f.pop_back(); })); },
            State::Damaged},
        CheckCase{"HeaderOnlyWithEmptyPayload", kGhostFileKind,
                  [] { return buildSavedFileEnvelope(kGhostFileKind, 1, {}); }, State::Damaged},
        CheckCase{"FlippedMagic", kGhostFileKind,
                  [] { return changed(validGhost(), [](Bytes& f) { f[0] ^= 0x20; }); },
                  State::Damaged},
        CheckCase{"FlippedMagicAndVersion3", kGhostFileKind,
                  [] { return changed(asVersion(validGhost(), 3), [](Bytes& f) { f[3] = 'X'; }); },
                  State::Damaged},
        // Every header field is under the check: one flipped bit anywhere in it is damage.
        CheckCase{"FlippedGenerationBit", kGhostFileKind,
                  [] { return changed(validGhost(), [](Bytes& f) { f[21] ^= 0x01; }); },
                  State::Damaged},
        CheckCase{"FlippedHighGenerationBit", kGhostFileKind,
                  [] { return changed(validGhost(), [](Bytes& f) { f[23] ^= 0x80; }); },
                  State::Damaged},
        CheckCase{"FlippedVersionBit", kGhostFileKind,
                  [] { return changed(validGhost(), [](Bytes& f) { f[4] ^= 0x01; }); },
                  State::Damaged},
        CheckCase{"FlippedKindBit", kGhostFileKind,
                  [] { return changed(validGhost(), [](Bytes& f) { f[8] ^= 0x01; }); },
                  State::Damaged},
        // A file of a later release, its check intact, whatever else its header holds.
        CheckCase{"Version3", kGhostFileKind, [] { return asVersion(validGhost(), 3); },
                  State::Unsupported},
        CheckCase{"Version0", kGhostFileKind, [] { return asVersion(validGhost(), 0); },
                  State::Unsupported},
        CheckCase{"Version3WithOtherKindAndLength", kGhostFileKind,
                  [] {
                      // Kind 9 and a length of 1000 do not fit this file, but with the hash
                      // repaired the answer is still Unsupported. A later version may give these
                      // fields another meaning, so they must not be checked before the version.
                      // The hash runs over the actual bytes, not over the claimed length.
                      return withRepairedHash(changed(validGhost(), [](Bytes& f) {
                          putU32(f, 4, 3);
                          putU32(f, 8, 9);
                          putU32(f, 12, 1000);
                      }));
                  },
                  State::Unsupported},
        CheckCase{"Version3WithoutItsCheck", kGhostFileKind,
                  [] { return changed(validGhost(), [](Bytes& f) { putU32(f, 4, 3); }); },
                  State::Damaged},
        // The files of earlier releases read as they always did.
        CheckCase{"Version1", kGhostFileKind, [] { return asVersion1(validGhost()); },
                  State::Valid},
        CheckCase{"Version1WithItsHashOverAllBytes", kGhostFileKind,
                  [] { return changed(validGhost(), [](Bytes& f) { putU32(f, 4, 1); }); },
                  State::Damaged},
        CheckCase{"Version1FlippedPayloadByte", kGhostFileKind,
                  [] { return changed(asVersion1(validGhost()), [](Bytes& f) { f[38] ^= 0x01; }); },
                  State::Damaged},
        CheckCase{"Version1FlippedVersionBit", kGhostFileKind,
                  [] { return changed(asVersion1(validGhost()), [](Bytes& f) { f[5] ^= 0x01; }); },
                  State::Damaged},
        CheckCase{"Version1OtherKind", kGhostFileKind,
                  [] { return asVersion1(testSavedFile(kCareerFileKind, 5, "a career")); },
                  State::Damaged},
        CheckCase{"Version1EnhancedBestGeneration0", kEnhancedBestFileKind,
                  [] { return asVersion1(testSavedFile(kEnhancedBestFileKind, 0, "best")); },
                  State::Damaged},
        CheckCase{"OtherKind", kGhostFileKind,
                  [] { return testSavedFile(kCareerFileKind, 5, "a career"); }, State::Damaged},
        CheckCase{"OtherKindWithUnsupportedPayload", kGhostFileKind,
                  [] { return testSavedFile(kEnhancedBestFileKind, 5, "unsupported"); },
                  State::Damaged},
        CheckCase{
            "LengthOneMore", kGhostFileKind,
            [] { return withRepairedHash(changed(validGhost(), [](Bytes& f) { f[12] += 1; })); },
            State::Damaged},
        CheckCase{
            "LengthOneLess", kGhostFileKind,
            [] { return withRepairedHash(changed(validGhost(), [](Bytes& f) { f[12] -= 1; })); },
            State::Damaged},
        CheckCase{"FlippedPayloadByte", kGhostFileKind,
                  [] { return changed(validGhost(), [](Bytes& f) { f[38] ^= 0x01; }); },
                  State::Damaged},
        CheckCase{"FlippedHashByte", kGhostFileKind,
                  [] { return changed(validGhost(), [](Bytes& f) { f[31] ^= 0x80; }); },
                  State::Damaged},
        CheckCase{"BadHashWithUnsupportedPayload", kGhostFileKind,
                  [] {
                      // A payload that would be Unsupported by itself, behind a hash that no
                      // longer matches. Damaged shows that the payload reader's verdict does not
                      // count until the hash has passed.
                      return changed(testSavedFile(kGhostFileKind, 5, "unsupported"),
                                     [](Bytes& f) { f[24] ^= 1; });
                  },
                  State::Damaged},
        CheckCase{"EnhancedBestGeneration0", kEnhancedBestFileKind,
                  [] { return testSavedFile(kEnhancedBestFileKind, 0, "best"); }, State::Damaged},
        CheckCase{"EnhancedBestGeneration0Version3", kEnhancedBestFileKind,
                  [] { return asVersion(testSavedFile(kEnhancedBestFileKind, 0, "best"), 3); },
                  State::Unsupported},
        CheckCase{"EnhancedBestGeneration1", kEnhancedBestFileKind,
                  [] { return testSavedFile(kEnhancedBestFileKind, 1, "best"); }, State::Valid},
        CheckCase{"GhostGeneration0", kGhostFileKind,
                  [] { return testSavedFile(kGhostFileKind, 0, "ghost"); }, State::Valid},
        CheckCase{"CareerGeneration0", kCareerFileKind,
                  [] { return testSavedFile(kCareerFileKind, 0, "career"); }, State::Valid},
        CheckCase{"PayloadReaderUnsupported", kCareerFileKind,
                  [] { return testSavedFile(kCareerFileKind, 2, "unsupported rules"); },
                  State::Unsupported},
        CheckCase{"PayloadReaderDamaged", kCareerFileKind,
                  [] { return testSavedFile(kCareerFileKind, 2, "damaged inside"); },
                  State::Damaged},
        CheckCase{"PayloadReaderThrows", kCareerFileKind,
                  [] { return testSavedFile(kCareerFileKind, 2, "throws"); }, State::Damaged},
        CheckCase{"PayloadWithTrailingByte", kCareerFileKind,
                  [] {
                      // The extra byte is added before the envelope is built, so length and hash
                      // both agree with it. Only the payload reader can notice that something
                      // follows the text.
                      Bytes payload = testPayload("career");
                      payload.push_back(0);
                      return buildSavedFileEnvelope(kCareerFileKind, 2, payload);
                  },
                  State::Damaged},
        CheckCase{"Exactly4MiB", kGhostFileKind,
                  [] { return envelopeOfSize(kGhostFileKind, 0x400000); }, State::Valid},
        CheckCase{"OneByteOver4MiB", kGhostFileKind,
                  [] { return envelopeOfSize(kGhostFileKind, 0x400001); }, State::Damaged}),
    [](const testing::TestParamInfo<CheckCase>& info) { return info.param.name; });

// --- The payload reader table ------------------------------------------------------------------

TEST(SavedPayloadReaders, AKindWithoutAReaderFailsLoudly) {
    SavedPayloadReaders readers;
    // Only ghosts get a reader. Asking for another kind is then a mistake in the program's setup,
    // and answering Damaged would put the blame on a sound file. This exception must therefore get
    // out, unlike one thrown by a payload reader, which is turned into Damaged.
    readers.set(kGhostFileKind, [](std::span<const std::uint8_t>) { return State::Valid; });
    const Bytes career = testSavedFile(kCareerFileKind, 1, "career");
    EXPECT_THROW(classifySavedFileBytes(career, kCareerFileKind, readers), std::logic_error);
    // std::invalid_argument is itself a std::logic_error, so the type alone would not tell a
    // missing reader from a refused kind. The text does, and it names the kind.
    EXPECT_EQ(fixtures::thrownMessage<std::logic_error>(
                  [&] { readers.readerFor(kEnhancedBestFileKind); }),
              "No payload reader for saved-file kind 5")
        << "no reader for kind 5";
    EXPECT_THROW(readers.set(2, {}), std::invalid_argument);
    // Here the number 3 itself is refused as an argument, whereas a known kind that merely has no
    // reader gives the error above.
    EXPECT_THROW(classifySavedFileBytes(career, 3, readers), std::invalid_argument);
}

}  // namespace
}  // namespace tvn::runtime
