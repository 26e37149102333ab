/*
 * Moves one particle by the sum of three speeds: a fixed base velocity, a wobble that drifts at
 * random, and the layer's wind mapped into the preset's range. A particle fresh from create has no
 * preset, and update leaves it still. The init with a velocity draws its random state and must run
 * before currentVelocity, which needs the preset.
 */
#include "scenes/mapscene/render/WeatherParticle.h"

#include "engine/2d/SpriteFrameCache.h"
#include "scenes/mapscene/render/WeatherLayer.h"

#include <algorithm>
#include <cmath>

namespace game::scenes::mapscene {

WeatherParticle* WeatherParticle::create(const std::string& frameName, WeatherLayer* layer,
                                         std::shared_ptr<const game::AmbientParticleConfig> config)
{
    cocos2d::SpriteFrame* frame = cocos2d::SpriteFrameCache::getInstance()->getSpriteFrameByName(frameName);
    if (!frame) {
        return nullptr;
    }
    auto* particle = new WeatherParticle();
    if (!particle->initWithSpriteFrame(frame)) {
        delete particle;
        return nullptr;
    }
    particle->layer = layer;
    particle->config = std::move(config);
    particle->autorelease();
    return particle;
}

WeatherParticle::~WeatherParticle() = default;

void WeatherParticle::init(const cocos2d::Vec2& velocity, const game::AmbientParticlePreset* newPreset)
{
    particleScale = config->minScale + (config->maxScale - config->minScale) * weatherRandom();
    setScale(particleScale);
    const cocos2d::Size& size = getContentSize();
    // The longer side in full, not half of it: a 40 x 20 frame at scale 0.5 gives 20.
    radius = std::max(size.width, size.height) * particleScale;
    preset = newPreset;
    baseVelocity = velocity;
    wobble = cocos2d::Vec2(weatherGaussian() * preset->wobbleX, weatherGaussian() * preset->wobbleY);
    wobbleTarget = cocos2d::Vec2(weatherGaussian() * preset->wobbleX, weatherGaussian() * preset->wobbleY);
    wobbleTimer = 10.0f * weatherRandom();
}

cocos2d::Vec2 WeatherParticle::currentVelocity() const
{
    const float layerWind = layer ? layer->getWind() : 0.0f;
    // Linear between the preset's bounds: minWind 10, maxWind 30 and a layer wind of 0.5 give 20.
    const float windSpeed = preset->minWind + (preset->maxWind - preset->minWind) * layerWind;
    return baseVelocity + wobble +
           cocos2d::Vec2(config->windDirection.first, config->windDirection.second) * windSpeed;
}

void WeatherParticle::update(float dt)
{
    if (!preset) {
        return;
    }
    // Closes dt / 10 of the gap, so a step of 0.1 covers 1 % and a new target causes no jump.
    wobble += (wobbleTarget - wobble) * (dt / 10.0f);
    wobbleTimer -= dt;
    if (wobbleTimer <= 0.0f) {
        wobbleTimer = 10.0f * weatherRandom();
        wobbleTarget =
            cocos2d::Vec2(weatherGaussian() * preset->wobbleX, weatherGaussian() * preset->wobbleY);
    }
    const cocos2d::Vec2 velocity = currentVelocity();
    // The scale also slows the motion: at 0.5 a particle covers half the distance.
    setPosition(getPosition() + velocity * (particleScale * dt));
    if (config->orientation == game::AmbientParticleConfig::OrientationFlight) {
        // Straight down gives 0.
        setRotation(std::atan2(-velocity.x, -velocity.y) * 180.0f / 3.14159265f);
    }
}

} // namespace game::scenes::mapscene
