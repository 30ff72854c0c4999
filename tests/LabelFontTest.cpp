// The label fonts the window draws with: the shipped faces hold every character the game can
// show, bold labels are drawn with the bold face's own outlines, the fonts are found where the
// README says, and the browser's packed content leaves them out (the page uses the phone's font).
#include "platform/scene/TextLayout.h"
#include "platform/scene/Content.h"
#include "platform/sdl/GlyphCache.h"
#include "platform/services/TextFormat.h"
#include "support/TempDir.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace velto::test {
namespace {

namespace fs = std::filesystem;

const fs::path kSource = fs::path(VELTO_TESTS_DIR).parent_path();
const fs::path kFonts = fs::path(VELTO_CONTENT_DIR) / "fonts";

// Each character to show, with the first place it was found (for the failure message).
using Characters = std::map<char32_t, std::string>;

void Add(Characters& out, std::string_view text, const std::string& where)
{
    for (const StyledChar& c : TextLayout::Parse(text, {}))
        if (c.code >= 0x20)
            out.emplace(c.code, where);
}

void AddJsonStrings(Characters& out, const nlohmann::json& node, const std::string& where)
{
    if (node.is_string())
        Add(out, node.get<std::string>(), where);
    else if (node.is_structured())
        for (const auto& child : node)
            AddJsonStrings(out, child, where);
}

bool IdentifierChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// The contents of the string and character literals of C++ source, comments left out. Escapes
// stay as written (they are ASCII, which the fonts hold whole).
std::vector<std::string> Literals(const std::string& code)
{
    std::vector<std::string> out;
    size_t i = 0;
    auto quoted = [&](char quote) {
        std::string text;
        for (++i; i < code.size() && code[i] != quote && code[i] != '\n'; ++i) {
            if (code[i] == '\\' && i + 1 < code.size())
                text += code[i++];
            text += code[i];
        }
        out.push_back(text);
        ++i;
    };
    while (i < code.size()) {
        char c = code[i];
        if (code.compare(i, 2, "//") == 0) {
            i = std::min(code.find('\n', i), code.size());
        } else if (code.compare(i, 2, "/*") == 0) {
            i = std::min(code.find("*/", i + 2), code.size() - 2) + 2;
        } else if (std::isdigit(static_cast<unsigned char>(c))) {
            // A number, digit separators and all (1'000'000).
            while (i < code.size() && (IdentifierChar(code[i]) || code[i] == '\'' || code[i] == '.'))
                ++i;
        } else if (IdentifierChar(c)) {
            size_t start = i;
            while (i < code.size() && IdentifierChar(code[i]))
                ++i;
            std::string word = code.substr(start, i - start);
            bool raw = word == "R" || word == "u8R" || word == "uR" || word == "UR" || word == "LR";
            if (raw && i < code.size() && code[i] == '"') {
                size_t open = code.find('(', i);
                if (open == std::string::npos)
                    break;
                std::string close = ")" + code.substr(i + 1, open - i - 1) + "\"";
                size_t end = code.find(close, open);
                if (end == std::string::npos)
                    break;
                out.push_back(code.substr(open + 1, end - open - 1));
                i = end + close.size();
            }
        } else if (c == '"' || c == '\'') {
            quoted(c);
        } else {
            ++i;
        }
    }
    return out;
}

// Every character the game can show: its content's texts, the code's literals (the texts it
// builds), and what the number formats write for any value.
Characters GameCharacters()
{
    Characters out;
    for (const auto& entry : fs::recursive_directory_iterator(VELTO_CONTENT_DIR)) {
        if (entry.path().extension() != ".json")
            continue;
        std::ifstream in(entry.path());
        AddJsonStrings(out, nlohmann::json::parse(in), fs::relative(entry.path(), kSource).string());
    }
    for (const auto& entry : fs::recursive_directory_iterator(kSource / "src")) {
        auto ext = entry.path().extension();
        if (ext != ".cpp" && ext != ".h")
            continue;
        for (const std::string& literal : Literals(ReadFile(entry.path())))
            Add(out, literal, fs::relative(entry.path(), kSource).string());
    }
    for (int64_t v : {int64_t(0), int64_t(-1234567), int64_t(INT_MIN), int64_t(INT_MAX), int64_t(9876543210)}) {
        for (const std::string& s : {TextFormat::G(v), TextFormat::N0(v), TextFormat::D(v, 2), TextFormat::N1(v / 7.0)})
            Add(out, s, "the number formats");
    }
    return out;
}

struct Face {
    TTF_Font* font = nullptr;
    explicit Face(const fs::path& file) : font(TTF_OpenFont(file.c_str(), 32)) {}
    ~Face()
    {
        if (font)
            TTF_CloseFont(font);
    }
};

class LabelFont : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(TTF_Init(), 0) << TTF_GetError(); }
    void TearDown() override { TTF_Quit(); }
};

TEST_F(LabelFont, BothFacesHoldEveryCharacterTheGameCanShow)
{
    const Characters shown = GameCharacters();
    // The scan itself finds the texts it is meant to: a content label, a text the code builds,
    // and the formats' separators.
    for (char32_t c : {U'厉', U'联', U'，', U',', U'-', U'0'})
        EXPECT_TRUE(shown.count(c)) << "the scan missed U+" << std::hex << static_cast<uint32_t>(c);
    for (const char* file : {"NotoSansCJKsc-Regular.otf", "NotoSansCJKsc-Bold.otf"}) {
        Face face(kFonts / file);
        ASSERT_TRUE(face.font) << file << ": " << TTF_GetError();
        std::string missing;
        for (const auto& [code, where] : shown) {
            if (!TTF_GlyphIsProvided32(face.font, code)) {
                char hex[16];
                std::snprintf(hex, sizeof hex, "U+%04X", static_cast<unsigned>(code));
                missing += "\n  " + std::string(hex) + " (from " + where + ")";
            }
        }
        EXPECT_TRUE(missing.empty()) << "content/fonts/" << file << " lacks characters the game shows; run scripts/make-fonts:" << missing;
    }
}

// The pixels of one character as a GlyphCache draws it (white, coverage in alpha).
std::vector<uint8_t> Coverage(GlyphCache& cache, char32_t code, bool bold)
{
    const Glyph& g = cache.Get(code, 48, bold);
    std::vector<uint8_t> out;
    if (!g.coverage)
        return out;
    for (int y = 0; y < g.coverage->h; ++y) {
        auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(g.coverage->pixels) + y * g.coverage->pitch);
        for (int x = 0; x < g.coverage->w; ++x)
            out.push_back(static_cast<uint8_t>(row[x] >> 24));
    }
    return out;
}

TEST_F(LabelFont, BoldLabelsAreTheBoldFacesOwnOutlines)
{
    SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(target);
    ASSERT_TRUE(renderer) << SDL_GetError();
    {
        const GlyphCache::Fonts shipped {kFonts / "NotoSansCJKsc-Regular.otf", kFonts / "NotoSansCJKsc-Bold.otf"};
        GlyphCache game(renderer, shipped);
        // The bold face, drawn as it is: what a label of it shows.
        GlyphCache boldAlone(renderer, {shipped.bold, shipped.bold});
        GlyphCache regularAlone(renderer, {shipped.regular, shipped.regular});
        for (char32_t code : {U'瑞', U'婷', U'吃'}) {
            auto bold = Coverage(game, code, true);
            ASSERT_FALSE(bold.empty());
            EXPECT_EQ(bold, Coverage(boldAlone, code, false)) << "a bold label is the Bold face";
            EXPECT_NE(bold, Coverage(game, code, false));
            EXPECT_EQ(Coverage(game, code, false), Coverage(regularAlone, code, false)) << "a regular label is the Regular face";
            // A font given without a bold still tells bold labels apart, by SDL_ttf's emboldening.
            EXPECT_NE(Coverage(regularAlone, code, true), Coverage(regularAlone, code, false));
        }
    }
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(target);
}

struct FindCase {
    const char* what;
    const char* font; // VELTO_FONT, nullptr: unset
    const char* boldFont; // VELTO_BOLD_FONT
    bool fixtureContent; // a content folder without fonts/
    fs::path regular, bold;
};

class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : mName(name)
    {
        if (const char* old = std::getenv(name))
            mOld = old;
        value ? setenv(name, value, 1) : unsetenv(name);
    }
    ~ScopedEnv() { mOld ? setenv(mName, mOld->c_str(), 1) : unsetenv(mName); }

private:
    const char* mName;
    std::optional<std::string> mOld;
};

TEST(LabelFontFiles, AreTheContentsOwnUnlessTheEnvironmentNamesOthers)
{
    const fs::path regular = kFonts / "NotoSansCJKsc-Regular.otf", bold = kFonts / "NotoSansCJKsc-Bold.otf";
    const FindCase cases[] = {
        {"the game's content", nullptr, nullptr, false, regular, bold},
        {"a content folder without fonts falls back on the game's", nullptr, nullptr, true, regular, bold},
        {"VELTO_FONT alone serves both weights", "/fonts/other.ttc", nullptr, false, "/fonts/other.ttc", "/fonts/other.ttc"},
        {"VELTO_BOLD_FONT gives its bold", "/fonts/a.otf", "/fonts/b.otf", true, "/fonts/a.otf", "/fonts/b.otf"},
        {"an empty VELTO_FONT is not set", "", "/fonts/b.otf", false, regular, bold},
    };
    const fs::path oldContent = Content::Dir();
    for (const FindCase& c : cases) {
        ScopedEnv font("VELTO_FONT", c.font), boldFont("VELTO_BOLD_FONT", c.boldFont);
        Content::SetDir(c.fixtureContent ? fs::path(VELTO_TEST_FIXTURES) / "content" : fs::path(VELTO_CONTENT_DIR));
        GlyphCache::Fonts found = GlyphCache::FindFonts();
        EXPECT_EQ(found.regular, c.regular) << c.what;
        EXPECT_EQ(found.bold, c.bold) << c.what;
    }
    Content::SetDir(oldContent);

    // A content folder with its own faces uses them; one that has only one of them is an error
    // that names the other.
    TempDir mod;
    fs::create_directories(mod / "fonts");
    fs::copy_file(regular, mod / "fonts" / "NotoSansCJKsc-Regular.otf");
    Content::SetDir(mod.Path());
    GlyphCache::Fonts found = GlyphCache::FindFonts();
    Content::SetDir(oldContent);
    EXPECT_EQ(found.regular, mod / "fonts" / "NotoSansCJKsc-Regular.otf");
    try {
        GlyphCache cache(nullptr, found);
        ADD_FAILURE() << "a missing bold face was accepted";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find((mod / "fonts" / "NotoSansCJKsc-Bold.otf").string()), std::string::npos) << e.what();
    }
}

TEST(LabelFontFiles, StayOutOfTheBrowsersPackedContent)
{
    TempDir dir;
    fs::create_directories(dir / "content" / "fonts");
    fs::create_directories(dir / "content" / "scenes");
    std::ofstream(dir / "content" / "fonts" / "Face.otf") << "font";
    std::ofstream(dir / "content" / "fonts" / "OFL.txt") << "licence";
    std::ofstream(dir / "content" / "scenes" / "A.json") << "{\n  \"roots\": []\n}\n";
    std::string command = "'" + (kSource / "src" / "platform" / "web" / "pack-content").string() + "' '" + (dir / "content").string() + "' '" +
        (dir / "packed").string() + "'";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    EXPECT_TRUE(fs::exists(dir / "packed" / "scenes" / "A.json"));
    EXPECT_FALSE(fs::exists(dir / "packed" / "fonts"));
}

} // namespace
} // namespace velto::test
