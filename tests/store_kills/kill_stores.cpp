/*
 * Creates kill-test stores by name from one constant table, which the lookup and the name list
 * both walk, so an entry added there can be created and is listed at once.
 */
#include <functional>
#include <utility>

#include "kill_store.h"

namespace tvn::runtime::testing_support {

namespace {

using Maker = std::unique_ptr<KillStore> (*)();

constexpr std::pair<const char*, Maker> kStores[] = {
    {"original-hall", makeOriginalHallKillStore},
    {"enhanced-hall", makeEnhancedHallKillStore},
    {"career", makeCareerKillStore},
    {"enhanced-best", makeEnhancedBestKillStore},
    {"settings", makeSettingsKillStore},
    {"save-disk", makeSaveDiskKillStore},
};

}  // namespace

std::unique_ptr<KillStore> makeKillStore(std::string_view name) {
    for (const auto& [storeName, make] : kStores) {
        // Compares characters, not pointers, because name is a string_view; case matters.
        if (name == storeName) {
            return make();
        }
    }
    return nullptr;
}

std::vector<std::string> killStoreNames() {
    std::vector<std::string> names;
    for (const auto& store : kStores) {
        names.emplace_back(store.first);
    }
    return names;
}

// Numbers are not padded: run 3, number 12 gives "3.12", which sorts as text before "3.2".
std::string commitText(KillCommit commit) {
    return std::to_string(commit.run) + "." + std::to_string(commit.number);
}

}  // namespace tvn::runtime::testing_support
