#include "ui/hud/TileMapWidget.h"

#include "scenes/mapscene/GameController.h"
#include "scenes/mapscene/MapScene.h"
#include "scenes/mapscene/TileMapLayer.h"
#include "ui/framework/PointerEvent.h"
#include "ui/hud/VarnholtGameUi.h"

namespace game::scenes::mapscene {

TileMapWidget::TileMapWidget()
{
    // The map lies under everything and blocks nothing.
    setStateFlags(0);
}

TileMapWidget* TileMapWidget::create(MapScene* scene)
{
    TileMapWidget* widget = glimmerix::ui::Widget::create<TileMapWidget>();
    if (widget) {
        widget->scene = scene;
    }
    return widget;
}

void TileMapWidget::onLayout(const cocos2d::Rect& rect)
{
    if (scene && scene->getTileMapLayer()) {
        scene->getTileMapLayer()->setViewport(rect);
    }
}

void TileMapWidget::onCovered()
{
    if (scene && scene->getGameController()) {
        scene->getGameController()->pause();
    }
}

void TileMapWidget::onUncovered()
{
    if (scene && scene->getGameController()) {
        scene->getGameController()->resume();
    }
}

glimmerix::ui::Command::Result TileMapWidget::handleCommand(const std::string& command,
                                                            glimmerix::ui::Event& event)
{
    VarnholtGameUi* ui = scene ? scene->getGameUi() : nullptr;
    if (command == IngameMenuCommand) {
        if (ui) {
            ui->toggleIngameMenu();
        }
        return glimmerix::ui::Command::HandledNoRepeat;
    }
    if (command == EventsMenuCommand) {
        if (ui) {
            ui->toggleEventsMenu();
        }
        return glimmerix::ui::Command::HandledNoRepeat;
    }
    // The category keys open the in-game menu at their category.
    static const std::pair<const char*, const char*> categories[] = {
        {"menu.ingame.quests", "cat_quests"},
        {"menu.ingame.trade", "cat_stock"},
        {"menu.ingame.research", "cat_research"},
        {"menu.ingame.towninfo", "cat_statistics"},
        {"menu.ingame.happiness", "cat_happiness_finances"},
        {"menu.ingame.military", "cat_military"}};
    for (const auto& [key, category] : categories) {
        if (command == key) {
            if (ui) {
                ui->openIngameMenu({category});
            }
            return glimmerix::ui::Command::HandledNoRepeat;
        }
    }
    if (command == OptionsMenuCommand) {
        if (ui) {
            ui->toggleOptionsMenu();
        }
        return glimmerix::ui::Command::HandledNoRepeat;
    }
    return glimmerix::ui::Command::NotHandled;
}

glimmerix::ui::Command::Result TileMapWidget::onBackCommand(const std::string& command)
{
    // Escape on the bare map opens the options window (settings, and the way back to the menu).
    if (scene && scene->getGameUi()) {
        scene->getGameUi()->toggleOptionsMenu();
        return glimmerix::ui::Command::HandledNoRepeat;
    }
    return glimmerix::ui::Command::NotHandled;
}

glimmerix::ui::PointerEventHandler::Result TileMapWidget::onPointerEnter(glimmerix::ui::PointerEvent& event)
{
    onPointerHover(event);
    return Taken;
}

void TileMapWidget::onPointerHover(glimmerix::ui::PointerEvent& event)
{
    if (scene && scene->getTileMapLayer()) {
        scene->getTileMapLayer()->setPointer(event.location, true);
    }
}

void TileMapWidget::onPointerLeave(glimmerix::ui::PointerEvent& event)
{
    if (scene && scene->getTileMapLayer()) {
        scene->getTileMapLayer()->setPointer(event.location, false);
    }
}

glimmerix::ui::PointerEventHandler::Result TileMapWidget::onDragBegin(glimmerix::ui::PointerEvent&)
{
    return Taken;
}

void TileMapWidget::onDrag(glimmerix::ui::PointerEvent&, const cocos2d::Vec2& delta)
{
    if (scene && scene->getTileMapLayer()) {
        scene->getTileMapLayer()->addPendingDrag(delta);
    }
}

glimmerix::ui::PointerEventHandler::Result TileMapWidget::onScroll(glimmerix::ui::PointerEvent& event,
                                                                   float amount)
{
    if (scene && scene->getTileMapLayer()) {
        TileMapLayer* layer = scene->getTileMapLayer();
        layer->setZoomAround(layer->getZoom() + amount * ZoomStep, event.location);
    }
    return Taken;
}

glimmerix::ui::PointerEventHandler::Result TileMapWidget::onClick(glimmerix::ui::PointerEvent&)
{
    return Taken;
}

} // namespace game::scenes::mapscene
