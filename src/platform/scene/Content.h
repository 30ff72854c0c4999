#pragma once

#include "platform/scene/Element.h"

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace velto {

// The game's data, found by name under the content folder:
//   screens     "Main"              → scenes/Main.json
//   templates   "Prefabs/BuyDialog" → Prefabs/BuyDialog.json
//   sprites     "Sprites/比特币"     → Sprites/比特币.svg (or .png, or .webp)
//   sounds      "Sounds/click"      → Sounds/click.wav (or .ogg)
// File format: see content/README.md.
class Content {
public:
    // The content folder: set by the application (default: the source tree's content/, or
    // $VELTO_CONTENT).
    static const std::filesystem::path& Dir();
    static void SetDir(std::filesystem::path dir);

    static std::filesystem::path ScreenFile(std::string_view name);
    static std::filesystem::path TemplateFile(std::string_view path);
    // The file behind a sprite or sound name, or an empty path when none exists (looked up once).
    static std::filesystem::path SpriteFile(std::string_view path);
    static std::filesystem::path SoundFile(std::string_view path);
    // Log an error when no file stands behind the name, naming the file and element being loaded
    // when a screen or template is loading; so a missing picture or sound is told when its screen
    // loads (or when game code asks for it), not when it is first drawn or played.
    static void CheckSprite(std::string_view path);
    static void CheckSound(std::string_view path);

    // Forgets the files read and looked up (SetDir does it too).
    static void ClearCache();

    // Builds the roots of a screen file. Every binding is resolved before this returns; nothing is
    // awake yet.
    static std::vector<std::shared_ptr<Element>> BuildScreen(const std::filesystem::path& file);
    // Builds a template's tree (detached, nothing awake yet).
    static std::shared_ptr<Element> BuildTemplate(std::string_view path);

    // Loads the template at path ("Prefabs/TouZiListItem") and creates it as the last child of
    // parent, keeping the template's local layout. Its visible behaviours have run Awake and OnEnable
    // when this returns; their Start follows before they are first updated or drawn (Behaviour).
    // Throws ContentError for a missing or bad template.
    static Element* Instantiate(std::string_view path, Element* parent);
};

} // namespace velto
