// The game's audio front end: every sound of the model, the drawables, the pages and the scenes
// starts here, by its sound-list name, on one of seven channels (channel = audio-engine pool =
// volume category): 0 music, 1 interface, 2 vocals, 3 environment, 4 weather, 5 objects,
// 6 object events. It keeps what it starts in one list per purpose so that it can dim, pause or
// stop them together, and gives the sounds that belong to a place on the map a volume and a pan
// from their distance to the centre of the view. A name without a sound-list entry, or a channel
// the audio engine has disabled, plays nothing. Main thread only.
#pragma once

#include "audio/AudioMapView.h"
#include "audio/AudioWeatherView.h"
#include "audio/EnvironmentRegion.h"
#include "audio/SoundInstance.h"
#include "audio/WeatherLoopTable.h"
#include "game/instance/GameListeners.h"
#include "game/instance/SoundComponent.h"
#include "game/world/TileMapListener.h"

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace game {
class GameInstance;
}

namespace game::map {
class Building;
class TileMap;
class Unit;
} // namespace game::map

namespace audio {

// One name of a chatter pass with the objects that asked for it.
struct ChatterCandidate {
    std::string name;
    std::set<const game::map::MapObject*> owners;
    std::int32_t count = 0;
};

// Adds the owner to the candidate of that name (a new one when there is none) and counts it.
void addChatterCandidate(std::vector<ChatterCandidate>& candidates, const std::string& name,
                         const game::map::MapObject* owner);

// The tiles a view shows: the diamond between its top-left and bottom-right corner tiles.
struct VisibleTiles {
    int minSum = 0;
    int maxSum = -1;
    int minDiff = 0;
    int maxDiff = -1;
    bool contains(int x, int y) const
    {
        return x + y >= minSum && x + y <= maxSum && x - y >= minDiff && x - y <= maxDiff;
    }
};

struct PositionalSound {
    // The object the sound belongs to; null for a sound at a tile.
    const game::map::MapObject* owner = nullptr;
    SoundInstance instance;
};

class AudioController : public game::SoundComponent,
                        public game::GameListener,
                        public game::map::TileMapListener {
public:
    enum Channel {
        MusicChannel = 0,
        InterfaceChannel = 1,
        VocalsChannel = 2,
        EnvironmentChannel = 3,
        WeatherChannel = 4,
        ObjectsChannel = 5,
        EventChannel = 6,
    };

    // Made on the first call, kept until destroyInstance.
    static AudioController& getInstance();
    static bool hasInstance();
    // Detaches from a game still attached, then deletes the controller (shut-down).
    static void destroyInstance();

    ~AudioController() override;

    // game::SoundComponent: at the object on the objects channel; without an object an interface
    // sound.
    void playSound(const std::string& name, game::map::MapObject* object) override;
    void playEventSoundAt(const std::string& name, const game::map::MapObject* object) override;
    void playEventSoundAtTile(const std::string& name, int tileX, int tileY) override;
    void playWeatherSound(const std::string& name) override;
    void playEnvironmentSound(const std::string& name) override;

    // At the object's centre tile on the objects channel.
    void playSoundAt(const std::string& name, const game::map::MapObject* object);
    void playObjectSoundAt(const std::string& name, const game::map::MapObject* object)
    {
        playSoundAt(name, object);
    }
    // An interface sound.
    void playSound(const std::string& name);
    void playVoice(const std::string& name);
    void playMusicChannelSound(const std::string& name);
    void playEnvironmentPreview(const std::string& name);
    void playObjectPreview(const std::string& name);

    // While set, every play request of the model and the drawables (the SoundComponent
    // operations) goes to the sink instead of the speakers; tests record sounds through it.
    void setSink(game::SoundComponent* sink) { this->sink = sink; }
    game::SoundComponent* getSink() const { return sink; }

    // Joins the game's listeners and its tile map's, each once.
    void attachToGame(game::GameInstance* game);
    // Leaves them again.
    void detachFromGame(game::GameInstance* game);
    // The map's view (the map scene's tile map layer) and its weather, while a game is shown.
    void setTileMapLayer(AudioMapView* layer) { tileMapLayer = layer; }
    AudioMapView* getTileMapLayer() const { return tileMapLayer; }
    void setTileMap(game::map::TileMap* map) { tileMap = map; }
    void setWeatherLayer(AudioWeatherView* layer) { weatherLayer = layer; }
    // The visible rectangle in layer points and the tile at its centre.
    void setView(float x, float y, float width, float height, int centreX, int centreY);
    void setZoom(float value) { zoom = value; }

    // Stores the key and copies it into every region.
    void setAmbienceKey(const std::string& key);
    const std::string& getAmbienceKey() const { return ambienceKey; }
    void onSeasonChanged(const game::Season* previous, const game::Season* current) override;
    void onThemeChanged(const game::Theme* previous, const game::Theme* current) override;
    // Stops and drops the sounds of the object.
    void onObjectRemoved(game::map::MapObject* object) override;

    // Drops the instance of the player from every list (completion and error callback).
    void removePlayer(qvutil::AudioPlayer* player);

    // Halves weather, environment and voices and pauses the sounds on the map while a menu or a
    // page covers the map; restoreFromOverlay undoes it.
    void dimForOverlay();
    void restoreFromOverlay();
    // Stops everything but the interface sounds and the music; the environment list is read
    // again by the next game.
    void stopAll();

    // The frame updates of a running game, in this order.
    void updateEnvironment(float dt);
    void updateWeatherLoops();
    void updateChatterAndPositions(float dt);

    bool isEnvironmentLoaded() const { return environmentLoaded; }
    // Reads the environment list into six new regions; a missing list leaves them silent.
    void loadEnvironmentList();
    // The same from the given table text (tests).
    void loadEnvironmentList(const std::string& text);
    // Drops the player's instance from the regions (completion and error callback).
    void removeRegionPlayer(qvutil::AudioPlayer* player);
    const std::vector<EnvironmentRegion>& getRegions() const { return regions; }
    std::vector<EnvironmentRegion>& getRegions() { return regions; }
    const WeatherLoopTable& getWeatherLoops() const { return weatherLoops; }
    // The tiles of the current view; empty without a tile map layer.
    VisibleTiles visibleTiles() const;
    float getChatterTimer() const { return chatterTimer; }
    // The chatter pass once the timer passed its period (also for tests).
    void updateChatter();
    static constexpr float ChatterPeriod = 4.0f;

    const std::vector<PositionalSound>& getPositionalSounds() const { return positionalSounds; }
    const std::vector<SoundInstance>& getUiPlayers() const { return uiPlayers; }
    const std::vector<SoundInstance>& getVoicePlayers() const { return voicePlayers; }
    const std::vector<SoundInstance>& getWeatherPlayers() const { return weatherPlayers; }
    const std::vector<SoundInstance>& getEnvironmentPlayers() const { return environmentPlayers; }
    const std::vector<SoundInstance>& getMusicPlayers() const { return musicPlayers; }
    const std::vector<SoundInstance>& getPreviewPlayers() const { return previewPlayers; }

private:
    AudioController() = default;

    void playOnChannel(const std::string& name, int channel, std::vector<SoundInstance>& list);
    void playPositional(const std::string& name, int channel, const game::map::MapObject* owner, int tileX,
                        int tileY);
    void updatePositions();
    SoundInstance::Callback removeCallback();
    void sampleEnvironmentTile(int x, int y, float* left, float* right);
    void collectBuildingSound(int x, int y);

    std::vector<SoundInstance> weatherPlayers;
    std::vector<PositionalSound> positionalSounds;
    std::vector<SoundInstance> uiPlayers;
    std::vector<SoundInstance> voicePlayers;
    std::vector<SoundInstance> environmentPlayers;
    std::vector<SoundInstance> musicPlayers;
    std::vector<SoundInstance> previewPlayers;
    AudioMapView* tileMapLayer = nullptr;
    AudioWeatherView* weatherLayer = nullptr;
    game::map::TileMap* tileMap = nullptr;
    game::GameInstance* game = nullptr;
    float viewX = 0.0f;
    float viewY = 0.0f;
    float viewWidth = 0.0f;
    float viewHeight = 0.0f;
    int centreTileX = 0;
    int centreTileY = 0;
    float zoom = 1.0f;
    float chatterTimer = 0.0f;
    std::string ambienceKey;
    bool environmentLoaded = false;
    std::vector<EnvironmentRegion> regions;
    WeatherLoopTable weatherLoops;
    std::vector<ChatterCandidate> chatterCandidates;
    game::SoundComponent* sink = nullptr;
};

} // namespace audio
