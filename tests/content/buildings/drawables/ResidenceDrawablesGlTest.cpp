/*
 * Checks how houses pick their picture, place their smoke, animate decay and show a bubble when
 * coins leave. The fixture loads two sheets and registers the drawables, then each test makes a
 * building and asks for the drawable that belongs to it. The registration is shared by all tests,
 * and the coin test replaces an entry in it with a counting subclass, so the fixture registers the
 * usual drawables again at the end. The test of the picture names needs no fixture, as it calls a
 * static function on plain strings.
 */
#include "content/buildings/BuildingDrawables.h"
#include "content/buildings/StaticBuildings.h"
#include "content/buildings/drawables/InstallBuildingDrawables.h"
#include "content/buildings/drawables/ResidenceDrawables.h"
#include "engine/2d/Sprite.h"
#include "framework/sprites/SpriteSheet.h"
#include "game/drawables/SelectionShape.h"
#include "game/eco/Resource.h"
#include "game/eco/Stock.h"
#include "game/world/ResourceSlot.h"
#include "tests/game/drawables/DrawableGlSupport.h"

#include <string>
#include <vector>

using game::map::Building;
using game::map::ResourceSlot;
using varnholt::ResidenceBase;

namespace {

// The townhouse's drawable, counting the bubbles it shows.
class BubbleCountingResidence : public varnholt::ResidenceDrawable {
public:
    using ResidenceDrawable::ResidenceDrawable;
    // Counts first and then passes the node on, so the base class still deals with it as usual.
    void queueVolatileIcon(cocos2d::Node* node) override
    {
        ++bubbles;
        ResidenceDrawable::queueVolatileIcon(node);
    }
    int bubbles = 0;
};

class ResidenceDrawablesGlTest : public drawabletest::DrawableGlTest {
protected:
    void SetUp() override
    {
        DrawableGlTest::SetUp();
        for (const char* sheet : {"images/buildings/buildings_01", "images/buildings/buildings_residences"}) {
            qvutil::SpriteSheetRequest request(qvutil::FilePath(sheet, qvutil::Resources), nullptr);
            // The frames keep ".png" in their names, as the picture tests below look them up in
            // that form.
            request.keepPngExtension = 1;
            ASSERT_TRUE(qvutil::loadSpriteSheet(request));
        }
        varnholt::installBuildingDrawables();
    }
    // The registration outlives a test. Without this call the counting drawable would still stand
    // under "ResidenceDrawable" for whatever runs next.
    void TearDown() override
    {
        varnholt::installBuildingDrawables();
        DrawableGlTest::TearDown();
    }

    varnholt::StaticBuildings& statics = varnholt::getStaticBuildings();
};

} // namespace

// The level is cut as "_x" and its number: with level 2, "building_residence_00_x2_1" loses "_x2"
// and becomes "building_residence_00_1". In "a_x2_1" a single character before the marker is
// enough.
TEST(ResidencePictures, TheTownhouseCutsTheLevelOutOfItsName)
{
    struct Case {
        const char* name;
        int level;
        const char* picture;
    };
    const Case cases[] = {
        {"building_residence_00_x2_1", 2, "building_residence_00_1"},
        {"building_residence_00_x3_2", 3, "building_residence_00_2"},
        {"building_residence_00_0", 1, "building_residence_00_0"},
        // Only the building's own level is cut, and only from a name long enough to hold it.
        {"building_residence_00_x3_2", 2, "building_residence_00_x3_2"},
        {"_x2_1", 2, "_x2_1"},
        {"a_x2_1", 2, "a_1"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(varnholt::ResidenceDrawable::pictureName(c.name, c.level), c.picture) << c.name;
    }
}

// Names with different levels must lead to one frame. The frame is the name without its level
// followed by ".0.png", so "building_residence_01_x3" gives "building_residence_01.0.png".
TEST_F(ResidenceDrawablesGlTest, EachLookSharesItsPictureAcrossLevelsAndSmokesFromItsChimney)
{
    struct Case {
        game::map::BuildingClass* type;
        const char* name;
        const char* frame;
        cocos2d::Vec2 smoke;
    };
    const Case cases[] = {
        {statics.residences[1].get(),
         "building_residence_00_x2_1",
         "building_residence_00_1.0.png",
         {0.39f, 1.0f}},
        {statics.residences[0].get(),
         "building_residence_00_2",
         "building_residence_00_2.0.png",
         {0.39f, 1.0f}},
        {statics.countryHomes[2].get(),
         "building_residence_01_x3",
         "building_residence_01.0.png",
         {0.58f, 0.94f}},
    };
    // Each house stands four further along than the last, so they do not share a place on the map.
    float x = 2.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Building* house = addBuilding(*c.type, x, 2.0f);
        x += 4.0f;
        // The name decides about the picture, so it is set before the drawable is first asked for.
        house->setObjectName(c.name);
        auto* drawable = drawableOf<varnholt::AbstractResidenceDrawable>(house);
        ASSERT_NE(drawable, nullptr);
        EXPECT_EQ(drawable->getPictureFrame(), c.frame);
        cocos2d::Sprite* picture = drawable->getMainSprite();
        ASSERT_NE(picture, nullptr) << "the sheet holds the frame";
        EXPECT_EQ(picture->getAnchorPoint(), cocos2d::Vec2(0.5f, 0.0f));
        ASSERT_NE(drawable->getSmokeSprite(), nullptr);
        const cocos2d::Size size = picture->getContentSize();
        // The picture is anchored at the middle of its lower edge, while the share counts from its
        // left edge, hence the 0.5. A share of 0.39 puts the smoke 0.11 of the width left of the
        // middle.
        EXPECT_NEAR(drawable->getSmokeSprite()->getPosition().x, size.width * (c.smoke.x - 0.5f), 1e-3f);
        EXPECT_NEAR(drawable->getSmokeSprite()->getPosition().y, size.height * c.smoke.y, 1e-3f);
        EXPECT_NE(drawable->getSelectionShape(), nullptr);
    }
}

TEST_F(ResidenceDrawablesGlTest, APreviewDoesNotSmoke)
{
    Building* preview = statics.residences[0]->createPreviewBuilding(&world->game, "");
    world->map->addObject(preview);
    auto* drawable = drawableOf<varnholt::ResidenceDrawable>(preview);
    ASSERT_NE(drawable, nullptr);
    EXPECT_NE(drawable->getMainSprite(), nullptr);
    EXPECT_EQ(drawable->getSmokeSprite(), nullptr);
}

// A bubble needs a coin slot for pay-out or treasury and an amount that falls by enough. The rows
// change one of these conditions at a time.
TEST_F(ResidenceDrawablesGlTest, CoinsLeavingACoinSlotShowABubbleAndOtherChangesDoNot)
{
    // Has to come before addBuilding, so that the house gets the counting drawable.
    varnholt::registerBuildingDrawable("ResidenceDrawable",
                                       [](Building* b) { return new BubbleCountingResidence(b); });
    Building* house = addBuilding(*statics.residences[0], 2.0f, 2.0f);
    auto* drawable = drawableOf<BubbleCountingResidence>(house);
    ASSERT_NE(drawable, nullptr);
    auto slot = [&](std::uint32_t flag) {
        return house->findResourceSlot(&game::eco::Resources::coins, flag);
    };
    // Taken by its position: the test relies on the first slot being one for goods other than
    // coins.
    ResourceSlot* food = house->getResourceSlots()[0];
    struct Case {
        const char* name;
        ResourceSlot* slot;
        float from;
        float to;
        int bubbles;
    };
    // The amounts are only passed to the drawable, the stock itself does not change. A fall from 9
    // to 0 gives one bubble, the rise from 0 to 9 none, and 0.4 to 0 is too little. The input slot
    // holds coins as well but stays silent.
    const Case cases[] = {
        {"pay-out paid", slot(ResidenceBase::TaxPayoutFlag), 9.0f, 0.0f, 1},
        {"treasury emptied", slot(ResidenceBase::TreasuryFlag), 35.0f, 0.0f, 1},
        {"pay-out set", slot(ResidenceBase::TaxPayoutFlag), 0.0f, 9.0f, 0},
        {"less than half a coin", slot(ResidenceBase::TaxPayoutFlag), 0.4f, 0.0f, 0},
        {"income taken", slot(game::map::ResourceSlotInfo::Input), 9.0f, 0.0f, 0},
        {"food arrives", food, 0.0f, 1.0f, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // All rows share one drawable, so the count starts again at zero.
        drawable->bubbles = 0;
        drawable->onResourceSlotChanged(c.slot, c.from, c.to);
        EXPECT_EQ(drawable->bubbles, c.bubbles);
    }
}

// Levels 0 and 2 have an animated overlay, 1 and 3 have none, so callers must expect a null
// sprite.
TEST_F(ResidenceDrawablesGlTest, TheCountryHomesDecayOverlaysAreAnimated)
{
    Building* home = addBuilding(*statics.countryHomes[0], 2.0f, 2.0f);
    auto* drawable = drawableOf<varnholt::Residence01Drawable>(home);
    ASSERT_NE(drawable, nullptr);
    for (int level : {0, 2}) {
        cocos2d::Sprite* overlay = drawable->getDecaySprite(level);
        ASSERT_NE(overlay, nullptr) << level;
        EXPECT_GT(overlay->getNumberOfRunningActions(), 0u) << level;
    }
    EXPECT_EQ(drawable->getDecaySprite(1), nullptr);
    EXPECT_EQ(drawable->getDecaySprite(3), nullptr);
}
