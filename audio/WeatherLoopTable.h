// The looping weather sounds: the names the weather wants now, and the loops that play. A wanted
// loop starts silent and rises by a constant step per frame; one no longer wanted falls by the
// same step and, once silent, is stopped and dropped, so that it holds none of the weather
// channel's two voices (a flash's thunder needs one). Main thread only.
#pragma once

#include "audio/SoundInstance.h"

#include <map>
#include <set>
#include <string>

namespace audio {

class WeatherLoopTable {
public:
    // The volume moves by this much per frame.
    static constexpr float FadeStep = 0.002f;

    void setWanted(std::set<std::string> names) { wanted = std::move(names); }
    // One frame's fades; starts wanted loops and drops silent unwanted ones.
    void update();
    void stopAll();
    void setFactor(float factor);

    const std::set<std::string>& getWanted() const { return wanted; }
    const std::map<std::string, SoundInstance>& getPlaying() const { return playing; }

private:
    std::set<std::string> wanted;
    std::map<std::string, SoundInstance> playing;
    float factor = 1.0f;
};

} // namespace audio
