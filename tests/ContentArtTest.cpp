// The game's pictures: every sprite that a screen, a template or the game's code names is in
// content/Sprites, every drawing there uses only what the renderer draws and draws something, and
// the tiled icons keep their drawing inside their tile.
#include "model/Constant.h"
#include "model/StockManager.h"
#include "platform/scene/Content.h"
#include "platform/sdl/Picture.h"
#include "platform/sdl/SvgRasterizer.h"
#include "support/Harness.h"
#include "support/TempDir.h"

#include <SDL.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace velto::test {
namespace {

namespace fs = std::filesystem;

const fs::path kContent = VELTO_CONTENT_DIR;

// The sprites of the Image components anywhere in a screen or template.
void CollectSprites(const nlohmann::json& node, std::set<std::string>& out)
{
    if (node.is_object()) {
        if (node.value("type", "") == "Image" && node.contains("sprite") && node["sprite"].is_string())
            out.insert(node["sprite"].get<std::string>());
        for (const auto& [key, value] : node.items())
            CollectSprites(value, out);
    } else if (node.is_array()) {
        for (const auto& value : node)
            CollectSprites(value, out);
    }
}

// Sprites the game's code builds by name rather than a screen naming them.
std::vector<std::string> SpritesNamedInCode()
{
    std::vector<std::string> names;
    for (auto name : Constant::MARKET_ITEM_NAME)
        names.push_back(Constant::GetIconPath(name));
    StockManager::Instance().Reset();
    for (const auto& line : StockManager::Instance().StockItemList)
        names.push_back(line->spriteName);
    for (const char* name : {"tab_btn_selected", "tab_btn_normal", "仓库", "xiaoke1", "xiaoke2", "bg"})
        names.push_back(std::string("Sprites/") + name);
    // the date stories: a background per activity, each secretary pleased (0) and displeased (1)
    for (int activity = 1; activity <= 5; ++activity)
        names.push_back("Sprites/changjing" + std::to_string(activity));
    for (int secretary = 1; secretary <= 6; ++secretary)
        for (int mood = 0; mood <= 1; ++mood)
            names.push_back("Sprites/lihui" + std::to_string(secretary) + std::to_string(mood));
    // the lifestyle menu: a picture per category and per item of it
    for (const char* category : {"lvyou", "haoche", "zhuzhai", "shechipin"}) {
        names.push_back(std::string("Sprites/Xiaofei/") + category);
        for (int item = 0; item < 5; ++item)
            names.push_back(std::string("Sprites/Xiaofei/") + category + std::to_string(item));
    }
    return names;
}

std::vector<fs::path> SvgFiles()
{
    std::vector<fs::path> files;
    for (const auto& entry : fs::recursive_directory_iterator(kContent / "Sprites"))
        if (entry.is_regular_file() && entry.path().extension() == ".svg")
            files.push_back(entry.path());
    return files;
}

} // namespace

TEST(ContentArt, EverySpriteThatIsNamedExists)
{
    Content::SetDir(kContent);
    std::vector<std::pair<std::string, std::string>> named; // sprite, who names it
    for (const char* folder : {"scenes", "Prefabs"}) {
        if (!fs::exists(kContent / folder))
            continue;
        for (const auto& entry : fs::directory_iterator(kContent / folder)) {
            if (entry.path().extension() != ".json")
                continue;
            std::set<std::string> sprites;
            CollectSprites(nlohmann::json::parse(ReadFile(entry.path())), sprites);
            for (const auto& s : sprites)
                named.emplace_back(s, fs::relative(entry.path(), kContent).string());
        }
    }
    for (const auto& s : SpritesNamedInCode())
        named.emplace_back(s, "the game's code");
    ASSERT_FALSE(named.empty());
    for (const auto& [sprite, who] : named)
        EXPECT_FALSE(Content::SpriteFile(sprite).empty()) << who << " names '" << sprite << "', which is not in content/Sprites";
}

// nanosvg, SDL_image's rasteriser, skips these silently: a drawing that needs them looks wrong.
TEST(ContentArt, DrawingsUseOnlyWhatTheRendererDraws)
{
    const char* unsupported[] = {"<text", "<filter", "<mask", "<clipPath", "<pattern", "<style", "<use", "<image",
        "<symbol", "<foreignObject", "clip-path=", "mask=", "filter="};
    std::vector<fs::path> files = SvgFiles();
    ASSERT_FALSE(files.empty());
    for (const auto& file : files) {
        std::string text = ReadFile(file);
        for (const char* feature : unsupported)
            EXPECT_EQ(text.find(feature), std::string::npos) << fs::relative(file, kContent).string() << " uses " << feature;
    }
}

// The goods, stock, lifestyle and recharge icons draw a rounded tile and their object on it; the
// object keeps clear of the tile's edge all round (8 of the tile's 128 units inside it, the
// rounded corners followed), so that nothing sticks out of the frame or touches its border.
TEST(ContentArt, TiledIconsKeepTheirDrawingInsideTheTile)
{
    const std::string tileTag = "<rect x=\"4\" y=\"4\" width=\"120\" height=\"120\" rx=\"26\"";
    const double edge = 4, size = 120, radius = 26, margin = 8;
    const int pixels = 256;
    const double unit = 128.0 / pixels;
    // How far inside the tile a point lies (negative outside), in the tile's units.
    auto inside = [&](double x, double y) {
        double cx = std::clamp(x, edge + radius, edge + size - radius), cy = std::clamp(y, edge + radius, edge + size - radius);
        if (cx != x && cy != y)
            return radius - std::hypot(x - cx, y - cy);
        return std::min({x - edge, edge + size - x, y - edge, edge + size - y});
    };
    TempDir dir("velto-tiles");
    int tiled = 0;
    for (const auto& file : SvgFiles()) {
        std::string text = ReadFile(file);
        size_t at = text.find(tileTag);
        if (at == std::string::npos || file.parent_path().filename() == "Ads")
            continue;
        ++tiled;
        // The same file with nothing drawn after its tile.
        std::ofstream(dir / "tile.svg") << text.substr(0, text.find('>', at) + 1) << "\n</svg>\n";
        SvgRasterizer whole, tile;
        ASSERT_TRUE(whole.Load(file) && tile.Load(dir / "tile.svg")) << file;
        SDL_Surface* a = whole.RasterizeBand(pixels, pixels, 0, pixels);
        SDL_Surface* b = tile.RasterizeBand(pixels, pixels, 0, pixels);
        ASSERT_TRUE(a && b) << file;
        double worst = margin;
        int worstX = 0, worstY = 0;
        for (int y = 0; y < pixels; ++y) {
            auto* rowA = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(a->pixels) + y * a->pitch);
            auto* rowB = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(b->pixels) + y * b->pitch);
            for (int x = 0; x < pixels; ++x) {
                int difference = 0;
                for (int shift = 0; shift < 32; shift += 8)
                    difference = std::max(difference, std::abs(static_cast<int>(rowA[x] >> shift & 0xFF) - static_cast<int>(rowB[x] >> shift & 0xFF)));
                double depth = inside((x + 0.5) * unit, (y + 0.5) * unit);
                if (difference > 40 && depth < worst) {
                    worst = depth;
                    worstX = static_cast<int>((x + 0.5) * unit);
                    worstY = static_cast<int>((y + 0.5) * unit);
                }
            }
        }
        SDL_FreeSurface(a);
        SDL_FreeSurface(b);
        EXPECT_GE(worst, margin) << fs::relative(file, kContent).string() << " draws " << worst << " units inside its tile's edge, at (" << worstX
                                 << ", " << worstY << ")";
    }
    EXPECT_GE(tiled, 40);
}

// Every drawing, shown small by the real renderer on a magenta card, covers a fair part of it: a
// file the rasteriser cannot read, or draws empty, shows up as a bare card.
TEST(ContentArt, EveryDrawingShowsInTheRealRenderer)
{
    const int columns = 20, cellW = 54, cellH = 100, spriteW = 48;
    std::vector<fs::path> files = SvgFiles();
    ASSERT_LE(files.size(), static_cast<size_t>(columns * 19));
    TempDir dir("velto-art");
    fs::create_directories(dir / "content" / "scenes");
    fs::create_directory_symlink(kContent / "Sprites", dir / "content" / "Sprites");

    struct Cell {
        std::string name;
        int x, y, w, h; // screenshot pixels, top-left origin
    };
    std::vector<Cell> cells;
    nlohmann::json children = nlohmann::json::array();
    for (size_t i = 0; i < files.size(); ++i) {
        SvgRasterizer svg;
        std::string name = fs::relative(files[i], kContent / "Sprites").replace_extension().generic_string();
        ASSERT_TRUE(svg.Load(files[i])) << name << ".svg has no <svg> root with a size";
        int h = std::min(cellH - 4, std::max(8, static_cast<int>(spriteW * svg.NaturalHeight() / svg.NaturalWidth())));
        int cx = static_cast<int>(i % columns) * cellW + cellW / 2, cy = static_cast<int>(i / columns) * cellH + cellH / 2;
        cells.push_back({name, cx - spriteW / 2, cy - h / 2, spriteW, h});
        children.push_back({{"name", "S" + std::to_string(i)}, {"pos", {cx - 540, 960 - cy}}, {"size", {spriteW, h}},
            {"components", {{{"type", "Image"}, {"sprite", "Sprites/" + name}, {"raycast", false}}}}});
    }
    nlohmann::json screen = {{"roots", {{{"name", "Canvas"}, {"pos", {0, 0}}, {"size", {1080, 1920}},
        {"components", {{{"type", "Image"}, {"color", "#ff00ff"}}}}, {"children", children}}}}};
    std::ofstream(dir / "content" / "scenes" / "Art.json") << screen.dump();
    std::ofstream(dir / "frames.txt") << "frames 2\n";

    fs::path png = dir / "art.png";
    auto run = RunVelto("--screenshot '" + png.string() + "' --start-screen Art --data-dir '" + (dir / "data").string()
            + "' --script '" + (dir / "frames.txt").string() + "'",
        "VELTO_CONTENT='" + (dir / "content").string() + "' ");
    ASSERT_EQ(run.code, 0) << run.err;
    auto picture = Picture::ReadPng(png);
    ASSERT_TRUE(picture.has_value());
    for (const auto& c : cells) {
        int drawn = 0;
        for (int y = c.y; y < c.y + c.h; ++y)
            for (int x = c.x; x < c.x + c.w; ++x) {
                uint32_t p = picture->At(x, y);
                int r = p >> 16 & 0xFF, g = p >> 8 & 0xFF, b = p & 0xFF;
                drawn += !(r > 230 && g < 30 && b > 230);
            }
        EXPECT_GT(drawn, c.w * c.h / 20) << "Sprites/" << c.name << " draws almost nothing";
    }
}

} // namespace velto::test
