// The original save menu's disk file as a kill-test store: commit C writes the header block and
// slot C mod 30 together, each holding the commit's text, so a read shows the last commit in the
// header and, in every slot, the last commit that wrote it.
#include <array>
#include <cstring>
#include <sstream>

#include "kill_store.h"
#include "storage/native_save_file.h"

namespace tvn::runtime::testing_support {

namespace {

namespace fs = std::filesystem;
using Block = std::array<std::uint8_t, kNativeSaveBlockBytes>;

Block blockOf(const std::string& text) {
    Block block{};
    std::memcpy(block.data(), text.data(), text.size());
    return block;
}

// The text at the start of a block, up to its first zero byte.
std::string textOf(const std::uint8_t* block) {
    const auto* end =
        static_cast<const std::uint8_t*>(std::memchr(block, 0, kNativeSaveBlockBytes));
    return std::string(block, end ? end : block + kNativeSaveBlockBytes);
}

std::string describe(const std::string& header,
                     const std::array<std::string, kNativeSaveSlots>& slots) {
    std::ostringstream text;
    text << "header \"" << header << '"';
    for (std::uint32_t slot = 0; slot < kNativeSaveSlots; ++slot) {
        if (!slots[slot].empty()) {
            text << ", " << slot << ": " << slots[slot];
        }
    }
    return text.str();
}

class SaveDiskKillStore final : public KillStore {
public:
    void commit(const fs::path& root, KillCommit commit) override {
        NativeSaveFile file(path(root));
        const Block block = blockOf(commitText(commit));
        const std::uint8_t result = file.writeHeaderAndSlot(
            static_cast<std::uint32_t>(commit.number) % kNativeSaveSlots, block, block);
        if (result != kNativeSaveDone) {
            throw std::runtime_error("the save disk write answers " + std::to_string(result));
        }
    }

    std::string read(const fs::path& root) override {
        NativeSaveFile file(path(root));
        std::vector<std::uint8_t> image(kNativeSaveDiskBytes);
        const std::uint8_t result =
            file.readImage(std::span<std::uint8_t, kNativeSaveDiskBytes>(image));
        if (result != kNativeSaveDone) {
            return "the save disk read answers " + std::to_string(result);
        }
        std::array<std::string, kNativeSaveSlots> slots;
        for (std::uint32_t slot = 0; slot < kNativeSaveSlots; ++slot) {
            slots[slot] = textOf(image.data() + kNativeSaveBlockBytes * (1 + slot));
        }
        return describe(textOf(image.data()), slots);
    }

    std::string expected(const std::vector<KillCommit>& history) override {
        std::string header;
        std::array<std::string, kNativeSaveSlots> slots;
        for (const KillCommit& commit : history) {
            header = commitText(commit);
            slots[static_cast<std::uint32_t>(commit.number) % kNativeSaveSlots] = header;
        }
        return describe(header, slots);
    }

private:
    static fs::path path(const fs::path& root) { return root / "save" / "disk.tvn-save"; }
};

}  // namespace

std::unique_ptr<KillStore> makeSaveDiskKillStore() {
    return std::make_unique<SaveDiskKillStore>();
}

}  // namespace tvn::runtime::testing_support
