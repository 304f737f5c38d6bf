// "settings.ini" as a kill-test store: odd commits rewrite the display lines (the integer scale
// names the commit), even ones the last-career line (the folder name names it), each keeping the
// other's lines, so a read shows both the last display commit and the last selection commit.
#include <sstream>

#include "app/display_settings_file.h"
#include "kill_store.h"
#include "storage/saved_game_selections.h"

namespace tvn::runtime::testing_support {

namespace {

namespace fs = std::filesystem;

class SettingsKillStore final : public KillStore {
public:
    void commit(const fs::path& root, KillCommit commit) override {
        const fs::path path = root / "settings.ini";
        if (commit.number % 2 == 1) {
            app::DisplaySettings settings;
            settings.integerScale = scaleOf(commit);
            if (!app::writeDisplaySettings(path, settings)) {
                throw std::runtime_error("the display lines were not written");
            }
        } else if (!updateSavedGameSelection(path, commitText(commit), SelectionSlot::Career)) {
            throw std::runtime_error("the career line was not written");
        }
    }

    std::string read(const fs::path& root) override {
        const fs::path path = root / "settings.ini";
        std::ostringstream text;
        try {
            const auto display = app::readDisplaySettings(path);
            text << "scale " << (display ? std::to_string(display->integerScale) : "unreadable");
            text << ", career \"" << readSavedGameSelections(path).careerFolder << '"';
        } catch (const std::exception& error) {
            text << "the read throws: " << error.what();
        }
        return text.str();
    }

    std::string expected(const std::vector<KillCommit>& history) override {
        std::uint32_t scale = 0;
        std::string career;
        for (const KillCommit& commit : history) {
            if (commit.number % 2 == 1) {
                scale = scaleOf(commit);
            } else {
                career = commitText(commit);
            }
        }
        return "scale " + std::to_string(scale) + ", career \"" + career + '"';
    }

private:
    // Two display commits in a row never give the same scale.
    static std::uint32_t scaleOf(KillCommit commit) {
        return static_cast<std::uint32_t>(commit.number % 33);
    }
};

}  // namespace

std::unique_ptr<KillStore> makeSettingsKillStore() {
    return std::make_unique<SettingsKillStore>();
}

}  // namespace tvn::runtime::testing_support
