#pragma once

#include <filesystem>
#include <string>

#include "common/chip_ram_image.h"
#include "game_files/multiplayer_saved_game.h"
#include "platform/file_system.h"
#include "storage/saved_game_read.h"

// A multiplayer game file P kept as three generations (P, P.bak1, P.bak2), each a whole "TVMG"
// file. A read carries the whole file as its payload and the metadata's generation number.
namespace tvn::runtime {

inline constexpr char kMultiplayerGameFileName[] = "game.tvn-multiplayer";

// One generation file: a link is Unsupported (never followed); nothing there is Missing; a
// failing status query, a folder, a size outside 20..4,194,560 bytes or a failing read is
// Damaged; then the metadata (and, with `fullCheck`, the checkpoint against `base`):
// UnsupportedNativeMultiplayerCheckpoint is Unsupported, any other failure Damaged. Only a Valid
// read carries bytes and a generation number.
SavedGameRead readMultiplayerGenerationFile(platform::FileSystem& fileSystem,
                                            const ChipRamImage& base,
                                            const std::filesystem::path& path, bool fullCheck);

// The game file with recovery, every generation fully checked: a Valid or Unsupported main file
// as it is; otherwise the backups in turn, an Unsupported one at once, the Valid one with the
// higher generation number Recovered (".bak1" on equal numbers), else Damaged when a generation
// was Damaged, else Missing.
SavedGameRead readMultiplayerFileWithRecovery(platform::FileSystem& fileSystem,
                                              const ChipRamImage& base,
                                              const std::filesystem::path& path);

// Writes `metadata` as the next generation of P, on the save writer thread: an Unsupported
// generation anywhere refuses ("An unsupported multiplayer generation is preserved"), so does a
// readable generation of another game ("Multiplayer saved-game ownership differs") and a
// generation number that cannot grow ("Multiplayer save generation exhausted"). Damaged
// generations are set aside under their name followed by ".damaged-" and the steady clock in
// nanoseconds ("Cannot preserve a damaged multiplayer generation"); a readable main file that
// is not ".bak1" already moves down to ".bak1" (".bak1" to ".bak2" first), copied byte for byte;
// then P gets the metadata with the generation number one above the highest read. Every failure
// becomes `failureText` and false.
bool commitMultiplayerSave(platform::FileSystem& fileSystem, const ChipRamImage& base,
                           const std::filesystem::path& path, MultiplayerSavedGameMetadata metadata,
                           std::string& failureText);

}  // namespace tvn::runtime
