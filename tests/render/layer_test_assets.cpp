/*
 * Builds small, predictable inputs for layer tests: planar objects, a painted cockpit with the
 * mask and frames derived from it, an index-palette copy, object placements and a flat canvas.
 * testAssets gets its objects from solidObject, and testObjects repeats each one's words and rows
 * in its placement, so a size changed in one has to change in the other.
 */
#include "render/layer_test_assets.h"

#include "render/cockpit/cockpit_exterior.h"

namespace tvn::layer_test {

SoftwareObject solidObject(std::uint32_t width, std::uint32_t rows, std::uint8_t index,
                           int clearColumn) {
    SoftwareObject object{width, rows, {}};
    for (std::uint32_t r = 0; r < rows; ++r) {
        for (std::uint32_t w = 0; w < width; ++w) {
            // Stays zero for a fully opaque word, which the default clearColumn of -1 gives
            // throughout.
            std::uint16_t mask = 0;
            if (clearColumn >= 0 && static_cast<std::uint32_t>(clearColumn) / 16 == w) {
                // The leftmost pixel is the top bit: column 3 gives 0x8000 >> 3 = 0x1000, and
                // planes that carry the index become 0xEFFF.
                mask = static_cast<std::uint16_t>(0x8000u >> (clearColumn % 16));
            }
            // Each 16 pixels take five words, the mask and then planes 0 to 3 from the low index
            // bit up; index 9 fills planes 0 and 3.
            object.words.push_back(mask);
            for (std::uint32_t p = 0; p < 4; ++p) {
                object.words.push_back(((index >> p) & 1) != 0 ? static_cast<std::uint16_t>(~mask)
                                                               : std::uint16_t{0});
            }
        }
    }
    return object;
}

PresentationAssets testAssets() {
    PresentationAssets assets;
    for (std::uint32_t i = 0; i < 16; ++i) {
        assets.palette[i] = colourOf(i);
    }
    assets.cockpit = {320, 200, std::vector<std::uint8_t>(64000, 2)};
    // The exterior: index 0 in rows 0..7 and the side columns down to row 60.
    for (std::uint32_t y = 0; y < 200; ++y) {
        for (std::uint32_t x = 0; x < 320; ++x) {
            const bool exterior =
                (y < 8 && (x < 100 || x > 220)) || (y < 60 && (x < 20 || x > 299));
            if (exterior) {
                assets.cockpit.pixels[y * 320 + x] = 0;
            }
        }
    }
    // Brace colours for the frames: a highlight on row 90 and interior 7 from row 100.
    for (std::uint32_t j = 0; j < 14; ++j) {
        for (const std::uint32_t x : {j, 319 - j}) {
            assets.cockpit.pixels[90 * 320 + x] = 12;
            for (std::uint32_t y = 100; y < 200; ++y) {
                assets.cockpit.pixels[y * 320 + x] = 7;
            }
        }
    }
    // Reads the picture, so all painting has to be finished before this call.
    assets.exteriorMask = buildCockpitExteriorMask(assets.cockpit);
    buildWidescreenFrames(assets);
    for (std::uint32_t k = 0; k < kSoftwareObjectCount; ++k) {
        // Object k paints index (k mod 15) + 1, one word by four rows, its column 3 clear.
        assets.objects[k] = solidObject(1, 4, static_cast<std::uint8_t>(k % 15 + 1), 3);
    }
    // Replaces the loop's index 6 object with a wider, shorter one, the size testObjects gives
    // slot 50.
    assets.objects[50] = solidObject(2, 3, 9);
    return assets;
}

PresentationAssets indexAssets(const PresentationAssets& assets) {
    PresentationAssets indices = assets;
    for (std::uint32_t i = 0; i < 16; ++i) {
        indices.palette[i] = i;
    }
    return indices;
}

SoftwareObjectFrame testObjects() {
    SoftwareObjectFrame frame;
    for (std::uint32_t k = 0; k < frame.placements.size(); ++k) {
        // Object k at x 16 (k mod 18), y 20 + 4 (k / 18).
        frame.placements[k] = {static_cast<std::uint16_t>(16 * (k % 18)),
                               static_cast<std::uint16_t>(20 + 4 * (k / 18)), 1, 4};
    }
    // By the formula slot 50 would stand at (224, 28), among the others.
    frame.placements[50] = {32, 150, 2, 3};
    for (std::uint32_t r = 0; r < kDamageStripRows; ++r) {
        for (std::uint32_t c = 0; c < kDamageStripColumns; ++c) {
            frame.damageStrip[r][c] = static_cast<std::uint8_t>((r + c) % 16);
        }
    }
    return frame;
}

PresentationCanvas canvasOf(std::size_t pixels, std::uint32_t value) {
    return PresentationCanvas(pixels, value);
}

}  // namespace tvn::layer_test
