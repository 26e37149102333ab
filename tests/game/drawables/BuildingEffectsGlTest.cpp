/*
 * Checks the effects shown for buildings: value bubbles, and clouds that come with a sound. A test
 * calls the effect and then looks at the returned node or searches the children of the root.
 * Sounds are read back from a recorder that is cleared before each test, so a count covers just
 * that test's requests. A cloud is placed as a sibling of the building's node, which therefore has
 * to be under the root before the effect is played.
 */
#include "audio/AudioController.h"
#include "engine/2d/Sprite.h"
#include "engine/2d/SpriteFrame.h"
#include "engine/2d/SpriteFrameCache.h"
#include "framework/sprites/BitmapFont.h"
#include "game/drawables/BuildingEffects.h"
#include "game/drawables/SpriteDrawable.h"
#include "game/world/Building.h"
#include "game/world/BuildingClass.h"
#include "tests/game/drawables/DrawableGlSupport.h"
#include "tests/support/audio/RecordingSoundComponent.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using game::drawables::IDrawable;
using game::drawables::SpriteDrawable;
using game::map::Building;
using game::map::BuildingClass;

namespace {

class FrameClass : public BuildingClass {
public:
    FrameClass(const std::string& id, int w, int h) : BuildingClass(id, w, h, 0) {}
    IDrawable* createDrawable(Building* building) override
    {
        return new SpriteDrawable(building, "house_summer.png");
    }
};

class BuildingEffectsGlTest : public drawabletest::DrawableGlTest {
protected:
    void SetUp() override
    {
        DrawableGlTest::SetUp();
        sounds.clearRequests();
    }

    // The glyph texts of a bubble, in order ("icon" for a sprite).
    static std::vector<std::string> glyphs(cocos2d::Node* bubble)
    {
        std::vector<std::string> texts;
        // The bubble's first child is a container and the glyphs are its children. A glyph that is
        // not a label is taken for the icon.
        cocos2d::Node* container = bubble->getChildren().at(0);
        for (cocos2d::Node* glyph : container->getChildren()) {
            if (auto* label = dynamic_cast<glimmerix::BitmapLabel*>(glyph)) {
                texts.push_back(label->getString());
            } else {
                texts.push_back("icon");
            }
        }
        return texts;
    }

    // Frames name + ".0.png" and ".1.png", 16 x 64.
    static void addCloudFrames(const std::string& name)
    {
        // The frames borrow the texture of a frame the fixture already has, since the tests look
        // at names, size and placement and not at the picture.
        cocos2d::SpriteFrameCache* cache = cocos2d::SpriteFrameCache::getInstance();
        cocos2d::Texture2D* texture = cache->getSpriteFrameByName("house_summer.png")->getTexture();
        for (int n = 0; n < 2; ++n) {
            cache->addSpriteFrame(
                cocos2d::SpriteFrame::createWithTexture(texture, cocos2d::Rect(0, 0, 16, 64)),
                name + "." + std::to_string(n) + ".png");
        }
    }

    // The sprite the effect put beside the drawable's node, or null.
    cocos2d::Sprite* effectSprite(IDrawable* drawable)
    {
        // Returns the first root child that is not the drawable's node, so it finds the effect
        // only while the root holds nothing else. A child that is not a sprite comes back as null.
        for (cocos2d::Node* child : root()->getChildren()) {
            if (child != drawable->getNode()) {
                return dynamic_cast<cocos2d::Sprite*>(child);
            }
        }
        return nullptr;
    }

    testsupport::ScopedSoundRecorder sounds;
};

TEST_F(BuildingEffectsGlTest, BubblesShowTheSignAndTheDigitsOfTheWholePart)
{
    struct Case {
        float amount;
        std::string icon;
        std::vector<std::string> glyphs;
    };
    // The fraction is cut off toward zero and the sign is a glyph of its own: -3.7 becomes "-" and
    // "3", where rounding would give 4. Zero gets a plus sign, and 12 is split into one label per
    // digit.
    const Case cases[] = {
        {-3.7f, "", {"-", "3"}},
        {0.0f, "", {"+", "0"}},
        {12.0f, "", {"+", "1", "2"}},
        {5.0f, "house_summer.png", {"icon", "+", "5"}},
        // A missing icon leaves the sign and the digits.
        {5.0f, "res_nothing.png", {"+", "5"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.amount);
        cocos2d::Node* bubble =
            util::makeValueBubble(c.icon, c.amount, root(), cocos2d::Vec2(10, 20), 0.5f, 1.0f);
        ASSERT_NE(bubble, nullptr);
        EXPECT_EQ(glyphs(bubble), c.glyphs);
        EXPECT_EQ(bubble->getParent(), root());
        EXPECT_EQ(bubble->getLocalZOrder(), 1000);
        EXPECT_EQ(bubble->getPosition(), cocos2d::Vec2(10, 20));
        EXPECT_EQ(bubble->getAnchorPoint(), cocos2d::Vec2(0.5f, 0.5f));
        EXPECT_GT(bubble->getContentSize().height, 0.0f);
        bubble->removeFromParent();
    }
}

TEST_F(BuildingEffectsGlTest, ABubbleRemovesItselfAfterItsGlyphsHaveFaded)
{
    cocos2d::Node* bubble = util::makeValueBubble("", 7.0f, root(), cocos2d::Vec2(0, 0), 0.5f, 1.0f);
    ASSERT_NE(bubble, nullptr);
    // The reference keeps the bubble valid after it has left the root, so its parent can still be
    // asked for.
    bubble->retain();
    // 1.7 * duration + 0.1 s; the first frame of an action only starts it.
    advance(1.7f);
    EXPECT_EQ(bubble->getParent(), root());
    // With a duration of 1.0 the bubble lives for 1.8 s: it is still there after 1.7 s and gone
    // after 1.9 s.
    advance(0.2f);
    EXPECT_EQ(bubble->getParent(), nullptr);
    bubble->release();
}

TEST_F(BuildingEffectsGlTest, BuildingBubblesAreQueuedAsVolatileIcons)
{
    FrameClass house("house", 1, 1);
    Building* building = addBuilding(house, 2, 2);
    cocos2d::Node* bubble = util::showBubble("", 3.0f, building, 1.0f);
    ASSERT_NE(bubble, nullptr);
    EXPECT_EQ(glyphs(bubble), (std::vector<std::string>{"+", "3"}));
    // A frame passes before the parent is checked, since a queued bubble need not be in the tree
    // at once.
    advance(0.05f);
    EXPECT_NE(bubble->getParent(), nullptr);
    EXPECT_EQ(util::showBubble("", 3.0f, nullptr, 1.0f), nullptr);
}

TEST_F(BuildingEffectsGlTest, TheBuildCloudIsScaledToTheFootprintAboveTheBuilding)
{
    addCloudFrames("build_cloud_0");
    FrameClass big("big", 2, 3);
    Building* building = addBuilding(big, 4, 4);
    IDrawable* drawable = building->getDrawable();
    root()->addChild(drawable->getNode());
    util::playBuildCloudEffect(building);
    cocos2d::Sprite* cloud = effectSprite(drawable);
    ASSERT_NE(cloud, nullptr);
    EXPECT_FLOAT_EQ(cloud->getScale(), 1.5f);
    EXPECT_EQ(cloud->getPosition(), drawable->getNode()->getPosition() + cocos2d::Vec2(0, 56));
    EXPECT_FLOAT_EQ(cloud->getAnchorPoint().y, 0.5f);
    EXPECT_EQ(cloud->getLocalZOrder(), drawable->getDrawOrder() + 1);
    const auto requests = sounds.getRequests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].soundId, "sfx_ui_building_finished");
    // This sound is tied to the building itself, whereas the collapse sound in the next test is
    // placed by tile.
    EXPECT_EQ(requests[0].object, building);
}

TEST_F(BuildingEffectsGlTest, DestructionPlaysAtTheTileAndAMissingCloudShowsNothing)
{
    FrameClass house("house", 1, 1);
    Building* building = addBuilding(house, 3, 5);
    IDrawable* drawable = building->getDrawable();
    // Not in a tree yet: nothing to put the cloud beside.
    util::playRepairEffect(building);
    root()->addChild(drawable->getNode());
    util::playDestructionCloudEffect(building);
    // This test registers no cloud frames, so nothing is drawn, yet the sound is still requested.
    // The single request is the collapse, which shows that the earlier repair call, made while the
    // node had no parent, asked for no sound.
    EXPECT_EQ(effectSprite(drawable), nullptr);
    const auto requests = sounds.getRequests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].soundId, "sfx_ui_building_collapse");
    EXPECT_EQ(requests[0].tileX, 3);
    EXPECT_EQ(requests[0].tileY, 5);
}

} // namespace
