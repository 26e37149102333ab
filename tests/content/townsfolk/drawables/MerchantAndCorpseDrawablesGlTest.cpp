/*
 * Checks, with real sprites, the drawables of the visiting trader and of animal corpses. The
 * trader's drawable listens to the economy's merchant: a change of the merchant's state fades the
 * sprite, plays a cloud over it and asks the game for a sound, which a log records. Tests change
 * that state, read the log and advance time to see the effects finish. Corpses need no merchant;
 * their orientation alone picks the death animation and whether it is mirrored.
 */
#include "content/buildings/AnimalCorpse.h"
#include "content/townsfolk/MerchantController.h"
#include "content/townsfolk/TownsfolkHooks.h"
#include "content/townsfolk/drawables/DeerCorpseDrawable.h"
#include "content/townsfolk/drawables/MerchantDrawable.h"
#include "content/townsfolk/drawables/TownieDrawable.h"
#include "engine/2d/Sprite.h"
#include "engine/2d/SpriteFrameCache.h"
#include "framework/sprites/SpriteSheet.h"
#include "game/drawables/SelectionShape.h"
#include "game/eco/Merchant.h"
#include "game/instance/SoundComponent.h"
#include "game/world/Unit.h"
#include "tests/game/drawables/DrawableGlSupport.h"

#include <memory>
#include <string>
#include <vector>

using game::eco::Merchant;
using game::map::Building;
using game::map::Unit;

namespace {

struct SoundLog : game::SoundComponent {
    // A sound tied to an object gets a suffix, so a test that expects the bare name also proves
    // that no object was passed.
    void playSound(const std::string& name, game::map::MapObject* object) override
    {
        played.push_back(object ? name + " at an object" : name);
    }
    std::vector<std::string> played;
};

// A game that records the sounds it is asked to play, with its economy and merchant.
class SoundGame : public gametest::TestGameInstance {
public:
    // The economy is set up here because the fixture takes the merchant from this game and stops
    // if there is none.
    SoundGame()
    {
        game::setupEconomy(*this);
        auto owned = std::make_unique<game::map::TileMap>(10, 10, getMutex());
        owned->resetGroundArea(10, 10);
        setMap(std::move(owned));
    }
    game::SoundComponent* getSoundComponent() override { return &sounds; }

    SoundLog sounds;
};

class MerchantAndCorpseGlTest : public drawabletest::DrawableGlTest {
protected:
    // The sprite sheet and the presentation have to be in place before a unit is added, since the
    // unit's drawable depends on both.
    void SetUp() override
    {
        DrawableGlTest::SetUp();
        qvutil::SpriteSheetRequest request(qvutil::FilePath("images/units/townsfolk_fx", qvutil::Resources),
                                           nullptr);
        // Frame names keep their ending, which is why the tests look up names such as
        // "trader_00.0.png".
        request.keepPngExtension = 1;
        ASSERT_TRUE(qvutil::loadSpriteSheet(request));
        varnholt::installTownsfolkPresentation();
        game = std::make_unique<SoundGame>();
        game->setTheme(summer.get());
        merchant = game->getMerchant();
        ASSERT_NE(merchant, nullptr);
    }
    // Undoes SetUp in reverse: the game and its units go first, while the presentation and the
    // graphics base still exist.
    void TearDown() override
    {
        game.reset();
        varnholt::setTownsfolkPresentation(nullptr);
        DrawableGlTest::TearDown();
    }

    // The merchant's unit beside where the headquarters would be, with its drawable shown.
    MerchantDrawable* addMerchantUnit(Unit** made = nullptr)
    {
        auto* unit = new Unit();
        unit->setController(new varnholt::MerchantController());
        unit->setPosition(5.0f, 5.0f);
        game->getMap()->addObject(unit);
        // The cast yields null for any other kind of drawable. That is reported here without
        // ending the test, so callers check the result before using it.
        auto* drawable = dynamic_cast<MerchantDrawable*>(unit->getDrawable());
        EXPECT_NE(drawable, nullptr);
        if (drawable) {
            // Being under the root lets advance run the drawable's actions.
            root()->addChild(drawable->getNode());
        }
        if (made) {
            *made = unit;
        }
        return drawable;
    }
    // Swapping empties the log, so each call returns only the sounds played since the one before.
    std::vector<std::string> takeSounds()
    {
        std::vector<std::string> played;
        played.swap(game->sounds.played);
        return played;
    }
    // A name that is not in the cache counts as not shown, instead of passing a null frame on.
    static bool showsFrame(cocos2d::Sprite* sprite, const std::string& name)
    {
        cocos2d::SpriteFrame* frame = cocos2d::SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
        return frame && sprite->isFrameDisplayed(frame);
    }

    std::unique_ptr<SoundGame> game;
    Merchant* merchant = nullptr;
};

} // namespace

TEST_F(MerchantAndCorpseGlTest, TheTraderFadesInAndOutWithTheMerchantWithACloudAndASoundEachWay)
{
    // Set before the unit exists, so the drawable starts out hidden and has no change to animate.
    merchant->setState(Merchant::StateUnavailable);
    MerchantDrawable* drawable = addMerchantUnit();
    ASSERT_NE(drawable, nullptr);
    cocos2d::Sprite* trader = drawable->getTraderSprite();
    ASSERT_NE(trader, nullptr);
    EXPECT_EQ(trader->getAnchorPoint(), cocos2d::Vec2(0.5f, 0.0f));
    EXPECT_FALSE(trader->isVisible()) << "a game loaded while the merchant is away";
    EXPECT_EQ(trader->getNumberOfRunningActions(), 0u);

    merchant->setState(Merchant::StateAvailable);
    // The sound is requested during setState itself, before any time passes.
    EXPECT_EQ(takeSounds(), std::vector<std::string>{"sfx_ui_trader_arriving"});
    ASSERT_EQ(trader->getChildrenCount(), 1) << "the cloud";
    cocos2d::Node* cloud = trader->getChildren().at(0);
    EXPECT_EQ(cloud->getAnchorPoint(), cocos2d::Vec2(0.5f, 0.0f));
    // Half the trader's width, together with the bottom centre anchor, centres the cloud on the
    // trader.
    EXPECT_FLOAT_EQ(cloud->getPosition().x, trader->getContentSize().width * 0.5f);
    // Long enough for both the fade and the cloud to end: the sprite is then fully opaque and has
    // lost its child.
    advance(0.6f);
    EXPECT_TRUE(trader->isVisible());
    EXPECT_EQ(trader->getOpacity(), 255);
    EXPECT_GT(trader->getNumberOfRunningActions(), 0u) << "the trader's animation";
    EXPECT_EQ(trader->getChildrenCount(), 0) << "the cloud played once and went";
    // Repeating the current state must not start a second cloud or sound.
    merchant->setState(Merchant::StateAvailable);
    EXPECT_TRUE(takeSounds().empty()) << "an arrival while shown does nothing";

    merchant->setState(Merchant::StateUnavailable);
    EXPECT_EQ(takeSounds(), std::vector<std::string>{"sfx_ui_trader_departing"});
    EXPECT_EQ(trader->getChildrenCount(), 1) << "the cloud";
    advance(0.6f);
    EXPECT_FALSE(trader->isVisible());
    merchant->setState(Merchant::StateUnavailable);
    EXPECT_TRUE(takeSounds().empty()) << "leaving while hidden does nothing";

    // A game loaded while the merchant is in town shows the trader at once, without a sound.
    merchant->setState(Merchant::StateAvailable);
    // The first drawable is still listening and reacts to this arrival, so its sound is discarded
    // before the second one is made.
    takeSounds();
    MerchantDrawable* second = addMerchantUnit();
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(takeSounds().empty());
    EXPECT_TRUE(second->getTraderSprite()->isVisible());
    EXPECT_EQ(second->getTraderSprite()->getOpacity(), 255);
    EXPECT_TRUE(showsFrame(second->getTraderSprite(), "trader_00.0.png"));
}

// The merchant outlives the unit here, so a drawable that stayed registered would go on being
// called after its unit was gone.
TEST_F(MerchantAndCorpseGlTest, ADetachedTraderLeavesTheMerchantsListeners)
{
    Unit* unit = nullptr;
    MerchantDrawable* drawable = addMerchantUnit(&unit);
    ASSERT_NE(drawable, nullptr);
    auto* listener = static_cast<game::eco::MerchantListener*>(drawable);
    EXPECT_TRUE(merchant->hasListener(listener));
    EXPECT_EQ(unit->getController()->getUpdateCategory(), 0);
    EXPECT_EQ(unit->getController()->chooseTask(unit), nullptr);
    // The extra reference keeps the drawable alive past the deletion of its unit, so that it can
    // still be inspected. The release at the end balances it.
    drawable->retain();
    // Taking the unit off the map does not delete it; the test does that itself, and only after
    // the removal.
    game->getMap()->removeObject(unit);
    delete unit;
    EXPECT_FALSE(merchant->hasListener(listener));
    EXPECT_EQ(drawable->getUnit(), nullptr);
    EXPECT_EQ(drawable->getOwner(), nullptr);
    // The merchant comes and goes without the drawable.
    merchant->setState(Merchant::StateAvailable);
    merchant->setState(Merchant::StateUnavailable);
    EXPECT_TRUE(takeSounds().empty());
    drawable->release();
}

TEST_F(MerchantAndCorpseGlTest, ACorpseShowsTheAnimalsDeathFrameForItsOrientationOnce)
{
    // One row for each orientation tried, with the animation and mirroring expected of it.
    struct Case {
        varnholt::AnimalCorpse* type;
        int orientation;
        const char* animation;
        bool flipped;
    };
    // Orientations above 4 reuse the animation of their mirror image, 8 minus the orientation, and
    // flip it: 5 gives 3, 6 gives 2 and 7 gives 1. Orientations 1 and 3 use their own number
    // unflipped.
    const Case cases[] = {{&varnholt::AnimalCorpse::deer(), 5, "deer_die_3", true},
                          {&varnholt::AnimalCorpse::deer(), 7, "deer_die_1", true},
                          {&varnholt::AnimalCorpse::bunny(), 6, "bunny_die_2", true},
                          {&varnholt::AnimalCorpse::bunny(), 3, "bunny_die_3", false},
                          {&varnholt::AnimalCorpse::deer(), 1, "deer_die_1", false}};
    float x = 1.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.animation);
        Building* corpse = c.type->createBuilding(&world->game);
        // Set before the corpse joins the map and its drawable is fetched, because the animation
        // follows from it.
        corpse->setOrientation(c.orientation);
        world->map->addObject(corpse);
        corpse->setPosition(x, 2.0f);
        // Moves along by one so that the corpses do not share a position.
        x += 1.0f;
        auto* drawable = dynamic_cast<DeerCorpseDrawable*>(corpse->getDrawable());
        ASSERT_NE(drawable, nullptr);
        root()->addChild(drawable->getNode());
        EXPECT_EQ(drawable->getAnimationName(), c.animation);
        cocos2d::Sprite* sprite = drawable->getSprite();
        ASSERT_NE(sprite, nullptr);
        EXPECT_EQ(sprite->getParent(), drawable->getNode());
        EXPECT_EQ(sprite->isFlippedX(), c.flipped);
        EXPECT_EQ(sprite->getAnchorPoint(), cocos2d::Vec2(0.5f, 0.0f));
        EXPECT_TRUE(showsFrame(sprite, std::string(c.animation) + ".0.png"));
        // One second outlasts the animation, which starts on frame 0 and must stay on frame 2
        // instead of looping or vanishing.
        advance(1.0f);
        EXPECT_EQ(sprite->getNumberOfRunningActions(), 0u) << "played once";
        EXPECT_TRUE(showsFrame(sprite, std::string(c.animation) + ".2.png")) << "resting on the last frame";
        game::drawables::SelectionShape* shape = drawable->getSelectionShape();
        ASSERT_NE(dynamic_cast<game::drawables::RectangleShape*>(shape), nullptr);
        // The selectable area starts above the node's origin: a point 30 up is inside, while one
        // only 10 up is not.
        EXPECT_TRUE(shape->contains(cocos2d::Vec2(0.0f, 30.0f)));
        EXPECT_FALSE(shape->contains(cocos2d::Vec2(0.0f, 10.0f)));
    }
}
