#include "explorer_inputs.h"

#include <array>

namespace tvn::explorer {

namespace {

constexpr std::array<const char*, 5> kControls = {"up", "down", "left", "right", "fire"};

}  // namespace

std::uint64_t InputChooser::draw() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

std::string InputChooser::seconds(std::uint32_t leastTenths, std::uint32_t mostTenths) {
    const std::uint32_t tenths = leastTenths + below(mostTenths - leastTenths + 1);
    return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10);
}

std::string InputChooser::settingLine() {
    switch (below(4)) {
        case 0:
            return "timing original";
        case 1:
            return "timing enhanced";
        case 2:
            return "navigation original";
        default:
            return "navigation responsive";
    }
}

// About as often as not the disk refuses, once the run has begun to switch it; now and then
// the saved games written so far read back spoilt.
std::string InputChooser::storageLine() {
    const std::uint32_t roll = below(8);
    return roll == 0 ? "storage damage" : roll < 4 ? "storage refuse" : "storage accept";
}

// Fire most of all, so that runs go deep into seasons and championships; the other buttons
// often enough to reach every row and to step back.
std::string InputChooser::menuLine() {
    const std::uint32_t roll = below(1000);
    if (roll < 330) {
        return "press fire";
    }
    if (roll < 480) {
        return "press down";
    }
    if (roll < 560) {
        return "press up";
    }
    if (roll < 620) {
        return "press back";
    }
    if (roll < 720) {
        return "press " + std::to_string(1 + below(4));
    }
    if (roll < 770) {
        return below(2) == 0 ? "press left" : "press right";
    }
    if (roll < 800) {
        return "key escape";
    }
    if (roll < 815) {
        return "key return";
    }
    if (roll < 825) {
        return "hold " + std::string(below(2) == 0 ? "down" : "up") + " " + seconds(5, 15);
    }
    if (roll < 835) {
        return "pause " + seconds(1, 20);
    }
    if (roll < 845) {
        return settingLine();
    }
    if (roll < 846) {
        return "quit";
    }
    if (roll < 876 && choices_.refusingDisk) {
        return storageLine();
    }
    // On a disk that refuses, leaving asks first whether to leave the unsaved changes.
    if (roll < 886 && choices_.refusingDisk) {
        return "quit";
    }
    if (roll < 860) {
        return "type " + std::string(1, static_cast<char>('A' + below(26)));
    }
    return "wait " + seconds(1, 15);
}

std::string InputChooser::typingLine() {
    const std::uint32_t roll = below(100);
    if (roll < 45) {
        std::string text;
        const std::uint32_t length = 1 + below(6);
        for (std::uint32_t n = 0; n < length; ++n) {
            const std::uint32_t pick = below(40);
            text += pick < 26   ? static_cast<char>('A' + pick)
                    : pick < 36 ? static_cast<char>('0' + (pick - 26))
                                : ' ';
        }
        while (!text.empty() && text.back() == ' ') {
            text.back() = 'Q';
        }
        if (text.front() == ' ') {
            text.front() = 'X';
        }
        return "type " + text;
    }
    if (roll < 80) {
        return "key return";
    }
    if (roll < 88) {
        return "key backspace";
    }
    if (roll < 93) {
        return "key escape";
    }
    if (roll < 96) {
        return "press back";
    }
    return "press fire";
}

// Mostly throttle, with every other mask too; now and then the game menu's requests.
std::string InputChooser::raceLine() {
    const std::uint32_t roll = below(1000);
    if (roll < 700) {
        std::uint32_t mask = below(32);
        if (below(2) == 0) {
            mask |= 1;  // up: the throttle
        }
        std::string controls;
        for (std::uint32_t bit = 0; bit < 5; ++bit) {
            if ((mask >> bit) & 1) {
                // Appended piece by piece: a const char* joined to a temporary string here
                // made GCC 12 at -O3 warn of an overlapping copy that cannot happen.
                if (!controls.empty()) {
                    controls += '+';
                }
                controls += kControls[bit];
            }
        }
        return "drive " + (controls.empty() ? std::string("none") : controls) + " " +
               seconds(2, 60);
    }
    if (roll < 800) {
        return "wait " + seconds(1, 30);
    }
    if (roll < 860) {
        return "leave";
    }
    if (roll < 890) {
        return "pause " + seconds(1, 30);
    }
    if (roll < 905) {
        return settingLine();
    }
    if (roll < 907) {
        return "quit";
    }
    if (roll < 927 && choices_.refusingDisk) {
        return storageLine();
    }
    if (roll < 950) {
        return "press back";
    }
    return "press fire";
}

std::string InputChooser::straight(const PageKind& page, std::uint64_t seasonsEnded) {
    switch (page.input) {
        case InputKind::Typing:
            return "key return";
        case InputKind::Race: {
            if (fixedDriveFits(page)) {
                return "drive-laps";
            }
            // The autopilot takes over a race already under way too.
            if (seasonsEnded != season_) {
                plainNow_ = plainNow_ != racedThisSeason_;
                season_ = seasonsEnded;
            }
            racedThisSeason_ = true;
            const bool plain = plainNow_;
            return plain ? "drive-auto plain" : "drive-auto";
        }
        case InputKind::RaceStopped:
            return "press fire";
        case InputKind::Transition:
            return "wait 0.1";
        case InputKind::Menus:
            break;
    }
    return "press fire\nwait 0.5";
}

std::string InputChooser::next(const PageKind& page) {
    switch (page.input) {
        case InputKind::Typing:
            return typingLine();
        case InputKind::Race:
            // Finished races lead on to the records and to the seasons' later pages.
            if (fixedDriveFits(page) && below(3) != 0) {
                return "drive-laps";
            }
            // Any other race the autopilot drives to its end now and then: its races cost
            // minutes of game time, and they are what wins seasons.
            if (page.raceAtStart && !fixedDriveFits(page) && below(4) == 0) {
                return "drive-auto";
            }
            return raceLine();
        case InputKind::RaceStopped:
            return below(4) == 0 ? "wait " + seconds(1, 10) : "press fire";
        case InputKind::Transition:
            return below(3) == 0 ? menuLine() : "wait " + seconds(1, 5);
        case InputKind::Menus:
            break;
    }
    // Half of the games get several players, and with them the local championship's pages.
    if (page.name == "opening: player count menu" && below(3) == 0) {
        return "press down";
    }
    // Fire on the round page with F1 held gives up the rest of the season (or the half of a
    // local championship): the season's closing pages follow.
    if (page.name == "menu: round page" && below(4) == 0) {
        return "key f1 down\npress fire 0.3\nkey f1 up";
    }
    return menuLine();
}

}  // namespace tvn::explorer
