#include "game/drawables/BuildingDynamicDrawableData.h"
#include "game/drawables/SpineLayer.h"
#include "game/drawables/SpriteLayer.h"
#include "game/drawables/UnitSkin.h"
#include "platform/files/FilePath.h"
#include "platform/files/FileRoots.h"

#include <gtest/gtest.h>

using namespace game::drawables;

namespace {

class ShippedDataTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        previous = qvutil::getLocationRoot(qvutil::Resources);
        qvutil::setLocationRoot(qvutil::Resources, VH_RESOURCE_DIR);
    }
    void TearDown() override { qvutil::setLocationRoot(qvutil::Resources, previous); }

    std::string previous;
};

} // namespace

TEST_F(ShippedDataTest, BuildingDefinitionsLoad)
{
    struct Case {
        const char* file;
        size_t layers;
        std::map<std::string, std::string> attributes;
    };
    const Case cases[] = {
        {"data/buildings/house.json", 1, {}},
        {"data/buildings/workshop.json", 3, {}},
        {"data/buildings/mill.json", 1, {{"resource-slot", "flour"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        BuildingDynamicDrawableData* data =
            BuildingDynamicDrawableData::get(qvutil::FilePath(c.file, qvutil::Resources));
        ASSERT_NE(data, nullptr);
        ASSERT_EQ(data->getLayers().size(), c.layers);
        EXPECT_EQ(data->getLayers().front()->getAttributes(), c.attributes);
        EXPECT_GT(data->getBounds().size.height, 0.0f);
    }
    auto* mill = dynamic_cast<SpineLayerEntry*>(
        BuildingDynamicDrawableData::get(qvutil::FilePath("data/buildings/mill.json", qvutil::Resources))
            ->getLayers()
            .front()
            .get());
    ASSERT_NE(mill, nullptr);
    EXPECT_EQ(mill->atlas, "buildings/mill.atlas");
    EXPECT_EQ(mill->animations.size(), 2u);
    EXPECT_EQ(mill->attachments.size(), 1u);
    EXPECT_TRUE(mill->skin->evaluate({}).isArray());
}

TEST_F(ShippedDataTest, UnitSkinsLoad)
{
    for (const char* name : {"pet", "townie_male", "townie_female", "wild_animal"}) {
        SCOPED_TRACE(name);
        UnitSkin* skin = UnitSkin::get(std::string("data/units/skins/") + name + ".json");
        ASSERT_NE(skin, nullptr);
        EXPECT_FALSE(skin->path.empty());
        EXPECT_EQ(skin->memberSeparator, "_");
        EXPECT_EQ(skin->frameSuffix, ".png");
        ASSERT_NE(skin->findLayer("body"), nullptr);
        EXPECT_FALSE(skin->findLayer("body")->defaultValues.empty());
        EXPECT_NE(skin->bounds, nullptr);
    }
}
