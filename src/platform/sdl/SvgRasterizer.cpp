/*
 * Turns an SVG file into pixel bands by rewriting its root tag. Load splits the text once into the
 * root's view box, its other attributes and everything after the start tag. RasterizeBand then
 * puts a new root in front of that body, with a view box covering just the wanted rows, and has
 * SDL_image draw it. Load must have succeeded first: until then the view box is empty and
 * RasterizeBand returns nullptr.
 */
#include "platform/sdl/SvgRasterizer.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string_view>

namespace velto {

namespace {

// A length attribute in user units ("128", "128px"); 0 for percentages and nonsense.
float Length(std::string_view value)
{
    std::string s(value);
    char* end = nullptr;
    float v = std::strtof(s.c_str(), &end);
    if (end == s.c_str())
        return 0;
    // Whatever strtof left over is the unit: "128px" gives 128, while "100%" and "10mm" give 0,
    // which Load treats as no size.
    std::string_view unit(end);
    if (!unit.empty() && unit != "px")
        return 0;
    return v > 0 ? v : 0;
}

bool IsNameChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == ':' || c == '_'; }

} // namespace

bool SvgRasterizer::Load(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return false;
    std::ostringstream content;
    content << in.rdbuf();
    std::string text = content.str();

    // The root start tag: the first "<svg" followed by a blank or '>'.
    size_t open = 0;
    for (;;) {
        open = text.find("<svg", open);
        if (open == std::string::npos)
            return false;
        char next = open + 4 < text.size() ? text[open + 4] : '\0';
        if (next == '>' || next == '/' || std::isspace(static_cast<unsigned char>(next)))
            break;
        open += 4;
    }
    size_t i = open + 4;
    std::string attributes;
    float width = 0, height = 0;
    bool hasViewBox = false;
    // Quoted values are stepped over whole further down, so a '/' or '>' inside one does not end
    // the tag.
    while (i < text.size() && text[i] != '>' && text[i] != '/') {
        if (std::isspace(static_cast<unsigned char>(text[i]))) {
            ++i;
            continue;
        }
        size_t nameStart = i;
        while (i < text.size() && IsNameChar(text[i]))
            ++i;
        std::string name = text.substr(nameStart, i - nameStart);
        // A character that cannot be part of a name would leave i where it is and the loop would
        // never end, so the file is refused.
        if (name.empty())
            return false;
        while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
            ++i;
        std::string value;
        if (i < text.size() && text[i] == '=') {
            ++i;
            while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
                ++i;
            if (i >= text.size() || (text[i] != '"' && text[i] != '\''))
                return false;
            char quote = text[i++];
            size_t end = text.find(quote, i);
            if (end == std::string::npos)
                return false;
            value = text.substr(i, end - i);
            i = end + 1;
        }
        if (name == "width") {
            width = Length(value);
        } else if (name == "height") {
            height = Length(value);
        } else if (name == "viewBox") {
            float v[4];
            // The skipped separators do not count towards sscanf's result, so 4 means all four
            // numbers were read. A view box that is malformed or has no area is ignored, and width
            // and height must then give the size.
            if (std::sscanf(value.c_str(), "%f%*[ ,]%f%*[ ,]%f%*[ ,]%f", &v[0], &v[1], &v[2], &v[3]) == 4 && v[2] > 0 && v[3] > 0) {
                mViewX = v[0];
                mViewY = v[1];
                mViewW = v[2];
                mViewH = v[3];
                hasViewBox = true;
            }
        } else if (name != "preserveAspectRatio") {
            // Size, view box and preserveAspectRatio are held back because RasterizeBand writes
            // its own; kept here, they would stand twice in the new root.
            attributes += " " + name + "=\"" + value + "\"";
        }
    }
    if (i >= text.size())
        return false;
    bool selfClosing = text[i] == '/';
    size_t tagEnd = text.find('>', i);
    if (tagEnd == std::string::npos)
        return false;
    if (!hasViewBox) {
        if (width <= 0 || height <= 0)
            return false;
        mViewX = 0;
        mViewY = 0;
        mViewW = width;
        mViewH = height;
    }
    // Each side falls back on its own: width="100%" with a view box of 48 × 24 gives a natural
    // width of 48.
    mNaturalWidth = width > 0 ? width : mViewW;
    mNaturalHeight = height > 0 ? height : mViewH;
    mAttributes = std::move(attributes);
    // RasterizeBand always writes an open start tag, so a self-closing root needs an end tag as
    // its body.
    mBody = selfClosing ? std::string("</svg>") : text.substr(tagEnd + 1);
    return true;
}

SDL_Surface* SvgRasterizer::RasterizeBand(int width, int height, int top, int rows) const
{
    if (width <= 0 || height <= 0 || rows <= 0 || mViewW <= 0)
        return nullptr;
    // The band's own slice of the view box, stretched to width × rows.
    double y = mViewY + static_cast<double>(mViewH) * top / height;
    // For a view box 150 high starting at 0, drawn 300 pixels high, the last band (top 256, 44
    // rows) gets y = 128 and h = 22, ending exactly at 150.
    double h = static_cast<double>(mViewH) * rows / height;
    char size[160];
    std::snprintf(size, sizeof size, " width=\"%d\" height=\"%d\" viewBox=\"%.9g %.9g %.9g %.9g\" preserveAspectRatio=\"none\">",
        width, rows, static_cast<double>(mViewX), y, static_cast<double>(mViewW), h);
    std::string source = "<svg" + mAttributes + size + mBody;
    // The stream reads source in place without copying it, so source must stay alive until the
    // stream is closed.
    SDL_RWops* rw = SDL_RWFromConstMem(source.data(), static_cast<int>(source.size()));
    if (!rw)
        return nullptr;
    SDL_Surface* drawn = IMG_LoadSizedSVG_RW(rw, width, rows);
    SDL_RWclose(rw);
    if (!drawn)
        return nullptr;
    // Callers are promised exactly width × rows, so a surface of another size counts as a failure.
    if (drawn->w != width || drawn->h != rows) {
        SDL_FreeSurface(drawn);
        return nullptr;
    }
    SDL_Surface* out = SDL_ConvertSurfaceFormat(drawn, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(drawn);
    return out;
}

} // namespace velto
