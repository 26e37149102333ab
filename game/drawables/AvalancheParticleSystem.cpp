/*
 * Emits sprite particles and steps them by hand. start sets emission going, update first emits
 * what is due and then advances the living particles, and emitParticle places each new one in a
 * free slot. The system holds a reference to each particle in its slots, while the particle sits
 * in the node tree under particleParent, or under the system itself if none is set. Particles use
 * the system's curves through a plain pointer, so the system must outlive their updates.
 */
#include "game/drawables/AvalancheParticleSystem.h"

#include "engine/2d/SpriteFrameCache.h"
#include "platform/util/Random.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace game::map {

namespace {

// Uniform in (-1, 1) from the process-wide generator.
float signedRandom()
{
    return qvutil::globalRandom.nextFloat() * 2.0f - 1.0f;
}

AvalancheParticleSystem::Colour varied(const AvalancheParticleSystem::Colour& base,
                                       const AvalancheParticleSystem::Colour& variance)
{
    // One draw serves all four components, so they shift together and keep the proportions of the
    // variance. With r = -0.5, a value of 0.5 and a variance of 0.2 give 0.4.
    const float r = signedRandom();
    auto component = [r](float value, float var) { return std::clamp(value + var * r, 0.0f, 1.0f); };
    return {component(base.r, variance.r), component(base.g, variance.g), component(base.b, variance.b),
            component(base.a, variance.a)};
}

cocos2d::SpriteFrame* findAvalancheFrame(const std::string& name)
{
    cocos2d::SpriteFrameCache* cache = cocos2d::SpriteFrameCache::getInstance();
    // Asks the cache first, so a missing name yields null without a lookup by name.
    return cache->hasSpriteFrame(name) ? cache->getSpriteFrameByName(name) : nullptr;
}

std::uint8_t toByte(float component)
{
    // Clamped before the cast, as a value outside the byte's range would not convert properly. The
    // fraction is cut off: 0.5 gives 127.
    return static_cast<std::uint8_t>(static_cast<int>(std::clamp(component, 0.0f, 1.0f) * 255.0f));
}

} // namespace

AvalancheParticleSystem::ParticleData*
AvalancheParticleSystem::ParticleData::create(const std::string& frameName, AvalancheParticleSystem* system,
                                              float lifetime, const cocos2d::Vec2& position)
{
    cocos2d::SpriteFrame* frame = findAvalancheFrame(frameName);
    if (!frame) {
        return nullptr;
    }
    auto* particle = new ParticleData();
    if (!particle->initWithSpriteFrame(frame)) {
        // Not yet autoreleased at this point, so a failed particle is deleted directly.
        delete particle;
        return nullptr;
    }
    // The caller must retain the particle to keep it past the current frame, as emitParticle does.
    particle->autorelease();
    particle->system = system;
    particle->lifetime = lifetime;
    particle->birthPosition = position;
    particle->setPosition(position);
    return particle;
}

void AvalancheParticleSystem::ParticleData::update(float dt)
{
    // A particle without a life time dies at its first update.
    life = lifetime > 0.0f ? std::clamp(life + dt / lifetime, 0.0f, 1.0f) : 1.0f;
    // life was advanced first, so the last step sees 1 and the particle reaches its end values
    // before it is taken away.
    const float speed = system->speedCurve(startSpeed, endSpeed, life);
    setPosition(getPosition() + direction * (speed * dt));
    const Colour colour = system->colourCurve(startColour, endColour, life);
    setColor(cocos2d::Color3B(toByte(colour.r), toByte(colour.g), toByte(colour.b)));
    setOpacity(toByte(colour.a));
    setScale(system->scaleCurve(startScale, endScale, life));
    setRotation(getRotation() + system->spinCurve(startSpin, endSpin, life));
}

AvalancheParticleSystem::AvalancheParticleSystem()
{
    // The default for all four curves, with t running from 0 to 1: a scale from 3 to 5 is 4 at
    // half life. Colours apply it to each component.
    auto linear = [](float start, float end, float t) { return start + (end - start) * t; };
    colourCurve = [linear](const Colour& start, const Colour& end, float t) {
        return Colour{linear(start.r, end.r, t), linear(start.g, end.g, t), linear(start.b, end.b, t),
                      linear(start.a, end.a, t)};
    };
    scaleCurve = linear;
    speedCurve = linear;
    spinCurve = linear;
}

AvalancheParticleSystem::~AvalancheParticleSystem()
{
    // Gives back the references taken in emitParticle. A particle still in particleParent stays
    // there with its parent's reference but is no longer stepped.
    for (ParticleData* particle : particles) {
        if (particle) {
            particle->release();
        }
    }
}

AvalancheParticleSystem* AvalancheParticleSystem::create(const std::string& frameName, int maxParticles)
{
    auto* system = new AvalancheParticleSystem();
    if (!system->init(frameName, maxParticles)) {
        delete system;
        return nullptr;
    }
    system->autorelease();
    return system;
}

bool AvalancheParticleSystem::init(const std::string& name, int max)
{
    // Checking the frame here makes create return null for an unknown name, so a caller can leave
    // the emitter out.
    if (!Node::init() || !findAvalancheFrame(name)) {
        return false;
    }
    frameName = name;
    maxParticles = max;
    // A negative maximum would turn into a huge size in the cast, so nothing is reserved for it.
    if (maxParticles > 0) {
        particles.reserve(static_cast<std::size_t>(maxParticles));
    }
    return true;
}

float AvalancheParticleSystem::nextInterval() const
{
    // Seconds until the next particle: a rate of 80 without variance gives 0.0125. The rate is
    // drawn anew for each interval.
    const float interval = 1.0f / (rate + rateVar * signedRandom());
    return interval < 0.0f ? 0.0f : interval;
}

void AvalancheParticleSystem::start()
{
    if (mode == Burst) {
        // A burst emits its whole number of particles at once, with the fraction cut off, and
        // leaves the timer alone.
        const int count = static_cast<int>(rate + rateVar * signedRandom());
        for (int i = 0; i < count; ++i) {
            emitParticle();
        }
    } else if (mode == Timed || mode == Capped) {
        // The first particle appears at once; the timer covers the gap to the second.
        emitParticle();
        emitting = true;
        emitTimer = nextInterval();
    }
    active = true;
    // Needed in burst mode too, since update is also what moves the particles and removes the dead
    // ones.
    scheduleUpdate();
}

void AvalancheParticleSystem::update(float dt)
{
    if (emitting) {
        emitTimer -= dt;
        if (mode == Timed) {
            elapsed += dt;
            // Tested before the loop, so the update that reaches the duration emits nothing more.
            // A negative duration sets no end.
            if (duration >= 0.0f && duration <= elapsed) {
                emitting = false;
            }
        }
        const bool capped = mode == Capped;
        const bool timed = mode == Timed && emitting;
        // Catches up after a long frame. At an interval of 0.0125, a timer at -0.02 emits twice,
        // going to -0.0075 and then 0.005.
        while ((capped || timed) && emitTimer < 0.0f) {
            // Counts slots, not living particles, and slots are not given up when particles die.
            // Once a capped emitter has filled them all, this loop emits no more. A negative
            // maximum lifts the limit.
            if (capped && maxParticles >= 0 && static_cast<int>(particles.size()) >= maxParticles) {
                break;
            }
            emitParticle();
            const float interval = nextInterval();
            emitTimer += interval;
            // A rate drawn negative gives no interval: one particle per update, not an endless loop.
            if (interval <= 0.0f) {
                break;
            }
        }
    }
    // Separate from emitting, so the remaining particles live out their time after emission has
    // ended.
    if (active) {
        liveCount = 0;
        for (ParticleData* particle : particles) {
            if (!particle) {
                continue;
            }
            if (!particle->isDead()) {
                // Counted before the step, so a particle that dies in this pass still counts
                // towards the limit until the next update.
                ++liveCount;
                particle->update(dt);
            } else if (particle->getParent()) {
                // Leaves the node tree but keeps its slot and reference until emitParticle reuses
                // the slot.
                particle->removeFromParent();
            }
        }
    }
}

void AvalancheParticleSystem::emitParticle()
{
    // A maximum below 1 means no limit here. At the limit the emission is dropped, not postponed.
    if (maxParticles >= 1 && liveCount >= maxParticles) {
        return;
    }
    // A lifetime of 1.5 with a variance of 0.5 gives 1 to 2 s; the floor of 0 catches a variance
    // larger than the lifetime.
    const float life = std::max(0.0f, lifetime + lifetimeVar * signedRandom());
    cocos2d::Vec2 birth;
    if (particleParent) {
        // Converts the emitter's origin into the parent's space at this moment, so later movement
        // of the emitter does not drag the particle along.
        birth = particleParent->convertToNodeSpace(convertToWorldSpace(cocos2d::Vec2::ZERO));
    }
    // Spread around the centre along the parent's axes, so a tilted emitter does not tilt its
    // area. A width of 165 reaches 82.5 to each side.
    birth.x += signedRandom() * areaWidth / 2.0f;
    birth.y += signedRandom() * areaHeight / 2.0f;
    ParticleData* particle = ParticleData::create(frameName, this, life, birth);
    if (!particle) {
        // The frame left the cache after init: this one emission is dropped.
        return;
    }
    particle->retain();
    // Takes the first empty or dead slot; the vector grows only when all its particles are alive.
    auto slot = std::find_if(particles.begin(), particles.end(),
                             [](ParticleData* entry) { return !entry || entry->isDead(); });
    if (slot != particles.end()) {
        if (ParticleData* old = *slot) {
            // A particle that died at the last update may still hang in its parent.
            if (old->getParent()) {
                old->removeFromParent();
            }
            old->release();
        }
        *slot = particle;
    } else {
        particles.push_back(particle);
    }
    // Keeps the limit right for several emissions within one update, before the next recount.
    ++liveCount;

    const float a = angle + angleVar * signedRandom();
    // The angle is in radians and measured from straight up: 0 gives (0, 1) and a quarter turn
    // gives (1, 0).
    particle->direction = cocos2d::Vec2(std::sin(a), std::cos(a));
    particle->startColour = varied(startColour, startColourVar);
    particle->endColour = varied(endColour, endColourVar);
    // Each of these values has its own draw, so a particle may start fast and end slow. A speed of
    // 20 with a variance of 10 lies between 10 and 30.
    particle->startSpeed = startSpeed + startSpeedVar * signedRandom();
    particle->endSpeed = endSpeed + endSpeedVar * signedRandom();
    particle->startSpin = startSpin + startSpinVar * signedRandom();
    particle->endSpin = endSpin + endSpinVar * signedRandom();
    particle->startScale = startScale + startScaleVar * signedRandom();
    particle->endScale = endScale + endScaleVar * signedRandom();
    (particleParent ? particleParent : this)->addChild(particle, particleZOrder);
}

} // namespace game::map
