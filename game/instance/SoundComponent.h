// The game's sound interface: the model and the drawables play named sounds through it, at a map
// object (or, without one, as an interface sound), as object events at an object or a tile, and
// as weather and environment sounds. The game audio implements it; a game without it is silent.
#pragma once

#include <string>

namespace game::map {
class MapObject;
}

namespace game {

class SoundComponent {
public:
    virtual ~SoundComponent() = default;
    // A sound at the object, attenuated by its distance from the view; with a null object an
    // interface sound.
    virtual void playSound(const std::string& name, map::MapObject* object) = 0;
    virtual void playEventSoundAt(const std::string& name, const map::MapObject* object) {}
    virtual void playEventSoundAtTile(const std::string& name, int tileX, int tileY) {}
    virtual void playWeatherSound(const std::string& name) {}
    virtual void playEnvironmentSound(const std::string& name) {}
};

} // namespace game
