// The drawables of the sawmill, mint, monastery, pig farm, tailor, tannery, warehouse and well:
// the sprites their work places show, what a preview does, the smoke and the well's drawing.
#include "content/buildings/StaticBuildings.h"
#include "content/buildings/drawables/InstallBuildingDrawables.h"
#include "content/buildings/drawables/ProductionBuildingDrawables.h"
#include "content/buildings/drawables/StorageAndWellDrawables.h"
#include "engine/2d/Sprite.h"
#include "engine/2d/SpriteFrameCache.h"
#include "framework/animation/AnimationScript.h"
#include "framework/animation/AnimationScriptCache.h"
#include "framework/sprites/SpriteSheet.h"
#include "game/drawables/SelectionShape.h"
#include "game/drawables/UnitSkin.h"
#include "game/world/Unit.h"
#include "game/world/UnitAttributes.h"
#include "tests/game/drawables/DrawableGlSupport.h"

#include <functional>

using game::drawables::MintDrawable;
using game::drawables::MonasteryDrawable;
using game::drawables::PigfarmDrawable;
using game::drawables::ProductionBuildingDrawable;
using game::drawables::SawmillDrawable;
using game::drawables::TailorDrawable;
using game::drawables::TanneryDrawable;
using game::drawables::WarehouseDrawable;
using game::drawables::WellDrawable;
using game::map::Building;
using game::map::BuildingClass;

namespace {

// Loads the two building sheets and registers the drawables before each test, so a drawable made
// later finds its frames by name. The tests then drive a drawable in two separate ways: through
// visitor slot events sent with tell(), and through the building's list of workers followed by
// onWorkerAdded() or onWorkerRemoved().
class ProductionDrawablesGlTest : public drawabletest::DrawableGlTest {
protected:
    void SetUp() override
    {
        // The base fixture goes first, before sheets are loaded and drawables registered. A failed
        // ASSERT in SetUp skips the test body, so a missing sheet shows up here and not as a row
        // of null sprites.
        DrawableGlTest::SetUp();
        for (const char* sheet : {"images/buildings/buildings_01", "images/buildings/buildings_04"}) {
            qvutil::SpriteSheetRequest request(qvutil::FilePath(sheet, qvutil::Resources), nullptr);
            request.keepPngExtension = 1;
            ASSERT_TRUE(qvutil::loadSpriteSheet(request));
        }
        varnholt::installBuildingDrawables();
    }

    // A visitor of the slot at work (state 9) told to the drawable with the status.
    void tell(ProductionBuildingDrawable* drawable, Building* building, const std::string& slot, int status)
    {
        // Every call adds a further visitor, so two calls for one slot mean two events with
        // different units. Only status 3 comes with state 9, the others with -1. Status 0 passes
        // no unit at all, while 1, 2 and 3 pass the visitor, so a drawable told with status 0 has
        // only the slot to go by.
        auto* visitor = slots.addVisitor(building, slot, status == 3 ? 9 : -1);
        drawable->onVisitorSlotChanged(slots.slot(visitor), status,
                                       status == 0 ? nullptr : slots.unit(visitor));
    }

    // A reference to the shared building classes, not a copy, so a change to one of them here
    // would still be there in later tests.
    varnholt::StaticBuildings& statics = varnholt::getStaticBuildings();
};

// Each row first tells the drawable about places that must stay empty and then about the one that
// shows a worker. A fresh building per row keeps the child counts of one row out of the next.
TEST_F(ProductionDrawablesGlTest, OnlyTheNamedWorkPlacesShowTheirWorkers)
{
    // The silent names are close to the shown one in spelling, so that a match by prefix or
    // without regard to case is caught. A tag of -1 means that the row does not check the tag.
    struct Case {
        BuildingClass* type;
        const char* shown;
        std::vector<const char*> silent;
        int zOrder;
        int tag;
    };
    // "gold2" is missing from the silent names of "gold" because it shows a worker of its own,
    // with tag 302 instead of 301. The same goes for "stove2" and "tailor2". "tannerslot_" catches
    // a comparison that accepts anything beginning with the slot's name.
    const Case cases[] = {
        {statics.mints[0].get(), "gold", {"gold3", "gold4", "Gold"}, 200, 301},
        {statics.mints[0].get(), "gold2", {"gold3"}, 200, 302},
        {statics.monasteries[0].get(), "stove", {"stove3", "stove4"}, 202, -1},
        {statics.monasteries[0].get(), "stove2", {"stove4"}, 203, -1},
        {statics.pigfarms[0].get(), "swineherdslot", {"swineherdslot_2", "swineherdslot_3"}, 200, -1},
        {statics.tailors[0].get(), "tailor1", {"tailor3", "tailor4"}, 200, -1},
        {statics.tailors[0].get(), "tailor2", {"tailor4"}, 200, -1},
        {statics.tanneries[0].get(), "tannerslot", {"tannerslot_2", "tannerslot_3", "tannerslot_"}, 200, 300},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        Building* building = addBuilding(*c.type, 3, 3);
        // The cast goes to the common base class, so one loop can serve five kinds of buildings. A
        // building without a registered drawable, or with one of another family, ends the test at
        // the next line.
        auto* drawable = dynamic_cast<ProductionBuildingDrawable*>(building->getDrawable());
        ASSERT_NE(drawable, nullptr);
        root()->addChild(drawable->getNode());
        cocos2d::Node* main = drawable->getMainNode();
        // The workers are counted as children of the main node, which for these buildings has to
        // be the drawable's own node.
        ASSERT_EQ(main, drawable->getNode());
        ASSERT_NE(drawable->getPicture(), nullptr);
        EXPECT_EQ(drawable->getPicture()->getAnchorPoint(), cocos2d::Vec2(0.5f, 0.0f));
        // The buildings start with different numbers of children, such as the furnace of a mint,
        // so the checks below compare with this count instead of a fixed number.
        const auto before = main->getChildrenCount();
        for (const char* silent : c.silent) {
            tell(drawable, building, silent, 3);
        }
        EXPECT_EQ(main->getChildrenCount(), before) << "the other places show nothing";
        tell(drawable, building, c.shown, 3);
        // The second call brings another visitor for the same slot. The worker stands for the slot
        // and not for the unit, so the count may rise by one only.
        tell(drawable, building, c.shown, 3);
        ASSERT_EQ(main->getChildrenCount(), before + 1) << "one worker however often told";
        // addChild appends to the list, and sorting by z order waits until the node is next drawn.
        // The worker just added is therefore still the last child, whatever its z order.
        cocos2d::Node* worker = main->getChildren().back();
        EXPECT_EQ(worker->getLocalZOrder(), c.zOrder);
        if (c.tag >= 0) {
            EXPECT_EQ(worker->getTag(), c.tag);
        }
        EXPECT_GT(worker->getNumberOfRunningActions(), 0);
        // Status 2 still passes a unit, so the worker has to go because of the status and not
        // because the unit is missing.
        tell(drawable, building, c.shown, 2);
        EXPECT_EQ(main->getChildrenCount(), before) << "gone when the worker leaves";
        ASSERT_NE(drawable->getSelectionShape(), nullptr);
    }
}

// Workers at the slots and smoke have different sources: slot events make and remove the sprites,
// the building's list of workers decides about the smoke. The test changes one while the other
// stays put.
TEST_F(ProductionDrawablesGlTest, TheMintRemovesOnlyTheSlotsOwnWorkerAndSmokesWithWorkers)
{
    Building* mint = addBuilding(*statics.mints[1], 3, 3);
    auto* drawable = drawableOf<MintDrawable>(mint);
    ASSERT_NE(drawable, nullptr);
    ASSERT_NE(drawable->getFurnace(), nullptr);
    EXPECT_EQ(drawable->getNode()->getChildByTag(MintDrawable::FurnaceTag), drawable->getFurnace());
    // A second change must find the furnace already there. If it were added on each change, the
    // count below would be 3.
    drawable->onBuildingChanged();
    EXPECT_EQ(drawable->getNode()->getChildrenCount(), 2) << "picture and one furnace";
    tell(drawable, mint, "gold", 3);
    tell(drawable, mint, "gold2", 3);
    // Kept so that the check after the first worker has left can tell the same sprite from one
    // that was made anew.
    cocos2d::Sprite* second = drawable->getWorker(1);
    ASSERT_NE(second, nullptr);
    // Status 0 carries no unit, so the drawable must find the worker to remove by the slot alone.
    tell(drawable, mint, "gold", 0);
    EXPECT_EQ(drawable->getWorker(0), nullptr);
    EXPECT_EQ(drawable->getWorker(1), second);
    // Two slots have been filled by now, but nobody was added to the mint's list of workers, so
    // there is no smoke.
    EXPECT_EQ(drawable->getSmokeSprite(), nullptr);

    // The unit lives on the stack of this test. It has to be taken off the mint before the end of
    // the body, because the building is still there when the unit is gone.
    game::map::Unit worker;
    mint->addWorker(&worker);
    // The list changes first and the drawable is told afterwards, so that it finds the new number
    // of workers. The removal below keeps the same order.
    drawable->onWorkerAdded();
    ASSERT_NE(drawable->getSmokeSprite(), nullptr);
    EXPECT_NE(drawable->getSmokeSprite()->getParent(), nullptr);
    mint->removeWorker(&worker);
    drawable->onWorkerRemoved();
    EXPECT_EQ(drawable->getSmokeSprite(), nullptr);
    EXPECT_TRUE(drawable->getSelectionShape()->contains(cocos2d::Vec2(0.0f, 60.0f)));
}

// The saw runs from a status 3 at the slot "saw" until the next change of the building or another
// status there. Both passes expect the same, as even a preview starts with a still saw and reacts
// to the slot.
TEST_F(ProductionDrawablesGlTest, TheSawmillsSawStopsInThePreviewAndAtEveryChangeAndRunsWhileSawing)
{
    for (bool preview : {false, true}) {
        SCOPED_TRACE(preview ? "preview" : "placed");
        Building* sawmill = addBuilding(*statics.sawmills[0], 3, 3);
        if (preview) {
            // Set before the test first asks for the drawable, so that a preview is already a
            // preview when its sprites are looked at.
            sawmill->setState(Building::StatePreview);
        }
        auto* drawable = drawableOf<SawmillDrawable>(sawmill);
        ASSERT_NE(drawable, nullptr);
        cocos2d::Node* main = drawable->getNode();
        ASSERT_NE(drawable->getSaw(), nullptr);
        ASSERT_NE(drawable->getIdle(), nullptr);
        EXPECT_EQ(main->getChildByTag(SawmillDrawable::SawTag), drawable->getSaw());
        EXPECT_EQ(main->getChildByTag(SawmillDrawable::IdleTag), drawable->getIdle());
        EXPECT_EQ(drawable->getSaw()->getNumberOfRunningActions(), 0);
        EXPECT_FALSE(drawable->getIdle()->isVisible());

        tell(drawable, sawmill, "saw1", 3);
        EXPECT_FALSE(drawable->getIdle()->isVisible()) << "only \"saw\"";
        // Only the address is compared later. The old saw may be gone by then, so nothing may be
        // read through this pointer.
        cocos2d::Sprite* oldSaw = drawable->getSaw();
        tell(drawable, sawmill, "saw", 3);
        EXPECT_TRUE(drawable->getIdle()->isVisible());
        EXPECT_NE(drawable->getSaw(), oldSaw) << "a fresh saw";
        EXPECT_EQ(main->getChildByTag(SawmillDrawable::SawTag), drawable->getSaw());
        EXPECT_GT(drawable->getSaw()->getNumberOfRunningActions(), 0);
        EXPECT_EQ(drawable->getSaw()->getLocalZOrder(), 200);
        // Picture, saw and idle sprite. The fresh saw has to replace the old one, otherwise this
        // would be 4.
        EXPECT_EQ(main->getChildrenCount(), 3);

        // Nobody has left the slot here, yet the change alone hides the idle sprite and stops the
        // saw. It takes a new event with status 3 to start it again, which the next lines do.
        drawable->onBuildingChanged();
        EXPECT_FALSE(drawable->getIdle()->isVisible());
        EXPECT_EQ(drawable->getSaw()->getNumberOfRunningActions(), 0);
        tell(drawable, sawmill, "saw", 3);
        // Status 1 stops the saw although the event carries a unit.
        tell(drawable, sawmill, "saw", 1);
        EXPECT_FALSE(drawable->getIdle()->isVisible());
        EXPECT_EQ(drawable->getSaw()->getNumberOfRunningActions(), 0);
    }
}

// Both halves follow the list of workers. For the monastery one monk makes the difference, for the
// tailor it takes two units to show that the smoke ends with the last one and not with the first
// to leave.
TEST_F(ProductionDrawablesGlTest, TheMannedMonasteryFollowsItsWorkersAndTheTailorsSmokeItsLastWorker)
{
    Building* monastery = addBuilding(*statics.monasteries[0], 3, 3);
    auto* monks = drawableOf<MonasteryDrawable>(monastery);
    ASSERT_NE(monks, nullptr);
    ASSERT_NE(monks->getManned(), nullptr);
    EXPECT_FALSE(monks->getManned()->isVisible());
    EXPECT_EQ(monks->getManned()->getLocalZOrder(), 10);
    tell(monks, monastery, "stove", 3);
    EXPECT_FALSE(monks->getManned()->isVisible()) << "a slot event is not a worker";
    game::map::Unit monk;
    monastery->addWorker(&monk);
    monks->onWorkerAdded();
    EXPECT_TRUE(monks->getManned()->isVisible());
    // The monk is still on the list when the slot empties, so the manned layer stays.
    tell(monks, monastery, "stove", 0);
    EXPECT_TRUE(monks->getManned()->isVisible());
    monastery->removeWorker(&monk);
    monks->onWorkerRemoved();
    EXPECT_FALSE(monks->getManned()->isVisible());
    EXPECT_TRUE(monks->getSelectionShape()->contains(cocos2d::Vec2(0.0f, 60.0f)));

    Building* tailor = addBuilding(*statics.tailors[0], 7, 7);
    auto* tailors = drawableOf<TailorDrawable>(tailor);
    ASSERT_NE(tailors, nullptr);
    game::map::Unit first;
    game::map::Unit second;
    // Two units join one after the other, and the list grows before each call. After the first
    // removal one worker is left and the smoke must stay, after the second none is left and it
    // must go.
    for (game::map::Unit* unit : {&first, &second}) {
        tailor->addWorker(unit);
        tailors->onWorkerAdded();
    }
    ASSERT_NE(tailors->getSmokeSprite(), nullptr);
    tailor->removeWorker(&first);
    tailors->onWorkerRemoved();
    EXPECT_NE(tailors->getSmokeSprite(), nullptr);
    tailor->removeWorker(&second);
    tailors->onWorkerRemoved();
    EXPECT_EQ(tailors->getSmokeSprite(), nullptr) << "gone with the last worker";
}

// Sprites of a preview exist but run no actions. The warehouses are made many times over, because
// the delay between their frames may differ from one to the next.
TEST_F(ProductionDrawablesGlTest, PreviewsStandStillAndWarehousesAnimateAtTheirOwnPace)
{
    Building* pigfarm = addBuilding(*statics.pigfarms[0], 3, 3);
    // The preview state is set before the drawable is first asked for, here and for the mint and
    // the second warehouse below.
    pigfarm->setState(Building::StatePreview);
    auto* pigs = drawableOf<PigfarmDrawable>(pigfarm);
    ASSERT_NE(pigs, nullptr);
    ASSERT_EQ(pigs->getPigs().size(), 5u);
    for (cocos2d::Sprite* pig : pigs->getPigs()) {
        EXPECT_EQ(pig->getNumberOfRunningActions(), 0);
    }
    EXPECT_EQ(pigs->getSmokeSprite(), nullptr);

    Building* mint = addBuilding(*statics.mints[0], 6, 6);
    mint->setState(Building::StatePreview);
    auto* mintDrawable = drawableOf<MintDrawable>(mint);
    ASSERT_NE(mintDrawable->getFurnace(), nullptr);
    EXPECT_EQ(mintDrawable->getFurnace()->getNumberOfRunningActions(), 0);

    // A set keeps each value once, so its size tells how many different delays the forty
    // warehouses got.
    std::set<float> delays;
    for (int i = 0; i < 40; ++i) {
        Building* warehouse = addBuilding(*statics.warehouses[0], 2, 2);
        auto* drawable = drawableOf<WarehouseDrawable>(warehouse);
        ASSERT_NE(drawable, nullptr);
        delays.insert(drawable->getFrameDelay());
        EXPECT_GE(drawable->getFrameDelay(), 0.15f);
        // The limit is 0.2 with a little room for the rounding of floats.
        EXPECT_LE(drawable->getFrameDelay(), 0.2001f);
        ASSERT_NE(drawable->getAnimation(), nullptr);
        drawable->onBuildingChanged();
        // Picture and animation. The change just before must not add a second animation.
        EXPECT_EQ(drawable->getNode()->getChildrenCount(), 2) << "made once";
        EXPECT_GT(drawable->getAnimation()->getNumberOfRunningActions(), 0);
        EXPECT_TRUE(drawable->getSelectionShape()->contains(cocos2d::Vec2(0.0f, 60.0f)));
    }
    // One differing delay among the forty is enough. With a single fixed delay the set would hold
    // one entry.
    EXPECT_GT(delays.size(), 1u);
    Building* ghost = addBuilding(*statics.warehouses[1], 2, 2);
    ghost->setState(Building::StatePreview);
    auto* still = drawableOf<WarehouseDrawable>(ghost);
    EXPECT_EQ(still->getAnimation()->getNumberOfRunningActions(), 0);
}

// The drawing belongs to the slot "well" alone. Its look depends on the visitor's appearance: if
// the script knows it, a second action runs beside the drawing's own.
TEST_F(ProductionDrawablesGlTest, TheWellDrawsOnlyForItsOwnSlotInTheVisitorsWay)
{
    Building* well = addBuilding(statics.well, 3, 3);
    auto* drawable = drawableOf<WellDrawable>(well);
    ASSERT_NE(drawable, nullptr);
    tell(drawable, well, "carpenter", 3);
    EXPECT_EQ(drawable->getDrawing(), nullptr);

    auto* woman = slots.addVisitor(well, "well", 9);
    // Set before the event is sent, since the drawing is made during that call.
    woman->appearance = "townie_female_2_townie_hat_scarf";
    drawable->onVisitorSlotChanged(slots.slot(woman), 3, slots.unit(woman));
    cocos2d::Sprite* drawing = drawable->getDrawing();
    ASSERT_NE(drawing, nullptr);
    EXPECT_EQ(drawing->getLocalZOrder(), 200);
    EXPECT_EQ(drawing->getNumberOfRunningActions(), 2) << "the drawing and the woman's own sequence";
    // Unlike the saw, which is replaced at each start, the drawing survives a repeated event as
    // the same sprite.
    drawable->onVisitorSlotChanged(slots.slot(woman), 3, slots.unit(woman));
    EXPECT_EQ(drawable->getDrawing(), drawing);
    drawable->onVisitorSlotChanged(slots.slot(woman), 0, nullptr);
    EXPECT_EQ(drawable->getDrawing(), nullptr);

    // An appearance that the script does not know still gets a drawing, but with one action
    // instead of two.
    auto* stranger = slots.addVisitor(well, "well", 9);
    stranger->appearance = "nobody_in_the_script";
    drawable->onVisitorSlotChanged(slots.slot(stranger), 3, slots.unit(stranger));
    ASSERT_NE(drawable->getDrawing(), nullptr);
    EXPECT_EQ(drawable->getDrawing()->getNumberOfRunningActions(), 1);
    EXPECT_TRUE(drawable->getSelectionShape()->contains(cocos2d::Vec2(0.0f, 40.0f)));
}

// Builds the key of each look from the skin files in the same way as a unit's appearance is built,
// and asks the well's script for a sequence of that name. A new default body or hat in a skin
// therefore fails here until the script has it too.
TEST_F(ProductionDrawablesGlTest, TheWellsScriptKnowsEveryLookThatFetchesWater)
{
    util::AnimationScript* script = util::AnimationScriptCache::get("ani_well_00");
    ASSERT_NE(script, nullptr);
    struct Look {
        const char* skin;
        const char* body;
        const char* overlay;
    };
    // A null body means all default bodies of the skin, a named one only that body. The second
    // look thus adds one body with an overlay, combined with each default hat.
    const Look looks[] = {{"townie_female", nullptr, nullptr},
                          {"townie_male", "craftsman", "craftsman_firefighter"}};
    int sequences = 0;
    for (const Look& look : looks) {
        game::drawables::UnitSkin* skin =
            game::drawables::UnitSkin::get("data/units/skins/" + std::string(look.skin) + ".json");
        ASSERT_NE(skin, nullptr);
        const game::drawables::UnitSkinLayer* body = nullptr;
        const game::drawables::UnitSkinLayer* hat = nullptr;
        // The layers are visited by reference, so the pointers kept here lead into the skin itself
        // and stay good after the loop.
        for (const auto& layer : skin->layers) {
            body = layer.name == "body" ? &layer : body;
            hat = layer.name == "hat" ? &layer : hat;
        }
        ASSERT_TRUE(body && hat);
        const std::vector<std::string> bodies =
            look.body ? std::vector<std::string>{look.body} : body->defaultValues;
        for (const std::string& bodyValue : bodies) {
            for (const std::string& hatValue : hat->defaultValues) {
                // A null overlay is turned into a string first, because a std::string must not be
                // made from a null pointer.
                game::map::UnitAttributes attributes(
                    {{"body", bodyValue}, {"overlay", look.overlay ? look.overlay : ""}, {"hat", hatValue}});
                const std::string key = skin->createAppearance(attributes).toString();
                EXPECT_NE(script->getSequence(key), nullptr) << "[" << key << "]";
                ++sequences;
            }
        }
    }
    // The first look gives 45 keys and the second 3, together 48. The count also catches a skin
    // whose lists came out empty, where the loops would check nothing and pass.
    EXPECT_EQ(sequences, 15 * 3 + 3);
}

// With no frames to be found, sprites are left null and later events must cope with that.
TEST_F(ProductionDrawablesGlTest, MissingFramesLeaveTheirSpritesOut)
{
    // Empties the whole cache, including what SetUp has just loaded. It has to happen before the
    // first building is made, or its sprites would already exist.
    cocos2d::SpriteFrameCache::getInstance()->removeSpriteFrames();
    Building* sawmill = addBuilding(*statics.sawmills[0], 3, 3);
    auto* saws = drawableOf<SawmillDrawable>(sawmill);
    ASSERT_NE(saws, nullptr);
    EXPECT_EQ(saws->getPicture(), nullptr);
    EXPECT_EQ(saws->getSaw(), nullptr);
    // These two calls have no result to check. They must get through without touching the missing
    // saw.
    tell(saws, sawmill, "saw", 3);
    saws->onBuildingChanged();
    Building* well = addBuilding(statics.well, 7, 7);
    auto* drawable = drawableOf<WellDrawable>(well);
    tell(drawable, well, "well", 3);
    EXPECT_EQ(drawable->getDrawing(), nullptr);
    for (BuildingClass* type : std::initializer_list<BuildingClass*>{
             statics.mints[0].get(), statics.monasteries[0].get(), statics.pigfarms[0].get(),
             statics.tailors[0].get(), statics.tanneries[0].get(), statics.warehouses[0].get()}) {
        Building* building = addBuilding(*type, 2, 2);
        auto* other = drawableOf<ProductionBuildingDrawable>(building);
        ASSERT_NE(other, nullptr);
        // Each building hears all the names, its own place and those of the others, so one list
        // covers every type in the loop.
        for (const char* name : {"gold", "stove", "swineherdslot", "tailor1", "tailor2", "tannerslot"}) {
            tell(other, building, name, 3);
        }
        // Zero means that the picture is missing too. The node itself is still there to be asked.
        EXPECT_EQ(other->getNode()->getChildrenCount(), 0) << type->getId();
    }
}

} // namespace
