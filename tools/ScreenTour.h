#pragma once

#include "core/LanguageType.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class Scene;
}

// Puts every screen and form of the game up in turn, in one language, with the longest texts the
// tables hold and names of the allowed maximum length, on a manual clock and without a display:
// what the layout check walks and the contact sheet draws.
class ScreenTour {
public:
    // 23 characters, the longest nickname the login takes.
    static constexpr const char* LongNickname = "Konstantinopolskaya_777";
    static constexpr const char* OtherNickname = "Aleksandrovich_Vasilev9";

    // Makes the stores in `dataDir` (emptied first), the managers and the menus.
    explicit ScreenTour(std::filesystem::path dataDir);
    ~ScreenTour();
    ScreenTour(const ScreenTour&) = delete;
    ScreenTour& operator=(const ScreenTour&) = delete;

    // Each screen in `language`, settled, handed to `visit` with its name.
    void Visit(LanguageType language, const std::function<void(const std::string& screen)>& visit);

    // The scene the screens are in.
    static engine::Scene& Scene();

private:
    struct State;
    std::unique_ptr<State> state_;
};

// One thing on a screen that does not read right.
struct LayoutFault {
    std::string element; // the path of the UI element
    std::string what;
};

// Walks the UI drawn on a screen of the given size: every shown text whose lines break inside a
// word, whose laid-out block spills out of its box or its parent's, or that overlaps another text
// of the same form; every shown image drawn from a missing sprite.
std::vector<LayoutFault> CheckLayout(const engine::Scene& scene, int width, int height);

// Whether the line break between `before` and `after` (consecutive lines of `original` as laid
// out) falls inside a word.
bool BreaksInsideWord(const std::string& before, const std::string& after, const std::string& original);
