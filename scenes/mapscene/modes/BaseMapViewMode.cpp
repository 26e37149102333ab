/*
 * Assembles the widget tree shared by the map's browsing views and ties each view to the tile
 * map's listener list. setMap has to come before onPushed, which takes the map to listen to from
 * the layer. build lets the subclass fill the strip, and the strip then reports a changed
 * selection to onEntrySelected and a close request to close(). Each show or uncover runs
 * selectInitialEntry again. Listening ends in onHidden or, at the latest, in the destructor.
 */
#include "scenes/mapscene/modes/BaseMapViewMode.h"

#include "game/world/TileMap.h"
#include "scenes/mapscene/TileMapLayer.h"
#include "ui/framework/FrameWidget.h"
#include "ui/framework/LinearLayoutWidget.h"
#include "ui/framework/PropertyKeys.h"
#include "ui/framework/StackLayoutWidget.h"
#include "ui/framework/WidgetBuilder.h"
#include "ui/hud/selection/GroupSelectionWidget.h"

namespace dk = glimmerix::ui::declarative;

namespace game::scenes::mapscene {

BaseMapViewMode::BaseMapViewMode()
{
    // Removing the view leaves the states above it.
    setStateFlags(glimmerix::ui::UiState::TransientFlag);
}

BaseMapViewMode::~BaseMapViewMode()
{
    // Covers a view destroyed without onHidden, which would leave the map holding a pointer to a
    // dead listener. After onHidden it does nothing, because listenedMap is already null.
    stopListening();
}

void BaseMapViewMode::setMap(MapScene* scene, TileMapLayer* layer)
{
    mapScene = scene;
    tileMapLayer = layer;
}

void BaseMapViewMode::build()
{
    setHorizontalAlignment(glimmerix::ui::AlignFill);
    setVerticalAlignment(glimmerix::ui::AlignFill);
    dk::WidgetBuilder<vhui::GroupSelectionWidget> selection;
    groupSelection = selection.widgetPtr();
    groupSelection->setSelectionChangedHandler([this](int index) { onEntrySelected(index); });
    groupSelection->setCloseHandler([this] { close(); });
    // Runs before headerRow, extraContent and contentFrame are set, so an override of
    // fillSelection may use groupSelection but none of those three.
    fillSelection();
    dk::WidgetBuilder<glimmerix::ui::LinearLayoutWidget> header(dk::horizontalAlignment =
                                                                    glimmerix::ui::AlignCentre);
    headerRow = header.widgetPtr();
    dk::WidgetBuilder<glimmerix::ui::StackLayoutWidget> extra;
    extraContent = extra.widgetPtr();
    dk::WidgetBuilder<glimmerix::ui::StackLayoutWidget> panel(
        dk::horizontalAlignment = glimmerix::ui::AlignCentre,
        dk::margins = glimmerix::ui::Borders{0, 0, 0, StripBottomMargin});
    selectionPanel = panel.widgetPtr();
    selectionPanel->addChild(extraContent.get());
    selectionPanel->addChild(groupSelection.get());
    dk::WidgetBuilder<glimmerix::ui::LinearLayoutWidget> column(
        dk::horizontalAlignment = glimmerix::ui::AlignCentre,
        dk::verticalAlignment = glimmerix::ui::AlignBottom);
    column.widgetPtr()->addChild(headerRow.get());
    column.widgetPtr()->addChild(selectionPanel.get());
    dk::WidgetBuilder<glimmerix::ui::FrameWidget> frame(dk::horizontalAlignment = glimmerix::ui::AlignCentre,
                                                        dk::verticalAlignment = glimmerix::ui::AlignBottom,
                                                        dk::content = column.widgetPtr());
    contentFrame = frame.widgetPtr();
    attachChild(contentFrame.get(), this);
    cancelAction = glimmerix::ui::Action("command.back");
    cancelAction.setText(CancelText);
    cancelAction.setHandler([this] { close(); });
    addAction(cancelAction);
}

cocos2d::Size BaseMapViewMode::computeSize(float maxWidth, float maxHeight)
{
    // Until build has run there is no frame, and the view measures as zero.
    return contentFrame ? contentFrame->measure(maxWidth, maxHeight) : cocos2d::Size::ZERO;
}

void BaseMapViewMode::onLayout(const cocos2d::Rect& rect)
{
    if (contentFrame) {
        contentFrame->layout(rect);
    }
}

void BaseMapViewMode::selectInitialEntry()
{
    if (groupSelection) {
        groupSelection->setSelectedIndex(0);
    }
}

void BaseMapViewMode::onUncovered()
{
    if (groupSelection) {
        groupSelection->updateFocus();
    }
    selectInitialEntry();
}

void BaseMapViewMode::onShown()
{
    onUncovered();
}

void BaseMapViewMode::onPushed()
{
    HudViewUiState::onPushed();
    game::map::TileMap* map = tileMapLayer ? tileMapLayer->getTileMap() : nullptr;
    // A repeated push with the same map must not register the view twice. With a different map the
    // old registration is dropped first, since listenedMap remembers only one.
    if (map && map != listenedMap) {
        stopListening();
        map->addListener(this);
        listenedMap = map;
    }
}

void BaseMapViewMode::onHidden()
{
    stopListening();
}

void BaseMapViewMode::stopListening()
{
    if (listenedMap) {
        listenedMap->removeListener(this);
        // Clearing the pointer makes a second call harmless to the listener list: onHidden and the
        // destructor both come here.
        listenedMap = nullptr;
    }
}

} // namespace game::scenes::mapscene
