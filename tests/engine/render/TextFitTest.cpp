/*
 * Checks how text is fitted into a box: it is wrapped between words, shrunk from the wanted size
 * towards a least size, and only then cut with an ellipsis. A helper walks the original text
 * beside the fitted lines to judge where they were broken, so the tests need not know exact font
 * widths. The last tests cover the limit on open font faces and the UI component that uses the
 * same fitting. The fixture skips everything when the fonts are missing.
 */
#include "RenderTestEnvironment.h"
#include "UiTestScene.h"

#include "engine/Utf8.h"
#include "engine/render/FontLibrary.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiLayout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using engine::FittedText;
using engine::FontLibrary;

// Turns UTF-8 into one element per character, so that positions can be compared: a Cyrillic letter
// takes two bytes, a Chinese one three.
std::u32string Decode(const std::string& text) {
    std::u32string out;
    char32_t cp = 0;
    for (std::size_t pos = 0; pos < text.size();) {
        // Moves pos past the character it read; the loop has no step of its own.
        engine::Utf8::Decode(text, pos, cp);
        out.push_back(cp);
    }
    return out;
}

// Covers the blocks from the CJK radicals through kana to the unified ideographs, and the
// full-width forms. Such text has no spaces, so a break beside any of these characters is allowed.
bool IsCjk(char32_t cp) { return (cp >= 0x2E80 && cp <= 0x9FFF) || (cp >= 0xFF00 && cp <= 0xFFEF); }

// True when every line break of `lines` falls between words of `text` (at a space, or beside a
// CJK character), found by walking the text's own characters.
bool BreaksBetweenWords(const std::string& text, const std::vector<std::string>& lines) {
    const std::u32string all = Decode(text);
    // The place in the text up to which the lines have been matched.
    std::size_t at = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::u32string line = Decode(lines[i]);
        // Wrapping drops the spaces and newlines at a break, so they are passed over before the
        // next line is matched.
        while (at < all.size() && (all[at] == U' ' || all[at] == U'\n')) {
            ++at;
        }
        if (all.compare(at, line.size(), line) != 0) {
            return false; // not a plain split of the text (an ellipsis ends it)
        }
        at += line.size();
        // Looks at the characters on both sides of a break, and not after the last line.
        // "Вернуться" followed by "в бой" stops at a space and passes; "Самоуничто" followed by
        // "жение!" stops before a letter and fails.
        if (i + 1 < lines.size() && at < all.size() && all[at] != U' ' && all[at] != U'\n' && !IsCjk(all[at]) &&
            !IsCjk(all[at - 1])) {
            return false;
        }
    }
    // Text left over after the last line is not looked at here; the tests ask the cut flag about
    // that.
    return true;
}

class TextFitTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A skip in SetUp keeps the test body from running, so a machine without the fonts reports
        // skipped tests, not failures.
        if (!FontLibrary::Shared().IsAvailable()) {
            GTEST_SKIP() << "the default fonts are missing";
        }
    }
    FontLibrary& fonts = FontLibrary::Shared();
};

TEST_F(TextFitTest, LinesBreakOnlyBetweenWordsAndTheBlockFitsItsBox) {
    struct Case {
        std::string text;
        int size;
        int width;
        int height;
        bool wrap;
    };
    const std::vector<Case> cases = {
        {"Самоуничтожение!", 60, 400, 80, true},          {"¡Autodestrucción!", 60, 400, 80, true},
        {"Volver a la batalla", 40, 260, 90, true},       {"Вернуться в бой", 40, 200, 90, true},
        {"返回战斗返回战斗返回战斗", 40, 200, 100, true}, {"Bug_with_a_long_name_23", 30, 260, 46, false},
        {"ЖукСДлиннымИменемРовно23", 30, 260, 46, false}, {"short", 30, 260, 46, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text + " in " + std::to_string(c.width) + "x" + std::to_string(c.height));
        // The first size is the wanted one and the second the least allowed, here half of it: 60
        // may go down to 30.
        const FittedText fitted = fonts.Fit(c.text, c.size, c.size / 2, false, c.width, c.height, c.wrap);
        EXPECT_TRUE(BreaksBetweenWords(c.text, fitted.lines)) << fitted.lines.size() << " lines";
        EXPECT_LE(fitted.width, c.width);
        if (!c.wrap) {
            EXPECT_EQ(fitted.lines.size(), 1U) << "a name never wraps";
        }
        // The height is held to the box only once the text has wrapped.
        if (fitted.lines.size() > 1) {
            EXPECT_LE(fitted.height, c.height);
        }
        EXPECT_FALSE(fitted.cut);
    }
}

TEST_F(TextFitTest, TextThatFitsKeepsItsSizeAndAWordTooLongShrinksFirst) {
    const FittedText fits = fonts.Fit("Play", 40, 20, false, 400, 60, true);
    EXPECT_EQ(fits.pixelSize, 40);
    EXPECT_FALSE(fits.shrunk);
    ASSERT_EQ(fits.lines, std::vector<std::string>{"Play"});

    const int word = fonts.Measure("Самоуничтожение!", 60, false, 0).width;
    // The box is made from the measured word, so the test holds for any font: at three quarters of
    // the width a size near 45 should fit, well above the least size of 30.
    const FittedText shrunk = fonts.Fit("Самоуничтожение!", 60, 30, false, word * 3 / 4, 80, true);
    EXPECT_TRUE(shrunk.shrunk);
    EXPECT_LT(shrunk.pixelSize, 60);
    EXPECT_GE(shrunk.pixelSize, 30);
    EXPECT_EQ(shrunk.lines, std::vector<std::string>{"Самоуничтожение!"});
}

TEST_F(TextFitTest, BelowTheLeastSizeTheTextEndsInAnEllipsis) {
    // 23 characters in 120 pixels leave about 5 each, too few at size 24, so shrinking alone
    // cannot save the name.
    const FittedText name = fonts.Fit("Bug_with_a_long_name_23", 30, 24, false, 120, 40, false);
    EXPECT_EQ(name.pixelSize, 24);
    EXPECT_TRUE(name.cut);
    ASSERT_EQ(name.lines.size(), 1U);
    EXPECT_LE(name.width, 120);
    // rfind from position 0 is a test for the beginning: the cut takes the end of the name and
    // keeps its start.
    EXPECT_EQ(name.lines[0].rfind("Bug", 0), 0U);
    EXPECT_NE(name.lines[0].find("\u2026"), std::string::npos);

    // Too many lines for the box: the last kept one ends in the ellipsis.
    const FittedText many = fonts.Fit("one two three four five six seven", 30, 30, false, 120, 40, true);
    EXPECT_TRUE(many.cut);
    ASSERT_EQ(many.lines.size(), 1U);
    EXPECT_NE(many.lines[0].find("\u2026"), std::string::npos);
    EXPECT_LE(many.width, 120);
}

TEST_F(TextFitTest, ShrinkingThroughManySizesKeepsFewFacesOpenAndTheFitUnchanged) {
    // Its own library, so that the count is of this test's faces only.
    FontLibrary own;
    // Latin and CJK, so that every size opens the primary face and the fallback.
    const std::string text = "A name 名字 that never fits its box";
    // A tiny box and a wide range, from 240 down to 4, force the search through many sizes.
    const FittedText first = own.Fit(text, 240, 4, false, 60, 12, true);
    ASSERT_TRUE(first.shrunk);
    // Guards the test itself: a fit found near 240 would open few faces and prove nothing about
    // the limit.
    ASSERT_LT(first.pixelSize, 20);
    EXPECT_LE(own.OpenFaces(), FontLibrary::MaxOpenFaces);
    // The faces closed on the way are opened again when asked for: the same text, the same fit,
    // and the same fit as a library that never closed any.
    const FittedText again = own.Fit(text, 240, 4, false, 60, 12, true);
    EXPECT_EQ(again.lines, first.lines);
    EXPECT_EQ(again.pixelSize, first.pixelSize);
    const FittedText shared = fonts.Fit(text, 240, 4, false, 60, 12, true);
    EXPECT_EQ(shared.lines, first.lines);
    EXPECT_EQ(shared.width, first.width);
    // A large size after all the small ones: the limit must hold without harming the new fit.
    const FittedText large = own.Fit("Play", 200, 200, false, 2000, 400, true);
    EXPECT_EQ(large.pixelSize, 200);
    EXPECT_EQ(large.lines, std::vector<std::string>{"Play"});
    EXPECT_LE(own.OpenFaces(), FontLibrary::MaxOpenFaces);
}

TEST_F(TextFitTest, TheTextComponentDrawsTheFittedLayoutInItsRectangle) {
    rendertest::UiScene ui;
    engine::SceneObject* object = ui.Element("Banner", nullptr, {0.5F, 0.5F}, {0, 0}, {420, 100});
    auto* text = object->AddComponent<engine::Text>();
    text->SetText("Самоуничтожение!");
    text->SetFontSize(60);
    engine::UiFrame frame;
    ASSERT_TRUE(engine::UiLayout::FrameOf(*object, 1920, 1080, frame));
    // Best fit has not been switched on here, so the shrunk result also shows that it is the
    // default.
    const engine::TextLayout& laid = text->LayoutIn(frame);
    EXPECT_EQ(laid.lines, std::vector<std::string>{"Самоуничтожение!"});
    EXPECT_TRUE(laid.shrunk);
    EXPECT_LE(laid.size.x, frame.ScreenRect().width);

    text->SetBestFit(false);
    // Same text and frame as before, so the changed setting alone has to lead to a new layout.
    const engine::TextLayout& plain = text->LayoutIn(frame);
    EXPECT_FALSE(BreaksBetweenWords(text->GetText(), plain.lines)) << "without best fit the word is broken";
}

} // namespace
