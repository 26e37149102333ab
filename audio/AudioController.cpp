/*
 * Starts the game's sounds on their channels and holds the running ones in one list per kind until
 * their players report back. Most play calls go to the sink when one is set; otherwise the channel
 * and the sound's list entry are checked and a SoundInstance is added, whose callback leads to
 * removePlayer. Sounds at a map tile are held apart, and updatePositions sets their volume and pan
 * from the zoom and the view that setView stored. The single controller listens to the attached
 * game and its map, and must be detached before it is destroyed.
 */
#include "audio/AudioController.h"

#include "audio/AudioList.h"
#include "game/instance/GameInstance.h"
#include "game/instance/Season.h"
#include "game/instance/Theme.h"
#include "game/world/MapObject.h"
#include "game/world/TileMap.h"
#include "platform/audio/AudioEngine.h"
#include "platform/audio/AudioPlayer.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace audio {

namespace {

// The static is created on first use and shared by the three functions that manage the instance,
// so hasInstance can look without creating a controller.
std::unique_ptr<AudioController>& instanceHolder()
{
    static std::unique_ptr<AudioController> instance;
    return instance;
}

bool channelEnabled(int channel)
{
    return qvutil::AudioEngine::getInstance()->isCategoryEnabled(channel);
}

// The tile a sound of the object comes from: the middle of its footprint.
void objectTile(const game::map::MapObject& object, int& x, int& y)
{
    x = int(std::floor(object.getX() + 0.5f)) + object.getWidth() / 2;
    y = int(std::floor(object.getY() + 0.5f)) + object.getHeight() / 2;
}

template <typename List> void eraseFirst(List& list, qvutil::AudioPlayer* player)
{
    for (auto it = list.begin(); it != list.end(); ++it) {
        if (it->getPlayer() == player) {
            list.erase(it);
            return;
        }
    }
}

// This does not stop the players; it only cuts their way back to the controller.
void silenceCallbacks(const std::vector<SoundInstance>& list)
{
    for (const SoundInstance& instance : list) {
        if (qvutil::AudioPlayer* player = instance.getPlayer()) {
            player->setCompletionCallback(nullptr);
            player->setErrorCallback(nullptr);
        }
    }
}

} // namespace

AudioController& AudioController::getInstance()
{
    std::unique_ptr<AudioController>& instance = instanceHolder();
    if (!instance) {
        instance.reset(new AudioController());
    }
    return *instance;
}

bool AudioController::hasInstance()
{
    return instanceHolder() != nullptr;
}

// Detaching comes first, as the game and its map would otherwise keep listener pointers to a
// deleted controller. A later getInstance creates a new one.
void AudioController::destroyInstance()
{
    std::unique_ptr<AudioController>& instance = instanceHolder();
    if (!instance) {
        return;
    }
    if (instance->game) {
        instance->detachFromGame(instance->game);
    }
    instance->tileMapLayer = nullptr;
    instance->tileMap = nullptr;
    instance.reset();
}

AudioController::~AudioController()
{
    // Players may outlive the controller in the audio engine; their callbacks must not reach it.
    silenceCallbacks(weatherPlayers);
    silenceCallbacks(uiPlayers);
    silenceCallbacks(voicePlayers);
    silenceCallbacks(environmentPlayers);
    silenceCallbacks(musicPlayers);
    silenceCallbacks(previewPlayers);
    for (const PositionalSound& sound : positionalSounds) {
        if (qvutil::AudioPlayer* player = sound.instance.getPlayer()) {
            player->setCompletionCallback(nullptr);
            player->setErrorCallback(nullptr);
        }
    }
}

// The callback holds a bare this, which is why the destructor clears the callbacks of players that
// are still there.
SoundInstance::Callback AudioController::removeCallback()
{
    return [this](qvutil::AudioPlayer* player) { removePlayer(player); };
}

// A channel that is off, or a name without an entry in the audio list, makes the call do nothing.
// Sounds started here have no tile and begin at full volume.
void AudioController::playOnChannel(const std::string& name, int channel, std::vector<SoundInstance>& list)
{
    if (!channelEnabled(channel)) {
        return;
    }
    const SoundEntry* entry = AudioList::getInstance()->findEntry(name);
    if (!entry) {
        return;
    }
    list.emplace_back(1.0f, channel, entry, removeCallback());
}

void AudioController::playSound(const std::string& name, game::map::MapObject* object)
{
    if (sink) {
        sink->playSound(name, object);
    } else if (object) {
        playSoundAt(name, object);
    } else {
        playSound(name);
    }
}

void AudioController::playSoundAt(const std::string& name, const game::map::MapObject* object)
{
    if (sink) {
        // The sink is served before the null check, so it can receive a null object. The cast is
        // needed because its playSound takes a non-const pointer.
        sink->playSound(name, const_cast<game::map::MapObject*>(object));
        return;
    }
    if (!object) {
        return;
    }
    int x = 0;
    int y = 0;
    objectTile(*object, x, y);
    playPositional(name, ObjectsChannel, object, x, y);
}

void AudioController::playEventSoundAt(const std::string& name, const game::map::MapObject* object)
{
    if (sink) {
        sink->playEventSoundAt(name, object);
        return;
    }
    if (!object) {
        return;
    }
    int x = 0;
    int y = 0;
    objectTile(*object, x, y);
    playPositional(name, EventChannel, object, x, y);
}

void AudioController::playEventSoundAtTile(const std::string& name, int tileX, int tileY)
{
    if (sink) {
        sink->playEventSoundAtTile(name, tileX, tileY);
        return;
    }
    // With a null owner the sound is not tied to an object, so onObjectRemoved does not cut it off
    // when a building or unit at that tile goes away.
    playPositional(name, EventChannel, nullptr, tileX, tileY);
}

void AudioController::playWeatherSound(const std::string& name)
{
    if (sink) {
        sink->playWeatherSound(name);
        return;
    }
    playOnChannel(name, WeatherChannel, weatherPlayers);
}

void AudioController::playEnvironmentSound(const std::string& name)
{
    if (sink) {
        sink->playEnvironmentSound(name);
        return;
    }
    playOnChannel(name, EnvironmentChannel, environmentPlayers);
}

void AudioController::playSound(const std::string& name)
{
    if (sink) {
        sink->playSound(name, nullptr);
        return;
    }
    playOnChannel(name, InterfaceChannel, uiPlayers);
}

// Voices, music and the previews go straight to their channel, even when a sink is set.
void AudioController::playVoice(const std::string& name)
{
    playOnChannel(name, VocalsChannel, voicePlayers);
}

void AudioController::playMusicChannelSound(const std::string& name)
{
    playOnChannel(name, MusicChannel, musicPlayers);
}

void AudioController::playEnvironmentPreview(const std::string& name)
{
    playOnChannel(name, EnvironmentChannel, previewPlayers);
}

void AudioController::playObjectPreview(const std::string& name)
{
    playOnChannel(name, ObjectsChannel, previewPlayers);
}

void AudioController::playPositional(const std::string& name, int channel, const game::map::MapObject* owner,
                                     int tileX, int tileY)
{
    if (!channelEnabled(channel) || !tileMapLayer || !tileMapLayer->getAudioTileMap()) {
        return;
    }
    const game::map::TileMap* map = tileMapLayer->getAudioTileMap();
    if (tileX < 0 || tileY < 0 || tileX >= map->getWidth() || tileY >= map->getHeight()) {
        return;
    }
    const SoundEntry* entry = AudioList::getInstance()->findEntry(name);
    if (!entry) {
        return;
    }
    const AudioTile centreTile =
        tileMapLayer->audioTileAt(cocos2d::Vec2(viewX + viewWidth * 0.5f, viewY + viewHeight * 0.5f));
    game::map::Coordinate centre(centreTile.x, centreTile.y);
    centre.x = std::clamp(centre.x, 0, std::max(0, map->getWidth() - 1));
    centre.y = std::clamp(centre.y, 0, std::max(0, map->getHeight() - 1));
    // The distance is counted in steps along both axes. With a range of 10 the limit is 12, so a
    // sound 7 and 6 tiles away, 13 steps, is dropped before an instance is made.
    if (float(std::abs(tileX - centre.x) + std::abs(tileY - centre.y)) > 1.2f * entry->range) {
        return;
    }
    // A sound with a range starts silent: the next positional update gives it its volume and pan.
    // A sound without a range is not attenuated, so it plays at full volume from the start.
    const float volume = entry->range == 0.0f ? 1.0f : 0.0f;
    positionalSounds.push_back(
        {owner, SoundInstance(volume, channel, entry, tileX, tileY, removeCallback())});
}

void AudioController::updatePositions()
{
    const float d = std::fabs(zoom - 1.0f);
    for (PositionalSound& sound : positionalSounds) {
        SoundInstance& instance = sound.instance;
        const SoundEntry* entry = instance.getEntry();
        if (!entry) {
            continue;
        }
        const float dx = float(instance.getTileX() - centreTileX);
        const float dy = float(instance.getTileY() - centreTileY);
        if (entry->range != 0.0f) {
            // The zoom's distance from 1 acts as a third axis. At zoom 0.5 it adds 10 * 0.5 = 5;
            // with dx 3 and dy 4 the distance is the root of 50, about 7.07, and a range of 10
            // leaves a volume of about 0.29.
            const float distance = std::sqrt((10.0f * d) * (10.0f * d) + dx * dx + dy * dy);
            instance.setVolume(std::max(0.0f, 1.0f - distance / entry->range));
        } else {
            instance.applyVolume();
        }
        qvutil::AudioPlayer* player = instance.getPlayer();
        if (player && tileMapLayer && viewWidth > 0.0f) {
            const float here = tileMapLayer->audioTilePosition(instance.getTileX(), instance.getTileY()).x;
            const float centre = tileMapLayer->audioTilePosition(centreTileX, centreTileY).x;
            // The pan is the horizontal offset from the centre tile in half view widths: 200 to
            // the right in a view 800 wide gives 0.5. A sound outside the view can give a value
            // beyond 1 or -1.
            player->setPan((here - centre) / (viewWidth * 0.5f));
        }
    }
}

void AudioController::attachToGame(game::GameInstance* gameInstance)
{
    if (!gameInstance) {
        return;
    }
    game = gameInstance;
    // The controller registers with the game and, if there is one, its map; the casts pick the
    // matching listener base. Each attach needs a detachFromGame while both are still alive.
    gameInstance->addListener(static_cast<game::GameListener*>(this));
    if (game::map::TileMap* map = gameInstance->getMap()) {
        map->addListener(static_cast<game::map::TileMapListener*>(this));
    }
}

void AudioController::detachFromGame(game::GameInstance* gameInstance)
{
    if (!gameInstance) {
        return;
    }
    gameInstance->removeListener(static_cast<game::GameListener*>(this));
    if (game::map::TileMap* map = gameInstance->getMap()) {
        map->removeListener(static_cast<game::map::TileMapListener*>(this));
    }
    // Only the current game is forgotten, so detaching an earlier game after a new one was
    // attached keeps the new one.
    if (game == gameInstance) {
        game = nullptr;
    }
}

// The position is the view's lower left corner, as the top edge is taken as viewY + viewHeight.
// The values are only stored, so they have to be set before the updates and the positional play
// calls that read them.
void AudioController::setView(float x, float y, float width, float height, int centreX, int centreY)
{
    viewX = x;
    viewY = y;
    viewWidth = width;
    viewHeight = height;
    centreTileX = centreX;
    centreTileY = centreY;
}

// The season and the theme set the same key, so the later change wins. A null current value leaves
// the key as it is.
void AudioController::onSeasonChanged(const game::Season*, const game::Season* current)
{
    if (current) {
        setAmbienceKey(current->getId());
    }
}

void AudioController::onThemeChanged(const game::Theme*, const game::Theme* current)
{
    if (current) {
        setAmbienceKey(current->getId());
    }
}

void AudioController::onObjectRemoved(game::map::MapObject* object)
{
    auto it = positionalSounds.begin();
    while (it != positionalSounds.end()) {
        if (it->owner == object) {
            it->instance.stop();
            it = positionalSounds.erase(it);
        } else {
            ++it;
        }
    }
}

// The callback passes only the player, so each of these lists is searched. The loop over the
// positional sounds ends right after the erase, which makes its iterator invalid.
void AudioController::removePlayer(qvutil::AudioPlayer* player)
{
    eraseFirst(weatherPlayers, player);
    eraseFirst(uiPlayers, player);
    eraseFirst(voicePlayers, player);
    eraseFirst(environmentPlayers, player);
    eraseFirst(musicPlayers, player);
    eraseFirst(previewPlayers, player);
    for (auto it = positionalSounds.begin(); it != positionalSounds.end(); ++it) {
        if (it->instance.getPlayer() == player) {
            positionalSounds.erase(it);
            break;
        }
    }
}

// Weather, environment and voices go on at half their factor, while positional sounds are paused.
// Interface sounds, music and previews are left alone. restoreFromOverlay has to cover the same
// lists, or sounds would stay dimmed or paused.
void AudioController::dimForOverlay()
{
    for (auto* list : {&weatherPlayers, &environmentPlayers, &voicePlayers}) {
        for (SoundInstance& instance : *list) {
            instance.setFactor(0.5f);
        }
    }
    weatherLoops.setFactor(0.5f);
    for (EnvironmentRegion& region : regions) {
        region.setFactor(0.5f);
    }
    for (PositionalSound& sound : positionalSounds) {
        sound.instance.pause();
    }
}

void AudioController::restoreFromOverlay()
{
    for (auto* list : {&weatherPlayers, &environmentPlayers, &voicePlayers}) {
        for (SoundInstance& instance : *list) {
            instance.setFactor(1.0f);
        }
    }
    weatherLoops.setFactor(1.0f);
    for (EnvironmentRegion& region : regions) {
        region.setFactor(1.0f);
    }
    for (PositionalSound& sound : positionalSounds) {
        sound.instance.resume();
    }
}

void AudioController::stopAll()
{
    for (auto* list : {&weatherPlayers, &environmentPlayers, &voicePlayers, &previewPlayers}) {
        // Stopping reports through the callback, which must not find the instance again.
        std::vector<SoundInstance> stopped;
        stopped.swap(*list);
        for (SoundInstance& instance : stopped) {
            instance.stop();
        }
    }
    weatherLoops.stopAll();
    for (EnvironmentRegion& region : regions) {
        region.stopAll();
    }
    // The regions stay in the vector, but their list counts as not loaded until
    // loadEnvironmentList sets the flag again.
    environmentLoaded = false;
    std::vector<PositionalSound> stopped;
    // The swap empties the member first, so a removePlayer call made during a stop finds nothing
    // to erase from the vector being walked.
    stopped.swap(positionalSounds);
    for (PositionalSound& sound : stopped) {
        sound.instance.stop();
    }
}

} // namespace audio
