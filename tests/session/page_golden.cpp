/*
 * Turns a native menu page into 32-bit colours and compares them with a stored PNG, handing the
 * comparison's text result straight back to the calling test.
 */
#include "session/page_golden.h"

#include <vector>

#include "fixtures/png_golden.h"
#include "picture/menu_pictures.h"

namespace tvn::test {

std::string compareWithPageGolden(const std::string& name, const runtime::NativeMenuImage& page) {
    std::vector<std::uint32_t> colours;
    convertMenuImageToColours(page, colours);
    return fixtures::compareWithPngGolden(std::string(TVN_SESSION_GOLDEN_DIR) + "/" + name + ".png",
                                          colours, kMenuPageWidth, kMenuPageHeight);
}

}  // namespace tvn::test
