// One particle of the weather layer: a cloud shadow, a rain drop, a leaf or a snowflake. It
// drifts with its own speed, a slowly changing wobble and the layer's wind; the layer moves it
// every frame (it is not scheduled itself) and recycles or wraps it at the area's edges.
#pragma once

#include "engine/2d/Sprite.h"
#include "game/instance/AmbientParticleConfig.h"

#include <memory>

namespace game::scenes::mapscene {

class WeatherLayer;

class WeatherParticle : public cocos2d::Sprite {
public:
    // Autoreleased; null when the frame is unknown.
    static WeatherParticle* create(const std::string& frameName, WeatherLayer* layer,
                                   std::shared_ptr<const game::AmbientParticleConfig> config);
    ~WeatherParticle() override;

    // Draws the scale and the wobble and stores the velocity and the preset.
    void init(const cocos2d::Vec2& velocity, const game::AmbientParticlePreset* preset);
    using cocos2d::Sprite::init;
    void update(float dt) override;

    const game::AmbientParticleConfig& getConfig() const { return *config; }
    const game::AmbientParticlePreset* getPreset() const { return preset; }
    float getParticleScale() const { return particleScale; }
    float getRadius() const { return radius; }
    const cocos2d::Vec2& getBaseVelocity() const { return baseVelocity; }
    const cocos2d::Vec2& getWobble() const { return wobble; }
    // The velocity of the next update, without the scale.
    cocos2d::Vec2 currentVelocity() const;

private:
    WeatherParticle() = default;

    WeatherLayer* layer = nullptr;
    std::shared_ptr<const game::AmbientParticleConfig> config;
    const game::AmbientParticlePreset* preset = nullptr;
    float particleScale = 1.0f;
    cocos2d::Vec2 baseVelocity;
    cocos2d::Vec2 wobble;
    cocos2d::Vec2 wobbleTarget;
    float wobbleTimer = 0.0f;
    float radius = 0.0f;
};

} // namespace game::scenes::mapscene
