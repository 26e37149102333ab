/*
 * Simulates weather above a map view: particles, a wandering wind, lightning and shader uniforms.
 * setup() builds the effects and puts them straight into a settled state. After that update()
 * moves wind and level towards random targets, adapts the particle count, moves the particles and
 * writes the uniforms when they have changed. Changes of the game's weather properties choose new
 * presets, and camera moves shift the particles. All positions refer to an area centred on the
 * layer's origin.
 */
#include "scenes/mapscene/render/WeatherLayer.h"

#include "audio/AudioController.h"
#include "audio/AudioList.h"
#include "engine/2d/LayerColor.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/gl/GLProgram.h"
#include "engine/gl/GLProgramState.h"
#include "framework/resources/ResourceManager.h"
#include "game/instance/GameInstance.h"
#include "game/instance/Theme.h"
#include "game/world/TileMap.h"
#include "platform/util/Random.h"
#include "scenes/mapscene/MapScene.h"
#include "scenes/mapscene/TileMapLayer.h"
#include "scenes/mapscene/render/WeatherConfigs.h"
#include "scenes/mapscene/render/WeatherParticle.h"

#include <algorithm>
#include <cmath>

namespace game::scenes::mapscene {

// Scales a 32-bit number to the range 0 to 1. The cast to float can round the largest values up to
// exactly 1, so callers must not rely on a result below 1.
float weatherRandom()
{
    return static_cast<float>(qvutil::globalRandom.nextUInt32() * (1.0 / 4294967296.0));
}

// Draws again until the value is at most 1. Only the upper side is limited, so results below -1
// can occur and callers clamp where they need a range.
float weatherGaussian()
{
    float g = qvutil::randomGaussian();
    while (g > 1.0f) {
        g = qvutil::randomGaussian();
    }
    return g;
}

namespace {

float lerpRandom(float a, float b)
{
    return a + (b - a) * weatherRandom();
}

float depthFactor(int depth)
{
    switch (depth) {
    case 1:
        return 0.75f;
    case 2:
        return 0.5f;
    default:
        return 1.0f;
    }
}

// Adds or subtracts the span until the value lies within [low, low + span].
float wrapInto(float value, float low, float span)
{
    // Written as a negated test so that a NaN span is caught too, along with zero and negative
    // ones.
    if (!(span > 0.0f)) {
        return value;
    }
    if (value < low) {
        // Rounding up the number of spans does any distance in one go. With low = -100 and span =
        // 200, -350 lies 1.25 spans below, so two are added and the result is 50.
        value += std::ceil((low - value) / span) * span;
    } else if (value > low + span) {
        value -= std::ceil((value - low - span) / span) * span;
    }
    return value;
}

} // namespace

// Effects

WeatherEffect::WeatherEffect(const game::AmbientParticleConfig& source)
    : config(std::make_shared<game::AmbientParticleConfig>(source))
{
    // The preset and uniform definitions are pointers into the configuration. It is held by a
    // shared pointer, so they stay good when the effect itself is moved inside a growing vector.
    preset = &config->defaultPreset;
    uniformStates.resize(config->uniforms.size());
    for (size_t i = 0; i < config->uniforms.size(); ++i) {
        uniformStates[i].definition = &config->uniforms[i];
    }
}

void WeatherEffect::setIntensity(const std::string& name)
{
    // An unchanged name returns early. applyWeatherProperties() calls this for every effect, and
    // the timers and transitions of the untouched ones must run on.
    if (name == intensity && preset) {
        return;
    }
    intensity = name;
    preset = &config->presetNamed(name);
    // Timers at 0 make the next update choose a new target level and allow the first change of
    // count without a wait.
    driftTimer = 0.0f;
    stepTimer = 0.0f;
    lightningTimer = lerpRandom(preset->minLightningTime, preset->maxLightningTime);
    for (WeatherUniformState& state : uniformStates) {
        const auto it = preset->uniformTargets.find(state.definition->name);
        const std::array<float, 4> wanted =
            it == preset->uniformTargets.end() ? state.definition->defaultValue : it->second;
        // A transition starts from the value shown now, so a change in the middle of another one
        // causes no jump. If the target is the same, the running transition goes on.
        if (wanted != state.target) {
            state.start = state.current;
            state.target = wanted;
            state.progress = 0.0f;
        }
    }
}

// Turns a level into a particle count. Up to the threshold the result is 0, not minCount; just
// above it the count starts at minCount and reaches maxCount at level 1. With threshold 0.25 and
// counts 10 to 15, level 0.625 gives 12.5, cut to 12. A threshold of 1 or more always gives 0.
std::uint32_t WeatherEffect::countOf(float level) const
{
    const float t = preset->threshold;
    const float share = t < 1.0f ? (level - t) / (1.0f - t) : 0.0f;
    if (!(share > 0.0f)) {
        return 0;
    }
    const float count =
        share * (static_cast<float>(preset->maxCount) - static_cast<float>(preset->minCount)) +
        static_cast<float>(preset->minCount);
    return count > 0.0f ? static_cast<std::uint32_t>(count) : 0u;
}

// The layer

WeatherLayer* WeatherLayer::create(TileMapLayer* tileMapLayer)
{
    // Without a tile map the layer has no game: it hears no property changes, and each effect gets
    // an empty intensity name.
    game::GameInstance* game = nullptr;
    if (tileMapLayer && tileMapLayer->getTileMap()) {
        game = tileMapLayer->getTileMap()->getGame();
    }
    auto* layer = new WeatherLayer();
    if (!layer->initLayer(tileMapLayer, game, cocos2d::Size())) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

// Without a tile map layer the area comes from the given size, which setViewSize() can change
// later.
WeatherLayer* WeatherLayer::create(game::GameInstance* game, const cocos2d::Size& viewSize)
{
    auto* layer = new WeatherLayer();
    if (!layer->initLayer(nullptr, game, viewSize)) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool WeatherLayer::initLayer(TileMapLayer* owner, game::GameInstance* game, const cocos2d::Size& size)
{
    if (!cocos2d::Node::init()) {
        return false;
    }
    tileMapLayer = owner;
    gameInstance = game;
    viewSize = size;
    setAnchorPoint(cocos2d::Vec2::ZERO);
    // The listener is registered once, and the flag tells the destructor to remove it. The game
    // instance therefore has to outlive the layer.
    if (gameInstance) {
        auto* listeners = static_cast<glimmerix::ListenerSupport<game::GameListener>*>(gameInstance);
        if (!listeners->hasListener(this)) {
            listeners->addListener(this);
        }
        listening = true;
    }
    // Runs last because it needs the owner, the game and the view size.
    setup();
    return true;
}

WeatherLayer::~WeatherLayer()
{
    if (listening && gameInstance) {
        static_cast<glimmerix::ListenerSupport<game::GameListener>*>(gameInstance)->removeListener(this);
    }
    removeAllParticles();
    removeFlash();
    if (container) {
        // Gives back the reference that spawnParticle() took when it made the container.
        container->release();
        container = nullptr;
    }
}

void WeatherLayer::setViewSize(const cocos2d::Size& size)
{
    viewSize = size;
    updateArea();
}

void WeatherLayer::updateArea()
{
    const cocos2d::Size size = tileMapLayer ? tileMapLayer->getViewport().size : viewSize;
    // The area is centred on the origin: a view of 800 x 600 runs from -400 to 400 and from -300
    // to 300.
    area = cocos2d::Rect(-size.width / 2.0f, -size.height / 2.0f, size.width, size.height);
    // The flash has the size it was created with, so it is dropped here and the next lightning
    // makes one that fits.
    removeFlash();
}

void WeatherLayer::removeFlash()
{
    if (flash) {
        flash->stopAllActions();
        flash->removeFromParentAndCleanup(true);
        flash->release();
        flash = nullptr;
    }
}

void WeatherLayer::removeAllParticles()
{
    for (WeatherEffect& effect : effects) {
        for (WeatherParticle* particle : effect.particles) {
            particle->removeFromParentAndCleanup(true);
        }
        effect.particles.clear();
    }
}

void WeatherLayer::setup()
{
    updateArea();
    // The particles have to be detached while the effects still list them; clearing the effects
    // first would leave them in the container.
    removeAllParticles();
    effects.clear();
    effects.emplace_back(makeCloudShadowConfig());
    effects.emplace_back(makeRainConfig());
    effects.emplace_back(makeThunderstormConfig());
    // Theme effects come after the built-in ones, so findEffect() returns the built-in one when
    // names are equal.
    if (const game::Theme* theme = gameInstance ? gameInstance->getTheme() : nullptr) {
        for (const game::AmbientParticleConfig& config : theme->weatherEffects) {
            effects.emplace_back(config);
        }
    }
    for (WeatherEffect& effect : effects) {
        effect.driftTimer = 10.0f * weatherRandom();
        effect.targetLevel = weatherRandom();
        effect.lightningTimer = lerpRandom(effect.preset->minLightningTime, effect.preset->maxLightningTime);
    }
    windTimer = 10.0f * weatherRandom();
    uniformsDirty = true;
    wind = targetWind = lerpRandom(windMin, windMax);

    // Chooses the presets before the counts are worked out below, since countOf() reads the
    // preset.
    applyWeatherProperties();
    for (WeatherEffect& effect : effects) {
        for (WeatherUniformState& state : effect.uniformStates) {
            // Skips the transitions, so that a new layer shows its weather at once instead of
            // fading it in.
            state.current = state.target;
            state.progress = 1.0f;
        }
        effect.level = effect.targetLevel;
        effect.countTarget = effect.countOf(effect.level);
        while (effect.particles.size() < effect.countTarget) {
            // The loop must end when no particle can be made, as for an effect without sprites;
            // otherwise the count would never be reached.
            if (!spawnParticle(effect)) {
                break;
            }
            // Replaces the launch position, so the first particles are spread over the whole area
            // and do not all start at an edge.
            effect.particles.back()->setPosition(area.origin.x + weatherRandom() * area.size.width,
                                                 area.origin.y + weatherRandom() * area.size.height);
        }
    }
}

void WeatherLayer::applyWeatherProperties()
{
    for (WeatherEffect& effect : effects) {
        // The key is built from the effect's name: "rain" reads "weather_rain_intensity".
        const std::string value =
            gameInstance ? gameInstance->getProperty("weather_" + effect.config->name + "_intensity", "")
                         : "";
        effect.setIntensity(value);
    }
}

void WeatherLayer::onPropertyChanged(const std::string& key, const std::string&)
{
    // Any key with this prefix makes all effects read their property again. Those with an
    // unchanged value return early in setIntensity().
    if (key.compare(0, 8, "weather_") == 0) {
        applyWeatherProperties();
    }
}

void WeatherLayer::onEnter()
{
    cocos2d::Node::onEnter();
    scheduleUpdate();
    // Makes the first update after entering write all uniforms again.
    uniformsDirty = true;
}

void WeatherLayer::onExit()
{
    unscheduleUpdate();
    cocos2d::Node::onExit();
}

void WeatherLayer::update(float dt)
{
    // After a long pause the weather moves on by no more than MaxStep, which avoids large jumps.
    dt = std::min(dt, MaxStep);
    updateWind(dt);
    updateEffects(dt);
    // Comes after updateEffects(), so a uniform changed in this step reaches the programs in the
    // same step.
    if (uniformsDirty) {
        applyUniforms();
    }
}

void WeatherLayer::updateWind(float dt)
{
    // Each step closes dt / 10 of the gap: with a gap of 5 and dt = 0.1 the wind changes by 0.05.
    // It nears the target ever more slowly and does not overshoot.
    wind += (targetWind - wind) * dt / 10.0f;
    windTimer -= dt;
    if (windTimer <= 0.0f) {
        windTimer = 10.0f * weatherRandom();
        // The new target starts from the old one, so the wind wanders, and the clamp keeps it
        // between windMin and windMax.
        targetWind = std::clamp(targetWind + weatherGaussian() * (windMax - windMin), windMin, windMax);
    }
}

void WeatherLayer::updateEffects(float dt)
{
    for (WeatherEffect& effect : effects) {
        // The level wanders.
        effect.driftTimer -= dt;
        if (effect.driftTimer <= 0.0f) {
            effect.driftTimer = 10.0f * weatherRandom();
            // The clamp keeps the target level in the range 0 to 1 that countOf() works with.
            effect.targetLevel = std::clamp(effect.targetLevel + weatherGaussian(), 0.0f, 1.0f);
        }
        if (effect.level != effect.targetLevel) {
            effect.level += (effect.targetLevel - effect.level) * dt / 10.0f;
        }
        // The count moves one step per wait towards the level's.
        const std::uint32_t count = effect.countOf(effect.level);
        if (count == effect.countTarget) {
            // The timer rests at 0 while the count fits, so the first step of the next change
            // comes at once and only later steps wait.
            effect.stepTimer = 0.0f;
        } else {
            effect.stepTimer -= dt;
            // Several steps can fall into one update when the waits are short. The second
            // condition stops the loop as soon as the count is reached, even if every wait is 0.
            while (effect.stepTimer <= 0.0f && effect.countTarget != count) {
                effect.stepTimer += lerpRandom(effect.preset->minStepTime, effect.preset->maxStepTime);
                effect.countTarget += effect.countTarget < count ? 1 : -1;
            }
        }
        // Missing particles are added at once. Surplus ones are not removed here but in
        // recycleParticle(), when they leave the area.
        while (effect.particles.size() < effect.countTarget) {
            if (!spawnParticle(effect)) {
                break;
            }
        }
        // Motion, then recycle or wrap at the edges.
        for (size_t i = 0; i < effect.particles.size();) {
            WeatherParticle* particle = effect.particles[i];
            particle->update(dt);
            // The edges lie outside the area by half of getRadius(). wrapParticle() uses the same
            // margin, and the two must agree.
            const float r = particle->getRadius() / 2.0f;
            const float left = area.origin.x - r;
            const float bottom = area.origin.y - r;
            const float right = area.origin.x + area.size.width + r;
            const float top = area.origin.y + area.size.height + r;
            const cocos2d::Vec2& p = particle->getPosition();
            const size_t before = effect.particles.size();
            switch (effect.config->spawnMode) {
            case game::AmbientParticleConfig::SpawnTop:
                // Only the lower edge ends a particle's run in this mode; one that drifts out at a
                // side comes back at the other.
                if (p.y < bottom) {
                    recycleParticle(effect, i);
                } else {
                    wrapParticle(particle);
                }
                break;
            case game::AmbientParticleConfig::SpawnEdge:
            case game::AmbientParticleConfig::SpawnInside:
                if (p.x < left || p.x > right || p.y < bottom || p.y > top) {
                    recycleParticle(effect, i);
                }
                break;
            default:
                // In the remaining modes a particle is only wrapped, never recycled, so a lower
                // count removes none of them.
                wrapParticle(particle);
                break;
            }
            // After a removal the next particle has moved into slot i, so the index must stay or
            // that particle would miss its update.
            if (effect.particles.size() == before) {
                ++i;
            }
        }
        // Lightning.
        if (effect.preset->lightning) {
            // Lightning follows its own timer and does not depend on the level or on the
            // particles.
            effect.lightningTimer -= dt;
            if (effect.lightningTimer <= 0.0f) {
                effect.lightningTimer =
                    lerpRandom(effect.preset->minLightningTime, effect.preset->maxLightningTime);
                flashLightning(*effect.preset);
            }
        }
        // Uniform transitions.
        for (WeatherUniformState& state : effect.uniformStates) {
            // Exactly 1 marks a finished transition. The std::min below yields that value at the
            // end, so the test for equality works.
            if (state.progress == 1.0f) {
                continue;
            }
            const float time = state.definition->transitionTime;
            // A transition of 10 s advances by 0.01 for dt = 0.1. One without a duration ends in
            // the same step.
            state.progress = time > 0.0f ? std::min(1.0f, state.progress + dt / time) : 1.0f;
            for (int c = 0; c < 4; ++c) {
                state.current[c] =
                    state.start[c] * (1.0f - state.progress) + state.target[c] * state.progress;
            }
            uniformsDirty = true;
        }
    }
}

bool WeatherLayer::wrapParticle(WeatherParticle* particle) const
{
    const float r = particle->getRadius() / 2.0f;
    const cocos2d::Vec2 p = particle->getPosition();
    // The span is the area plus the margin on both sides, so a particle leaving on the right comes
    // back just beyond the left edge.
    const float x = wrapInto(p.x, area.origin.x - r, area.size.width + 2.0f * r);
    const float y = wrapInto(p.y, area.origin.y - r, area.size.height + 2.0f * r);
    if (x == p.x && y == p.y) {
        return false;
    }
    particle->setPosition(x, y);
    return true;
}

// Drops the particle if the effect has more than it wants, otherwise launches it again. The list
// can get shorter, so a caller that walks through it has to compare sizes before moving on.
void WeatherLayer::recycleParticle(WeatherEffect& effect, size_t index)
{
    WeatherParticle* particle = effect.particles[index];
    if (effect.particles.size() > effect.countTarget) {
        particle->removeFromParentAndCleanup(true);
        effect.particles.erase(effect.particles.begin() + static_cast<long>(index));
    } else {
        resetParticle(particle, effect);
    }
}

bool WeatherLayer::spawnParticle(WeatherEffect& effect)
{
    if (effect.config->spriteNames.empty()) {
        return false;
    }
    // The helper picks a random string from a list; here the strings are sprite names.
    const std::string frame = audio::pickRandomSound(effect.config->spriteNames);
    WeatherParticle* particle = WeatherParticle::create(frame, this, effect.config);
    if (!particle) {
        return false;
    }
    // The position is set before the particle joins the container, so it is never shown at an
    // unset place.
    resetParticle(particle, effect);
    // The container is made with the first particle and reused until the destructor. It stands at
    // the origin, so particle positions are area coordinates.
    if (!container) {
        container = cocos2d::Node::create();
        container->retain();
        container->setAnchorPoint(cocos2d::Vec2::ZERO);
        container->setPosition(cocos2d::Vec2::ZERO);
        addChild(container);
    }
    // The depth is the drawing order inside the container: rain at 2 covers cloud shadows at 0.
    container->addChild(particle, effect.config->depth);
    effect.particles.push_back(particle);
    return true;
}

void WeatherLayer::resetParticle(WeatherParticle* particle, WeatherEffect& effect)
{
    const game::AmbientParticleConfig& config = *effect.config;
    const game::AmbientParticlePreset& preset = *effect.preset;
    const float speed = lerpRandom(preset.minSpeed, preset.maxSpeed);
    // Falling is negative y. In heavy rain the speed lies between 500 and 600, so y is between
    // -500 and -600, with a random sideways part scaled by the jitter.
    particle->init(cocos2d::Vec2(preset.jitter * weatherGaussian(), -speed), &preset);
    // The scale is read after init(), so the test sees the particle as it has just been launched.
    if (config.orientation == game::AmbientParticleConfig::OrientationSpin &&
        particle->getParticleScale() > 0.75f) {
        particle->runAction(
            cocos2d::RepeatForever::create(cocos2d::RotateBy::create(1.0f, 90.0f * weatherRandom())));
    }
    switch (config.spawnMode) {
    case game::AmbientParticleConfig::SpawnTop:
        particle->setPosition(area.origin.x + weatherRandom() * area.size.width,
                              area.origin.y + area.size.height);
        break;
    case game::AmbientParticleConfig::SpawnEdge:
        qvutil::globalRandom.rawStep();
        // The lowest bit of the second step chooses the edge: 1 for the top, 0 for the left side.
        if (qvutil::globalRandom.rawStep() & 1u) {
            particle->setPosition(area.origin.x + weatherRandom() * area.size.width,
                                  area.origin.y + area.size.height);
        } else {
            particle->setPosition(area.origin.x, area.origin.y + weatherRandom() * area.size.height);
        }
        break;
    case game::AmbientParticleConfig::SpawnInside:
        particle->setPosition(area.origin.x + weatherRandom() * area.size.width,
                              area.origin.y + weatherRandom() * area.size.height);
        // The particle starts invisible and fades in, since it would otherwise pop up in the
        // middle of the view.
        if (config.fadeInTime > 0.0f) {
            particle->setOpacity(0);
            particle->runAction(cocos2d::FadeIn::create(config.fadeInTime));
        }
        break;
    default:
        break;
    }
}

void WeatherLayer::onCameraMoved(const cocos2d::Vec2& position)
{
    // The tile map layer knows no camera position before its first viewport.
    if (!std::isfinite(position.x) || !std::isfinite(position.y)) {
        // The stored camera position stays finite this way; one NaN would otherwise spread to
        // every particle.
        return;
    }
    const cocos2d::Vec2 d = position - lastCamera;
    lastCamera = position;
    if (d.x == 0.0f && d.y == 0.0f) {
        return;
    }
    for (WeatherEffect& effect : effects) {
        const float a = depthFactor(effect.config->depth);
        for (WeatherParticle* particle : effect.particles) {
            // Particles move against the camera. With scale 1, depth 2 (0.5) and a parallax of 0.1
            // the factor is 1.5 * 0.1 + 1 = 1.15, so a camera move of 10 shifts the particle by
            // 11.5. A parallax of 0 gives a factor of 1.
            const float factor = (particle->getParticleScale() + a) * effect.config->parallax + 1.0f;
            particle->setPosition(particle->getPosition() - d * factor);
            // Brings particles back into view after a camera jump of any length.
            wrapParticle(particle);
        }
    }
}

void WeatherLayer::flashLightning(const game::AmbientParticlePreset& preset)
{
    const cocos2d::Color4B colour(preset.flashColor[0], preset.flashColor[1], preset.flashColor[2],
                                  preset.flashColor[3]);
    // One layer serves all flashes until updateArea() drops it. The extra reference keeps the
    // pointer good whatever happens to its parent.
    if (!flash) {
        flash = cocos2d::LayerColor::create(colour, area.size.width, area.size.height);
        flash->retain();
        flash->setPosition(-area.size.width / 2.0f, -area.size.height / 2.0f);
        addChild(flash, FlashZ);
    }
    // The previous flash ended hidden and with opacity 0, so both have to be set again.
    flash->setVisible(true);
    flash->setColor(cocos2d::Color3B(colour.r, colour.g, colour.b));
    flash->setOpacity(colour.a);
    // A new flash can come while the last one still fades; the old action would go on lowering the
    // opacity and then hide the layer.
    flash->stopAllActions();
    // Hiding after the fade of one second saves drawing a layer that is fully transparent.
    flash->runAction(
        cocos2d::Sequence::create(cocos2d::FadeTo::create(1.0f, 0), cocos2d::Hide::create(), nullptr));
    if (!preset.lightningSounds.empty()) {
        audio::AudioController::getInstance().playWeatherSound(
            audio::pickRandomSound(preset.lightningSounds));
    }
}

// Writes the current value of each uniform into every program state that knows it. Lookups are
// cached per state, including the failed ones, so a program without the uniform is asked only
// once. The caches live in the effects and go with them when setup() runs again.
void WeatherLayer::applyUniforms()
{
    for (cocos2d::Ref* object : util::ResourceManager::getInstance()->getProgramStates()) {
        auto* state = static_cast<cocos2d::GLProgramState*>(object);
        for (WeatherEffect& effect : effects) {
            for (WeatherUniformState& uniform : effect.uniformStates) {
                auto it = uniform.programCache.find(state);
                if (it == uniform.programCache.end()) {
                    cocos2d::GLProgram* program = state->getGLProgram();
                    const cocos2d::Uniform* record =
                        program ? program->getUniform(uniform.definition->name) : nullptr;
                    it = uniform.programCache.emplace(state, record).first;
                }
                const cocos2d::Uniform* record = it->second;
                if (!record) {
                    continue;
                }
                const std::array<float, 4>& v = uniform.current;
                // The type is the number of components; everything other than 1, 2 and 3 is
                // written as four.
                switch (uniform.definition->type) {
                case 1:
                    state->setUniformFloat(record->location, v[0]);
                    break;
                case 2:
                    state->setUniformVec2(record->location, cocos2d::Vec2(v[0], v[1]));
                    break;
                case 3:
                    state->setUniformVec3(record->location, cocos2d::Vec3(v[0], v[1], v[2]));
                    break;
                default:
                    state->setUniformVec4(record->location, cocos2d::Vec4(v[0], v[1], v[2], v[3]));
                    break;
                }
                ++uniformWrites;
            }
        }
    }
    uniformsDirty = false;
}

// Returns the first effect with this name, or null. The pointer leads into the effects list, so it
// must not be kept across a call of setup().
WeatherEffect* WeatherLayer::findEffect(const std::string& name)
{
    for (WeatherEffect& effect : effects) {
        if (effect.config->name == name) {
            return &effect;
        }
    }
    return nullptr;
}

} // namespace game::scenes::mapscene
