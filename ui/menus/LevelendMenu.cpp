#include "ui/menus/LevelendMenu.h"

#include "game/instance/LevelendInfo.h"
#include "scenes/mapscene/MapScene.h"

#include <memory>

namespace vhui {

LevelendMenu* LevelendMenu::create(game::scenes::mapscene::MapScene* scene, const game::LevelendInfo& info,
                                   bool won)
{
    if (!scene) {
        return nullptr;
    }
    LevelendMenu* menu = glimmerix::ui::Widget::create<LevelendMenu>();
    if (!menu) {
        return nullptr;
    }
    std::vector<Entry> entries;
    if (!info.message.empty()) {
        entries.push_back({"{" + info.message + "}", nullptr, "message"});
    }
    if (won && info.continueButton) {
        entries.push_back(
            {"{" + (info.continueText.empty() ? std::string("T_MENU_CONTINUE") : info.continueText) + "}",
             [menu]() { menu->close(); }, "continue"});
    }
    if (!won || info.exitButton) {
        entries.push_back(
            {"{" + (info.exitText.empty() ? std::string("T_GAME_MENU_SAVE_AND_EXIT") : info.exitText) + "}",
             [scene]() { scene->saveGame(); }, "exit"});
    }
    menu->setId(Id);
    menu->buildContent(won ? "T_LEVELEND_WON" : "T_LEVELEND_LOST", entries);
    return menu;
}

} // namespace vhui
