/*
 * Looks up seasons and themes by string id and compares the returned pointers, so one id has to
 * give the same object each time. The season tests walk the ring of next and previous links and
 * check how constructing and destroying a Season changes the registry. The theme test reads
 * texture keys, colours, tilesets, music and weather particles of the four themes, which share
 * their ids with the seasons.
 */
#include "game/instance/Season.h"
#include "game/instance/Theme.h"

#include <gtest/gtest.h>

using game::Season;
using game::Theme;

TEST(Seasons, FourSeasonsFormARing)
{
    // Listed in ring order, since each entry's successor is expected at (i + 1) % 4; for spring
    // that is (3 + 1) % 4 = 0, so summer. The id "autumn" goes with the icon "season_fall", and
    // "fall" is no id.
    const char* ids[] = {"summer", "autumn", "winter", "spring"};
    const char* icons[] = {"season_summer", "season_fall", "season_winter", "season_spring"};
    for (int i = 0; i < 4; ++i) {
        const Season* season = Season::getById(ids[i]);
        ASSERT_NE(season, nullptr) << ids[i];
        EXPECT_EQ(season->iconName, icons[i]);
        EXPECT_EQ(season->next, Season::getById(ids[(i + 1) % 4]));
        EXPECT_EQ(season->next->previous, season);
        EXPECT_EQ(season->theme, Theme::getById(ids[i]));
        EXPECT_EQ(season->duration, 900.0f);
    }
    EXPECT_EQ(Season::getById("fall"), nullptr);
}

TEST(Seasons, ALaterRegistrationKeepsItsEntryWhenTheFirstGoes)
{
    // Held by pointer so that it can be destroyed while the second is still registered. Its
    // destructor must leave the shared id alone once that id leads to another object.
    auto first = std::make_unique<Season>("test_season");
    Season second("test_season");
    EXPECT_EQ(Season::getById("test_season"), &second);
    first.reset();
    EXPECT_EQ(Season::getById("test_season"), &second);
    EXPECT_EQ(std::count(Season::getAll().begin(), Season::getAll().end(), &second), 1);
}

TEST(Themes, ColoursTilesetsAndEffects)
{
    const Theme* summer = Theme::getById("summer");
    const Theme* winter = Theme::getById("winter");
    const Theme* autumn = Theme::getById("autumn");
    const Theme* spring = Theme::getById("spring");
    ASSERT_TRUE(summer && winter && autumn && spring);
    EXPECT_EQ(summer->getMapTextureKey(), "map/default");
    // A variant is appended to the key behind a '#'.
    EXPECT_EQ(summer->getMapTextureKey("3"), "map/default#3");
    EXPECT_EQ(autumn->getMapTextureKey(), "map/autumn");
    EXPECT_EQ(winter->backgroundColor, (Theme::Rgb{215, 236, 238}));
    EXPECT_EQ(winter->selectionColor, (Theme::Rgb{255, 255, 190}));
    EXPECT_EQ(winter->tilesets, (std::vector<std::string>{"images/tilesets/tiles_winter_1"}));
    EXPECT_EQ(spring->tilesets, summer->tilesets);
    EXPECT_TRUE(spring->weatherEffects.empty());
    EXPECT_EQ(summer->music.front(), "bgm/bgm_ingame_1");
    EXPECT_EQ(summer->music.size(), 5u);
    for (const Theme* theme : {summer, winter, autumn, spring}) {
        EXPECT_EQ(theme->tileWidth, 64.0f);
        EXPECT_EQ(theme->tileHeight, 32.0f);
        EXPECT_EQ(theme->heightStep, 32.0f);
        EXPECT_EQ(theme->su, 0.0f);
    }

    ASSERT_EQ(winter->weatherEffects.size(), 1u);
    const game::AmbientParticleConfig& snow = winter->weatherEffects.front();
    EXPECT_EQ(snow.name, "snow");
    EXPECT_EQ(snow.depth, 2);
    const auto& heavy = snow.presets.at("heavy");
    EXPECT_EQ(heavy.minCount, 650u);
    EXPECT_EQ(heavy.maxCount, 950u);
    EXPECT_EQ(heavy.loopSounds, (std::vector<std::string>{"sfx_weather_snowstorm_loop"}));
    EXPECT_EQ(snow.defaultPreset.maxCount, 75u);
    EXPECT_TRUE(snow.defaultPreset.loopSounds.empty());

    ASSERT_EQ(autumn->weatherEffects.size(), 1u);
    const game::AmbientParticleConfig& leafs = autumn->weatherEffects.front();
    EXPECT_EQ(leafs.spriteNames.size(), 5u);
    EXPECT_TRUE(leafs.presets.empty());
    EXPECT_EQ(leafs.minScale, 0.5f);
    EXPECT_EQ(leafs.defaultPreset.maxSpeed, 30.0f);
}
