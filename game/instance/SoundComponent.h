// The game's sound interface: plays a named sound for a map object (at its position). The audio
// side of the game installs one; a game without it is silent.
#pragma once

#include <string>

namespace game::map {
class MapObject;
}

namespace game {

class SoundComponent {
public:
    virtual ~SoundComponent() = default;
    virtual void playSound(const std::string& name, map::MapObject* object) = 0;
};

} // namespace game
