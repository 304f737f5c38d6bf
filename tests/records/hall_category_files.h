#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "fixtures/file_bytes.h"
#include "platform/file_system.h"
#include "records/hall/hall_categories.h"
#include "records/hall/hall_file_io.h"

// Setting up and checking the files of a Hall category folder in the tests of its commits and
// stores. `Category` is one of the two timing categories of hall_categories.h.
namespace tvn::runtime::testing_support {

namespace fs = std::filesystem;

// One line per non-empty board, best first, each attempt by the byte it is filled with:
// "board 4: 21 25 22".
template <class Table>
std::string tableText(const Table& table) {
    std::ostringstream text;
    for (std::uint32_t board = 0; board < kHallBoardCount; ++board) {
        const auto& rows = table.board(hallBoardKeyFromIndex(board));
        if (rows.empty()) {
            continue;
        }
        text << "board " << board << ":";
        for (const auto& row : rows) {
            text << ' ' << std::hex << static_cast<int>(row.attemptIdentity[0]) << std::dec;
        }
        text << '\n';
    }
    return text.str();
}

// The state of each generation file: its generation number when Valid, else "missing",
// "damaged" or "unsupported".
// The category's generations read and chosen, as a reader or a commit sees them.
template <class Category>
typename Category::GenerationSet chosenGenerations(const typename Category::Config& config) {
    typename Category::GenerationSet set =
        Category::readGenerations(platform::systemFileSystem(), config);
    Category::selectGeneration(config, set);
    return set;
}

template <class Category>
std::vector<std::string> generationStates(const typename Category::Config& config) {
    const auto set = chosenGenerations<Category>(config);
    std::vector<std::string> states;
    for (const auto& read : set.reads) {
        switch (read.status) {
            case SavedGameFileState::Valid:
                states.push_back(std::to_string(read.generation));
                break;
            case SavedGameFileState::Missing:
                states.push_back("missing");
                break;
            case SavedGameFileState::Damaged:
                states.push_back("damaged");
                break;
            default:
                states.push_back("unsupported");
                break;
        }
    }
    return states;
}

// The chosen table's text, or "(none)" when no table can be chosen.
template <class Category>
std::string chosenTableText(const typename Category::Config& config) {
    const auto set = chosenGenerations<Category>(config);
    return set.table ? tableText(*set.table) : "(none)";
}

// Every way in which a readable generation refers to a ghost that is not on disk as its entry
// says: a missing file, another digest, or a file that does not decode to the entry's ghost.
// Each ghost file is read, digested and decoded once, however many generations refer to it:
// under Wine that work, done for every row of every generation, was most of a kill test's time.
template <class Category>
std::vector<std::string> ghostProblems(const typename Category::Config& config) {
    struct HeldGhost {
        std::optional<HallGhostDigest> digest;  // none: the file is missing
        std::optional<typename Category::Ghost> ghost;
        std::string decodeFailure;
    };
    std::map<std::string, HeldGhost> held;
    const auto heldGhost = [&](const std::string& name) -> const HeldGhost& {
        const auto [found, fresh] = held.try_emplace(name);
        if (fresh) {
            const auto bytes =
                readBoundedHallFile(platform::systemFileSystem(), config.root / "ghosts" / name,
                                    Category::kMaxGhostFileSize);
            if (bytes) {
                found->second.digest = hallGhostDigest(*bytes);
                try {
                    found->second.ghost = Category::readGhost(*bytes);
                } catch (const std::exception& error) {
                    found->second.decodeFailure = error.what();
                }
            }
        }
        return found->second;
    };

    std::vector<std::string> problems;
    const auto set = chosenGenerations<Category>(config);
    for (const auto& read : set.reads) {
        if (!read.table) {
            continue;
        }
        for (std::uint32_t board = 0; board < kHallBoardCount; ++board) {
            for (const auto& row : read.table->board(hallBoardKeyFromIndex(board))) {
                if (!row.hasGhost) {
                    continue;
                }
                const std::string name = Category::ghostFileName(row.attemptIdentity);
                const HeldGhost& file = heldGhost(name);
                if (!file.digest) {
                    problems.push_back(name + " is missing");
                } else if (*file.digest != row.ghostDigest) {
                    problems.push_back(name + " has another digest");
                } else if (!file.ghost) {
                    problems.push_back(name + ": " + file.decodeFailure);
                } else {
                    try {
                        Category::checkGhostFor(*file.ghost, row, config.compatibility);
                    } catch (const std::exception& error) {
                        problems.push_back(name + ": " + error.what());
                    }
                }
            }
        }
    }
    return problems;
}

// The names of the files in the category's "ghosts" folder.
std::set<std::string> ghostFolderNames(const fs::path& root);

// The names of the files directly in `folder` whose bytes are `bytes`: where a file that may have
// been renamed went.
std::set<std::string> filesHolding(const fs::path& folder, const std::vector<std::uint8_t>& bytes);

// A generation file that reads as Damaged (a byte in its middle flipped) or Unsupported (version
// 2 in its header).
std::vector<std::uint8_t> damaged(std::vector<std::uint8_t> bytes);
std::vector<std::uint8_t> unsupportedVersion(std::vector<std::uint8_t> bytes);

}  // namespace tvn::runtime::testing_support
