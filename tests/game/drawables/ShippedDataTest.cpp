/*
 * Checks that the resource files hold what the game's loaders, animations, effects and sounds ask
 * for. The fixture points the resource root at VH_RESOURCE_DIR for the length of a test. Building
 * definitions and unit skins go through the game's own loaders, sprite sheets are scanned as text
 * for their frame names, and sounds are looked up as files. A renamed layer, frame or sound
 * therefore shows up here as a failed check that names the missing item.
 */
#include "game/drawables/BuildingDynamicDrawableData.h"
#include "game/drawables/SpineLayer.h"
#include "game/drawables/SpriteLayer.h"
#include "game/drawables/UnitAppearance.h"
#include "game/drawables/UnitSkin.h"
#include "game/world/UnitAttributes.h"
#include "platform/files/FilePath.h"
#include "platform/files/FileRoots.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

using namespace game::drawables;

namespace {

// Swaps the process-wide resource root for one test. The old root has to be read before the new
// one is set, or there would be nothing to go back to.
class ShippedDataTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        previous = qvutil::getLocationRoot(qvutil::Resources);
        qvutil::setLocationRoot(qvutil::Resources, VH_RESOURCE_DIR);
    }
    // Runs even when an ASSERT has ended the test body early, so the root does not leak into later
    // tests.
    void TearDown() override { qvutil::setLocationRoot(qvutil::Resources, previous); }

    std::string previous;
};

} // namespace

TEST_F(ShippedDataTest, BuildingDefinitionsLoad)
{
    // The expected attributes belong to the first layer only; of the other layers just the number
    // is checked.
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
        // Both this and the layer count must stop the test on failure, since the lines below use
        // data and its first layer directly.
        ASSERT_NE(data, nullptr);
        ASSERT_EQ(data->getLayers().size(), c.layers);
        EXPECT_EQ(data->getLayers().front()->getAttributes(), c.attributes);
        EXPECT_GT(data->getBounds().size.height, 0.0f);
    }
    // The chain needs no null checks: the loop above has already stopped the test if the mill did
    // not load or had no layer. The layer stays owned by the definition, and mill only points at
    // it.
    auto* mill = dynamic_cast<SpineLayerEntry*>(
        BuildingDynamicDrawableData::get(qvutil::FilePath("data/buildings/mill.json", qvutil::Resources))
            ->getLayers()
            .front()
            .get());
    ASSERT_NE(mill, nullptr);
    EXPECT_EQ(mill->atlas, "buildings/mill.atlas");
    EXPECT_EQ(mill->animations.size(), 2u);
    EXPECT_EQ(mill->attachments.size(), 1u);
    // Even without attributes the skin expression has to give an array.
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
        // Must end the test on failure, because the next line dereferences the same lookup.
        ASSERT_NE(skin->findLayer("body"), nullptr);
        EXPECT_FALSE(skin->findLayer("body")->defaultValues.empty());
        EXPECT_NE(skin->bounds, nullptr);
    }
}

namespace {

// The frame names of a generated XML sheet.
std::set<std::string> sheetFrames(const std::string& relPath)
{
    // Opens the file straight from VH_RESOURCE_DIR and not through the resource root. A file that
    // cannot be opened gives an empty text and so an empty set, which callers see as missing
    // frames.
    std::ifstream in(std::string(VH_RESOURCE_DIR) + "/" + relPath);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::set<std::string> names;
    const std::string key = "n=\"";
    // Each round jumps behind the key and takes the text up to the next quote. In n="a.png" the
    // key is found at 0, the name starts at 3, the closing quote is at 8, and 8 - 3 = 5 characters
    // are kept. The next search starts at the name just read.
    for (std::size_t at = text.find(key); at != std::string::npos; at = text.find(key, at)) {
        at += key.size();
        names.insert(text.substr(at, text.find('"', at) - at));
    }
    return names;
}

} // namespace

TEST_F(ShippedDataTest, TheUnitSheetHoldsTheFramesOfEveryLayerValueOfTheSkins)
{
    const std::set<std::string> frames = sheetFrames("images/chars/townies.xml");
    // An empty set would fail nearly every check below and would let the check for the absent
    // ninth walk frame pass, so the test stops here.
    ASSERT_FALSE(frames.empty());
    for (const char* name : {"pet", "townie_male", "townie_female", "wild_animal"}) {
        UnitSkin* skin = UnitSkin::get(std::string("data/units/skins/") + name + ".json");
        ASSERT_NE(skin, nullptr);
        const std::string& sep = skin->memberSeparator;
        for (const UnitSkinLayer& layer : skin->layers) {
            for (const std::string& value : layer.defaultValues) {
                if (value.empty()) {
                    continue; // no overlay at all
                }
                SCOPED_TRACE(std::string(name) + " " + layer.name + " " + value);
                game::map::UnitAttributes attributes;
                // Setting just this one attribute leaves the other layers without a value, so the
                // appearance has exactly one entry and the names below belong to the layer under
                // test.
                attributes.set(layer.name, value);
                const game::map::UnitAppearance appearance = skin->createAppearance(attributes);
                ASSERT_EQ(appearance.getEntries().size(), 1u);
                const game::map::UnitAppearanceEntry& entry = appearance.getEntries().front();
                // These animations do not depend on the facing, so their names go without a
                // direction suffix.
                for (const char* undirected : {"idle", "complain", "ko_3"}) {
                    EXPECT_TRUE(frames.count(entry.frameName(undirected, 0))) << undirected;
                }
                // Every suffix the skin's eight directions use, with a whole walk cycle.
                for (const UnitSkin::Direction& direction : skin->directions) {
                    for (const char* animation : {"walk", "carry", "work", "pickup", "stand"}) {
                        // The animation name, separator and suffix are joined first, as in
                        // "walk_sw"; frameName then puts the skin's part in front and the frame
                        // number and ending behind.
                        EXPECT_TRUE(frames.count(entry.frameName(animation + sep + direction.suffix, 0)))
                            << animation << sep << direction.suffix;
                    }
                    // Frames count from 0, so number 7 is the eighth and last. That number 8 is
                    // absent pins the length of the cycle at eight.
                    EXPECT_TRUE(frames.count(entry.frameName("walk" + sep + direction.suffix, 7)));
                    EXPECT_FALSE(frames.count(entry.frameName("walk" + sep + direction.suffix, 8)));
                    // Standing with goods: "carry" + "_" + suffix.
                    EXPECT_TRUE(frames.count(entry.frameName("carry_" + direction.suffix, 0)));
                }
            }
        }
    }
    // Goods are drawn from the same sheet as the units, under names built from the resource,
    // "carried", the direction suffix and the frame number.
    for (const char* goods : {"wood_carried_sw.0.png", "planks_carried_n.1.png", "pig_carried_s.0.png"}) {
        EXPECT_TRUE(frames.count(goods)) << goods;
    }
}

TEST_F(ShippedDataTest, TheEffectSheetAndTheSoundsHoldWhatTheEffectsAskFor)
{
    const std::set<std::string> frames = sheetFrames("images/fx/fx.xml");
    std::vector<std::string> names = {"build_cloud_0.0.png",    "destruction_cloud_0.5.png",
                                      "repair_fx_0.0.png",      "avalanche_snow_00.png",
                                      "avalanche_smoke_00.png", "thunder_01.png",
                                      "thunder_02.png",         "thunder_03.png",
                                      "hunter_arrow_0.png"};
    for (const std::string& name : names) {
        EXPECT_TRUE(frames.count(name)) << name;
    }
    // The needs' wish icons are the townsfolk's sheet's (the top bar's food icon among them).
    const std::set<std::string> townsfolk = sheetFrames("images/units/townsfolk_fx.xml");
    for (const char* need : {"food", "water", "decay", "deco", "market", "tavern_complete", "tavern", "juice",
                             "brew", "entertainment", "religion", "cloths", "jewelry"}) {
        // "food" becomes "wish_food.png", for example.
        EXPECT_TRUE(townsfolk.count(std::string("wish_") + need + ".png")) << need;
    }
    std::vector<std::string> sounds = {"ui/sfx_ui_building_finished", "ui/sfx_ui_building_collapse",
                                       "events/sfx_avalanche_going_down"};
    // The lightning sounds are numbered from 1 to 8, not from 0.
    for (int i = 1; i <= 8; ++i) {
        sounds.push_back("weather/sfx_weather_lightning_" + std::to_string(i));
    }
    // The names carry neither folder nor ending; both are added here, and the path is resolved
    // against the root set by the fixture.
    for (const std::string& sound : sounds) {
        EXPECT_TRUE(qvutil::FilePath("sounds/" + sound + ".ogg", qvutil::Resources).exists()) << sound;
    }
}

TEST_F(ShippedDataTest, TheSoundListAndTheSoundsHoldTheBuildingsSounds)
{
    std::ifstream list(qvutil::FilePath("data/sounds/soundlist.csv", qvutil::Resources).getNativePath());
    // Without this a missing list would look like a list that lacks each sound.
    ASSERT_TRUE(list.good());
    std::set<std::string> rows;
    // Keeps the first column of each row. In a line without a semicolon find gives npos, and the
    // whole line is kept.
    for (std::string line; std::getline(list, line);) {
        rows.insert(line.substr(0, line.find(';')));
    }
    // The sheep walk's, the windmill's and the mine's.
    std::vector<std::string> sounds;
    for (int i = 1; i <= 4; ++i) {
        // The fixed "00" fills the number to three digits, which holds only while i has a single
        // digit.
        sounds.push_back("sfx_building_sheep_baaing_single_00" + std::to_string(i));
    }
    for (int i = 1; i <= 3; ++i) {
        sounds.push_back("sfx_building_windmill_" + std::to_string(i));
        sounds.push_back("sfx_building_mine_pickaxe_" + std::to_string(i));
    }
    // A building sound needs both its row in the list and its file, so the two are checked
    // separately.
    for (const std::string& sound : sounds) {
        EXPECT_TRUE(rows.count(sound)) << sound;
        EXPECT_TRUE(qvutil::FilePath("sounds/buildings/" + sound + ".ogg", qvutil::Resources).exists())
            << sound;
    }
}
