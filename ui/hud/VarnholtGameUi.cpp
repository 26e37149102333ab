#include "ui/hud/VarnholtGameUi.h"

#include "framework/format/NumberFormatter.h"
#include "framework/l10n/LanguageParser.h"
#include "framework/l10n/Localization.h"
#include "framework/l10n/choice/LanguageList.h"
#include "game/instance/LevelendInfo.h"
#include "platform/profile/UserProfile.h"
#include "scenes/mapscene/MapScene.h"
#include "ui/framework/UiStack.h"
#include "ui/menus/EventsMenu.h"
#include "ui/menus/IngameMenu.h"
#include "ui/menus/LevelendMenu.h"
#include "ui/menus/OptionsMenu.h"

namespace game::scenes::mapscene {

game::GameInstance* VarnholtGameUi::getGame()
{
    return scene ? scene->getGameInstance() : nullptr;
}

bool VarnholtGameUi::isWindowOpen(const std::string& id) const
{
    if (!scene || !scene->getUiStack()) {
        return false;
    }
    for (const auto& state : scene->getUiStack()->getStates()) {
        if (state->getId() == id) {
            return true;
        }
    }
    return false;
}

bool VarnholtGameUi::isIngameMenuOpen() const
{
    return isWindowOpen(vhui::window::IngameMenuId);
}

void VarnholtGameUi::toggleWindow(const std::string& id, const std::function<glimmerix::ui::UiState*()>& make)
{
    if (!scene || !scene->getUiStack() || scene->isLeaving()) {
        return;
    }
    glimmerix::ui::UiStack* stack = scene->getUiStack();
    for (const auto& state : stack->getStates()) {
        if (state->getId() == id) {
            state->close();
            return;
        }
    }
    stack->removeAll();
    if (glimmerix::ui::UiState* window = make()) {
        stack->push(window);
    }
}

void VarnholtGameUi::toggleIngameMenu()
{
    toggleWindow(vhui::window::IngameMenuId,
                 [this]() { return vhui::window::createIngameMenuAtLastPage(scene); });
}

void VarnholtGameUi::openIngameMenu(vhui::window::PageReference path)
{
    toggleWindow(vhui::window::IngameMenuId,
                 [this, &path]() { return vhui::window::createIngameMenu(scene, std::move(path)); });
}

void VarnholtGameUi::toggleEventsMenu()
{
    toggleWindow(vhui::window::EventsMenuId, [this]() { return vhui::window::createEventsMenu(scene); });
}

void VarnholtGameUi::toggleOptionsMenu()
{
    openOptionsMenu(vhui::window::PageReference());
}

void VarnholtGameUi::openOptionsMenu(std::deque<std::string> path)
{
    toggleWindow(vhui::window::OptionsMenuId, [this, &path]() {
        vhui::window::WindowBaseWidget* window = vhui::window::createOptionsMenu(
            vhui::window::PageContext{nullptr, scene, 0, scene->getGameInstance()}, path,
            [](const qvutil::Locale& locale) {
                // The chosen language is stored and the texts shown from now on are in it.
                game::storeSelectedLocale(locale);
                game::UserProfile::getInstance()->save();
                qvutil::LanguageParserOSXStrings parser;
                qvutil::Localization::load(parser, game::LanguageFolder, game::getSelectedLocale());
                glimmerix::NumberFormatter::getInstance()->loadSeparators();
            });
        return window;
    });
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
