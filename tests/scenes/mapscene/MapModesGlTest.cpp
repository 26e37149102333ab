// The map cursor's modes, the outline a pointer's move gives, erase brush and idle pulse, its
// resource tooltip, the map modes' stack protocol and the coverage view, on a plain test map with
// box buildings.
#include "engine/2d/DrawNode.h"
#include "engine/core/Scheduler.h"
#include "framework/controller/VHControllerManager.h"
#include "game/eco/Resource.h"
#include "game/eco/Stock.h"
#include "game/world/ResourceSlot.h"
#include "game/world/TypesList.h"
#include "scenes/mapscene/ControllerHandlerMap.h"
#include "scenes/mapscene/modes/BaseMapViewMode.h"
#include "scenes/mapscene/modes/BuildingCoverageViewMode.h"
#include "scenes/mapscene/modes/EraseMode.h"
#include "scenes/mapscene/modes/MapSelector.h"
#include "scenes/mapscene/modes/MapSelectorResourceTooltip.h"
#include "scenes/mapscene/render/MapObjectsLayer.h"
#include "tests/scenes/mapscene/MapInputFixture.h"
#include "ui/framework/Command.h"
#include "ui/framework/PointerEvent.h"
#include "ui/framework/TextWidget.h"
#include "ui/framework/UiStack.h"
#include "ui/framework/WidgetNode.h"
#include "ui/hud/selection/GroupSelectionWidget.h"
#include "ui/toolkit/ControlModeWidgets.h"
#include "ui/toolkit/ProgressBarWidget.h"

#include <cmath>
#include <limits>

namespace {

using game::scenes::mapscene::BuildingCoverageViewMode;
using game::scenes::mapscene::EraseMode;
using game::scenes::mapscene::MapSelector;
using game::scenes::mapscene::MapSelectorResourceTooltip;
using game::scenes::mapscene::TileMapLayer;
using mapinput::BoxClass;
using vhui::VHControllerManager;

constexpr std::uint32_t kMenu = TileMapLayer::ContextMenuClassFlag;

// Stands in for a real erase mode: it notes the radii of each brush it is sent and erases nothing,
// so a test can count brushes and check their shape. The point is dropped.
struct BrushLog : EraseMode {
    void receiveBrush(const cocos2d::Vec2& point, float rx, float ry) override
    {
        brushes.push_back({rx, ry});
    }
    std::vector<std::pair<float, float>> brushes;
};

class MapModesTest : public mapinput::MapInputFixture {
protected:
    void TearDown() override
    {
        // The manager is shared by the whole process, so a test that switched to the gamepad would
        // hand that mode on to the next one.
        VHControllerManager::getInstance()->setControlMode(VHControllerManager::ModeDesktop);
        mapinput::MapInputFixture::TearDown();
    }

    // Runs the UI stack's transitions to their end.
    static void settle()
    {
        // Ten steps of 0.1 s make one second of scheduler time. A transition longer than that
        // would still be running when the tests look at the stack.
        for (int i = 0; i < 10; ++i) {
            cocos2d::Director::getInstance()->getScheduler()->update(0.1f);
        }
    }

    // The cursor moved over a view point.
    void moveSelector(const cocos2d::Vec2& viewPoint) const
    {
        // The selector's position is in layer coordinates while viewAt gives view points, hence
        // the conversion. The move itself makes the selector look for a target, so the tests check
        // its mode right after it.
        layer->getMapSelector()->setPosition(layer->viewToLayer(viewPoint));
    }
};

// Moves the cursor on and off a building under gamepad control and then hands over to the mouse,
// checking mode, outline and action hint together. Mode 3 is the one without a fresh target, mode
// 4 the one entered on reaching a selectable building.
TEST_F(MapModesTest, TheCursorOutlinesSelectableBuildingsInGamepadModeOnly)
{
    BoxClass shop("shop", 1, kMenu);
    BoxClass wall("wall", 1, 0);
    game::map::Building* selectable = place(shop, 18, 18);
    place(wall, 24, 18);
    makeLayer();
    MapSelector* selector = layer->getMapSelector();
    VHControllerManager::getInstance()->setControlMode(VHControllerManager::ModeController);
    selector->refreshVisibility();
    EXPECT_TRUE(selector->isGamepadActive());
    EXPECT_EQ(selector->getMode(), 3);

    // The shop's box is 24 wide and 40 high and stands on the anchor, so an offset of (0, 20)
    // lands in its middle.
    moveSelector(viewAt(selectable, {0, 20}));
    EXPECT_EQ(selector->getMode(), 4);
    EXPECT_EQ(layer->getOutlinedObject(), selectable);
    EXPECT_TRUE(selector->getActionHint()->isVisible());
    // The hint shows the action button's glyph of the gamepad style in use (the glyphs exist only
    // in the styles' folders).
    auto* hint = dynamic_cast<glimmerix::ui::WidgetNode*>(
        selector->getActionHint()->getChildByName("actionHintImage"));
    // Both the lookup by name and the cast can give null, so the test stops here before the
    // pointer is used.
    ASSERT_NE(hint, nullptr);
    auto* glyph = dynamic_cast<vhui::ControllerDependendImageWidget*>(hint->getWidget());
    ASSERT_NE(glyph, nullptr);
    EXPECT_EQ(glyph->getImagePath(), std::string(vhui::ControllerDependendImageWidget::folderForStyle(
                                         VHControllerManager::getInstance()->getGlyphStyle())) +
                                         "controller_button_command_action.png");
    // Mode 5 (action pressed) returns to 3 on the next refresh over the same building.
    selector->setMode(5);
    selector->refreshTarget();
    EXPECT_EQ(selector->getMode(), 3);
    // Tile (28, 26) is bare ground away from both buildings, so the target found above has to be
    // given up.
    moveSelector(layer->layerToView(layer->getTilePosition(28, 26)));
    EXPECT_EQ(selector->getMode(), 3);
    EXPECT_EQ(layer->getOutlinedObject(), nullptr);
    EXPECT_FALSE(selector->getActionHint()->isVisible());

    // Mouse input fades the cursor out and drops the outline, unless the camera follows it.
    moveSelector(viewAt(selectable, {0, 20}));
    layer->setFollowedObject(selectable);
    VHControllerManager::getInstance()->setControlMode(VHControllerManager::ModeDesktop);
    selector->refreshVisibility();
    EXPECT_EQ(layer->getOutlinedObject(), selectable);
    // The refresh above left the outline standing for the followed building. Once nothing is
    // followed, a second refresh has to drop it.
    layer->setFollowedObject(nullptr);
    selector->refreshVisibility();
    EXPECT_EQ(layer->getOutlinedObject(), nullptr);
    EXPECT_FALSE(selector->isGamepadActive());
    // Modes 1 and 2 hide it; 6 hides the cursor graphics only.
    selector->setMode(1);
    EXPECT_FALSE(selector->isVisible());
    selector->setMode(6);
    EXPECT_TRUE(selector->isVisible());
    EXPECT_FALSE(selector->getScaleNode()->isVisible());
    selector->setMode(3);
    EXPECT_TRUE(selector->getScaleNode()->isVisible());
}

// Under mouse control the target comes from the layer's pointer events, with no call that moves
// the cursor. The selector still goes through modes 3, 4 and 3 as it does with the gamepad.
TEST_F(MapModesTest, ThePointersFirstMoveOntoABuildingOutlinesIt)
{
    BoxClass shop("shop", 1, kMenu);
    game::map::Building* selectable = place(shop, 18, 18);
    makeLayer();
    MapSelector* selector = layer->getMapSelector();
    VHControllerManager::getInstance()->setControlMode(VHControllerManager::ModeDesktop);
    selector->refreshVisibility();
    ASSERT_FALSE(selector->isGamepadActive());
    glimmerix::ui::PointerEvent ground;
    ground.location = layer->layerToView(layer->getTilePosition(28, 26));
    // The pointer enters over bare ground, so the hover that follows is its first move within the
    // layer and starts without an outline.
    layer->onPointerEnter(ground);
    EXPECT_EQ(layer->getOutlinedObject(), nullptr);

    // One move of the mouse onto the building, as a quick hand makes it.
    glimmerix::ui::PointerEvent over;
    over.location = viewAt(selectable, {0, 20});
    // No update or refresh runs between this event and the checks, so the outline has to come from
    // this one hover alone.
    layer->onPointerHover(over);
    EXPECT_EQ(layer->getOutlinedObject(), selectable);
    EXPECT_EQ(selector->getMode(), 4);
    layer->onPointerHover(ground);
    EXPECT_EQ(layer->getOutlinedObject(), nullptr);
    EXPECT_EQ(selector->getMode(), 3);
}

// Takes the selector through modes 7, 8 and 9, first without and then with an erase mode attached.
// Mode 7 readies the brush with the stroke undecided, 8 selects with it and 9 unselects.
TEST_F(MapModesTest, TheEraseBrushNeedsAnEraseModeAndWrapsItsSizes)
{
    makeLayer();
    MapSelector* selector = layer->getMapSelector();
    // Without an erase mode, the erase modes change nothing.
    selector->setMode(7);
    EXPECT_FALSE(selector->getEraseSprites()->isVisible());
    EXPECT_TRUE(selector->getNormalSprites()->isVisible());
    EXPECT_EQ(selector->getEraseSizeIndex(), 0);
    selector->setMode(3);

    BrushLog erase;
    // Filled in beforehand, so that the checks after setMode(7) see what the selector writes and
    // not what the object began with.
    erase.strokeDirection = 2;
    erase.strokeKind = 4;
    selector->setEraseMode(&erase);
    selector->setMode(7);
    EXPECT_EQ(erase.strokeDirection, EraseMode::StrokeUndecided);
    EXPECT_EQ(erase.strokeKind, EraseMode::KindUndecided);
    EXPECT_TRUE(selector->getEraseSprites()->isVisible());
    EXPECT_FALSE(selector->getNormalSprites()->isVisible());
    // The rows run in order, each from the index the one before it left. The index wraps over four
    // sizes: -1 from 0 gives 3, 1 from 3 gives 0, and 2 from 2 gives 0 again. The radii of sizes 0
    // to 3 are 0, 30, 60 and 120.
    const struct {
        int step;
        int index;
        int radius;
    } steps[] = {{-1, 3, 120}, {1, 0, 0}, {1, 1, 30}, {1, 2, 60}, {2, 0, 0}};
    for (const auto& s : steps) {
        selector->changeEraseSize(s.step);
        EXPECT_EQ(selector->getEraseSizeIndex(), s.index) << s.step;
        EXPECT_EQ(selector->getEraseRadius(), s.radius) << s.step;
    }
    selector->changeEraseSize(2); // index 2, radius 60
    selector->setMode(8);
    EXPECT_EQ(erase.strokeDirection, EraseMode::StrokeSelecting);
    EXPECT_EQ(erase.strokeKind, EraseMode::KindGamepadBrush);
    // Entering mode 8 sends a brush by itself, before the cursor has moved. The assertion also
    // guards back(), which is undefined on an empty vector.
    ASSERT_FALSE(erase.brushes.empty());
    // The brush is an ellipse flattened to 0.6 of its width: radius 60 gives 60 across and 60 *
    // 0.6 = 36 up.
    EXPECT_EQ(erase.brushes.back(), std::make_pair(60.0f, 36.0f));
    EXPECT_EQ(selector->modeColour(), cocos2d::Color3B(255, 0, 0));
    selector->setPosition(10.0f, 10.0f); // every move sends the brush
    // One brush came from setMode(8) and one from this move; a third would mean that a single move
    // sends twice.
    EXPECT_EQ(erase.brushes.size(), 2u);
    selector->setMode(9);
    EXPECT_EQ(erase.strokeDirection, EraseMode::StrokeUnselecting);
    EXPECT_EQ(selector->modeColour(), cocos2d::Color3B(0, 255, 0));
    selector->setMode(3);
    EXPECT_FALSE(selector->getEraseSprites()->isVisible());
    EXPECT_FALSE(selector->getEraseEllipse()->isVisible());
    // The erase mode is a local of this test, while the selector lives on until TearDown. It has
    // to be detached before the object goes out of scope.
    selector->setEraseMode(nullptr);
}

// The idle time adds up over update calls: 2.9 s is short of the limit, and 2.9 + 0.2 = 3.1 s is
// past it.
TEST_F(MapModesTest, ARestingCursorBreathesAfterThreeSecondsAndStopsOnAMove)
{
    makeLayer();
    MapSelector* selector = layer->getMapSelector();
    selector->setPosition(100.0f, 100.0f);
    selector->update(2.9f);
    EXPECT_FALSE(selector->isPulsing());
    selector->update(0.2f);
    EXPECT_TRUE(selector->isPulsing());
    // Puts the container at an opacity as if in the middle of a pulse, so the 255 below shows that
    // the move restores it and does not merely halt the pulse.
    selector->getNormalContainer()->setOpacity(60);
    selector->setPosition(110.0f, 100.0f);
    EXPECT_FALSE(selector->isPulsing());
    EXPECT_EQ(selector->getNormalContainer()->getOpacity(), 255);
    // Another 2.9 s stays below the limit if the move set the idle time back to zero. Had the
    // earlier 3.1 s been kept, the pulse would start again here.
    selector->update(2.9f);
    EXPECT_FALSE(selector->isPulsing());
}

// A field of the resource-holding kind whose one slot shows its resource.
class FieldClass : public BoxClass {
public:
    // A field covers 2 x 2 tiles, which decides below which fields touch and so form one complex.
    FieldClass(const std::string& id, float amount)
        : BoxClass(id, 2, MapSelectorResourceTooltip::ResourceHolderClassFlag)
    {
        // The slot starts full: its amount serves as both stock and room, which is why two fields
        // of 50 show 100 and a bar at 1.
        addResourceSlot(game::map::ResourceSlotInfo(amount, &game::eco::Resources::wood, 0x10));
    }
};

TEST_F(MapModesTest, TheTooltipShowsTheComplexAfterHalfASecond)
{
    FieldClass field("field", 50.0f);
    game::map::Building* a = place(field, 18, 18);
    game::map::Building* b = place(field, 20, 18);
    // The fields at x 18 and 20 share an edge and count as one complex. This one starts at y 24,
    // four empty rows below the first, and forms its own.
    game::map::Building* apart = place(field, 18, 24);
    makeLayer();
    MapSelectorResourceTooltip* tooltip = layer->getMapSelector()->getTooltip();
    ASSERT_NE(tooltip, nullptr);
    tooltip->setEnabled(true);
    tooltip->attachToMap(world->map);
    tooltip->setTarget(a);
    EXPECT_EQ(tooltip->getObjects().size(), 2u);
    EXPECT_EQ(tooltip->getState(), MapSelectorResourceTooltip::Waiting);
    EXPECT_FLOAT_EQ(tooltip->getAmount(), 100.0f);
    EXPECT_EQ(tooltip->getAmountText()->getText(), "100");
    EXPECT_FLOAT_EQ(tooltip->getProgressBar()->getProgress(), 1.0f);
    // Two updates of 0.3 s make 0.6 s, past the half second. Had the change of target between them
    // restarted the wait, just 0.3 s would count and the tooltip would still be waiting.
    tooltip->update(0.3f);
    tooltip->setTarget(b); // same complex: nothing changes, the wait goes on
    tooltip->update(0.3f);
    EXPECT_EQ(tooltip->getState(), MapSelectorResourceTooltip::Shown);
    // Counts the active highlight groups under the tooltip's name. The objects layer can hold
    // other groups as well as inactive ones, so its total would not do.
    auto groupCount = [&] {
        int count = 0;
        for (const auto& group : layer->getObjectsLayer()->getGroups()) {
            count += group->name == MapSelectorResourceTooltip::HighlightName && group->active ? 1 : 0;
        }
        return count;
    };
    // The two fields of the complex share one group; they do not get one each.
    EXPECT_EQ(groupCount(), 1);
    // Another complex restarts the wait.
    tooltip->setTarget(apart);
    EXPECT_EQ(tooltip->getObjects(), std::vector<game::map::Building*>{apart});
    // No time passes between the new target and this call, so refresh brings the tooltip up
    // without the half second's wait.
    tooltip->refresh();
    EXPECT_EQ(tooltip->getState(), MapSelectorResourceTooltip::Shown);

    // A building of the complex leaving the map takes its stock out of the total; the target
    // leaving clears the tooltip.
    tooltip->setTarget(a);
    EXPECT_FLOAT_EQ(tooltip->getAmount(), 100.0f);
    // The helper also deletes the building. The test makes no call on the tooltip, which has to
    // learn of the removal from the map: 100 - 50 leaves 50, and the target stays.
    remove(b);
    EXPECT_FLOAT_EQ(tooltip->getAmount(), 50.0f);
    // The target itself is deleted now, so a pointer kept in the target or in the object list
    // would dangle.
    remove(a);
    EXPECT_EQ(tooltip->getTarget(), nullptr);
    EXPECT_TRUE(tooltip->getObjects().empty());
    EXPECT_EQ(tooltip->getState(), MapSelectorResourceTooltip::Hidden);

    // Disabled (leaving mode 3): hidden.
    tooltip->setTarget(apart);
    // A target is set just before, so that the hidden state comes from the disabling and not from
    // the lack of a building.
    tooltip->setEnabled(false);
    EXPECT_EQ(tooltip->getState(), MapSelectorResourceTooltip::Hidden);
}

// Covers the two stocks whose fill cannot be had by dividing amount by room: infinity by infinity
// and 0 by 0 both give NaN. The bar has to be full for the first and empty for the second.
TEST_F(MapModesTest, UnlimitedAndRoomlessStocksShowInfinityAndAnEmptyBar)
{
    FieldClass endless("endless", std::numeric_limits<float>::infinity());
    FieldClass roomless("roomless", 0.0f);
    game::map::Building* a = place(endless, 18, 18);
    game::map::Building* b = place(roomless, 18, 24);
    makeLayer();
    MapSelectorResourceTooltip* tooltip = layer->getMapSelector()->getTooltip();
    tooltip->setEnabled(true);
    tooltip->attachToMap(world->map);
    tooltip->setTarget(a);
    EXPECT_TRUE(tooltip->isInfinite());
    EXPECT_EQ(tooltip->getAmountText()->getText(), "\u221e");
    EXPECT_FLOAT_EQ(tooltip->getProgressBar()->getProgress(), 1.0f);
    // Going straight from the endless field to the roomless one checks that the infinite mark is
    // worked out anew for each of these targets and does not stick.
    tooltip->setTarget(b);
    EXPECT_FALSE(tooltip->isInfinite());
    EXPECT_FLOAT_EQ(tooltip->getCapacity(), 0.0f);
    EXPECT_FLOAT_EQ(tooltip->getProgressBar()->getProgress(), 0.0f);
    EXPECT_EQ(tooltip->getAmountText()->getText(), "0");
}

// Adds to the plain map the classes the coverage view works with: three it lists, a second
// barracks class it does not, a construction site and a house to be covered.
class CoverageModeTest : public MapModesTest {
protected:
    void SetUp() override
    {
        MapModesTest::SetUp();
        tower.setInfluenceRange(3);
        barracks.setInfluenceRange(4);
        barracks2.setInfluenceRange(5);
        firewatch.setInfluenceRange(4);
        // defaultClass is given nothing but the map, so the classes have to be reachable through
        // its game. The package gets addresses of this fixture's members and must not delete them;
        // they outlive the world, which TearDown drops before members are destroyed.
        world->game.getTypes()->addPackage(
            "coverage", game::TypesList::makeUnownedPackage(
                            "coverage", {&tower, &barracks, &barracks2, &firewatch, &site, &house}));
        // The fixture loads no sprite sheets, so the frame for the overlay's tiles is put into the
        // cache by hand before a view builds its quads.
        addFrame("tile_overlay_white.png", 64, 32);
    }

    BoxClass tower{"building_watchtower", 1, kMenu};
    BoxClass barracks{"building_barracks", 2, kMenu};
    BoxClass barracks2{"building_barracks_x2", 2, kMenu};
    BoxClass firewatch{"building_firewatch", 1, kMenu};
    BoxClass site{"construction_site", 1, 0};
    BoxClass house{"house", 1, 0};
};

// Goes through the view's entries without a UI stack: the barracks it was opened for, then the
// fire stations with a site alone, then with nothing left. Class, range, set, text and overlay
// have to change together.
TEST_F(CoverageModeTest, TheViewStartsOnTheGivenClassAndShowsItsBuildings)
{
    game::map::Building* hall = place(barracks, 18, 18);
    place(tower, 24, 18);
    place(house, 20, 20);
    game::map::Building* farHome = place(house, 12, 24);
    // A fire station under construction counts for the highlight and the text.
    game::map::ResourceSlotInfo material(5.0f, &game::eco::Resources::wood,
                                         game::map::ResourceSlotInfo::ConstructionMaterial);
    // The site's own class says nothing of what is being built. The owner of its construction
    // material slot does, and it ties this site to the fire station class.
    material.owner = &firewatch;
    game::map::Building* fireSite = place(site, 26, 22);
    fireSite->appendResourceSlot(&world->game, &material);
    makeLayer();

    EXPECT_EQ(BuildingCoverageViewMode::defaultClass(world->map), &tower);
    BuildingCoverageViewMode* view = BuildingCoverageViewMode::create(nullptr, layer, &barracks, hall);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->getId(), "coverage_view_mode");
    // The entries run watchtower, barracks, firewatch, so the barracks given to create are index
    // 1.
    EXPECT_EQ(view->getSelectedIndex(), 1);
    EXPECT_EQ(view->getSelectorMode(), 3);
    ASSERT_EQ(view->getGroupSelection()->getEntries().size(), 3u);
    EXPECT_EQ(view->getGroupSelection()->getEntries()[2].label, "building_firewatch");
    // A level-2 class is none of the three: the first entry.
    EXPECT_EQ(BuildingCoverageViewMode::create(nullptr, layer, &barracks2, nullptr)->getSelectedIndex(), 0);

    // create just notes which entry to start on. This call applies it, and from then on the class,
    // the range, the set and the overlay hold values.
    view->selectInitialEntry();
    EXPECT_EQ(view->getSelectedClass(), &barracks);
    EXPECT_EQ(view->getRange(), 4);
    // The set holds the buildings that give coverage, not those within reach, so neither the
    // houses nor the tower of another class is in it.
    EXPECT_EQ(view->getCoverageSet(), std::set<game::map::Building*>{hall});
    EXPECT_EQ(view->getEmptyText()->getVisibility(), glimmerix::ui::Hidden);
    EXPECT_FALSE(layer->getOverlayQuads().empty());
    // The hall is the highlighted building of the overlay: its tiles are cyan.
    EXPECT_EQ(layer->getOverlayQuads().front().bl.colors.r, 127);
    // No finished fire station stands on the map, yet the site alone fills the set and keeps the
    // text hidden.
    view->onEntrySelected(2);
    EXPECT_EQ(view->getCoverageSet(), std::set<game::map::Building*>{fireSite});
    EXPECT_EQ(view->getEmptyText()->getVisibility(), glimmerix::ui::Hidden);

    // No fire station and no site: the text shows, the overlay is empty.
    remove(fireSite);
    // Selecting the entry that is already chosen is not skipped: the set and the overlay are built
    // again from the map as it is now.
    view->onEntrySelected(2);
    EXPECT_TRUE(view->getCoverageSet().empty());
    EXPECT_EQ(view->getEmptyText()->getVisibility(), glimmerix::ui::Visible);
    EXPECT_TRUE(layer->getOverlayQuads().empty());
    view->onEntrySelected(3); // out of range: ignored
    EXPECT_EQ(view->getSelectedClass(), &firewatch);

    glimmerix::ui::Event event;
    // A command the view has no use for has to come back as NotHandled, while the view's own is
    // taken.
    EXPECT_EQ(view->handleCommand("command.action", event), glimmerix::ui::Command::NotHandled);
    EXPECT_EQ(view->handleCommand(BuildingCoverageViewMode::CoverageCommand, event),
              glimmerix::ui::Command::HandledNoRepeat);
    EXPECT_NE(farHome, nullptr);
}

// Follows the deletion of towers in two phases, with the view open and with it closed while its
// highlight fades. In both, the view or its filter could be left holding a pointer to a deleted
// building.
TEST_F(CoverageModeTest, ADemolishedTowerLeavesTheHighlightAtOnceAndDuringTheFade)
{
    game::map::Building* first = place(tower, 18, 18);
    game::map::Building* second = place(tower, 23, 18);
    // The house is 2 tiles from the first tower and 23 - 20 = 3 from the second. With a range of 3
    // both reach it, so it stays highlighted when the first one goes.
    game::map::Building* near = place(house, 20, 18);
    makeLayer();
    glimmerix::ui::UiStack* stack = glimmerix::ui::UiStack::create();
    // create hands out an autoreleased object, so the test keeps its own reference until the
    // release at the end. No running scene holds the stack, which is why onEnter and onExit are
    // called by hand.
    stack->retain();
    stack->onEnter();
    BuildingCoverageViewMode* view = BuildingCoverageViewMode::create(nullptr, layer, &tower, nullptr);
    stack->push(view);
    EXPECT_EQ(view->getListenedMap(), world->map);
    view->selectInitialEntry();
    game::scenes::mapscene::MapObjectsLayer* objects = layer->getObjectsLayer();
    // The masks are worked out by this call, not when the selection changes, so it has to come
    // before groupMask is read.
    objects->updateHighlightMasks();
    EXPECT_NE(objects->findEntry(near)->groupMask, 0);
    EXPECT_EQ(view->getCoverageSet().size(), 2u);

    // Demolished while shown: out of the set at once, the masks are asked again.
    remove(first);
    // The first tower is already deleted, so a set that waited for the next selection would hold a
    // dangling pointer.
    EXPECT_EQ(view->getCoverageSet(), std::set<game::map::Building*>{second});
    objects->updateHighlightMasks();
    EXPECT_NE(objects->findEntry(near)->groupMask, 0); // the second tower still reaches it

    // Closed: the highlight fades; a tower demolished meanwhile must not be read by its filter.
    view->retain();
    view->close();
    settle();
    // From here on the view hears nothing from the map, so the next removal cannot be passed on to
    // it.
    EXPECT_EQ(view->getListenedMap(), nullptr);
    EXPECT_TRUE(layer->getOverlayQuads().empty());
    remove(second);
    // Makes the filter run again now that the second tower is deleted. No check follows: reading
    // the freed building would show as a crash or in a memory checker.
    objects->invalidateMasks();
    objects->updateHighlightMasks();
    view->release();
    stack->onExit();
    stack->release();
}

// A browsing view of no entries that asks for the hidden cursor.
class PlainView : public game::scenes::mapscene::BaseMapViewMode {
public:
    void fillSelection() override {}
    void onEntrySelected(int index) override { ++selections; }
    int selections = 0;

protected:
    // The constructor is protected, and Widget::create, which makes the object, needs this to
    // reach it.
    friend class glimmerix::ui::Widget;
    PlainView() = default;
};

// Pushes two map modes in turn and reads the cursor mode off the stack each time. With no mode on
// it the stack answers 3, the ordinary cursor.
TEST_F(CoverageModeTest, PushingAMapModeClosesTheOtherAndSetsTheCursorMode)
{
    makeLayer();
    glimmerix::ui::UiStack* stack = glimmerix::ui::UiStack::create();
    stack->retain();
    stack->onEnter();
    EXPECT_EQ(game::scenes::mapscene::HudViewUiState::selectorModeOf(stack), 3);
    PlainView* plain = glimmerix::ui::Widget::create<PlainView>();
    stack->push(plain);
    // PlainView overrides nothing about the cursor, so the 1, which hides it, is what the base
    // mode asks for.
    EXPECT_EQ(game::scenes::mapscene::HudViewUiState::selectorModeOf(stack), 1);
    plain->selectInitialEntry(); // an empty strip selects nothing
    EXPECT_EQ(plain->selections, 0);
    EXPECT_EQ(plain->getCancelAction().getId(), "command.back");
    EXPECT_EQ(plain->getCancelAction().getText(), "T_MENU_ACTIONS_CANCEL");
    glimmerix::ui::Event event;
    EXPECT_EQ(plain->handleCommand("ingame.camera.up", event), glimmerix::ui::Command::NotHandled);

    BuildingCoverageViewMode* view = BuildingCoverageViewMode::create(nullptr, layer, &tower, nullptr);
    stack->push(view);
    settle();
    // The plain view has been closed by the push and has left during settle, so one state remains.
    // The assertion also guards the index below.
    ASSERT_EQ(stack->getStates().size(), 1u);
    EXPECT_EQ(stack->getStates()[0].get(), view);
    EXPECT_EQ(game::scenes::mapscene::HudViewUiState::selectorModeOf(stack), 3);
    view->close();
    settle();
    EXPECT_EQ(game::scenes::mapscene::HudViewUiState::selectorModeOf(stack), 3);
    stack->onExit();
    stack->release();
}

} // namespace

namespace {

using game::scenes::mapscene::ControllerHandlerMap;

// Feeds integrate a bare stick with fixed time steps, which needs neither a window nor a gamepad.
TEST(ControllerHandlerMapStick, AcceleratesBoostsAndStopsAtRest)
{
    ControllerHandlerMap::Stick stick;
    stick.settings.maxSpeed = 1000.0f;
    stick.settings.acceleration = 1800.0f;
    stick.settings.boostDelay = 1.4f;
    stick.settings.boostedMaxSpeed = 1600.0f;
    stick.settings.boostedAcceleration = 1000.0f;
    // The limits in force are kept apart from the settings because the boost replaces them. They
    // are set by hand to the unboosted values here.
    stick.maxSpeed = 1000.0f;
    stick.acceleration = 1800.0f;
    stick.boostState = 0;
    stick.input = {0.5f, 0.0f};
    ControllerHandlerMap::integrate(stick, 0.1f);
    // The acceleration is not scaled by the deflection: 1800 * 0.1 = 180 although the stick is
    // only half out.
    EXPECT_FLOAT_EQ(stick.velocity.x, 180.0f);
    // Six steps in all would reach 6 * 180 = 1080, so the cap of 0.5 * 1000 = 500 is what ends the
    // climb.
    for (int i = 0; i < 5; ++i) {
        ControllerHandlerMap::integrate(stick, 0.1f);
    }
    EXPECT_FLOAT_EQ(stick.velocity.x, 500.0f); // half deflection: half the speed
    stick.input = {-1.0f, 0.0f};               // reversed: from 0 the other way
    // Braking from 500 would leave 500 - 180 = 320. The expected -180 means the old speed is
    // thrown away before the first step the other way.
    ControllerHandlerMap::integrate(stick, 0.1f);
    EXPECT_FLOAT_EQ(stick.velocity.x, -180.0f);
    // With these there have been 6 + 1 + 8 = 15 steps, 1.5 s, past the boost delay of 1.4 s. The
    // nine since the reversal make just 0.9 s, so turning round or a half deflection does not
    // restart the delay.
    for (int i = 0; i < 8; ++i) {
        ControllerHandlerMap::integrate(stick, 0.1f);
    }
    EXPECT_EQ(stick.boostState, 1);
    EXPECT_FLOAT_EQ(stick.maxSpeed, 1600.0f);
    stick.input = cocos2d::Vec2::ZERO;
    ControllerHandlerMap::integrate(stick, 0.1f);
    // A released stick stops within one step, with no gliding out, and the boost has to be earned
    // again.
    EXPECT_EQ(stick.velocity, cocos2d::Vec2::ZERO);
    EXPECT_EQ(stick.boostState, 0);
}

} // namespace
