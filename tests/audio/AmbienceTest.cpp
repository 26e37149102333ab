// The game audio's ambience on OpenAL Soft's null back end: the environment list's rows, the
// regions' shares, pans and sky share from the tiles in view, the one-shots' threshold and
// chances, the weather loops of the highest priority (and the thunder that finds a voice once a
// silent loop has gone), and a missing list that leaves the game silent.
#include "audio/AudioController.h"

#include "audio/AudioList.h"
#include "game/world/GroundType.h"
#include "game/world/Tile.h"
#include "game/world/TileMap.h"
#include "platform/audio/AudioCategories.h"
#include "platform/audio/AudioEngine.h"
#include "platform/audio/AudioPlayer.h"
#include "platform/files/FileRoots.h"
#include "platform/util/Random.h"
#include "scenes/mapscene/TileMapLayer.h"
#include "scenes/mapscene/render/WeatherLayer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>

namespace {

using audio::AudioController;
using audio::AudioList;
using audio::EnvironmentRegion;
using audio::EnvironmentSound;

// A channel's number is its place in the order of first appearance, so the first row of each
// channel must keep this order to match the controller's channel constants. The heavy rain and
// thunderstorm loops are looked up by exactly these names.
constexpr const char* kList = "m;ui;music;0;0;1\n"
                              "click;ui;interface;0;0;1\n"
                              "voice;ui;vocals;0;0;1\n"
                              "birds;ui;environment;0;0;1\n"
                              "rain;ui;weather;0;0;1\n"
                              "near;ui;objects;0;10;1\n"
                              "bell;ui;object events;0;10;1\n"
                              "sfx_weather_rain_heavy_loop;ui;weather;0;0;1\n"
                              "sfx_weather_thunderstorm_loop;ui;weather;0;0;1\n"
                              "sfx_weather_lightning_1;ui;weather;0;0;1\n";

// Each test gets a fresh list, map and layer, but the engine, the controller and the current list
// are shared by the process, so SetUp and TearDown have to put them in order around every test.
class AmbienceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The root comes first, because the sound file registered below is given relative to the
        // resource directory.
        qvutil::setLocationRoot(qvutil::Resources, VH_RESOURCE_DIR);
        qvutil::AudioEngine* engine = qvutil::AudioEngine::getInstance();
        engine->init();
        qvutil::createGameSoundPools();
        list = std::make_shared<AudioList>(kList);
        AudioList::setInstance(list);
        // All names play the same short file under their own ids and channels: the tests look at
        // which sounds run and how loud they are, not at what is in them.
        for (const auto& [name, entry] : list->getEntries()) {
            engine->registerSound(entry.id, entry.channel,
                                  qvutil::FilePath("sounds/ui/sfx_ui_button_click.ogg", qvutil::Resources),
                                  false, false);
        }
        map = std::make_unique<game::map::TileMap>(64, 64, nullptr);
        // This leaves grass on all tiles in view, which the share tests count on when they expect
        // 0 for the other grounds.
        map->resetGroundArea(64, 64);
        layer = game::scenes::mapscene::TileMapLayer::create(nullptr, map.get(), {});
        // A failed assertion here skips the test's body but not TearDown, which therefore checks
        // the layer for null.
        ASSERT_NE(layer, nullptr);
        layer->retain();
        // Both generators are seeded, so that the random draws repeat from run to run whichever of
        // the two is used.
        qvutil::globalRandom.setSeed(7);
        std::srand(7);
    }

    void TearDown() override
    {
        // The controller goes first, since viewOn gave it plain pointers to the layer, released
        // just below, and to the map, freed later with the fixture's members.
        AudioController::destroyInstance();
        AudioList::setInstance(nullptr);
        if (layer) {
            layer->release();
        }
    }

    // A view of `width` x `height` points centred on the tile.
    AudioController& viewOn(int x, int y, float width, float height, float zoom)
    {
        AudioController& audio = AudioController::getInstance();
        audio.setTileMapLayer(layer);
        audio.setTileMap(map.get());
        // A tile's position is the lowest corner of its diamond, and that of the tile one less in
        // x and y is the upper corner, so halfway between them is the middle.
        const cocos2d::Vec2 centre =
            (layer->getTilePosition(x, y) + layer->getTilePosition(x - 1, y - 1)) * 0.5f;
        // The view is given by its corner, so half its size comes off the centre: a 400 by 300
        // view begins 200 and 150 points before it. The centre tile is passed separately and has
        // to agree with that rectangle.
        audio.setView(centre.x - width / 2, centre.y - height / 2, width, height, x, y);
        audio.setZoom(zoom);
        return audio;
    }

    // Looks the region up in the running controller. A name that no region has throws, which fails
    // the test, because a reference has no null to return.
    const EnvironmentRegion& region(const char* name)
    {
        for (const EnvironmentRegion& r : AudioController::getInstance().getRegions()) {
            if (r.name == name) {
                return r;
            }
        }
        throw std::runtime_error(name);
    }

    std::shared_ptr<AudioList> list;
    std::unique_ptr<game::map::TileMap> map;
    // Kept alive by the retain in SetUp, which TearDown balances; it is null when the creation
    // failed.
    game::scenes::mapscene::TileMapLayer* layer = nullptr;
};

TEST(EnvironmentListTest, RowsGoToTheirRegionsWithSeasonsAndChances)
{
    // The fields are name, region, four season flags from spring to winter, and then either "loop"
    // or a chance. Rows f and g name no known region, "Grass" because the case counts, and so must
    // not turn up anywhere.
    const std::vector<EnvironmentRegion> regions = audio::parseEnvironmentList("# comment\r\n"
                                                                               "\n"
                                                                               "a;grass;1;1;0;;loop\n"
                                                                               "b ; grass ; x ;;; 1 ; 0.25\n"
                                                                               "c;grass;1;1;1;1;-2\n"
                                                                               "d;grass;1;1;1;1\n"
                                                                               "e;sky;1;0;0;0;1e-1\n"
                                                                               "f;village;1;1;1;1;loop\n"
                                                                               "g;Grass;1;1;1;1;loop");
    // All six regions exist in this fixed order even when they have no rows, as here urban, river,
    // sea and forest. The other tests index into the list on that ground.
    ASSERT_EQ(regions.size(), 6u);
    const char* names[] = {"urban", "river", "sea", "forest", "grass", "sky"};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(regions[size_t(i)].name, names[i]);
    }
    const std::vector<EnvironmentSound>& grass = regions[4].sounds;
    ASSERT_EQ(grass.size(), 4u) << "other regions' rows are dropped";
    // Row b shows that spaces are trimmed and that "x" sets a season while an empty field does
    // not, giving seasons 1 and 4. In row c the negative chance makes a loop, just as the word
    // does, with its chance kept as 0. Row d has no last field and becomes a one-shot with chance
    // 0.
    const struct {
        const char* name;
        int kind;
        std::set<int> seasons;
        float chance;
    } rows[] = {{"a", EnvironmentSound::Loop, {1, 2}, 0.0f},
                {"b", EnvironmentSound::OneShot, {1, 4}, 0.25f},
                {"c", EnvironmentSound::Loop, {1, 2, 3, 4}, 0.0f},
                {"d", EnvironmentSound::OneShot, {1, 2, 3, 4}, 0.0f}};
    for (size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(rows[i].name);
        EXPECT_EQ(grass[i].name, rows[i].name);
        EXPECT_EQ(grass[i].kind, rows[i].kind);
        EXPECT_EQ(grass[i].loop, rows[i].kind == EnvironmentSound::Loop);
        EXPECT_EQ(grass[i].seasons, rows[i].seasons);
        EXPECT_FLOAT_EQ(grass[i].chance, rows[i].chance);
    }
    ASSERT_EQ(regions[5].sounds.size(), 1u);
    // Chances may be written with an exponent: 1e-1 is 0.1.
    EXPECT_FLOAT_EQ(regions[5].sounds[0].chance, 0.1f);

    // The indices count from 1 and are the same numbers that the rows' season sets hold.
    EXPECT_EQ(audio::seasonIndex("spring"), 1);
    EXPECT_EQ(audio::seasonIndex("summer"), 2);
    EXPECT_EQ(audio::seasonIndex("autumn"), 3);
    EXPECT_EQ(audio::seasonIndex("winter"), 4);
    EXPECT_EQ(audio::seasonIndex("desert"), 1) << "no season id: the spring sounds";
}

TEST(EnvironmentListTest, OneShotsNeedTheirChanceAndTheRegionAThirdOfTheView)
{
    EnvironmentRegion region("grass");
    // Index 4 is grass in the fixed order of the regions.
    region.sounds = audio::parseEnvironmentList("always;grass;1;1;1;1;1\nnever;grass;1;1;1;1;0\n")[4].sounds;
    // Fifty picks make it very unlikely that a sound of chance 0 could be chosen at times without
    // being noticed.
    for (int i = 0; i < 50; ++i) {
        const EnvironmentSound* sound = region.pickSound(EnvironmentSound::OneShot, 1);
        ASSERT_NE(sound, nullptr);
        EXPECT_EQ(sound->name, "always");
    }
    // The region has no loops, and season 5 is in no row's set; either way the pick gives null,
    // which callers have to expect.
    EXPECT_EQ(region.pickSound(EnvironmentSound::Loop, 1), nullptr);
    EXPECT_EQ(region.pickSound(EnvironmentSound::OneShot, 5), nullptr);

    // Below 0.3 of the view the timer only grows; at 0.3 the first full interval starts one.
    for (const float share : {0.29f, 0.3f}) {
        EnvironmentRegion shot("grass");
        shot.sounds = region.sounds;
        shot.share = share;
        shot.oneShotTimer = 1.5f;
        shot.updateOneShot(0.1f);
        // The value in the loop and the one compared with here are the same float literal, so the
        // second case is exactly at the limit and not a rounding error below it.
        EXPECT_EQ(shot.oneShots.size(), share < 0.3f ? 0u : 1u) << share;
        EXPECT_FLOAT_EQ(shot.oneShotTimer, share < 0.3f ? shot.oneShotTimer : 0.0f);
        if (share < 0.3f) {
            // The timer may grow by between half and the whole of the 0.1 passed in, so from 1.5
            // it has to end between 1.55 and 1.6.
            EXPECT_GE(shot.oneShotTimer, 1.55f);
            EXPECT_LE(shot.oneShotTimer, 1.6f);
        }
    }
}

TEST_F(AmbienceTest, SharesAndPansFollowTheTilesInView)
{
    AudioController& audio = viewOn(32, 32, 400.0f, 300.0f, 0.5f);
    // The list is passed as text here, so the test does not depend on the shipped rows.
    audio.loadEnvironmentList("birds;grass;1;1;1;1;loop\n");
    audio.updateEnvironment(0.016f);
    // Only grass: its share is the zoom, the sky's |1 - sqrt(zoom)|, the others' 0.
    EXPECT_FLOAT_EQ(region("grass").share, 0.5f);
    // At zoom 0.5 this is 1 - 0.7071, about 0.293.
    EXPECT_NEAR(region("sky").share, 1.0f - std::sqrt(0.5f), 1e-5f);
    EXPECT_FLOAT_EQ(region("urban").share, 0.0f);
    EXPECT_NEAR(region("grass").pan, 0.0f, 0.05f) << "a view centred on the diagonal is balanced";
    // The loop starts at once, silent, and rises by a constant step per frame.
    ASSERT_EQ(region("grass").loops.size(), 1u);
    EXPECT_FLOAT_EQ(region("grass").volume, EnvironmentRegion::FadeStep);
    // The volume climbs by the same step whatever the frame time, and stops at the region's share.
    // A hundred more frames reach 0.5 only while FadeStep is at least about 0.005; a smaller step
    // would need more rounds here.
    for (int i = 0; i < 100; ++i) {
        audio.updateEnvironment(1.0f);
    }
    EXPECT_FLOAT_EQ(region("grass").volume, 0.5f);

    // Water at level 0 is river, at level 1 sea; a view wholly right of the diagonal pans right.
    for (const int level : {0, 1}) {
        for (int x = 0; x < 64; ++x) {
            for (int y = 0; y < 64; ++y) {
                // The ground and its level are set through one corner of each tile. Going over the
                // whole map makes everything in the view below water, and the second pass
                // overwrites the level of the first.
                game::map::Tile* tile = map->getTile(x, y);
                tile->corners[0]->ground = game::map::GroundType::getBuiltIn('w');
                tile->corners[0]->level = level;
            }
        }
        // At tile (48, 16) x is 32 more than y, far enough from the diagonal that the whole 200
        // point wide view lies to its right. The pan is then at its limit of 1.
        viewOn(48, 16, 200.0f, 150.0f, 1.0f);
        audio.updateEnvironment(0.016f);
        const EnvironmentRegion& water = region(level == 0 ? "river" : "sea");
        EXPECT_FLOAT_EQ(water.pan, 1.0f);
        // The view is all water and the zoom is 1, so the share is full after one update: shares
        // jump to their new value, while only volumes fade.
        EXPECT_FLOAT_EQ(water.share, 1.0f);
        EXPECT_FLOAT_EQ(region(level == 0 ? "sea" : "river").share, 0.0f);
        EXPECT_FLOAT_EQ(region("sky").share, 0.0f) << "no sky at zoom 1";
    }
}

TEST_F(AmbienceTest, AMissingEnvironmentListLeavesTheAmbienceSilent)
{
    // With a root that does not exist the list's file cannot be opened. The real root is put back
    // right after the load, before any assertion can end the test early.
    qvutil::setLocationRoot(qvutil::Resources, "/nonexistent");
    AudioController& audio = viewOn(32, 32, 400.0f, 300.0f, 0.5f);
    audio.loadEnvironmentList();
    qvutil::setLocationRoot(qvutil::Resources, VH_RESOURCE_DIR);
    // A failed read still counts as loaded, and the six regions are there without sounds.
    EXPECT_TRUE(audio.isEnvironmentLoaded());
    ASSERT_EQ(audio.getRegions().size(), 6u);
    // Twenty seconds in steps of 0.1, many times the one-shots' interval, with the grass at a
    // share of 0.5 and so above their limit. Only the lack of sounds keeps it silent.
    for (int i = 0; i < 200; ++i) {
        audio.updateEnvironment(0.1f);
    }
    for (const EnvironmentRegion& r : audio.getRegions()) {
        EXPECT_TRUE(r.loops.empty() && r.oneShots.empty()) << r.name;
    }
    EXPECT_FLOAT_EQ(region("grass").share, 0.5f) << "shares are still worked out";
}

TEST_F(AmbienceTest, OnlyTheHighestPriorityLoopsAndASilentLoopGivesItsVoiceBack)
{
    AudioController& audio = viewOn(32, 32, 400.0f, 300.0f, 0.5f);
    auto* weather = game::scenes::mapscene::WeatherLayer::create(nullptr, cocos2d::Size(400, 300));
    // The test holds its own reference, because it goes on using the layer until the release at
    // the end.
    weather->retain();
    audio.setWeatherLayer(weather);
    weather->findEffect("rain")->setIntensity("heavy");
    // A loop fades by 0.002 per update, so from silence to full volume takes 500 updates; 600
    // leave some to spare and also show that the volume stops at 1.
    for (int i = 0; i < 600; ++i) {
        audio.updateWeatherLoops();
    }
    ASSERT_EQ(audio.getWeatherLoops().getPlaying().size(), 1u);
    EXPECT_FLOAT_EQ(audio.getWeatherLoops().getPlaying().at("sfx_weather_rain_heavy_loop").getVolume(), 1.0f);

    // The storm silences the rain: only its loop is wanted; the rain fades by a step per frame.
    weather->findEffect("thunderstorm")->setIntensity("heavy");
    // One update is enough to change the set of wanted loops, while the rain, no longer wanted,
    // stays among the playing ones until it has faded: 1 - 0.002 = 0.998.
    audio.updateWeatherLoops();
    EXPECT_EQ(audio.getWeatherLoops().getWanted(), std::set<std::string>{"sfx_weather_thunderstorm_loop"});
    EXPECT_NEAR(audio.getWeatherLoops().getPlaying().at("sfx_weather_rain_heavy_loop").getVolume(), 0.998f,
                1e-4f);
    for (int i = 0; i < 600; ++i) {
        audio.updateWeatherLoops();
    }
    // Faded out, the rain loop is stopped and dropped: the storm's loop holds one of the weather
    // channel's two voices and the flashes' thunder has the other.
    EXPECT_EQ(audio.getWeatherLoops().getPlaying().count("sfx_weather_rain_heavy_loop"), 0u);
    EXPECT_EQ(audio.getWeatherLoops().getPlaying().size(), 1u);

    // Wanted again, the rain starts afresh from silence.
    weather->findEffect("thunderstorm")->setIntensity("");
    audio.updateWeatherLoops();
    // The update that starts a loop leaves it at 0, and the first step up comes with the next one.
    // The rain's earlier volume is not remembered.
    EXPECT_FLOAT_EQ(audio.getWeatherLoops().getPlaying().at("sfx_weather_rain_heavy_loop").getVolume(), 0.0f);
    // The controller lets go of the layer before the release, which may destroy it.
    audio.setWeatherLayer(nullptr);
    weather->release();
}

} // namespace
