// The environment ambience's regions: "urban", "river", "sea", "forest", "grass" and "sky". Each
// holds its rows of the environment list ("data/sounds/environmentlist.csv": a looping sound and
// one-shots with chances, per season), keeps at most one running loop and one running one-shot,
// and plays them at its volume, which follows the share of the view that belongs to it. Main
// thread only.
#pragma once

#include "audio/SoundInstance.h"

#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace audio {

struct EnvironmentSound {
    enum Kind : std::int32_t { Loop = 0, OneShot = 1 };
    std::string name;
    std::int32_t kind = OneShot;
    // 1 spring, 2 summer, 3 autumn, 4 winter.
    std::set<std::int32_t> seasons;
    // One-shots: the probability that the sound may be chosen in one pick.
    float chance = 0.0f;
    bool loop = false;
};

// 1 for "spring", 2 "summer", 3 "autumn", 4 "winter", 1 for anything else.
int seasonIndex(const std::string& key);

class EnvironmentRegion {
public:
    static constexpr const char* Names[] = {"urban", "river", "sea", "forest", "grass", "sky"};
    static constexpr int Count = 6;
    static constexpr float OneShotThreshold = 0.3f;
    static constexpr float OneShotInterval = 1.5f;
    // The volume moves by this much per frame towards its target.
    static constexpr float FadeStep = 0.017f;

    explicit EnvironmentRegion(std::string name) : name(std::move(name)) {}
    ~EnvironmentRegion();
    EnvironmentRegion(EnvironmentRegion&&) = default;
    EnvironmentRegion& operator=(EnvironmentRegion&&) = default;

    // Starts the season's loop when none runs.
    void ensureLoop();
    void updateOneShot(float dt);
    void setVolume(float value);
    void setFactor(float value);
    void setPan(float value);
    void stopAll();
    // A sound of the kind for the season, or null; one-shots draw their chance.
    const EnvironmentSound* pickSound(int kind, int season) const;
    void removePlayer(qvutil::AudioPlayer* player);

    std::string name;
    std::string ambienceKey;
    float share = 0.0f;
    float oneShotThreshold = OneShotThreshold;
    float oneShotTimer = 0.0f;
    float oneShotInterval = OneShotInterval;
    float volume = 0.0f;
    float targetVolume = 0.0f;
    float pan = 0.0f;
    std::vector<EnvironmentSound> sounds;
    std::vector<SoundInstance> loops;
    std::vector<SoundInstance> oneShots;

private:
    SoundInstance start(const EnvironmentSound& sound);
};

// The six regions in order with the rows of the list text; rows of another region are dropped.
std::vector<EnvironmentRegion> parseEnvironmentList(const std::string& text);

} // namespace audio
