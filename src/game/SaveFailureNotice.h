#pragma once

#include <string_view>

namespace velto {

// Tells the player when the settings store refuses to keep their progress (a full disk, a folder
// that became read-only): the screen's message box says so and the game goes on — "DialogInfo", or
// on the start screen its own message box. Installed as the store's write-failure handler when the
// game starts.
class SaveFailureNotice {
public:
    static constexpr std::string_view TEXT = "存档失败：本次进度未能保存，请检查存储空间后重试。";
    static void Show(std::string_view key);
};

} // namespace velto
