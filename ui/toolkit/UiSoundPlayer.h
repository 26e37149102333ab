// Interface sounds of the toolkit's controls, played by sound-list id. The toolkit links no audio
// library: the program hands it the audio controller's player once at start; until then (and in
// tests that install their own) the ids go to whatever player is set, or nowhere.
#pragma once

#include <functional>
#include <string>

namespace vhui {

class UiSoundPlayer {
public:
    using Player = std::function<void(const std::string& soundId)>;

    static void setPlayer(Player player);
    static void play(const std::string& soundId);
};

} // namespace vhui
