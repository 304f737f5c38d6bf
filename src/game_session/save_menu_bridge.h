#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "common/chip_ram_image.h"
#include "game_session/front_end_fade.h"
#include "game_session/session_codes.h"
#include "picture/native_menu_image.h"
#include "session/native_menu_controller.h"
#include "session/native_save_menu.h"
#include "session/save_slot_transfer.h"
#include "session/track_preview_cache.h"
#include "storage/native_save_file.h"
#include "storage/save_store.h"

namespace tvn {

// What the original save menu needs of the session: the image, the fade it opens from, the
// track preview a load replaces, the menus it returns to, and the session's own steps for what
// follows a transfer.
struct SaveMenuServices {
    ChipRamImage& image;
    FrontEndFade& fade;
    TrackPreviewCache& trackPreview;
    std::unique_ptr<NativeMenuController>& menuController;
    const NavigationMode& navigationMode;
    // A career keeps its Hall of Fame in files of its own, and refuses the menu's Hall save.
    const std::unique_ptr<runtime::SaveStore>& careerStore;
    // A notice page of the careers overlay that returns to the menus.
    std::function<void(std::string)> showCareerNotice;
    std::function<void(const runtime::NativeMenuImage&)> enterGameStartInterstitial;
};

// The session's side of the original save menu: the menu's requests for disk work are carried
// out on the session's save disk, and closing the menu returns to the menus (through the
// ladder or standings page after a transfer, as the original does).
class SaveMenuBridge {
public:
    SaveMenuBridge(SaveMenuServices services, const std::filesystem::path& savePath)
        : s_(std::move(services)), saveFile_(savePath) {}

    NativeSaveMenu* menu() { return saveMenu_.get(); }
    const NativeSaveMenu* menu() const { return saveMenu_.get(); }
    bool isOpen() const { return saveMenu_ != nullptr; }

    // The menus asked for the save menu: the league save area is laid out for saving or loading
    // (over the loaded track's cells, so the preview goes) before the screen goes black.
    void prepare(bool saving);
    // The menu opens over the page the fade left, in the fade's colours, and the fade ends.
    void openOverFade();
    void apply(const NativeSaveMenuRequest& request);
    void close(bool closedByPlayer);
    void setNavigationMode(NavigationMode mode);
    // A restored checkpoint replaces whatever the menu was doing; `forget` also drops what this
    // opening of the menu had loaded or coded.
    void discard(bool forget);

private:
    SaveMenuServices s_;
    runtime::NativeSaveFile saveFile_;
    std::unique_ptr<NativeSaveMenu> saveMenu_;
    SaveMenuBridgeState transfer_;
};

}  // namespace tvn
