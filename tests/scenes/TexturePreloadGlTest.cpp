/*
 * Pins down what the texture preload lists hold, in which order and at which scale, and how a
 * single texture is loaded and cached. The list tests run without a fixture, since they compare
 * only names, scales and sizes; they measure the lists against one another and against the sheets
 * in the resource tree. Positions are checked by index, so moving an entry fails them even when
 * the contents stay the same. The last test creates real textures and therefore runs on the GL
 * fixture.
 */
#include "engine/textures/Texture2D.h"
#include "game/drawables/NodeUtils.h"
#include "game/drawables/tiles/TileFrameList.h"
#include "game/instance/Theme.h"
#include "scenes/TexturePreload.h"
#include "tests/scenes/ScenesTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace {

using PixelFormat = cocos2d::Texture2D::PixelFormat;

// Keeps order and duplicates, so one comparison covers a whole list; scales are left out and need
// their own check.
std::vector<std::string> names(const util::TexturePreloadList& list)
{
    std::vector<std::string> out;
    for (const auto& entry : list) {
        out.push_back(entry.name);
    }
    return out;
}

TEST(TexturePreloadTest, TheMenuListIsTheInterfaceAtlasesThenTheMenusOwn)
{
    const util::TexturePreloadList menu = util::getMenuPreloadList();
    EXPECT_EQ(names(menu),
              (std::vector<std::string>{"images/hud/icons", "images/hud/hud-1",
                                        "images/hud/controller_switch", "images/hud/controller_xbox",
                                        "images/hud/controller_ps", "images/achievements/achievements",
                                        "images/menu/menu_particles", "images/menu/menu_background_1",
                                        "images/menu/menu_background_12", "images/menu/menu_background_13"}));
    for (const auto& entry : menu) {
        EXPECT_FLOAT_EQ(entry.scale, 1.0f) << entry.name;
    }
    const util::TexturePreloadList hud = util::getHudPreloadList();
    // Fatal on a mismatch, because the indices below reach 20 and would run past the end of a
    // shorter list.
    ASSERT_EQ(hud.size(), 22u);
    EXPECT_EQ(hud[15].name, "images/hud/map_input");
    EXPECT_EQ(hud[16].name, "images/hud/statistics");
    EXPECT_EQ(hud[17].name, "images/ui/buildmenu");
    EXPECT_EQ(hud[18].name, "images/hud/context_pages");
    EXPECT_EQ(hud[5].name, "images/hud/building_preview");
    EXPECT_EQ(hud[19].name, "images/hud/menus");
    EXPECT_EQ(hud[20].name, "images/hud/workers");
    EXPECT_EQ(hud.back().name, "images/hud/unit_portraits");
}

TEST(TexturePreloadTest, AGameListHoldsTheThemesAtlasesThenTheInterfaceAndTheFixedContent)
{
    game::Theme bare("preload_test_bare");
    const util::TexturePreloadList list = util::getGamePreloadList(bare);
    // With 22 interface entries this makes 39: the interface's, the site sheet and 16 more.
    ASSERT_EQ(list.size(), util::getHudPreloadList().size() + 17);
    // The weather's frames come with the map's effects.
    EXPECT_NE(std::find_if(list.begin(), list.end(),
                           [](const util::TexturePreloadEntry& e) { return e.name == "images/fx/weather"; }),
              list.end());
    // The construction sites' ground pieces come with the ground, at its density.
    EXPECT_EQ(list.front().name, game::scenes::mapscene::TileFrameList::SiteSheet);
    EXPECT_FLOAT_EQ(list.front().scale, util::ContentScale);
    EXPECT_EQ(list[1].name, "images/hud/icons");
    EXPECT_FLOAT_EQ(list[1].scale, util::UiScale);
    EXPECT_EQ(list.back().name, "images/units/raid_fx");
    EXPECT_FLOAT_EQ(list.back().scale, util::ObjectScale);

    // Every sheet of the map's buildings, townsfolk, animals and their effects that the resource
    // tree holds is loaded for a game, at the scale it is drawn with: a sheet left out shows its
    // objects as blank frames on the map.
    for (const char* folder : {"images/buildings", "images/chars", "images/units", "images/animals"}) {
        const std::filesystem::path dir = std::filesystem::path(VH_RESOURCE_DIR) / folder;
        ASSERT_TRUE(std::filesystem::is_directory(dir)) << dir;
        for (const auto& file : std::filesystem::directory_iterator(dir)) {
            // Each .xml stands for one sheet; other files in the folder are passed over, and
            // subfolders are not entered.
            if (file.path().extension() != ".xml") {
                continue;
            }
            // The entries carry no extension: raid_fx.xml in images/units becomes
            // "images/units/raid_fx".
            const std::string sheet = std::string(folder) + "/" + file.path().stem().string();
            const auto entry =
                std::find_if(list.begin(), list.end(),
                             [&sheet](const util::TexturePreloadEntry& e) { return e.name == sheet; });
            // Must stop the test here, as the next line reads through the iterator.
            ASSERT_NE(entry, list.end()) << sheet << " is not loaded for a game";
            EXPECT_FLOAT_EQ(entry->scale, util::ObjectScale) << sheet;
        }
    }

    game::Theme dressed("preload_test_dressed");
    dressed.tilesets = {"images/ground/a", "images/ground/b"};
    dressed.objectAtlases = {"images/objects/objects_test"};
    const util::TexturePreloadList full = util::getGamePreloadList(dressed);
    // Two tilesets and one object atlas raise 39 to 42. The tilesets take places 0 and 1, which
    // pushes the site sheet from 0 to 2 and puts the object atlas at 3.
    ASSERT_EQ(full.size(), list.size() + 3);
    // The ground list alone names just the theme's tilesets, in their order, without the site
    // sheet.
    EXPECT_EQ(names(util::getThemeGroundPreloadList(dressed)), dressed.tilesets);
    EXPECT_FLOAT_EQ(full[0].scale, util::ContentScale);
    EXPECT_EQ(full[2].name, game::scenes::mapscene::TileFrameList::SiteSheet);
    EXPECT_EQ(full[3].name, "images/objects/objects_test");
    EXPECT_FLOAT_EQ(full[3].scale, util::ObjectScale);

    // Every registered theme's list follows the menu's, the interface atlases once per list.
    const util::TexturePreloadList all = util::getAllPreloadLists();
    // Summed from the registered themes, so a new theme needs no change here. A combined list that
    // dropped repeated sheets would come out shorter and fail.
    std::size_t expected = util::getMenuPreloadList().size();
    for (const game::Theme* theme : game::Theme::getAll()) {
        expected += util::getGamePreloadList(*theme).size();
    }
    EXPECT_EQ(all.size(), expected);
}

class LoadTextureGlTest : public scenestest::ScenesGlTest {};

TEST_F(LoadTextureGlTest, LoadsByBaseNameSwitchesFilteringAndLeavesTheDefaultFormatAutomatic)
{
    // A missing picture gives null, and the default format must be back at AUTO on this path too:
    // it is a global setting, and a leftover RGBA4444 would affect textures loaded later.
    EXPECT_EQ(util::loadTexture("images/menu/no_such_picture", PixelFormat::RGBA4444, true), nullptr);
    EXPECT_EQ(cocos2d::Texture2D::getDefaultAlphaPixelFormat(), PixelFormat::AUTO);

    cocos2d::Texture2D* logo = util::loadTexture("images/menu/qv_logo", PixelFormat::RGBA4444, false);
    ASSERT_NE(logo, nullptr);
    EXPECT_EQ(logo->getPixelFormat(), PixelFormat::RGBA8888) << "16-bit textures are loaded at full depth";
    EXPECT_FALSE(logo->isAntialiased());
    EXPECT_EQ(cocos2d::Texture2D::getDefaultAlphaPixelFormat(), PixelFormat::AUTO);
    // The same pointer shows that both ways of loading share one cached texture instead of making
    // a second copy.
    EXPECT_EQ(util::loadTextureAnySuffix("images/menu/qv_logo"), logo);
    EXPECT_EQ(util::loadTexture("images/menu/qv_logo", PixelFormat::AUTO, true), logo)
        << "found in the cache";
    // The filtering was switched on the shared object itself, so the latest call decides it for
    // every holder of this texture.
    EXPECT_TRUE(logo->isAntialiased());
}

} // namespace
