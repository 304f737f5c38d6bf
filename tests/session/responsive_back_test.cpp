// Going back responsively whatever the player's setting: the menus are responsive while they go
// back and in the player's setting afterwards, also when going back throws.
#include "session/responsive_back.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "fixtures/thrown_message.h"

namespace tvn {
namespace {

// Menus that record the mode they go back in and can be made to throw there.
struct RecordingMenus {
    NavigationMode mode = NavigationMode::Original;
    NavigationMode modeWhileGoingBack = NavigationMode::Original;
    bool throwOnBack = false;
    int backs = 0;

    void setNavigationMode(NavigationMode m) { mode = m; }
    int goBack() {
        modeWhileGoingBack = mode;
        if (throwOnBack) {
            throw std::runtime_error("back failed");
        }
        return ++backs;
    }
};

TEST(ResponsiveBackTest, GoesBackResponsivelyAndLeavesTheMenusInThePlayersSetting) {
    for (const NavigationMode setting : {NavigationMode::Original, NavigationMode::Responsive}) {
        RecordingMenus menus;
        menus.mode = setting;
        EXPECT_EQ(goBackResponsively(menus, setting), 1) << "goBack's result is passed on";
        EXPECT_EQ(menus.modeWhileGoingBack, NavigationMode::Responsive);
        EXPECT_EQ(menus.mode, setting);
    }
}

TEST(ResponsiveBackTest, AThrowWhileGoingBackStillRestoresThePlayersSetting) {
    RecordingMenus menus;
    menus.throwOnBack = true;
    EXPECT_EQ(
        fixtures::runtimeErrorOf([&] { goBackResponsively(menus, NavigationMode::Original); }),
        "back failed");
    EXPECT_EQ(menus.modeWhileGoingBack, NavigationMode::Responsive);
    EXPECT_EQ(menus.mode, NavigationMode::Original);
}

TEST(ResponsiveBackTest, TheScopedModeHoldsForTheScopeAndRestoresOnAThrow) {
    RecordingMenus menus;
    try {
        const ScopedNavigationMode<RecordingMenus> scoped(menus, NavigationMode::Responsive,
                                                          NavigationMode::Original);
        EXPECT_EQ(menus.mode, NavigationMode::Responsive);
        throw std::logic_error("a step failed");
    } catch (const std::logic_error&) {
    }
    EXPECT_EQ(menus.mode, NavigationMode::Original);
}

}  // namespace
}  // namespace tvn
