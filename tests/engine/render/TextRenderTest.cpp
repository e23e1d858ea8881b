/*
 * Checks text from two sides: the pixels an offscreen renderer draws, and the line breaks and
 * sizes FontLibrary reports. The drawing tests clear the frame, draw, and count pixels with enough
 * red, so their text has to be red unless its absence is the point. The library tests measure
 * words at run time and derive their wrap widths from the results, so they do not depend on exact
 * font metrics. Both sides use the shared library, except for the test of missing fonts.
 */
#include "RenderTestEnvironment.h"

#include "engine/render/FontLibrary.h"
#include "engine/render/OffscreenRenderer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using engine::Color;
using engine::FontLibrary;
using engine::OffscreenRenderer;
using engine::Rect;
using engine::TextAnchor;
using engine::TextStyle;

constexpr Color kBackground = Color{0.0F, 0.0F, 0.0F, 1.0F};

class TextTest : public ::testing::Test {
protected:
    TextTest() : renderer(400, 200) {
        // GoogleTest's ASSERT macros cannot be used in a constructor, because they return a
        // value-less result. The failure is recorded instead and the test body still runs.
        if (!FontLibrary::Shared().IsAvailable()) {
            ADD_FAILURE() << "the default fonts are missing";
        }
        renderer.BeginFrame(kBackground);
    }

    // Pixels whose red channel shows ink, inside [x0, x1) x [y0, y1).
    int Ink(int x0, int y0, int x1, int y1) {
        int count = 0;
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x) {
                // The threshold sits well below full red, so partly covered glyph edges count as
                // ink too.
                if (renderer.PixelAt(x, y).r > 0.3F) {
                    ++count;
                }
            }
        }
        return count;
    }
    int Ink() { return Ink(0, 0, renderer.Width(), renderer.Height()); }

    // The picture of `text` alone, as a list of lit pixels.
    std::vector<bool> Picture(const std::string& text) {
        // The frame is cleared first, which makes two pictures comparable whatever was drawn
        // before. Only the top-left 100x100 pixels are kept; that is where upper-left text of size
        // 40 begins.
        renderer.BeginFrame(kBackground);
        renderer.DrawText(text, Rect{0, 0, 400, 200}, Style());
        std::vector<bool> lit;
        for (int y = 0; y < 100; ++y) {
            for (int x = 0; x < 100; ++x) {
                lit.push_back(renderer.PixelAt(x, y).r > 0.3F);
            }
        }
        return lit;
    }

    // Red is the default because Ink and Picture read only the red channel.
    static TextStyle Style(TextAnchor alignment = TextAnchor::UpperLeft) {
        TextStyle style;
        style.fontSize = 40;
        style.color = Color{1.0F, 0.0F, 0.0F, 1.0F};
        style.alignment = alignment;
        return style;
    }

    OffscreenRenderer renderer;
};

TEST_F(TextTest, LatinCyrillicAndCjkDrawInk) {
    for (const std::string text : {"Login", "Войти", "登录", "¡Jugar!", "Mix Ж 中"}) {
        renderer.BeginFrame(kBackground);
        renderer.DrawText(text, Rect{0, 0, 400, 200}, Style());
        EXPECT_GT(Ink(), 50) << text;
    }
}

TEST_F(TextTest, GlyphsComeFromTheFontThatHasThem) {
    // Two different characters that no font had would both show the same missing-glyph box.
    EXPECT_NE(Picture("中"), Picture("文"));
    EXPECT_NE(Picture("Ж"), Picture("Д"));
    EXPECT_NE(Picture("a"), Picture("b"));
}

TEST_F(TextTest, AlignmentPlacesTheBlockInItsRect) {
    struct Case {
        TextAnchor anchor;
        Rect inkArea; // where all the ink must be
    };
    // The areas are 200x100 parts of the 400x200 rect. The one for MiddleCenter spans x 100..300
    // and y 50..150, so text stuck to a side would leave ink outside it.
    const Case cases[] = {
        {TextAnchor::UpperLeft, Rect{0, 0, 200, 100}},      {TextAnchor::UpperRight, Rect{200, 0, 200, 100}},
        {TextAnchor::LowerLeft, Rect{0, 100, 200, 100}},    {TextAnchor::MiddleCenter, Rect{100, 50, 200, 100}},
        {TextAnchor::LowerRight, Rect{200, 100, 200, 100}},
    };
    for (const Case& c : cases) {
        renderer.BeginFrame(kBackground);
        renderer.DrawText("Ok", Rect{0, 0, 400, 200}, Style(c.anchor));
        int total = Ink();
        int inside =
            Ink(static_cast<int>(c.inkArea.x), static_cast<int>(c.inkArea.y),
                static_cast<int>(c.inkArea.x + c.inkArea.width), static_cast<int>(c.inkArea.y + c.inkArea.height));
        // The minimum matters: if nothing were drawn, both counts would be zero and the equality
        // below would hold for the wrong reason.
        EXPECT_GT(total, 50) << static_cast<int>(c.anchor);
        EXPECT_EQ(inside, total) << static_cast<int>(c.anchor);
    }
}

TEST_F(TextTest, ColourAndAlphaApplyWithoutNewTextures) {
    TextStyle style = Style();
    renderer.DrawText("Fade", Rect{0, 0, 400, 200}, style);
    // The size is taken after the first draw. If color or alpha were part of the cache key, the
    // second draw would add an entry and the comparison below would fail.
    std::size_t cached = renderer.Texts().Size();
    style.color = Color{0.0F, 0.0F, 1.0F, 0.5F};
    renderer.BeginFrame(kBackground);
    renderer.DrawText("Fade", Rect{0, 0, 400, 200}, style);
    EXPECT_EQ(renderer.Texts().Size(), cached);
    EXPECT_EQ(Ink(), 0); // no red left
    // Soft glyph edges are weaker than the text's alpha, so the maximum is what counts: a fully
    // covered pixel gives 1 * 0.5 over black, which is 0.5.
    float strongest = 0.0F;
    for (int y = 0; y < 60; ++y) {
        for (int x = 0; x < 120; ++x) {
            strongest = std::max(strongest, renderer.PixelAt(x, y).b);
        }
    }
    EXPECT_NEAR(strongest, 0.5F, 0.03F);
}

TEST_F(TextTest, EmptyAndInvisibleTextsDrawNothing) {
    TextStyle style = Style();
    renderer.DrawText("", Rect{0, 0, 400, 200}, style);
    renderer.DrawText("   \n ", Rect{0, 0, 400, 200}, style);
    // From here on the text has glyphs but no opacity, unlike the whitespace above, which has no
    // visible glyphs.
    style.color.a = 0.0F;
    renderer.DrawText("Hidden", Rect{0, 0, 400, 200}, style);
    EXPECT_EQ(Ink(), 0);
}

TEST_F(TextTest, InvalidUtf8StillDraws) {
    // The byte 0xFF does not occur in UTF-8, and 0xC3 opens a two-byte sequence that is cut off by
    // the end of the string. The valid "ok" in front must still appear.
    renderer.DrawText(std::string("ok\xff\xc3"), Rect{0, 0, 400, 200}, Style());
    EXPECT_GT(Ink(), 50);
}

TEST_F(TextTest, WrappedTextStaysInsideItsWidth) {
    TextStyle style = Style();
    style.wrap = true;
    renderer.DrawText("one two three four five six", Rect{0, 0, 150, 200}, style);
    // Ink inside the 150 pixel column is required as well, since a text that vanished would also
    // leave the right side empty.
    EXPECT_GT(Ink(0, 0, 150, 200), 100);
    EXPECT_EQ(Ink(150, 0, 400, 200), 0);
}

TEST(FontLibraryTest, WrapsBetweenWordsAndCjkCharacters) {
    FontLibrary& fonts = FontLibrary::Shared();
    int wide = fonts.Measure("one two", 20, false, 0).width;
    struct Case {
        std::string text;
        int wrapWidth;
        std::vector<std::string> lines;
    };
    // A wrap width of 0 leaves only the explicit line breaks; blank lines are kept, "\r" is
    // dropped, and so are spaces at a break. In the punctuation case two characters fit on a line,
    // but breaking after them would put "。" first on the next one. So "文" moves down with it, and
    // "字" no longer fits beside the two.
    const std::vector<Case> cases = {
        {"one two", 0, {"one two"}},
        {"one two", wide + 5, {"one two"}},
        {"one two", wide - 5, {"one", "two"}},
        {"a\nb\n\nc", 0, {"a", "b", "", "c"}},
        {"a\r\nb", 0, {"a", "b"}},
        {"one   two", fonts.Measure("one", 20, false, 0).width + 2, {"one", "two"}},
        {"中文字体", fonts.Measure("中文", 20, false, 0).width + 2, {"中文", "字体"}},
        // Closing punctuation never starts a line.
        {"中文。字", fonts.Measure("中文", 20, false, 0).width + 2, {"中", "文。", "字"}},
        {"Привет мир", fonts.Measure("Привет", 20, false, 0).width + 2, {"Привет", "мир"}},
        // A word longer than the width breaks between letters.
        {"abcdefgh", fonts.Measure("abcd", 20, false, 0).width + 1, {"abcd", "efgh"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(fonts.WrapLines(c.text, 20, false, c.wrapWidth), c.lines) << c.text << " @" << c.wrapWidth;
    }
}

TEST(FontLibraryTest, MeasuresLinesAndGrowsWithSize) {
    FontLibrary& fonts = FontLibrary::Shared();
    engine::TextSize one = fonts.Measure("Hello", 20, false, 0);
    engine::TextSize two = fonts.Measure("Hello\nHello", 20, false, 0);
    engine::TextSize bigger = fonts.Measure("Hello", 40, false, 0);
    EXPECT_GT(one.width, 0);
    // The width is that of the widest line, so a repeated line does not change it, while the
    // height grows by one line height.
    EXPECT_EQ(two.width, one.width);
    EXPECT_EQ(two.height, 2 * one.height);
    EXPECT_EQ(one.height, fonts.LineHeight(20, false));
    // Double the font size should give about double the width. The limit of one and a half leaves
    // room for glyph widths being rounded per size.
    EXPECT_GT(bigger.width, one.width * 3 / 2);
    EXPECT_GE(fonts.Measure("Hello", 20, true, 0).width, one.width);
    EXPECT_EQ(fonts.Measure("", 20, false, 0), (engine::TextSize{0, 0}));
}

TEST(FontLibraryTest, LineAdvanceKeepsTrailingSpacesForTheCaret) {
    FontLibrary& fonts = FontLibrary::Shared();
    int word = fonts.LineAdvance("ab", 20, false);
    // Without trailing spaces both ways of measuring must agree, or a caret placed by one would
    // not match text laid out by the other.
    EXPECT_EQ(word, fonts.Measure("ab", 20, false, 0).width);
    EXPECT_GT(fonts.LineAdvance("ab ", 20, false), word);
    EXPECT_GT(fonts.LineAdvance("ab  ", 20, false), fonts.LineAdvance("ab ", 20, false));
    EXPECT_GT(fonts.LineAdvance("ab\u4e2d", 20, false), word); // the CJK glyph comes from the fallback
    EXPECT_EQ(fonts.LineAdvance("", 20, false), 0);
}

TEST(FontLibraryTest, MissingFontsDrawNothingWithoutFailing) {
    // A separate library is built here so that the shared one keeps its fonts. With no font file
    // to open, measuring gives zero width and rendering gives null, with no exception.
    FontLibrary missing(engine::FontFiles{"/nonexistent/a.ttf", "/nonexistent/b.ttf", "/nonexistent/c.ttf"});
    EXPECT_FALSE(missing.IsAvailable());
    EXPECT_EQ(missing.Measure("text", 20, false, 0).width, 0);
    EXPECT_EQ(missing.Render("text", 20, false, 0, engine::HorizontalAlignment::Left), nullptr);
}

} // namespace
