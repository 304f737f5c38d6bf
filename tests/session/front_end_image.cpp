/*
 * Builds one prepared image on first use and gives session tests the helpers that seed its
 * generator, print its bytes, capture a failing step's message and compare text with goldens.
 */
#include "session/front_end_image.h"

#include <cstdio>
#include <memory>
#include <vector>

#include "fixtures/synthetic_disk.h"
#include "fixtures/text_golden.h"
#include "fixtures/thrown_message.h"
#include "gamedata/chip_ram_build.h"
#include "session/image_preparation.h"
#include "session/new_game_state.h"

namespace tvn::test {

const ChipRamImage& frontEndImage() {
    static const std::unique_ptr<ChipRamImage> image = [] {
        const std::vector<std::uint8_t> payload = fixtures::buildSyntheticPayload();
        std::unique_ptr<ChipRamImage> prepared = loadPreparedImage(payload);
        initialiseNewGameState(*prepared);
        prepareImageForMenus(*prepared);
        return prepared;
    }();
    return *image;
}

void seedGenerator(ChipRamImage& image, std::uint32_t state) {
    // The state fills 0x625A2 to 0x625A5 and the output byte follows, so a five-byte dump from
    // 0x625A2 shows the whole generator.
    image.writeLong(0x625A2, state);
    image.writeByte(0x625A6, 0);
}

std::string hexBytes(const ChipRamImage& image, std::uint32_t address, std::uint32_t length) {
    std::string text;
    char buffer[8];
    // For addresses up to 0xFFFFF the prefix is six characters, "1C9C2:", which tests drop with
    // substr(6) to compare bytes held at different addresses.
    std::snprintf(buffer, sizeof buffer, "%05X:", address);
    text += buffer;
    for (std::uint32_t k = 0; k < length; ++k) {
        std::snprintf(buffer, sizeof buffer, " %02X", image.readByte(address + k));
        text += buffer;
    }
    return text;
}

std::string refusalMessage(ChipRamImage image, const ImageRefusal& refusal) {
    // Damages only the by-value copy, and outside the capture, so the message can come only from
    // the step itself.
    refusal.damage(image);
    return fixtures::invalidArgumentOf([&] { refusal.call(image); });
}

std::string compareWithSessionGolden(const std::string& name, const std::string& text) {
    return fixtures::compareWithTextGolden(
        std::string(TVN_SESSION_GOLDEN_DIR) + "/" + name + ".txt", text);
}

}  // namespace tvn::test
