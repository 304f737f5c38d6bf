#pragma once

#include "session/native_menu_types.h"

namespace tvn {

// Holds `menus` (the menu controller or the opening) in one navigation mode for a scope and puts
// it back in another when the scope ends, on every exit, a throw included.
template <class Menus>
class ScopedNavigationMode {
public:
    ScopedNavigationMode(Menus& menus, NavigationMode during, NavigationMode after)
        : menus_(menus), after_(after) {
        menus_.setNavigationMode(during);
    }
    ~ScopedNavigationMode() { menus_.setNavigationMode(after_); }
    ScopedNavigationMode(const ScopedNavigationMode&) = delete;
    ScopedNavigationMode& operator=(const ScopedNavigationMode&) = delete;

private:
    Menus& menus_;
    NavigationMode after_;
};

// The session's overlays go back one level in the responsive way whatever the player's setting:
// `menus` goes back responsively and is left in `setting` again, whatever goBack does. Returns
// what goBack returns.
template <class Menus>
auto goBackResponsively(Menus& menus, NavigationMode setting) {
    const ScopedNavigationMode<Menus> responsive(menus, NavigationMode::Responsive, setting);
    return menus.goBack();
}

}  // namespace tvn
