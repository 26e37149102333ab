// The small particle system of the avalanche's snow and smoke: a node that emits sprite particles
// from a rectangle around its origin, each with randomised start and end values for colour,
// scale, speed and spin that it blends over its life through replaceable curves. Particles can be
// born into another node than the emitter, so they stay where they were born while the emitter
// moves on.
#pragma once

#include "engine/2d/Sprite.h"
#include "engine/core/Node.h"

#include <functional>
#include <string>
#include <vector>

namespace game::map {

class AvalancheParticleSystem : public cocos2d::Node {
public:
    // Emission modes.
    enum Mode {
        // `start` emits int(rate) particles at once, and nothing later.
        Burst = 0,
        // Emits at the rate until `duration` has passed.
        Timed = 1,
        // Emits at the rate until the particle list holds maxParticles entries.
        Capped = 2,
    };

    // Components in [0, 1].
    struct Colour {
        float r = 1.0f;
        float g = 1.0f;
        float b = 1.0f;
        float a = 1.0f;
    };
    using ColourCurve = std::function<Colour(const Colour& start, const Colour& end, float t)>;
    using FloatCurve = std::function<float(float start, float end, float t)>;

    class ParticleData : public cocos2d::Sprite {
    public:
        // Null when the frame is missing.
        static ParticleData* create(const std::string& frameName, AvalancheParticleSystem* system,
                                    float lifetime, const cocos2d::Vec2& position);

        // Ages the particle and moves, tints, scales and spins it along the system's curves.
        void update(float dt) override;
        bool isDead() const { return life >= 1.0f; }

        AvalancheParticleSystem* system = nullptr;
        cocos2d::Vec2 birthPosition;
        float lifetime = 0.0f;
        // Fraction of the life spent, 0 to 1.
        float life = 0.0f;
        float startSpeed = 0.0f;
        float endSpeed = 0.0f;
        float startScale = 1.0f;
        float endScale = 1.0f;
        Colour startColour;
        Colour endColour{1.0f, 1.0f, 1.0f, 0.0f};
        // Unit vector of the motion.
        cocos2d::Vec2 direction{1.0f, 0.0f};
        float startSpin = 0.0f;
        float endSpin = 0.0f;
    };

    // Null when the sprite-frame cache has no frame of that name.
    static AvalancheParticleSystem* create(const std::string& frameName, int maxParticles);
    ~AvalancheParticleSystem() override;

    using cocos2d::Node::init;
    // False when the sprite-frame cache has no frame of that name.
    bool init(const std::string& frameName, int maxParticles);

    // Emits the first particles, turns emission on (modes 1 and 2) and schedules the update.
    void start();
    // Emits no more; the live particles go on.
    void stopEmitting() { emitting = false; }
    void update(float dt) override;

    const std::string& getFrameName() const { return frameName; }
    int getMaxParticles() const { return maxParticles; }
    // Particles alive at the last update, plus those emitted since.
    int getLiveCount() const { return liveCount; }
    // Every particle made so far whose entry has not been reused; dead ones included.
    const std::vector<ParticleData*>& getParticles() const { return particles; }
    bool isEmitting() const { return emitting; }
    bool isActive() const { return active; }

    // Settings; the avalanche sets them before `start`.
    float duration = -1.0f; // emission time of mode 1; negative: unlimited
    int mode = Capped;
    float areaWidth = 0.0f;
    float areaHeight = 0.0f;
    float lifetime = 1.0f;
    float lifetimeVar = 0.0f;
    float rate = 1.0f; // per second; the number of particles of a burst
    float rateVar = 0.0f;
    Colour startColour;
    Colour startColourVar{0.0f, 0.0f, 0.0f, 0.0f};
    Colour endColour;
    Colour endColourVar{0.0f, 0.0f, 0.0f, 0.0f};
    ColourCurve colourCurve;
    float startScale = 1.0f;
    float startScaleVar = 0.0f;
    float endScale = 1.0f;
    float endScaleVar = 0.0f;
    FloatCurve scaleCurve;
    float startSpeed = 0.0f;
    float startSpeedVar = 0.0f;
    float endSpeed = 0.0f;
    float endSpeedVar = 0.0f;
    FloatCurve speedCurve;
    // Radians; 0 points along +y, positive angles turn toward +x.
    float angle = 0.0f;
    float angleVar = 0.0f;
    // Degrees added to the rotation per update.
    float startSpin = 0.0f;
    float startSpinVar = 0.0f;
    float endSpin = 0.0f;
    float endSpinVar = 0.0f;
    FloatCurve spinCurve;
    // The node that receives the particles (not retained); null: the system itself.
    cocos2d::Node* particleParent = nullptr;
    int particleZOrder = 1;

private:
    AvalancheParticleSystem();

    // Seconds until the next emission; 0 when the drawn rate is negative.
    float nextInterval() const;
    void emitParticle();

    std::string frameName;
    int maxParticles = -1;
    int liveCount = 0;
    std::vector<ParticleData*> particles; // retained
    float emitTimer = 0.0f;
    bool emitting = false;
    bool active = false;
    float elapsed = 0.0f;
};

} // namespace game::map
