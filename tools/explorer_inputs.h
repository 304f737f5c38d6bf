#pragma once

#include <cstdint>
#include <string>

#include "explorer_pages.h"

// The explorer's player: from a seed, the next thing a person might do on the page the
// session shows, as one line of the headless driver's script.
namespace tvn::explorer {

class InputChooser {
public:
    explicit InputChooser(std::uint64_t seed) : state_(seed) {}

    std::string next(const PageKind& page);

private:
    std::uint64_t draw();  // splitmix64: the same sequence on every host
    std::uint32_t below(std::uint32_t count) { return static_cast<std::uint32_t>(draw() % count); }
    std::string seconds(std::uint32_t leastTenths, std::uint32_t mostTenths);
    std::string menuLine();
    std::string typingLine();
    std::string raceLine();
    std::string settingLine();

    std::uint64_t state_;
};

}  // namespace tvn::explorer
