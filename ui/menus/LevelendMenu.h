// The scenario's end: the level end's message, continue playing (when the level end allows it,
// only after a win) and exit, which saves and leaves for the main menu.
#pragma once

#include "ui/menus/MenuListWindow.h"

namespace game {
class LevelendInfo;
}

namespace game::scenes::mapscene {
class MapScene;
}

namespace vhui {

class LevelendMenu : public window::MenuListWindow {
public:
    static constexpr const char* Id = "levelend_menu";

    static LevelendMenu* create(game::scenes::mapscene::MapScene* scene, const game::LevelendInfo& info,
                                bool won);

protected:
    friend class glimmerix::ui::Widget;
    LevelendMenu() = default;
};

} // namespace vhui
