#pragma once

#include <cstdint>

#include "render/layers/software_object_frame.h"
#include "render/presentation/presentation_assets.h"
#include "render/presentation/presentation_canvas.h"

// Hand-made presentation assets for the layer tests: a palette whose colour i is 0x11 x i in
// every channel, a cockpit picture of index 2 with a ring of index 0 outside the 3D window, and
// objects whose pixels can be read off by eye.
namespace tvn::layer_test {

// The palette colour of index i.
constexpr std::uint32_t colourOf(std::uint32_t i) {
    return 0x111111u * i;
}

// An object `width` words wide, `rows` high, every pixel index `index` (0..15) and opaque, except
// that pixel column `clearColumn` of every row is transparent (mask bit set, planes clear).
SoftwareObject solidObject(std::uint32_t width, std::uint32_t rows, std::uint8_t index,
                           int clearColumn = -1);

// Identity-palette assets and colour-palette assets that differ only in their palette.
PresentationAssets testAssets();
PresentationAssets indexAssets(const PresentationAssets& assets);

// A software-object frame with every object placed as `testAssets` lays them out.
SoftwareObjectFrame testObjects();

PresentationCanvas canvasOf(std::size_t pixels, std::uint32_t value);

}  // namespace tvn::layer_test
