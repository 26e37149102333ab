// The gamepad's frames on the "starter" map allocate nothing once the ground they pass has been
// seen: with both sticks resting, while the right stick scrolls the camera and while the left one
// takes the cursor off a building whose resource its tooltip shows and back, at an even frame
// time and at long, uneven ones. Allocations are counted on the test's thread only, while it asks.
#include "framework/controller/VHControllerManager.h"
#include "game/instance/GameInstance.h"
#include "game/world/Building.h"
#include "game/world/TileMap.h"
#include "scenes/mapscene/ControllerHandlerMap.h"
#include "scenes/mapscene/TileMapLayer.h"
#include "scenes/mapscene/modes/MapSelector.h"
#include "scenes/mapscene/modes/MapSelectorResourceTooltip.h"
#include "tests/scenes/mapscene/StarterMapGlTest.h"
#include "tests/support/AllocationCount.h"

#include <vector>

namespace {

using game::scenes::mapscene::ControllerHandlerMap;
using game::scenes::mapscene::MapSelectorResourceTooltip;
using vhui::VHControllerManager;

class MapGamepadGlTest : public vhtest::StarterMapGlTest {};

TEST_F(MapGamepadGlTest, TheFramesAllocateNothingWhileTheSticksRestScrollOrCrossTheTown)
{
    game::scenes::mapscene::TileMapLayer* layer = scene->getTileMapLayer();
    game::scenes::mapscene::MapSelector* selector = layer->getMapSelector();
    ControllerHandlerMap* pad = scene->getGamepadHandler();
    VHControllerManager::getInstance()->setControlMode(VHControllerManager::ModeController);
    // The camera on a building whose resource the cursor's tooltip shows, the cursor on it.
    game::map::Building* holder = nullptr;
    for (game::map::Building* building : scene->getGameInstance()->getMap()->getBuildings()) {
        if (!holder && MapSelectorResourceTooltip::displayedResource(building)) {
            holder = building;
        }
    }
    ASSERT_NE(holder, nullptr);
    layer->centerOnMapObject(layer->getZoom(), holder, true);
    advance(2.0f);
    const cocos2d::Vec2 cursor = selector->getPosition();
    const cocos2d::Vec2 camera = layer->getPosition();
    struct Timing {
        const char* name;
        std::vector<float> frames;
    };
    const Timing timings[] = {
        {"even", {1.0f / 60.0f}},
        {"long and uneven", {1.0f / 60.0f, 0.25f, 1.0f / 240.0f, 0.1f, 1.0f / 30.0f, 0.5f}}};
    for (const Timing& timing : timings) {
        // The first pass takes the path the counted one takes: what is made once for good (the
        // picked buildings' pictures read, the tooltip's lists grown) is made there.
        long counted = 0;
        bool scrolled = false;
        int targets = 0;
        for (const bool counting : {false, true}) {
            layer->setPosition(camera);
            selector->setPosition(cursor);
            pad->resetStickStates();
            vhtest::resetAllocationCount();
            std::size_t frame = 0;
            targets = 0;
            const game::map::Building* target = selector->getTooltip()->getTarget();
            auto run = [&](int updates) {
                for (int i = 0; i < updates; ++i, ++frame) {
                    vhtest::countAllocations(counting);
                    pad->update(timing.frames[frame % timing.frames.size()]);
                    vhtest::countAllocations(false);
                    if (selector->getTooltip()->getTarget() != target) {
                        target = selector->getTooltip()->getTarget();
                        ++targets;
                    }
                }
            };
            auto stick = [&](int axis, float x, float y) {
                pad->onControllerAxis(axis, x, 0.0f);
                pad->onControllerAxis(axis + 1, y, 0.0f);
            };
            // Resting; the right stick scrolling there and back; the left one crossing the town
            // there and back.
            run(60);
            stick(3, 0.8f, 0.3f);
            run(60);
            scrolled = layer->getPosition() != camera;
            stick(3, -0.8f, -0.3f);
            run(60);
            stick(3, 0.0f, 0.0f);
            stick(1, 0.7f, 0.2f);
            run(40);
            stick(1, -0.7f, -0.2f);
            run(40);
            stick(1, 0.0f, 0.0f);
            run(30);
            counted = vhtest::countedAllocations();
        }
        EXPECT_TRUE(scrolled) << timing.name;
        EXPECT_GE(targets, 2) << timing.name << ": the cursor leaves its building and comes back";
        EXPECT_EQ(counted, 0) << timing.name;
    }
    pad->resetStickStates();
    VHControllerManager::getInstance()->setControlMode(VHControllerManager::ModeDesktop);
}

} // namespace
