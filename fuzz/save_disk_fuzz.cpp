// libFuzzer target: arbitrary bytes as a save disk. The first byte picks the kind of save, the
// second the slot; the rest is the disk as the save file holds it (cut or padded to its size).
// Reading the directory and the slot and applying the slot may only accept or refuse: a refusal
// leaves the game image exactly as it was, and an accepted slot leaves only driver names that
// the Hall of Fame takes.
// The seeds are saves of each kind that the save menu writes from the base image: its directory
// block and the slot, in slot 0.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "common/chip_ram_image.h"
#include "common/image_map/save_menu_addresses.h"
#include "common/image_map/season_addresses.h"
#include "common/image_map/track_addresses.h"
#include "records/hall/hall_name.h"
#include "seed_inputs.h"
#include "session/save_transfer.h"
#include "storage/native_save_file.h"

namespace {

namespace sa = tvn::season_address;

const tvn::ChipRamImage& baseImage() {
    static const tvn::ChipRamImage image = [] {
        tvn::ChipRamImage built;
        built.writeWord(tvn::save_menu_address::kCodingSeed, 0x9D3B);
        for (std::uint32_t d = 0; d < sa::kDrivers; ++d) {
            built.writeByte(sa::kLadder + d, static_cast<std::uint8_t>(d));
            for (std::uint32_t k = 0; k < sa::kNameBytes; ++k) {
                built.writeByte(sa::kDriverTable + 16 * d + 1 + k,
                                static_cast<std::uint8_t>(k == 0 ? 'A' + d : ' '));
            }
        }
        return built;
    }();
    return image;
}

std::string nameOf(const tvn::ChipRamImage& image, std::uint32_t driver) {
    const auto bytes = image.view(sa::kDriverTable + 16 * driver + 1, sa::kNameBytes);
    return std::string(bytes.begin(), bytes.end());
}

constexpr std::uint8_t kKinds[] = {tvn::kLeagueSave, tvn::kLocalChampionshipSave, tvn::kHallSave};

// The game a save is made from: the base image with a second player, whom a local
// championship needs, and a record in every entry of both Hall tables.
tvn::ChipRamImage savedGame() {
    tvn::ChipRamImage image = baseImage();
    image.writeByte(tvn::track_address::kAdditionalLocalPlayers, 1);
    for (const std::uint32_t table : {sa::kLapRecordTable, sa::kRaceRecordTable}) {
        for (std::uint32_t at = table; at < table + tvn::save_menu_address::kHalfBytes;
             at += sa::kRecordEntryBytes) {
            for (std::uint32_t k = 0; k < sa::kNameBytes; ++k) {
                image.writeByte(at + k, static_cast<std::uint8_t>("RECORD HOLDR"[k]));
            }
            image.writeByte(at + sa::kRecordTimeByte, 1);
            image.writeByte(at + sa::kRecordTimeByte + 1, 0x23);
            image.writeByte(at + sa::kRecordTimeByte + 2, 0x45);
        }
    }
    image.writeByte(sa::kSaveMenuDirection, 1);
    return image;
}

std::vector<tvn::fuzzing::Input> seedInputs() {
    const char* const names[] = {"LEAGUE 1", "MP CUP 1", "HALL    "};
    std::vector<tvn::fuzzing::Input> seeds;
    for (std::uint8_t k = 0; k < 3; ++k) {
        tvn::ChipRamImage image = savedGame();
        const tvn::SaveSlotBlock slot = tvn::encodeSavePayload(image, kKinds[k]);
        tvn::SaveSlotName name;
        std::copy_n(names[k], name.size(), name.begin());
        tvn::updateSaveDirectory(image, 0, name, true);
        const auto directory =
            image.view(tvn::save_menu_address::kDirectory, tvn::runtime::kNativeSaveBlockBytes);
        tvn::fuzzing::Input seed{k, 0};
        seed.insert(seed.end(), directory.begin(), directory.end());
        seed.insert(seed.end(), slot.begin(), slot.end());
        seeds.push_back(seed);
    }
    return seeds;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    tvn::fuzzing::writeSeedInputsWhenAsked(seedInputs);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) {
        return 0;
    }
    const std::uint8_t kind = data[0] < 0xF0 ? kKinds[data[0] % 3] : data[0];
    const std::uint32_t slot = data[1] % tvn::runtime::kNativeSaveSlots;
    std::vector<std::uint8_t> disk(tvn::runtime::kNativeSaveDiskBytes, 0);
    std::copy_n(data + 2, std::min(size - 2, disk.size()), disk.begin());

    tvn::runtime::NativeSaveFile file{std::filesystem::path()};
    if (file.writeImage(std::span<const std::uint8_t, tvn::runtime::kNativeSaveDiskBytes>(disk)) !=
        0) {
        std::abort();
    }
    // One working image for every run: assigning reuses its storage.
    static tvn::ChipRamImage image;
    image = baseImage();
    std::array<std::uint8_t, tvn::runtime::kNativeSaveBlockBytes> block{};
    if (file.readHeader(block) != 0) {
        std::abort();
    }
    image.copyIn(tvn::save_menu_address::kDirectory, block);
    static_cast<void>(tvn::hasSaveDirectorySignature(image));
    // A copy compared by memcmp: through the fuzzer's compare hooks a whole image compared in a
    // loop is slow, and two digests of it per input took most of an input's time.
    static tvn::ChipRamImage before;
    before = image;
    if (file.readSlot(slot, block) != 0) {
        std::abort();
    }
    if (!tvn::applyLoadedSlot(image, kind, block)) {
        if (std::memcmp(before.bytes().data(), image.bytes().data(), image.bytes().size()) != 0) {
            std::abort();
        }
        return 0;
    }
    const std::uint32_t first = kind == tvn::kLocalChampionshipSave ? 4 : sa::kPlayerDriver;
    if (kind != tvn::kHallSave) {
        for (std::uint32_t driver = first; driver < sa::kDrivers; ++driver) {
            try {
                static_cast<void>(tvn::runtime::normaliseHallName(nameOf(image, driver)));
            } catch (const std::invalid_argument&) {
                std::abort();
            }
        }
    }
    return 0;
}
