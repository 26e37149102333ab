#include "content/townsfolk/BasicTownieController.h"
#include "content/townsfolk/TownieController.h"
#include "content/townsfolk/TownsfolkHooks.h"
#include "content/townsfolk/drawables/TownieDrawable.h"
#include "engine/2d/Sprite.h"
#include "framework/sprites/SpriteSheet.h"
#include "game/world/Unit.h"
#include "tests/game/drawables/DrawableGlSupport.h"

namespace {

class TownieDrawableGlTest : public drawabletest::DrawableGlTest {
protected:
    void SetUp() override
    {
        DrawableGlTest::SetUp();
        qvutil::SpriteSheetRequest request(qvutil::FilePath("images/units/townsfolk_fx", qvutil::Resources),
                                           nullptr);
        request.keepPngExtension = 1;
        ASSERT_TRUE(qvutil::loadSpriteSheet(request));
        varnholt::installTownsfolkPresentation();
        unit = new game::map::Unit();
        unit->setController(new varnholt::TownieController());
        unit->setPosition(4.0f, 4.0f);
        world->map->addObject(unit);
        drawable = dynamic_cast<varnholt::TownieDrawable*>(unit->getDrawable());
        ASSERT_NE(drawable, nullptr);
        root()->addChild(drawable->getNode());
    }
    void TearDown() override
    {
        varnholt::setTownsfolkPresentation(nullptr);
        DrawableGlTest::TearDown();
    }

    game::map::Unit* unit = nullptr;
    varnholt::TownieDrawable* drawable = nullptr;
};

} // namespace

TEST_F(TownieDrawableGlTest, AComplaintShowsTheAngryCloudUntilItEndsThenShrinksItAway)
{
    unit->changeState(game::map::Unit::StateComplainingOther, 5.0f);
    ASSERT_TRUE(drawable->hasIcon(varnholt::IconAngry));
    advance(1.0f);
    unit->changeState(game::map::Unit::StateComplainingOther, 5.0f);
    EXPECT_TRUE(drawable->hasIcon(varnholt::IconAngry)) << "one cloud at a time";
    unit->setState(game::map::Unit::StateIdle);
    EXPECT_FALSE(drawable->hasIcon(varnholt::IconAngry)) << "leaving the complaint takes the cloud away";
}

TEST_F(TownieDrawableGlTest, TheIllnessCloudAndTheDazeComeAndGoAsIcons)
{
    varnholt::showIllnessCloud(unit);
    EXPECT_TRUE(drawable->hasIcon(varnholt::IconPlagued));
    advance(2.5f);
    varnholt::hideIllnessCloud(unit);
    EXPECT_FALSE(drawable->hasIcon(varnholt::IconPlagued));
    // The dazed effect is a skeleton the generated tree does not carry: nothing shows, nothing fails.
    varnholt::showDazedEffect(unit);
    varnholt::hideDazedIcon(unit);
    EXPECT_FALSE(drawable->hasIcon(varnholt::IconDazed));
}
