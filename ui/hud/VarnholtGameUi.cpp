#include "ui/hud/VarnholtGameUi.h"

#include "game/instance/LevelendInfo.h"
#include "scenes/mapscene/MapScene.h"
#include "ui/framework/UiStack.h"
#include "ui/menus/IngameMenu.h"
#include "ui/menus/LevelendMenu.h"
#include "ui/menus/OptionsMenu.h"

namespace game::scenes::mapscene {

game::GameInstance* VarnholtGameUi::getGame()
{
    return scene ? scene->getGameInstance() : nullptr;
}

bool VarnholtGameUi::isIngameMenuOpen() const
{
    if (!scene || !scene->getUiStack()) {
        return false;
    }
    for (const auto& state : scene->getUiStack()->getStates()) {
        if (state->getId() == vhui::window::IngameMenuId) {
            return true;
        }
    }
    return false;
}

void VarnholtGameUi::toggleIngameMenu()
{
    if (!scene || !scene->getUiStack() || scene->isLeaving()) {
        return;
    }
    glimmerix::ui::UiStack* stack = scene->getUiStack();
    for (const auto& state : stack->getStates()) {
        if (state->getId() == vhui::window::IngameMenuId) {
            state->close();
            return;
        }
    }
    stack->removeAll();
    if (glimmerix::ui::UiState* menu = vhui::window::createIngameMenu(scene)) {
        stack->push(menu);
    }
}

void VarnholtGameUi::toggleOptionsMenu()
{
    vhui::window::toggleOptionsMenu(scene, vhui::window::PageReference());
}

void VarnholtGameUi::openOptionsMenu(std::deque<std::string> path)
{
    vhui::window::toggleOptionsMenu(scene, path);
}

void VarnholtGameUi::showLevelEndWon(const game::LevelendInfo& info)
{
    if (!scene || !scene->getUiStack()) {
        return;
    }
    scene->getUiStack()->removeAll();
    if (vhui::LevelendMenu* menu = vhui::LevelendMenu::create(scene, info, true)) {
        scene->getUiStack()->push(menu);
    }
}

void VarnholtGameUi::showLevelEndLost()
{
    if (!scene || !scene->getUiStack()) {
        return;
    }
    scene->getUiStack()->removeAll();
    if (vhui::LevelendMenu* menu = vhui::LevelendMenu::create(scene, game::LevelendInfo(), false)) {
        scene->getUiStack()->push(menu);
    }
}

} // namespace game::scenes::mapscene
