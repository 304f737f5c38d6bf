// Runs the scripted three-lap race of the tests headless and writes the race picture at chosen
// positions as PNG files, so that a person can look at a race, e.g.
//   tvn_race_pictures --view ultrawide --opponent --out /tmp/race 6 111 142.5
// writes /tmp/race/ultrawide_0006.png, ultrawide_0111.png and ultrawide_0142.500.png. A position
// T is the picture of the frame captured after T ticks; T.F lies the fraction F of the way from
// that frame to the next one, blended as the host blends it at 60 frames a second. With
// --opponent the computer opponent stands where the start's landing stopped it, as in the
// tests' pictures of it.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "fixtures/png_golden.h"
#include "live/live_session.h"
#include "race/support/race_ready_image.h"
#include "race/support/scripted_races.h"
#include "race/support/three_lap_drive.h"
#include "render/presentation/presentation_view.h"

namespace {

struct Position {
    std::size_t tick = 0;
    double fraction = 0.0;  // 0 <= fraction < 1
};

struct Arguments {
    tvn::PresentationView view = tvn::PresentationView::Original;
    bool opponent = false;
    std::filesystem::path out = ".";
    std::vector<Position> positions;
};

// A usage mistake, reported with the usage text and exit code 2.
struct UsageError {
    std::string message;
};

// A view by its tool name or its number.
tvn::PresentationView parseView(std::string_view text) {
    for (const tvn::PresentationViewEntry& entry : tvn::kPresentationViews) {
        if (text == entry.toolName ||
            text == std::to_string(tvn::presentationViewNumber(entry.view))) {
            return entry.view;
        }
    }
    throw UsageError{"unknown view \"" + std::string(text) + "\""};
}

Position parsePosition(std::string_view text) {
    double value = 0.0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value) ||
        value < 0.0 || value > 100000.0) {
        throw UsageError{"not a position: \"" + std::string(text) + "\""};
    }
    Position position;
    position.tick = static_cast<std::size_t>(std::floor(value));
    position.fraction = value - std::floor(value);
    return position;
}

Arguments parseArguments(int argc, char** argv) {
    Arguments arguments;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        const auto value = [&]() -> std::string_view {
            if (i + 1 >= argc) {
                throw UsageError{std::string(argument) + " needs a value"};
            }
            return argv[++i];
        };
        if (argument == "--view") {
            arguments.view = parseView(value());
        } else if (argument == "--opponent") {
            arguments.opponent = true;
        } else if (argument == "--out") {
            arguments.out = std::filesystem::path(std::string(value()));
        } else if (argument.starts_with("--")) {
            throw UsageError{"unknown option " + std::string(argument)};
        } else {
            arguments.positions.push_back(parsePosition(argument));
        }
    }
    if (arguments.positions.empty()) {
        throw UsageError{"no position given"};
    }
    std::stable_sort(arguments.positions.begin(), arguments.positions.end(),
                     [](const Position& a, const Position& b) {
                         return a.tick != b.tick ? a.tick < b.tick : a.fraction < b.fraction;
                     });
    return arguments;
}

std::string fileName(tvn::PresentationView view, const Position& position) {
    const std::string viewName(tvn::presentationViewEntry(view).toolName);
    char name[64];
    if (position.fraction == 0.0) {
        std::snprintf(name, sizeof name, "%s_%04zu.png", viewName.c_str(), position.tick);
    } else {
        std::snprintf(name, sizeof name, "%s_%04zu.%03d.png", viewName.c_str(), position.tick,
                      static_cast<int>(std::floor(position.fraction * 1000.0)));
    }
    return name;
}

int run(const Arguments& arguments) {
    const std::vector<std::uint32_t> controls = tvn::test::threeLapDriveControls();
    tvn::LiveSession session;
    session.beginLiveScene(tvn::test::startedRaceWithCockpit(arguments.opponent),
                           tvn::test::syntheticGamePayload(), L"");
    std::filesystem::create_directories(arguments.out);
    std::size_t ran = 0;
    for (const Position& position : arguments.positions) {
        // A blend needs the later of its two frames to be the newest one.
        const std::size_t newest = position.fraction == 0.0 ? position.tick : position.tick + 1;
        while (ran < newest) {
            if (ran >= controls.size() || !session.advanceLiveTick(controls[ran], 0, 0)) {
                std::fprintf(stderr, "tvn_race_pictures: the race ended after %zu ticks\n", ran);
                return 1;
            }
            if (arguments.opponent) {
                tvn::test::keepOpponentHeld(session.scene()->state.image);
            }
            ++ran;
        }
        const double alpha = position.fraction == 0.0 ? 1.0 : position.fraction;
        const tvn::PresentationCanvas& canvas =
            session.renderLiveFrame(alpha, true, arguments.view);
        const std::filesystem::path path = arguments.out / fileName(arguments.view, position);
        const std::string error = tvn::fixtures::writePng(
            path.string(), canvas, static_cast<std::uint32_t>(session.canvasWidth()), 200);
        if (!error.empty()) {
            std::fprintf(stderr, "tvn_race_pictures: %s\n", error.c_str());
            return 1;
        }
        std::printf("%s\n", path.string().c_str());
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    try {
        return run(parseArguments(argc, argv));
    } catch (const UsageError& error) {
        std::fprintf(stderr,
                     "tvn_race_pictures: %s\n"
                     "usage: tvn_race_pictures [--view %s]"
                     " [--opponent] [--out DIR] POSITION...\n"
                     "  POSITION: T, the frame after T ticks, or T.F, the fraction F of the way"
                     " to the next frame\n"
                     "  --opponent: with the computer opponent, standing where the start's"
                     " landing stopped it\n",
                     error.message.c_str(), tvn::presentationViewToolNames("|").c_str());
        return 2;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "tvn_race_pictures: %s\n", error.what());
        return 1;
    }
}
