/*
 * Plays out an avalanche as timed actions on its drawable's node. createNode builds a tilted mass
 * of emitter columns and runs two sequences side by side: one slides the mass and switches the
 * emitters on and off, the other fades it, calls strike and at last takes the object off the map.
 * The damage and the removal thus hang on that node's actions running. The particles are children
 * of the root, so neither the slide nor the fade of the mass carries over to them.
 */
#include "game/drawables/Avalanche.h"

#include "audio/AudioController.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "game/drawables/AvalancheParticleSystem.h"
#include "game/drawables/DrawableFrames.h"
#include "game/world/TileMap.h"

#include <cmath>

namespace game::map {

namespace {

constexpr float ZeroTolerance = 1.1920929e-7f;

bool isZeroRect(const cocos2d::Rect& rect)
{
    // All four values must be near zero. An area at (3, 4) with no size is not the zero rectangle
    // and still goes to collect.
    return std::fabs(rect.origin.x) <= ZeroTolerance && std::fabs(rect.origin.y) <= ZeroTolerance &&
           std::fabs(rect.size.width) <= ZeroTolerance && std::fabs(rect.size.height) <= ZeroTolerance;
}

} // namespace

Avalanche::Avalanche(const AvalancheConfig& config) : MapObject("avalanche"), config(config)
{
    setPosition(static_cast<float>(config.tileX), static_cast<float>(config.tileY));
}

drawables::IDrawable* Avalanche::createDrawable()
{
    return new drawables::AvalancheDrawable(this);
}

void Avalanche::strike()
{
    // A plan that already has changes is kept, so a second call applies the same changes again
    // instead of collecting new ones. Without a map nothing is collected.
    if (changes.empty() && !isZeroRect(config.area) && getMap()) {
        const cocos2d::Rect& area = config.area;
        // The smaller bound goes before the four area values and the larger one after them; all
        // are floats, so a swap would compile unnoticed.
        changes = varnholt::DurabilityChange::collect(
            getMap()->getBuildings(), config.minChange, area.origin.x, area.origin.y, area.size.width,
            area.size.height, config.maxChange, config.destroyOnNoDurability, false);
    }
    for (varnholt::DurabilityChange& change : changes) {
        change.apply();
    }
}

} // namespace game::map

namespace game::drawables {

namespace {

constexpr float ColumnSpacing = 110.0f;
constexpr float Tilt = 22.0f;
constexpr float SlideSeconds = 3.0f;
// Over the footprint term of the base draw order: 125 * 4.
constexpr int DrawOrderLift = 500;

void configureSnow(map::AvalancheParticleSystem* snow, cocos2d::Node* particleParent)
{
    // Wider than the column spacing of 110, so the snow of neighbouring columns overlaps and
    // leaves no gaps between them.
    snow->areaWidth = 165.0f;
    snow->lifetime = 6.0f;
    snow->rate = 10.0f;
    snow->endColour.a = 0.0f;
    snow->startScale = 1.4f;
    snow->endScale = 1.4f;
    // Hanging from the root, a flake does not slide along with the mass after its birth. Order 1
    // puts it below the mass at 2 and the smoke at 3.
    snow->particleParent = particleParent;
    snow->particleZOrder = 1;
}

void configureSmoke(map::AvalancheParticleSystem* smoke, cocos2d::Node* particleParent)
{
    smoke->mode = map::AvalancheParticleSystem::Timed;
    // Equal to SlideSeconds, so the smoke ends with the slide; change both together.
    smoke->duration = 3.0f;
    smoke->areaWidth = 165.0f;
    smoke->areaHeight = 20.0f;
    smoke->lifetime = 1.5f;
    smoke->lifetimeVar = 0.5f;
    // At 80 a second and a mean life of 1.5 s about 120 particles live at once, which leaves room
    // under the limit of 160 given in createNode.
    smoke->rate = 80.0f;
    smoke->endColour.a = 0.0f;
    smoke->startScale = 3.0f;
    smoke->endScale = 5.0f;
    smoke->startSpeed = 20.0f;
    smoke->startSpeedVar = 10.0f;
    smoke->endSpeed = 20.0f;
    smoke->endSpeedVar = 10.0f;
    smoke->startSpinVar = 1.5707964f;
    smoke->particleParent = particleParent;
    smoke->particleZOrder = 3;
}

} // namespace

AvalancheDrawable::AvalancheDrawable(map::Avalanche* avalanche) : IDrawable(avalanche), avalanche(avalanche)
{
}

AvalancheDrawable::~AvalancheDrawable()
{
    // Gives back the references taken in createNode. The actions are stopped here as well, because
    // their callbacks hold plain pointers to the emitters and the avalanche.
    for (map::AvalancheParticleSystem* emitter : emitters) {
        emitter->release();
    }
    emitters.clear();
    stopAllActionsRecursively(node);
}

cocos2d::Node* AvalancheDrawable::createNode()
{
    const map::AvalancheConfig& config = avalanche->getConfig();
    const int count = config.columns;
    // The side the snow comes from: -1 for a negative start x, otherwise 1, zero included. It
    // mirrors both the column order and the tilt.
    const float s = config.startOffset.x < 0.0f ? -1.0f : 1.0f;

    cocos2d::Node* root = cocos2d::Node::create();
    root->setCascadeOpacityEnabled(true);
    cocos2d::Node* mass = cocos2d::Node::create();
    mass->setAnchorPoint(cocos2d::Vec2(0.5f, 0.5f));
    mass->setPosition(config.startOffset);
    root->addChild(mass, 2);

    // A missing particle frame leaves that emitter out; the slide, the strike and the removal
    // still run.
    for (int i = 0; i < count; ++i) {
        cocos2d::Node* column = cocos2d::Node::create();
        // Three columns with s = 1 stand at -165, -55 and 55; with s = -1 they stand at 165, 55
        // and -55.
        column->setPosition(s * ColumnSpacing * i - s * ColumnSpacing * count * 0.5f, 0.0f);
        if (auto* snow = map::AvalancheParticleSystem::create("avalanche_snow_00.png", 40)) {
            configureSnow(snow, root);
            snow->setPosition(0.0f, 40.0f);
            column->addChild(snow, 1);
            // create returns an autoreleased emitter, so this reference, released in the
            // destructor, keeps the pointer in emitters valid whatever happens to the column.
            snow->retain();
            emitters.push_back(snow);
        }
        if (auto* smoke = map::AvalancheParticleSystem::create("avalanche_smoke_00.png", 160)) {
            configureSmoke(smoke, root);
            column->addChild(smoke, 2);
            smoke->retain();
            emitters.push_back(smoke);
        }
        mass->addChild(column, 2);
    }
    mass->setRotation(s < 0.0f ? -Tilt : Tilt);
    mass->setCascadeOpacityEnabled(true);

    // The emitters live as long as this drawable, whose destruction stops these actions.
    std::vector<map::AvalancheParticleSystem*> systems = emitters;
    map::Avalanche* target = avalanche;
    // The emitters start from an action and not while the tree is built, because a particle's
    // birthplace is converted through the emitter's parents, which must be in place by then.
    auto* slide = cocos2d::Sequence::create(cocos2d::CallFunc::create([systems]() {
                                                for (map::AvalancheParticleSystem* system : systems) {
                                                    system->start();
                                                }
                                            }),
                                            cocos2d::MoveTo::create(SlideSeconds, cocos2d::Vec2::ZERO),
                                            cocos2d::CallFunc::create([systems]() {
                                                for (map::AvalancheParticleSystem* system : systems) {
                                                    system->stopEmitting();
                                                }
                                            }),
                                            nullptr);
    // The strike comes at 0.5 + 2 = 2.5 s, and the fade-out ends at 3 s together with the slide.
    // The 16 s wait therefore begins when emission stops and must stay longer than the longest
    // particle life.
    auto* course = cocos2d::Sequence::create(
        cocos2d::FadeIn::create(0.5f), cocos2d::DelayTime::create(2.0f),
        cocos2d::CallFunc::create([target]() { target->strike(); }), cocos2d::FadeOut::create(0.5f),
        cocos2d::DelayTime::create(16.0f), cocos2d::CallFunc::create([target]() {
            if (map::TileMap* map = target->getMap()) {
                // This callback runs inside an action of the avalanche's own drawable, so the
                // object is passed to releaseLater and not deleted on the spot.
                map->removeObject(target);
                map->releaseLater(target);
            }
        }),
        nullptr);
    mass->runAction(cocos2d::Spawn::create(slide, course, nullptr));

    audio::AudioController::getInstance().playEventSoundAt("sfx_avalanche_going_down", avalanche);
    return root;
}

int AvalancheDrawable::computeDrawOrder()
{
    return IDrawable::computeDrawOrder() + DrawOrderLift;
}

} // namespace game::drawables
