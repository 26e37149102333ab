// The map widget: the UI stack's base state of the map scene, lying under every page. It gives
// the tile map layer its viewport, forwards the pointer to it (hover, drag to scroll, wheel to
// zoom), pauses the game while a page covers it and resumes it when uncovered, opens and closes
// the in-game menu on "menu.ingame" (its category keys open it at their category), the events menu
// on "menu.eventsmenu" and the options window on "menu.options" and the back command.
#pragma once

#include "ui/framework/UiState.h"

namespace game::scenes::mapscene {

class MapScene;

class TileMapWidget : public glimmerix::ui::UiState {
public:
    static constexpr const char* IngameMenuCommand = "menu.ingame";
    static constexpr const char* EventsMenuCommand = "menu.eventsmenu";
    static constexpr const char* OptionsMenuCommand = "menu.options";
    // Zoom change per wheel step.
    static constexpr float ZoomStep = 0.1f;

    static TileMapWidget* create(MapScene* scene);

    void onLayout(const cocos2d::Rect& rect) override;
    void onCovered() override;
    void onUncovered() override;
    glimmerix::ui::Command::Result handleCommand(const std::string& command,
                                                 glimmerix::ui::Event& event) override;
    glimmerix::ui::Command::Result onBackCommand(const std::string& command) override;

    Result onPointerEnter(glimmerix::ui::PointerEvent& event) override;
    void onPointerHover(glimmerix::ui::PointerEvent& event) override;
    void onPointerLeave(glimmerix::ui::PointerEvent& event) override;
    Result onDragBegin(glimmerix::ui::PointerEvent& event) override;
    void onDrag(glimmerix::ui::PointerEvent& event, const cocos2d::Vec2& delta) override;
    Result onScroll(glimmerix::ui::PointerEvent& event, float amount) override;
    Result onClick(glimmerix::ui::PointerEvent& event) override;

protected:
    friend class glimmerix::ui::Widget;
    TileMapWidget();

private:
    MapScene* scene = nullptr;
};

} // namespace game::scenes::mapscene
