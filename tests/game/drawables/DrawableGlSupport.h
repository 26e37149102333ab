// Fixture of the drawables' drawing tests: a hidden GL window with the director, the generated
// resource tree as resources, the building frames loaded, the drawable hooks installed, a 10 x 10
// map owned by a game whose theme has the factors (64, 32, 32, 16), and stand-in slots whose fill
// levels and visitors each test sets.
#pragma once

#include "engine/core/Director.h"
#include "engine/core/Node.h"
#include "engine/core/Scheduler.h"
#include "game/drawables/BuildingSlots.h"
#include "game/instance/Theme.h"
#include "game/world/Building.h"
#include "tests/framework/sprites/EngineTestSupport.h"
#include "tests/game/world/WorldFixtures.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace drawabletest {

// Slots of stand-in buildings. The model's slot types are only ever handled as pointers here, so
// the records below stand for them.
class FakeSlots : public game::drawables::BuildingSlots {
public:
    struct Resource {
        std::string name;
        float fill = 0.0f;
        float amount = 0.0f;
    };
    struct Visitor {
        std::string name;
        int unitState = -1; // -1: no visitor
        std::string appearance = {};
    };

    Resource* addResource(game::map::Building* building, const std::string& name, float fill);
    Visitor* addVisitor(game::map::Building* building, const std::string& name, int unitState);
    static game::map::ResourceSlot* slot(Resource* r)
    {
        return reinterpret_cast<game::map::ResourceSlot*>(r);
    }
    static game::map::VisitorSlot* slot(Visitor* v) { return reinterpret_cast<game::map::VisitorSlot*>(v); }
    // A unit pointer standing for the visitor of v.
    static game::map::Unit* unit(Visitor* v) { return reinterpret_cast<game::map::Unit*>(v); }

    std::vector<game::map::ResourceSlot*> getResourceSlots(game::map::Building* building) override;
    std::string getResourceSlotName(game::map::ResourceSlot* slot) override;
    float getFillLevel(game::map::ResourceSlot* slot) override;
    float getStockAmount(game::map::ResourceSlot* slot) override;
    float getMeanFillLevel(game::map::Building* building) override;
    std::vector<game::map::VisitorSlot*> getVisitorSlots(game::map::Building* building) override;
    std::string getVisitorSlotName(game::map::VisitorSlot* slot) override;
    game::map::VisitorSlot* findVisitorSlot(game::map::Building* building, const std::string& name) override;
    game::map::Unit* getVisitor(game::map::VisitorSlot* slot) override;
    int getUnitState(game::map::Unit* unit) override;
    std::string getUnitAppearance(game::map::Unit* unit) override;

    // Used when a building has no resource slots of its own.
    std::map<game::map::Building*, float> meanFill;

private:
    std::map<game::map::Building*, std::vector<std::unique_ptr<Resource>>> resources;
    std::map<game::map::Building*, std::vector<std::unique_ptr<Visitor>>> visitors;
};

class DrawableGlTest : public sheettest::EngineFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    // Advances the scheduler and the actions by dt, in steps of at most 0.05 s.
    void advance(float dt);
    // Adds the building to the map at the position.
    game::map::Building* addBuilding(game::map::BuildingClass& type, float x, float y);
    // A running root node to hang drawables under, so their actions run.
    cocos2d::Node* root();
    // The building's drawable as a T, hung under the root; a failure when it is none.
    template <typename T> T* drawableOf(game::map::Building* building)
    {
        auto* drawable = dynamic_cast<T*>(building->getDrawable());
        EXPECT_NE(drawable, nullptr);
        if (drawable) {
            root()->addChild(drawable->getNode());
        }
        return drawable;
    }

    std::unique_ptr<worldtest::GameMap> world;
    std::unique_ptr<game::Theme> summer;
    std::unique_ptr<game::Theme> winter;
    FakeSlots slots;
    cocos2d::Node* rootNode = nullptr;
};

// The colour of a generated frame of "images/buildings/building_drawables" at (x, y), counted from
// the frame's bottom-left corner, over the black of the cleared window and tinted by `tint`.
cocos2d::Color4B framePixel(const std::string& frame, int x, int y, float tint = 1.0f);
// Whether `seen` is near the frame's pixel at (x, y) or one of its eight neighbours: a sprite drawn
// on the screen may land half a pixel off the frame's grid.
::testing::AssertionResult nearFrame(cocos2d::Color4B seen, const std::string& frame, int x, int y,
                                     float tint = 1.0f);

} // namespace drawabletest
