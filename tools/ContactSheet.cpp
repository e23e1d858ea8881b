// Draws every screen of the game side by side, one sheet per language, with the longest texts
// and nicknames: docs/screenshots/sheet_<lang>.png. Faults the layout check finds are printed.
//   contact_sheet <output folder> [folder for each screen at full size]
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/render/OffscreenRenderer.h"
#include "engine/render/Renderer.h"
#include "engine/world/SceneRenderer.h"
#include "tools/ScreenTour.h"

#include <SDL.h>
#include <SDL_image.h>

#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

namespace {

constexpr int ScreenWidth = 1920;
constexpr int ScreenHeight = 1080;
// Exactly half the screen each way, so the scaled copy keeps its proportions; changing one side
// alone would stretch the pictures.
constexpr int TileWidth = 960;
constexpr int TileHeight = 540;
constexpr int Columns = 4;
constexpr int LabelHeight = 0;

} // namespace

// Returns 2 for a wrong argument count, 1 when a fault was found or a sheet could not be written,
// and 0 otherwise. Layout faults do not stop the run: they are counted across the languages and
// decide the exit code at the end.
int main(int argc, char** argv) {
    if (argc != 2 && argc != 3) {
        std::cerr << "usage: contact_sheet <output folder> [folder for each screen at full size]\n";
        return 2;
    }
    const std::filesystem::path out = argv[1];
    std::filesystem::create_directories(out);
    const std::filesystem::path screens = argc == 3 ? std::filesystem::path(argv[2]) : std::filesystem::path();
    if (!screens.empty()) {
        std::filesystem::create_directories(screens);
    }
    engine::Log::SetEchoToStderr(false);
    const struct {
        LanguageType language;
        const char* code;
    } languages[] = {{LanguageType::En, "en"}, {LanguageType::Ru, "ru"}, {LanguageType::Zh, "zh"}, {LanguageType::Es, "es"}};
    int faults = 0;
    // The tour deletes the folder it is given, both when it starts and when it ends, so this has
    // to be a scratch path that holds nothing else.
    ScreenTour tour(std::filesystem::temp_directory_path() / "bugarena-contact-sheet");
    engine::OffscreenRenderer screen(ScreenWidth, ScreenHeight);
    engine::Renderer::SetActive(&screen);
    for (const auto& entry : languages) {
        std::vector<SDL_Surface*> tiles;
        tour.Visit(entry.language, [&](const std::string& name) {
            engine::SceneRenderer::Render(ScreenTour::Scene(), screen);
            for (const LayoutFault& fault : CheckLayout(ScreenTour::Scene(), ScreenWidth, ScreenHeight)) {
                std::cout << entry.code << " " << name << " " << fault.element << ": " << fault.what << "\n";
                ++faults;
            }
            if (!screens.empty()) {
                screen.SavePng(screens / (std::string(entry.code) + "_" + name + ".png"));
            }
            SDL_Surface* tile = SDL_CreateRGBSurfaceWithFormat(0, TileWidth, TileHeight, 32, SDL_PIXELFORMAT_ARGB8888);
            // The next screen is drawn over the renderer's surface, so a scaled copy is kept. The
            // tiles are owned here and freed once they are on the sheet.
            SDL_BlitScaled(screen.Surface(), nullptr, tile, nullptr);
            tiles.push_back(tile);
        });
        // Rounds up, so that a part-filled last row gets its space: 23 tiles give (23 + 3) / 4 = 6
        // rows.
        const int rows = (static_cast<int>(tiles.size()) + Columns - 1) / Columns;
        SDL_Surface* sheet = SDL_CreateRGBSurfaceWithFormat(0, Columns * TileWidth + (Columns - 1) * 8,
                                                            rows * (TileHeight + LabelHeight) + (rows - 1) * 8, 32,
                                                            SDL_PIXELFORMAT_ARGB8888);
        SDL_FillRect(sheet, nullptr, SDL_MapRGB(sheet->format, 40, 40, 40));
        for (std::size_t i = 0; i < tiles.size(); ++i) {
            // Tiles run left to right, then down, 8 pixels apart: tile 5 is in column 1 of row 1,
            // at x 968, y 548.
            SDL_Rect at{static_cast<int>(i % Columns) * (TileWidth + 8),
                        static_cast<int>(i / Columns) * (TileHeight + LabelHeight + 8), TileWidth, TileHeight};
            SDL_BlitSurface(tiles[i], nullptr, sheet, &at);
            SDL_FreeSurface(tiles[i]);
        }
        const std::filesystem::path file = out / (std::string("sheet_") + entry.code + ".png");
        if (IMG_SavePNG(sheet, file.string().c_str()) != 0) {
            std::cerr << "cannot write " << file << "\n";
            return 1;
        }
        SDL_FreeSurface(sheet);
        std::cout << file.string() << "\n";
    }
    // The renderer was declared after the tour and is destroyed before it; clearing the pointer
    // here keeps the tour's teardown from running with an active renderer that is gone.
    engine::Renderer::SetActive(nullptr);
    return faults == 0 ? 0 : 1;
}
