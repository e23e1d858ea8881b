/*
 * Checks the layout rules that keep text readable: first the word-break rule on fixed pairs of
 * line ends, then a tour of the screens in four languages. For each screen the tour stops at, the
 * scene is drawn offscreen and then searched for layout faults.
 */
#include "engine/Log.h"
#include "engine/render/FontLibrary.h"
#include "engine/render/OffscreenRenderer.h"
#include "engine/render/Renderer.h"
#include "engine/world/SceneRenderer.h"
#include "tools/ScreenTour.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

TEST(LayoutCheckTest, TheWordBreakRule) {
    // A break is a fault when it splits a word that the original writes in one piece. A break at a
    // space, after a hyphen, between Chinese characters or after an ellipsis is allowed.
    const struct {
        const char* before;
        const char* after;
        const char* original;
        bool broken;
    } cases[] = {
        {"Самоуничтож", "ение!", "Самоуничтожение!", true},
        {"¡Autodestrucc", "ión!", "¡Autodestrucción!", true},
        {"Volver a la", "batalla", "Volver a la batalla", false},
        {"Konstantinopol", "skaya_777", "Konstantinopolskaya_777", true},
        {"Check your", "network and", "Check your network and", false},
        {"你确定要退", "出游戏吗？", "你确定要退出游戏吗？", false},
        {"self-", "destruct", "self-destruct", false},
        {"Ant", "(12)", "Ant (12)", false},
        {"Konstantinopol\u2026", "Ant", "Konstantinopolskaya_777 Ant", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(BreaksInsideWord(c.before, c.after, c.original), c.broken) << c.before << "/" << c.after;
    }
}

// Every screen and form in the four languages, drawn offscreen, with the longest texts and names.
TEST(LayoutCheckTest, EveryScreenReadsRightInEveryLanguage) {
    if (!engine::FontLibrary::Shared().IsAvailable()) {
        GTEST_SKIP() << "the default fonts are missing";
    }
    const struct {
        LanguageType language;
        const char* code;
    } languages[] = {{LanguageType::En, "en"}, {LanguageType::Ru, "ru"}, {LanguageType::Zh, "zh"}, {LanguageType::Es, "es"}};
    engine::Log::SetEchoToStderr(false);
    {
        // The process id in the folder name keeps runs at the same time apart.
        ScreenTour tour(std::filesystem::temp_directory_path() / ("bugarena-layout-" + std::to_string(::getpid())));
        engine::OffscreenRenderer screen(1920, 1080);
        engine::Renderer::SetActive(&screen);
        for (const auto& entry : languages) {
            int screens = 0;
            tour.Visit(entry.language, [&](const std::string& name) {
                ++screens;
                engine::SceneRenderer::Render(ScreenTour::Scene(), screen);
                for (const LayoutFault& fault : CheckLayout(ScreenTour::Scene(), 1920, 1080)) {
                    // Records the fault and goes on, so one run lists the faults of all the
                    // screens.
                    ADD_FAILURE() << entry.code << " " << name << " " << fault.element << ": " << fault.what;
                }
            });
            // Without this, a tour that stopped nowhere would pass with nothing checked.
            EXPECT_GT(screens, 20) << entry.code;
        }
        // Done while the renderer still exists; it is destroyed at the end of this block.
        engine::Renderer::SetActive(nullptr);
    }
    engine::Log::SetEchoToStderr(true);
}

} // namespace
