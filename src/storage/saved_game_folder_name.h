#pragma once

#include <string>
#include <string_view>

namespace tvn::runtime {

// The stem of a new saved game's folder name, made from the name the player typed: every byte
// outside 0x20..0x7E and every one of < > : " / \ | ? * becomes "_" (each byte of a multi-byte
// UTF-8 character on its own), trailing dots and spaces go, and an empty result is "Saved Game".
std::string sanitiseSavedGameFolderName(std::string_view name);

}  // namespace tvn::runtime
