// The browsing views over the running map (coverage, building, follow and ticket views): a group
// selection strip near the bottom of the screen with a header row above it and a cancel action.
// A concrete view fills the strip and reacts to the chosen entry; every time the view becomes
// visible again, its initial entry is chosen again. While it is pushed the view listens to the
// tile map, so that it can drop the objects that leave it.
#pragma once

#include "game/world/TileMapListener.h"
#include "ui/framework/Action.h"
#include "ui/framework/RefPtr.h"
#include "ui/window/HudViewUiState.h"

namespace glimmerix::ui {
class FrameWidget;
class LinearLayoutWidget;
class StackLayoutWidget;
} // namespace glimmerix::ui

namespace vhui {
class GroupSelectionWidget;
}

namespace game::map {
class TileMap;
}

namespace game::scenes::mapscene {

class MapScene;
class TileMapLayer;

class BaseMapViewMode : public HudViewUiState, public game::map::TileMapListener {
public:
    static constexpr const char* CancelText = "T_MENU_ACTIONS_CANCEL";
    static constexpr float StripBottomMargin = 80.0f;

    void build() override;
    cocos2d::Size computeSize(float maxWidth, float maxHeight) override;
    void onLayout(const cocos2d::Rect& rect) override;
    void onUncovered() override;
    void onShown() override;
    void onPushed() override;
    void onHidden() override;

    virtual void selectInitialEntry();
    virtual void fillSelection() = 0;
    virtual void onEntrySelected(int index) = 0;

    vhui::GroupSelectionWidget* getGroupSelection() const { return groupSelection.get(); }
    glimmerix::ui::LinearLayoutWidget* getHeaderRow() const { return headerRow.get(); }
    glimmerix::ui::StackLayoutWidget* getSelectionPanel() const { return selectionPanel.get(); }
    glimmerix::ui::StackLayoutWidget* getExtraContent() const { return extraContent.get(); }
    const glimmerix::ui::Action& getCancelAction() const { return cancelAction; }
    MapScene* getMapScene() const { return mapScene; }
    TileMapLayer* getTileMapLayer() const { return tileMapLayer; }
    // The tile map whose listener list the view is in, or null.
    game::map::TileMap* getListenedMap() const { return listenedMap; }

protected:
    BaseMapViewMode();
    ~BaseMapViewMode() override;
    void setMap(MapScene* scene, TileMapLayer* layer);
    void stopListening();

    MapScene* mapScene = nullptr;
    TileMapLayer* tileMapLayer = nullptr;
    glimmerix::ui::RefPtr<glimmerix::ui::FrameWidget> contentFrame;
    glimmerix::ui::RefPtr<glimmerix::ui::LinearLayoutWidget> headerRow;
    glimmerix::ui::RefPtr<glimmerix::ui::StackLayoutWidget> selectionPanel;
    glimmerix::ui::RefPtr<glimmerix::ui::StackLayoutWidget> extraContent;
    glimmerix::ui::RefPtr<vhui::GroupSelectionWidget> groupSelection;
    glimmerix::ui::Action cancelAction;

private:
    game::map::TileMap* listenedMap = nullptr;
};

} // namespace game::scenes::mapscene
