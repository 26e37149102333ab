/*
 * Plays sounds through the audio controller and checks which of its lists they land in, when a
 * sound at a place may start, and how loud and how far to one side it is heard. The fixture
 * installs a small sound list, registers its entries with the engine and makes a map with its
 * layer. The controller is a singleton made on first use, and it knows a map and a view only after
 * inGame, so tests that leave that call out run without a game. A request creates a sound instance
 * at once, but the volume and pan of a sound with a range are set by the next positional update.
 * The last test swaps the speakers for a recorder to see the requests themselves.
 */
#include "audio/AudioController.h"

#include "audio/AudioList.h"
#include "game/world/MapObject.h"
#include "game/world/TileMap.h"
#include "platform/audio/AudioCategories.h"
#include "platform/audio/AudioEngine.h"
#include "platform/audio/AudioPlayer.h"
#include "platform/files/FileRoots.h"
#include "scenes/mapscene/TileMapLayer.h"
#include "tests/support/audio/RecordingSoundComponent.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// A plain object on the map, for sounds to belong to.
class Thing : public game::map::MapObject {
public:
    using MapObject::MapObject;
    // The overrides from here on do as little as possible: no updates, no drawable and nothing
    // saved or loaded. The tests need only the object's address, size and position.
    int getUpdateCategory() override { return NoUpdate; }
    game::drawables::IDrawable* createDrawable() override { return nullptr; }
    void onGameStarted() override {}
    void onGameResumed() override {}
    game::DataChunk* save(game::map::TileMapSerializingContext&) override { return nullptr; }
    bool load(game::DataChunk&, game::map::TileMapDeSerializingContext&) override { return false; }
};

using audio::AudioController;
using audio::AudioList;

// One sound per channel, two without a range, all playing the interface click's file. The ids
// follow the rows.
constexpr const char* kList = "m;ui;music;0;0;1\n"
                              "click;ui;interface;0;0;1\n"
                              "voice;ui;vocals;0;0;1\n"
                              "env;ui;environment;0;0;1\n"
                              "weather;ui;weather;0;0;1\n"
                              "near;ui;objects;0;10;1\n"
                              "bell;ui;object events;0;10;1\n"
                              "still;ui;objects;0;0;0.5\n";

// The engine and the controller outlive a single test, so each test starts from a newly installed
// list and ends with the controller destroyed.
class AudioControllerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        qvutil::setLocationRoot(qvutil::Resources, VH_RESOURCE_DIR);
        qvutil::AudioEngine* engine = qvutil::AudioEngine::getInstance();
        engine->init();
        qvutil::createGameSoundPools();
        list = std::make_shared<AudioList>(kList);
        AudioList::setInstance(list);
        // The engine knows sounds by the ids the list gave them, so the registration has to use
        // the very list that was installed above.
        for (const auto& [name, entry] : list->getEntries()) {
            engine->registerSound(entry.id, entry.channel,
                                  qvutil::FilePath("sounds/ui/sfx_ui_button_click.ogg", qvutil::Resources),
                                  false, false);
        }
        map = std::make_unique<game::map::TileMap>(64, 64, nullptr);
        layer = game::scenes::mapscene::TileMapLayer::create(nullptr, map.get(), {});
        // When this fails the test's body is skipped, but TearDown still runs and finds a null
        // layer.
        ASSERT_NE(layer, nullptr);
        layer->retain();
    }

    void TearDown() override
    {
        // Destroyed before the layer and the map go, because inGame handed it plain pointers to
        // both.
        AudioController::destroyInstance();
        AudioList::setInstance(nullptr);
        if (layer) {
            layer->release();
        }
    }

    // A game on the map, its view 800 points wide centred on tile (20, 20).
    AudioController& inGame()
    {
        AudioController& audio = AudioController::getInstance();
        audio.setTileMapLayer(layer);
        audio.setTileMap(map.get());
        // The middle of the diamond of tile (20, 20): its lowest corner and the one of the tile above.
        const cocos2d::Vec2 centre = (layer->getTilePosition(20, 20) + layer->getTilePosition(19, 19)) * 0.5f;
        // The half width of 400 points is what the pan test divides by, so the two have to change
        // together.
        audio.setView(centre.x - 400.0f, centre.y - 300.0f, 800.0f, 600.0f, 20, 20);
        return audio;
    }

    static float playerVolume(const audio::SoundInstance& instance)
    {
        // This is the volume sent to the player, with the entry's volume and any attenuation or
        // dimming in it, unlike the instance's own getVolume. An instance without a player gives
        // -1, which no expected volume equals, so the check fails instead of crashing.
        return instance.getPlayer() ? instance.getPlayer()->getVolume() : -1.0f;
    }

    std::shared_ptr<AudioList> list;
    std::unique_ptr<game::map::TileMap> map;
    game::scenes::mapscene::TileMapLayer* layer = nullptr;
};

TEST_F(AudioControllerTest, ChannelSoundsGoToTheirListsAndUnknownNamesOrDisabledChannelsPlayNothing)
{
    // No map or view is set: sounds without a place need none, not even the preview of an object's
    // sound.
    AudioController& audio = AudioController::getInstance();
    audio.playSound("click");
    // A path finds the same entry as the bare name, so both calls count, while the name "missing"
    // adds nothing. That makes two interface sounds from three calls.
    audio.playSound("sounds/ui/click.ogg");
    audio.playVoice("voice");
    audio.playMusicChannelSound("m");
    audio.playWeatherSound("weather");
    audio.playEnvironmentSound("env");
    audio.playEnvironmentPreview("env");
    audio.playObjectPreview("near");
    audio.playSound("missing");
    ASSERT_EQ(audio.getUiPlayers().size(), 2u);
    EXPECT_EQ(audio.getUiPlayers()[0].getChannel(), AudioController::InterfaceChannel);
    ASSERT_NE(audio.getUiPlayers()[0].getPlayer(), nullptr);
    EXPECT_EQ(audio.getUiPlayers()[0].getPlayer()->getCategory(), AudioController::InterfaceChannel);
    EXPECT_EQ(audio.getVoicePlayers().size(), 1u);
    EXPECT_EQ(audio.getMusicPlayers().size(), 1u);
    EXPECT_EQ(audio.getWeatherPlayers().size(), 1u);
    EXPECT_EQ(audio.getEnvironmentPlayers().size(), 1u);
    // The environment preview is kept here and not with the environment sounds, which is why that
    // list has only one. Previews stay in the order of the calls, so the object's is second.
    ASSERT_EQ(audio.getPreviewPlayers().size(), 2u);
    EXPECT_EQ(audio.getPreviewPlayers()[1].getChannel(), AudioController::ObjectsChannel);

    qvutil::AudioEngine::getInstance()->setCategoryEnabled(AudioController::InterfaceChannel, false);
    audio.playSound("click");
    EXPECT_EQ(audio.getUiPlayers().size(), 2u);
    // Switched on again because the engine is shared with the tests that follow.
    qvutil::AudioEngine::getInstance()->setCategoryEnabled(AudioController::InterfaceChannel, true);

    // The end of a sound (or its failure) drops its instance.
    audio.removePlayer(audio.getUiPlayers()[0].getPlayer());
    EXPECT_EQ(audio.getUiPlayers().size(), 1u);
}

TEST_F(AudioControllerTest, AMissingSoundListLeavesTheGameSilent)
{
    // Replaces the fixture's list before the controller is first used. The engine still has all
    // the sounds registered, so the silence comes from the names no longer being found.
    AudioList::setInstance(std::make_shared<AudioList>(""));
    AudioController& audio = inGame();
    audio.playSound("click");
    audio.playVoice("voice");
    // Tile (20, 20) is the centre of the view, so distance cannot be what keeps the bell from
    // starting.
    audio.playEventSoundAtTile("bell", 20, 20);
    EXPECT_TRUE(audio.getUiPlayers().empty());
    EXPECT_TRUE(audio.getVoicePlayers().empty());
    EXPECT_TRUE(audio.getPositionalSounds().empty());
}

TEST_F(AudioControllerTest, SoundsAtAPlaceNeedAGameAndStartWithinTheirRange)
{
    AudioController& audio = AudioController::getInstance();
    Thing object("house", 1, 1);
    object.setPosition(20.0f, 20.0f);
    audio.playSoundAt("near", &object);
    // Given an object, playSound also makes a sound with a place, and so needs a game just as
    // playSoundAt does.
    audio.playSound("near", &object);
    EXPECT_TRUE(audio.getPositionalSounds().empty()) << "no game runs";

    // Sets up the same singleton that the reference above already names, so that reference can be
    // used further on.
    inGame();
    struct Case {
        int x, y;
        bool starts;
    };
    // Range 10: up to 1.2 x 10 tiles of Manhattan distance from the view's centre tile.
    for (const Case& c : {Case{32, 20, true}, Case{33, 20, false}, Case{14, 14, true}, Case{13, 14, false},
                          Case{-1, 20, false}, Case{64, 20, false}}) {
        const size_t before = audio.getPositionalSounds().size();
        audio.playEventSoundAtTile("bell", c.x, c.y);
        EXPECT_EQ(audio.getPositionalSounds().size(), before + (c.starts ? 1 : 0)) << c.x << "," << c.y;
    }
    // The first sound is the one from (32, 20). It was asked for by tile, so no object owns it.
    const audio::PositionalSound& bell = audio.getPositionalSounds().front();
    EXPECT_EQ(bell.instance.getChannel(), AudioController::EventChannel);
    EXPECT_EQ(bell.owner, nullptr);
    EXPECT_FLOAT_EQ(playerVolume(bell.instance), 0.0f) << "silent until the next update";
}

TEST_F(AudioControllerTest, AnObjectsSoundComesFromTheMiddleOfItsFootprint)
{
    AudioController& audio = inGame();
    Thing object("hall", 2, 3);
    // The position itself lies in tile (18, 17). With half of the 2 by 3 footprint added it
    // becomes 19.4 and 19.1, which is tile (19, 19).
    object.setPosition(18.4f, 17.6f);
    audio.playSoundAt("near", &object);
    audio.playEventSoundAt("bell", &object);
    ASSERT_EQ(audio.getPositionalSounds().size(), 2u);
    for (const audio::PositionalSound& sound : audio.getPositionalSounds()) {
        EXPECT_EQ(sound.owner, &object);
        EXPECT_EQ(sound.instance.getTileX(), 19);
        EXPECT_EQ(sound.instance.getTileY(), 19);
    }
    EXPECT_EQ(audio.getPositionalSounds()[0].instance.getChannel(), AudioController::ObjectsChannel);
    EXPECT_EQ(audio.getPositionalSounds()[1].instance.getChannel(), AudioController::EventChannel);
    // A null object is accepted and starts nothing.
    audio.playSoundAt("near", nullptr);
    EXPECT_EQ(audio.getPositionalSounds().size(), 2u);

    // The object leaves the map: its sounds stop at once.
    Thing other("other", 1, 1);
    other.setPosition(20.0f, 20.0f);
    audio.playSoundAt("near", &other);
    // Sounds are matched by their owner's address: both of the hall's go, on whichever channel
    // they play, and the other object's stays.
    audio.onObjectRemoved(&object);
    ASSERT_EQ(audio.getPositionalSounds().size(), 1u);
    EXPECT_EQ(audio.getPositionalSounds()[0].owner, &other);
}

TEST_F(AudioControllerTest, ThePositionalUpdateAttenuatesByDistanceAndZoomAndPans)
{
    AudioController& audio = inGame();
    audio.playEventSoundAtTile("bell", 20, 20);
    audio.playEventSoundAtTile("bell", 25, 20);
    // A frame time of 0 is enough, because volume and pan follow from the position alone and do
    // not fade in.
    audio.updateChatterAndPositions(0.0f);
    const auto& sounds = audio.getPositionalSounds();
    ASSERT_EQ(sounds.size(), 2u);
    EXPECT_FLOAT_EQ(playerVolume(sounds[0].instance), 1.0f) << "the centre tile at zoom 1";
    // Five tiles away with a range of 10 gives 1 - 5 / 10 = 0.5.
    EXPECT_FLOAT_EQ(playerVolume(sounds[1].instance), 0.5f);
    ASSERT_NE(sounds[1].instance.getPlayer(), nullptr);
    EXPECT_FLOAT_EQ(sounds[0].instance.getPlayer()->getPan(), 0.0f);
    // Five tiles along x: their distance in points right of the centre, over half the view's 800
    // points.
    const float right = layer->getTilePosition(25, 20).x - layer->getTilePosition(20, 20).x;
    ASSERT_GT(right, 0.0f);
    EXPECT_FLOAT_EQ(sounds[1].instance.getPlayer()->getPan(), right / 400.0f);

    audio.setZoom(0.5f);
    audio.updateChatterAndPositions(0.1f);
    // Zooming out counts as distance: at zoom 0.5 even the centre tile is heard as if it were five
    // tiles away.
    EXPECT_FLOAT_EQ(playerVolume(sounds[0].instance), 0.5f) << "1 - 5 / range";
}

TEST_F(AudioControllerTest, ASoundWithoutRangeIsHeardAtFullVolumeOnTheCentreTile)
{
    AudioController& audio = inGame();
    // The limit is 1.2 times the range, here 0, so one tile to the side is already too far.
    audio.playEventSoundAtTile("still", 21, 20);
    EXPECT_TRUE(audio.getPositionalSounds().empty()) << "range 0 starts only on the centre tile";
    audio.playEventSoundAtTile("still", 20, 20);
    ASSERT_EQ(audio.getPositionalSounds().size(), 1u);
    const audio::SoundInstance& still = audio.getPositionalSounds()[0].instance;
    EXPECT_FLOAT_EQ(still.getVolume(), 1.0f);
    // Without a range the sound starts at full instance volume and does not wait for an update, as
    // those with a range do.
    EXPECT_FLOAT_EQ(playerVolume(still), 0.5f) << "instance volume x the entry's 0.5";
    // A changed zoom and an update would alter a sound with a range; this one keeps its volume.
    audio.setZoom(2.0f);
    audio.updateChatterAndPositions(0.1f);
    EXPECT_FLOAT_EQ(playerVolume(still), 0.5f) << "no distance attenuation";
}

TEST_F(AudioControllerTest, DimmingHalvesWhatPlaysAndRestoringBringsItBack)
{
    AudioController& audio = inGame();
    audio.playVoice("voice");
    audio.playWeatherSound("weather");
    audio.playSound("click");
    // Dimming acts on the instances that are playing at this moment and is no setting of the
    // channel, so the voice started afterwards is at full volume. The three sounds have a list
    // volume of 1, so the player's volume shows the factor directly.
    audio.dimForOverlay();
    audio.playVoice("voice");
    ASSERT_EQ(audio.getVoicePlayers().size(), 2u);
    EXPECT_FLOAT_EQ(playerVolume(audio.getVoicePlayers()[0]), 0.5f);
    EXPECT_FLOAT_EQ(playerVolume(audio.getVoicePlayers()[1]), 1.0f) << "started while dimmed";
    EXPECT_FLOAT_EQ(playerVolume(audio.getWeatherPlayers()[0]), 0.5f);
    EXPECT_FLOAT_EQ(playerVolume(audio.getUiPlayers()[0]), 1.0f) << "interface sounds are not dimmed";
    audio.restoreFromOverlay();
    // The first voice goes back to the 1.0 it had before, not to a fraction of it.
    EXPECT_FLOAT_EQ(playerVolume(audio.getVoicePlayers()[0]), 1.0f);
    EXPECT_FLOAT_EQ(playerVolume(audio.getWeatherPlayers()[0]), 1.0f);
}

TEST_F(AudioControllerTest, StopAllLeavesTheInterfaceAndTheMusicPlaying)
{
    AudioController& audio = inGame();
    // Loaded first, so that the check at the end sees the flag go from true to false.
    audio.loadEnvironmentList();
    audio.playSound("click");
    audio.playMusicChannelSound("m");
    audio.playVoice("voice");
    audio.playWeatherSound("weather");
    audio.playEnvironmentSound("env");
    audio.playObjectPreview("near");
    audio.playEventSoundAtTile("bell", 20, 20);
    // Everything that belongs to the running game stops, previews included. One sound was started
    // on each of the lists, so none of the empty ones was empty beforehand.
    audio.stopAll();
    EXPECT_EQ(audio.getUiPlayers().size(), 1u);
    EXPECT_EQ(audio.getMusicPlayers().size(), 1u);
    EXPECT_TRUE(audio.getVoicePlayers().empty());
    EXPECT_TRUE(audio.getWeatherPlayers().empty());
    EXPECT_TRUE(audio.getEnvironmentPlayers().empty());
    EXPECT_TRUE(audio.getPreviewPlayers().empty());
    EXPECT_TRUE(audio.getPositionalSounds().empty());
    EXPECT_FALSE(audio.isEnvironmentLoaded()) << "the next game reads the environment list again";
}

TEST_F(AudioControllerTest, ASinkHearsTheModelsRequestsInsteadOfTheSpeakers)
{
    AudioController& audio = inGame();
    testsupport::ScopedSoundRecorder recorder;
    Thing object("house", 1, 1);
    audio.playObjectSoundAt("near", &object);
    // Tile (3, 4) is 17 + 16 = 33 tiles from the centre and far out of range, yet the request is
    // recorded: the recorder is told before the distance is looked at.
    audio.playEventSoundAtTile("bell", 3, 4);
    audio.playWeatherSound("weather");
    EXPECT_TRUE(audio.getPositionalSounds().empty());
    EXPECT_TRUE(audio.getWeatherPlayers().empty());
    const auto& requests = recorder.getRequests();
    // The requests are kept in the order of the calls, which the indices below rely on.
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[0].channel, AudioController::ObjectsChannel);
    EXPECT_EQ(requests[0].object, &object);
    EXPECT_EQ(requests[1].tileX, 3);
    EXPECT_EQ(requests[1].tileY, 4);
    EXPECT_EQ(requests[2].channel, AudioController::WeatherChannel);
}

} // namespace
