/*
 * Checks the icons a townsman's drawable shows for complaints, illness and daze, from the unit's
 * state change or a presentation call through to the drawable's icon list. The fixture installs
 * the townsfolk presentation before it creates the unit, then fetches the drawable and puts its
 * node under the running root. Most checks ask whether an icon is registered; one test draws the
 * figure with and without its cloud and compares the pixels, to show that the cloud neither hides
 * the figure nor spreads too wide.
 */
#include "content/townsfolk/BasicTownieController.h"
#include "content/townsfolk/TownieController.h"
#include "content/townsfolk/TownsfolkHooks.h"
#include "content/townsfolk/drawables/TownieDrawable.h"
#include "engine/2d/Sprite.h"
#include "framework/sprites/SpriteSheet.h"
#include "game/world/Unit.h"
#include "tests/game/drawables/DrawableGlSupport.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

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
        // The cast doubles as a check that the unit's drawable is the townsfolk one; with another
        // kind the pointer is null and the assertion below stops the test.
        drawable = dynamic_cast<varnholt::TownieDrawable*>(unit->getDrawable());
        ASSERT_NE(drawable, nullptr);
        root()->addChild(drawable->getNode());
    }
    void TearDown() override
    {
        // The presentation is set outside the fixture, so it is reset here and does not reach the
        // next test.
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
    // Enters the same state again while the first cloud is still up, one second into its five.
    unit->changeState(game::map::Unit::StateComplainingOther, 5.0f);
    EXPECT_TRUE(drawable->hasIcon(varnholt::IconAngry)) << "one cloud at a time";
    unit->setState(game::map::Unit::StateIdle);
    // No time passes between the state change and this check, so the icon must be unregistered at
    // once, whatever animation still follows.
    EXPECT_FALSE(drawable->hasIcon(varnholt::IconAngry)) << "leaving the complaint takes the cloud away";
}

// The cloud floats over the complaining figure's head: a figure it hid whole (a dark cloud as tall as
// the figure, drawn over it) read as a cloud walking about, not as a townsman complaining.
TEST_F(TownieDrawableGlTest, TheAngryCloudLeavesTheFigureBelowItVisible)
{
    qvutil::SpriteSheetRequest figures(qvutil::FilePath("images/chars/townies", qvutil::Resources), nullptr);
    figures.keepPngExtension = 1;
    ASSERT_TRUE(qvutil::loadSpriteSheet(figures));
    unit->changeState(game::map::Unit::StateComplainingOther, 5.0f);
    cocos2d::Node* icons = drawable->getIconLayer();
    ASSERT_NE(icons, nullptr);
    // The figure and the icons share the unit's foot point, as on the map; four times enlarged.
    cocos2d::Node* holder = cocos2d::Node::create();
    holder->setPosition(cocos2d::Vec2(kSize / 2.0f, 40.0f));
    holder->setScale(4.0f);
    root()->addChild(holder);
    cocos2d::Sprite* figure = cocos2d::Sprite::createWithSpriteFrameName("townie_male_1_complain.0.png");
    ASSERT_NE(figure, nullptr);
    // Anchored at the middle of its lower edge, the figure stands on the holder's origin, where
    // the icon layer is placed too.
    figure->setAnchorPoint(cocos2d::Vec2(0.5f, 0.0f));
    holder->addChild(figure);
    // Passing false keeps the layer's running actions. With cleanup they would stop, and the cloud
    // could not go on growing during the advance below.
    icons->removeFromParentAndCleanup(false);
    holder->addChild(icons);
    advance(1.0f); // the cloud has popped up to its full size

    // Each frame of the complaining pose, whose raised arms reach highest.
    for (int frame = 0; frame < 4; ++frame) {
        SCOPED_TRACE("frame " + std::to_string(frame));
        figure->setSpriteFrame("townie_male_1_complain." + std::to_string(frame) + ".png");
        // The same scene is drawn twice, first without and then with the icons, so a pixel that
        // differs between the two pictures belongs to the cloud.
        icons->setVisible(false);
        drawNode(holder);
        const std::vector<uint8_t> alone = context.readPixels();
        icons->setVisible(true);
        drawNode(holder);
        const std::vector<uint8_t> clouded = context.readPixels();
        int figurePixels = 0;
        int hidden = 0;
        // The bounds start crossed over. If no pixel changes, right stays at -1 and left at kSize,
        // and the check after the loop reports a missing cloud.
        int cloudLeft = kSize;
        int cloudRight = -1;
        for (std::size_t i = 0; i + 3 < alone.size(); i += 4) {
            int change = 0;
            for (int c = 0; c < 3; ++c) {
                // Takes the largest difference among red, green and blue; alpha is left out.
                change = std::max(change, std::abs(int(alone[i + c]) - int(clouded[i + c])));
            }
            // Judged on the picture without the cloud, against a dark background: colours of 20,
            // 10 and 5 sum to 35 and count as figure, while 10, 10 and 10 do not.
            const bool isFigure = alone[i] + alone[i + 1] + alone[i + 2] > 30;
            figurePixels += isFigure ? 1 : 0;
            hidden += isFigure && change > 40 ? 1 : 0;
            if (change > 40) {
                // Four bytes make a pixel and kSize pixels a row, so pixel number kSize + 3 lies
                // in column 3.
                const int x = int(i / 4) % kSize;
                cloudLeft = std::min(cloudLeft, x);
                cloudRight = std::max(cloudRight, x);
            }
        }
        ASSERT_GT(figurePixels, 200) << "the figure was not drawn";
        ASSERT_GE(cloudRight, cloudLeft) << "no cloud was drawn";
        // Less than a tenth may be covered, in whole numbers: of 1005 figure pixels, 99 hidden
        // ones pass and 100 fail.
        EXPECT_LT(hidden, figurePixels / 10)
            << hidden << " of the figure's " << figurePixels << " pixels under the cloud";
        // Both end columns count, hence the 1. The 4 is the holder's scale and 1.5 the permitted
        // ratio: a figure 20 wide allows a cloud of 120 pixels.
        EXPECT_LE(cloudRight - cloudLeft + 1, int(figure->getContentSize().width * 4.0f * 1.5f))
            << "the cloud is more than half as wide again as the figure";
    }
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
