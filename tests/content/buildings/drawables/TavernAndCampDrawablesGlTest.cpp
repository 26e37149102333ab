/*
 * Builds taverns and travelling artists' camps in a GL test world and inspects the cocos2d nodes
 * their drawables produce. The fixture loads two building sprite sheets, installs the drawables
 * and offers small helpers for fires, base pictures and tagged children. A test places a building,
 * takes its drawable, changes the building's state and calls onBuildingChanged itself before
 * looking at the nodes again. Two tests repeat that call to show that nothing is added twice. The
 * crowd test works through a visitor slot instead and expects the spectator's sprite at once.
 */
#include "content/buildings/StaticBuildings.h"
#include "content/buildings/drawables/InstallBuildingDrawables.h"
#include "content/buildings/drawables/TavernDrawable.h"
#include "content/buildings/drawables/TravelingartistDrawable.h"
#include "content/townsfolk/FireAction.h"
#include "engine/2d/Animation.h"
#include "engine/2d/Sprite.h"
#include "engine/2d/SpriteFrameCache.h"
#include "framework/animation/AnimationScript.h"
#include "framework/animation/AnimationScriptCache.h"
#include "framework/sprites/SpriteSheet.h"
#include "game/drawables/SelectionShape.h"
#include "game/drawables/UnitSkin.h"
#include "game/world/Unit.h"
#include "game/world/UnitController.h"
#include "game/world/VisitorSlot.h"
#include "tests/game/drawables/DrawableGlSupport.h"

#include <memory>
#include <vector>

using namespace game::map;

namespace {

// One layer with one default value: an appearance made from this skin has one entry, so a
// spectator drawn with it is expected to have exactly one child sprite.
const char* kSpectatorSkin = R"({
  "path": "spectator",
  "member-separator": "_",
  "frame-suffix": ".png",
  "layers": {"body": {"default-values": "man"}}
})";

// Keeps a unit passive: no task is chosen and update does nothing, so the state the test gives the
// unit stays as it was set.
class SpectatorController : public UnitController {
public:
    explicit SpectatorController(const game::drawables::UnitSkin* skin) : UnitController("test_spectator")
    {
        UnitAttributes attributes;
        attributes.set("body", "man");
        setSkinAndAttributes(skin, attributes);
    }
    bool isInhabitant() override { return true; }
    bool canWork() override { return false; }
    UnitTask* chooseTask(Unit*) override { return nullptr; }
    void update(Unit*, float) override {}
};

class TavernAndCampGlTest : public drawabletest::DrawableGlTest {
protected:
    void SetUp() override
    {
        DrawableGlTest::SetUp();
        for (const char* sheet : {"images/buildings/buildings_01", "images/buildings/buildings_02"}) {
            qvutil::SpriteSheetRequest request(qvutil::FilePath(sheet, qvutil::Resources), nullptr);
            // Frames are later asked for with their ending, as in building_tavern_00.0.png, so the
            // names have to keep it when the sheet is read.
            request.keepPngExtension = 1;
            ASSERT_TRUE(qvutil::loadSpriteSheet(request)) << sheet;
        }
        varnholt::installBuildingDrawables();
    }
    void TearDown() override
    {
        for (VisitorSlot* slot : visited) {
            slot->setVisitor(nullptr);
        }
        DrawableGlTest::TearDown();
    }

    // The building gets the action, and the caller gets the same pointer back so that it can later
    // move the fire on to another state.
    static varnholt::FireAction* setOnFire(Building* building)
    {
        auto* fire = new varnholt::FireAction();
        fire->state = varnholt::FireAction::Outbreak;
        building->addAction(fire);
        return fire;
    }
    static cocos2d::Sprite* baseOf(varnholt::ServiceBuildingDrawable* drawable)
    {
        return static_cast<cocos2d::Sprite*>(drawable->getNode()->getChildren().at(0));
    }
    // Gives one flag per tag in the order asked, so tags 300 to 304 with just the first two
    // present yield true, true, false, false, false.
    static std::vector<bool> shown(cocos2d::Node* parent, std::initializer_list<int> tags)
    {
        std::vector<bool> present;
        for (int tag : tags) {
            present.push_back(parent->getChildByTag(tag) != nullptr);
        }
        return present;
    }

    varnholt::StaticBuildings& statics = varnholt::getStaticBuildings();
    std::vector<VisitorSlot*> visited;
};

} // namespace

TEST_F(TavernAndCampGlTest, TheTavernAnimatesAndSmokesButStandsStillWithoutExtrasWhilePlaced)
{
    auto* tavern = drawableOf<varnholt::TavernDrawable>(addBuilding(*statics.taverns[0], 2.0f, 2.0f));
    ASSERT_NE(tavern, nullptr);
    auto* shape = dynamic_cast<game::drawables::PolygonShape*>(tavern->getSelectionShape());
    ASSERT_NE(shape, nullptr);
    EXPECT_TRUE(shape->contains(cocos2d::Vec2(5.0f, 50.0f)));
    EXPECT_FALSE(shape->contains(cocos2d::Vec2(5.0f, 120.0f)));
    cocos2d::Sprite* base = baseOf(tavern);
    EXPECT_EQ(shown(base, {300, 301, 302, 303, 304}), std::vector<bool>(5, true));
    for (int tag = 300; tag <= 304; ++tag) {
        cocos2d::Node* overlay = base->getChildByTag(tag);
        EXPECT_EQ(overlay->getLocalZOrder(), 200) << tag;
        EXPECT_EQ(overlay->getAnchorPoint(), cocos2d::Vec2(0.0f, 0.0f)) << tag;
        EXPECT_GT(overlay->getNumberOfRunningActions(), 0u) << tag;
    }
    // The guests run the shipped script: now and then a raised mug, once in a while a toast.
    util::AnimationScript* script = util::AnimationScriptCache::get("building_tavern_01");
    ASSERT_NE(script, nullptr);
    EXPECT_EQ(script->getSequences().size(), 2u);
    ASSERT_NE(script->getSequence("cheers"), nullptr);
    const auto& guests = script->getFirstSequence()->getItems();
    ASSERT_FALSE(guests.empty());
    auto* mugs = dynamic_cast<util::AnimationScript_Animation*>(guests[0]);
    ASSERT_NE(mugs, nullptr);
    EXPECT_FALSE(mugs->getAnimation()->getFrames().empty()) << "the script's frames are on the sheet";
    ASSERT_NE(tavern->getSmokeSprite(), nullptr);
    EXPECT_FLOAT_EQ(tavern->getSmokeSprite()->getScale(), 0.8f);
    // The overlays exist already after placing, so this extra notification would raise the count
    // above five if it added them afresh.
    tavern->onBuildingChanged();
    EXPECT_EQ(base->getChildrenCount(), 5) << "each overlay once";

    Building* preview = statics.taverns[0]->createPreviewBuilding(&world->game, "preview");
    preview->setState(Building::StatePreview);
    world->map->addObject(preview);
    auto* placed = drawableOf<varnholt::TavernDrawable>(preview);
    ASSERT_NE(placed, nullptr);
    placed->onBuildingChanged();
    cocos2d::Sprite* still = baseOf(placed);
    // Tags 300 and 301 survive in a preview while 302 to 304 are absent; 300 stays as a still
    // picture, with no action running on it.
    EXPECT_EQ(shown(still, {300, 301, 302, 303, 304}), (std::vector<bool>{true, true, false, false, false}));
    EXPECT_EQ(still->getChildByTag(300)->getNumberOfRunningActions(), 0u) << "the base animation stops";
    EXPECT_EQ(placed->getSmokeSprite(), nullptr);
}

TEST_F(TavernAndCampGlTest, TheJugglerLeavesTheBurningCampAndComesBackAfterTheFire)
{
    auto* camp =
        drawableOf<varnholt::TravelingartistDrawable>(addBuilding(*statics.artistCamps[0], 2.0f, 2.0f));
    ASSERT_NE(camp, nullptr);
    ASSERT_NE(dynamic_cast<game::drawables::PolygonShape*>(camp->getSelectionShape()), nullptr);
    EXPECT_EQ(baseOf(camp)->getContentSize().width, 128.0f) << "the camp's picture";
    ASSERT_NE(camp->getCrowdLayer(), nullptr);
    EXPECT_EQ(camp->getCrowdLayer()->getLocalZOrder(), 200);
    cocos2d::Node* root = camp->getNode();
    // The constant and the 300 used further down must name the same tag; otherwise the null checks
    // would pass without saying anything about the juggler.
    cocos2d::Node* juggler = root->getChildByTag(varnholt::TravelingartistDrawable::JugglerTag);
    ASSERT_NE(juggler, nullptr);
    EXPECT_EQ(juggler->getLocalZOrder(), 200);
    EXPECT_EQ(juggler->getAnchorPoint(), cocos2d::Vec2(0.5f, 0.0f));
    EXPECT_GT(juggler->getNumberOfRunningActions(), 0u);

    varnholt::FireAction* fire = setOnFire(camp->getBuilding());
    camp->onBuildingChanged();
    EXPECT_EQ(root->getChildByTag(300), nullptr) << "no juggler while the camp burns";
    // Just the state changes here and the test leaves the action on the building, so the juggler's
    // return has to follow from the state of the fire, not from whether a fire action is present.
    fire->state = varnholt::FireAction::Extinguished;
    camp->onBuildingChanged();
    ASSERT_NE(root->getChildByTag(300), nullptr) << "back at the next change after the fire";
    camp->onBuildingChanged();
    EXPECT_EQ(root->getChildrenCount(), 3) << "picture, crowd and one juggler";

    Building* preview = statics.artistCamps[0]->createPreviewBuilding(&world->game, "preview");
    preview->setState(Building::StatePreview);
    world->map->addObject(preview);
    auto* placed = drawableOf<varnholt::TravelingartistDrawable>(preview);
    ASSERT_NE(placed, nullptr);
    placed->onBuildingChanged();
    EXPECT_EQ(placed->getNode()->getChildByTag(300), nullptr) << "no juggler while placed";
}

TEST_F(TavernAndCampGlTest, TheCampsCrowdWatchesFromTheFarRowFacingTheShow)
{
    // Declared before the unit, so it is destroyed after it: the controller receives just the bare
    // pointer to this skin.
    std::unique_ptr<game::drawables::UnitSkin> skin(game::drawables::UnitSkin::parse(kSpectatorSkin));
    ASSERT_NE(skin, nullptr);
    auto* camp =
        drawableOf<varnholt::TravelingartistDrawable>(addBuilding(*statics.artistCamps[1], 2.0f, 2.0f));
    ASSERT_NE(camp, nullptr);
    Unit fan;
    fan.setController(new SpectatorController(skin.get()));
    fan.addAttributes(fan.getController()->getAttributes());
    cocos2d::SpriteFrameCache* cache = cocos2d::SpriteFrameCache::getInstance();
    cocos2d::Texture2D* texture = cache->getSpriteFrameByName("building_tavern_00.0.png")->getTexture();
    const game::map::UnitAppearance look = skin->createAppearance(fan.getAttributes());
    // Registers a 10 by 40 cut of the tavern texture under the names the look uses for frame 0 of
    // stand_1. This has to precede setVisitor, since the spectator is expected to be built during
    // that call.
    for (const auto& entry : look.getEntries()) {
        cache->addSpriteFrame(cocos2d::SpriteFrame::createWithTexture(texture, cocos2d::Rect(0, 0, 10, 40)),
                              entry.frameName("stand_1", 0));
    }
    VisitorSlot* place = nullptr;
    for (VisitorSlot* slot : camp->getBuilding()->getVisitorSlots()) {
        // The loop runs on after a match, so the last fitting slot counts; without one, place
        // stays null and the assertion below stops the test.
        if (slot->getDefinition()->name == "CheeringCrowd" && slot->getDefinition()->anchors[0].first == 1) {
            place = slot;
        }
    }
    ASSERT_NE(place, nullptr);
    // The idle state comes first because the crowd layer is expected to hold the spectator as soon
    // as the slot is filled, with no update in between.
    fan.setState(Unit::StateIdle);
    place->setVisitor(&fan);
    visited.push_back(place);
    ASSERT_EQ(camp->getCrowdLayer()->getChildrenCount(), 1);
    cocos2d::Node* spectator = camp->getCrowdLayer()->getChildren().at(0);
    EXPECT_EQ(spectator->getChildrenCount(), 1) << "one sprite for the one layer of the look";
    // Tile (1, 3) moved half a tile out over the south-west edge: X = 1, Y = 3.5 on a 4 x 4 ground.
    EXPECT_FLOAT_EQ(spectator->getPosition().x, (1 - 3.5f) * 64 * 0.25f);
    // With 8 = 4 + 4 and 4.5 = 1 + 3.5 the height is 4 x 32 x 0.25 - 16 = 16; the x above comes to
    // -2.5 x 64 x 0.25 = -40.
    EXPECT_FLOAT_EQ(spectator->getPosition().y, (8 - 4.5f + 0.5f) * 32 * 0.25f - 16);
    EXPECT_FLOAT_EQ(spectator->getScaleX(), -1.0f);
    place->setVisitor(nullptr);
    EXPECT_EQ(camp->getCrowdLayer()->getChildrenCount(), 0);
}
