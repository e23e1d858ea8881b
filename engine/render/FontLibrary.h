#pragma once

#include "engine/render/SdlHandles.h"
#include "engine/render/TextStyle.h"
#include <cstdint>

#include <filesystem>
#include <map>
#include <memory_resource>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

typedef struct _TTF_Font TTF_Font; // NOLINT(bugprone-reserved-identifier): as SDL_ttf declares it

namespace engine {

// The font files: a regular and a bold face, and a fallback for every glyph they lack (CJK).
struct FontFiles {
    std::filesystem::path regular;
    std::filesystem::path bold;
    std::filesystem::path fallback;

    // DejaVu Sans (Latin, Cyrillic) with Droid Sans Fallback (CJK).
    static FontFiles Default();
};

// A text laid out to fit a box: the pixel size it took, its lines and their block size.
struct FittedText {
    int pixelSize = 0;
    std::vector<std::string> lines;
    int width = 0;
    int height = 0;
    int lineHeight = 0;
    bool shrunk = false; // drawn below the size asked for
    bool cut = false;    // some text gave way to an ellipsis
};

// Lays out and rasterises UTF-8 text with SDL2_ttf, choosing the font per glyph: the primary face
// when it has the glyph, else the fallback. Works without a display. Main thread only.
class FontLibrary {
public:
    explicit FontLibrary(FontFiles files = FontFiles::Default());
    ~FontLibrary();
    FontLibrary(const FontLibrary&) = delete;
    FontLibrary& operator=(const FontLibrary&) = delete;

    // The process-wide library with the default fonts.
    static FontLibrary& Shared();

    // True when the regular face can be opened.
    bool IsAvailable();

    // Faces stay open per size up to this many, the least recently used closed first: text
    // shrunk to fit steps through many sizes, and each open face (with its glyph caches) costs
    // hundreds of KB. The sizes one screen uses stay well under it.
    static constexpr std::size_t MaxOpenFaces = 16;
    std::size_t OpenFaces() const { return fonts_.size(); }

    // The lines of `text` after breaking at "\n" and, when wrapWidth > 0, wrapping at that many
    // pixels (between words, and between CJK characters). Invalid UTF-8 reads as U+FFFD.
    std::vector<std::string> WrapLines(std::string_view text, int pixelSize, bool bold, int wrapWidth);
    // The text laid out in a box of boxWidth x boxHeight pixels: lines break only between words
    // (and between CJK characters), never inside one; when a word or the block does not fit at
    // pixelSize, the size goes down step by step to minPixelSize, and what still does not fit
    // there ends in an ellipsis. Without `wrap` only "\n" breaks lines (a name stays one line).
    FittedText Fit(std::string_view text, int pixelSize, int minPixelSize, bool bold, int boxWidth, int boxHeight,
                   bool wrap);
    // The same into `fitted`, whose lines keep their memory: a text that changes every frame
    // (a timer, a score) is laid out again without allocating once its sizes were seen.
    void FitInto(FittedText& fitted, std::string_view text, int pixelSize, int minPixelSize, bool bold, int boxWidth,
                 int boxHeight, bool wrap);
    // The size of the laid-out block.
    TextSize Measure(std::string_view text, int pixelSize, bool bold, int wrapWidth);
    // The width of `text` as one line, trailing spaces included (where a caret after it stands).
    int LineAdvance(std::string_view text, int pixelSize, bool bold);
    // The block as white pixels whose alpha is the glyph coverage (ARGB8888), lines aligned
    // within the block; null when the text draws nothing.
    SurfacePtr Render(std::string_view text, int pixelSize, bool bold, int wrapWidth, HorizontalAlignment alignment);

    // The height of one line at the given size.
    int LineHeight(int pixelSize, bool bold);

private:
    enum class Face { Regular = 0, Bold = 1, Fallback = 2, FallbackBold = 3 };
    struct Faces {
        TTF_Font* primary = nullptr;
        TTF_Font* fallback = nullptr;
    };
    // The face that draws a code point: the primary one, else the fallback that has the glyph.
    static TTF_Font* FaceFor(const Faces& faces, char32_t cp);
    // Layouts draw their memory from the library's pool, which keeps what they give back.
    struct Run {
        TTF_Font* font = nullptr;
        std::pmr::string utf8;
    };
    struct Line {
        explicit Line(std::pmr::memory_resource* memory) : runs(memory) {}
        std::pmr::vector<Run> runs;
        int width = 0;
    };
    struct Layout {
        explicit Layout(std::pmr::memory_resource* memory) : lines(memory) {}
        std::pmr::vector<Line> lines;
        int width = 0;
        int lineHeight = 0;
        int ascent = 0;
    };

    TTF_Font* Open(Face face, int pixelSize);
    Faces FacesFor(int pixelSize, bool bold);
    // wordsOnly: a word longer than the line stays whole (the line overflows) instead of breaking.
    Layout Arrange(std::string_view text, int pixelSize, bool bold, int wrapWidth, bool wordsOnly = false);
    // `line` shortened from its end until it and an ellipsis fit in `width` pixels.
    std::string Ellipsised(const std::string& line, int pixelSize, bool bold, int width);

    std::pmr::unsynchronized_pool_resource memory_;
    FontFiles files_;
    struct OpenFont {
        TTF_Font* font = nullptr;
        std::uint64_t lastUse = 0;
    };
    std::map<std::pair<int, int>, OpenFont> fonts_;
    std::uint64_t uses_ = 0;
    std::set<std::string> warned_;
    bool initialised_ = false;
};

} // namespace engine
