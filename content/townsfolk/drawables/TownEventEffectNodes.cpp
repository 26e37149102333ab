/*
 * Draws burning, smouldering and infected buildings with short-lived sprites at random points. The
 * hook object at the end creates a node per fire or plague, adds it to the building's drawable and
 * hands it out as an untyped pointer that the caller later gives back for release. Each node reads
 * its action's state in update and, when its timer runs out, emits something and draws a new
 * waiting time. Flames are tracked in a list and follow the fire's progress, while smoke and
 * plague puffs remove themselves once their actions end.
 */
#include "content/townsfolk/drawables/TownEventEffectNodes.h"

#include "content/townsfolk/FireAction.h"
#include "content/townsfolk/PlagueAction.h"
#include "content/townsfolk/TownEventEffects.h"
#include "engine/2d/Sprite.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "game/drawables/BuildingEffects.h"
#include "game/drawables/DrawableFrames.h"
#include "game/drawables/IDrawable.h"
#include "game/drawables/SelectionShape.h"
#include "game/instance/GameInstance.h"
#include "game/instance/SoundComponent.h"
#include "game/world/Building.h"
#include "game/world/RandomSource.h"

#include <algorithm>
#include <cmath>

namespace varnholt {

namespace {

// A uniform float in [0, 1).
float uniform()
{
    return static_cast<float>(static_cast<double>(game::map::nextRandomUInt32()) / 4294967296.0);
}

// A uniform float in [0, 1].
float uniformClosed()
{
    // The largest draw gives exactly 1, so callers that scale the result to an index clamp it to
    // the last entry.
    return static_cast<float>(static_cast<double>(game::map::nextRandomUInt32()) / 4294967295.0);
}

game::drawables::IDrawable* drawableOf(game::map::Building* building)
{
    return building ? building->getDrawable() : nullptr;
}

// A random point on the building: the drawable's bounds shrunk by 10 on each side per try, until
// the selection shape holds the point or after 100 tries.
cocos2d::Vec2 randomPoint(game::map::Building* building)
{
    game::drawables::IDrawable* drawable = drawableOf(building);
    if (!drawable) {
        // Without a drawable the effect lands at the node's origin.
        return {};
    }
    cocos2d::Rect rect = drawable->getBounds();
    cocos2d::Vec2 point;
    for (int attempt = 0; attempt < 100; ++attempt) {
        // The shrinking adds up over the tries and draws the point towards the middle, where a hit
        // is likelier: bounds of 100 by 80 give 80 by 60 on the first try and 60 by 40 on the
        // second.
        rect.origin.x += 10.0f;
        rect.origin.y += 10.0f;
        rect.size.width -= 20.0f;
        rect.size.height -= 20.0f;
        const float u = uniform();
        const float v = uniform();
        point = cocos2d::Vec2(rect.origin.x + u * rect.size.width, rect.origin.y + v * rect.size.height);
        const game::drawables::SelectionShape* shape = drawable->getSelectionShape();
        if (shape && shape->contains(point)) {
            break;
        }
    }
    return point;
}

// Stays silent when the building, its game or the sound component is missing, so callers need no
// checks.
void playAt(game::map::Building* building, const std::string& name)
{
    game::GameInstance* game = building ? building->getGame() : nullptr;
    if (game::SoundComponent* sounds = game ? game->getSoundComponent() : nullptr) {
        sounds->playSound(name, building);
    }
}

} // namespace

// ---- Fire ----

FireFxNode::FireFxNode(FireAction* fire) : m_fire(fire) {}

// Returns an autoreleased node that the caller has to retain or add to a parent.
FireFxNode* FireFxNode::create(FireAction* fire)
{
    auto* node = new FireFxNode(fire);
    node->init();
    node->autorelease();
    if (fire && (fire->state == FireAction::Burning || fire->state == FireAction::Spreading)) {
        // A fire already under way gets its flames at once, as update adds no more than one each
        // time its timer runs out. Progress 0.5 gives 4 flames, 0.05 still gives 1.
        const int flames = std::max(1, static_cast<int>(fire->progress * 8.0f));
        for (int i = 0; i < flames; ++i) {
            node->addFlame();
        }
    }
    return node;
}

void FireFxNode::onEnter()
{
    Node::onEnter();
    scheduleUpdate();
}

void FireFxNode::addFlame()
{
    game::map::Building* building = m_fire ? m_fire->getBuilding() : nullptr;
    cocos2d::Sprite* flame = game::drawables::createSpriteOfFrame("flame_01.0.png");
    const cocos2d::Vec2 point = randomPoint(building);
    // Size and mirroring are drawn before the sprite is checked, so a missing image doesn't change
    // how many random numbers are used. The scale runs from 0.5 to 1.
    const float scale = 0.5f + 0.5f * uniform();
    const bool flipped = uniform() < 0.5f;
    if (!flame) {
        return;
    }
    flame->setPosition(point);
    flame->setAnchorPoint(cocos2d::Vec2(0.5f, 0.5f));
    flame->setScale(scale);
    flame->setFlippedX(flipped);
    if (cocos2d::Action* animation = game::drawables::createFrameAnimation("flame_01", true, 0.1f)) {
        flame->runAction(animation);
    }
    // Flames lower on the screen are drawn in front: y of 10 gives order 9990 and y of 40 gives
    // 9960. Smoke at 20000 lies above them.
    addChild(flame, 10000 - static_cast<int>(point.y));
    // The child list owns the sprite and this list only points to it, so a flame has to leave both
    // together.
    m_flames.push_back(flame);
}

// Sends up one puff that lives for 8 seconds and then removes itself. It isn't recorded anywhere,
// so puffs already rising go on after the fire is out.
void FireFxNode::emitSmoke(const cocos2d::Vec2& point)
{
    const float a = uniform();
    const float b = uniform();
    const float c = uniform();
    const float start = 0.125f + 0.25f * uniform();
    const bool mirrorX = (game::map::nextRandomRawStep() & 1u) != 0;
    const float rotation = 360.0f * uniform();
    cocos2d::Sprite* puff = game::drawables::createSpriteOfFrame("firesmoke_00.0.png");
    if (!puff) {
        return;
    }
    // Exactly one axis is negative, which mirrors the puff either sideways or upside down. Later
    // scale targets are multiples of these values and keep the sign; with a changed sign the puff
    // would shrink through zero and flip.
    const float sx = mirrorX ? -start : start;
    const float sy = mirrorX ? start : -start;
    puff->setPosition(point);
    puff->setAnchorPoint(cocos2d::Vec2(0.5f, 0.5f));
    puff->setRotation(rotation);
    puff->setScaleX(sx);
    puff->setScaleY(sy);
    puff->setOpacity(0);
    // Grows to double size in 2 seconds while fading in, then to four times in 6 seconds while
    // fading out. The 8 seconds match the drift, so both end together.
    auto* grow = cocos2d::Sequence::create(
        cocos2d::Spawn::create(cocos2d::FadeIn::create(2.0f),
                               cocos2d::ScaleTo::create(2.0f, 2.0f * sx, 2.0f * sy), nullptr),
        cocos2d::Spawn::create(cocos2d::FadeOut::create(6.0f),
                               cocos2d::ScaleTo::create(6.0f, 4.0f * sx, 4.0f * sy), nullptr),
        nullptr);
    // The rise and the sideways drift share the factor a, so puffs that rise further can also
    // stray further: a and b of 0.5 give 12 sideways and 64 up. The turn is 40 to 120 degrees.
    auto* drift =
        cocos2d::Spawn::create(cocos2d::MoveBy::create(8.0f, cocos2d::Vec2(48.0f * a * b, 96.0f * a + 16.0f)),
                               cocos2d::RotateBy::create(8.0f, 40.0f + 80.0f * c), nullptr);
    puff->runAction(cocos2d::Sequence::create(cocos2d::Spawn::create(grow, drift, nullptr),
                                              cocos2d::RemoveSelf::create(true), nullptr));
    addChild(puff, 20000);
}

// Only extinguishing needs a push, to clear the flames at once. Other states are read from the
// fire in update.
void FireFxNode::setFireState(int state)
{
    if (state != FireAction::Extinguished) {
        return;
    }
    for (cocos2d::Sprite* flame : m_flames) {
        removeChild(flame, true);
    }
    // The sprites have just lost their parent, so the pointers must not be used again.
    m_flames.clear();
}

// Smouldering and burning share one timer, so after a change of state the rest of the current wait
// still runs down.
void FireFxNode::update(float dt)
{
    if (!m_fire) {
        return;
    }
    game::map::Building* building = m_fire->getBuilding();
    const int state = m_fire->state;
    if (state == FireAction::Smouldering) {
        m_timer -= dt;
        if (m_timer <= 0.0f) {
            // The next puff follows within 5 seconds.
            m_timer = 5.0f * uniform();
            emitSmoke(randomPoint(building));
            // Truncated values 26 to 100 pass, so about 74 percent of the puffs have a sound.
            if (static_cast<int>(uniformClosed() * 100.0f) > 25) {
                playAt(building, "sfx_fire_building_smoldering");
            }
        }
        return;
    }
    if (state != FireAction::Burning && state != FireAction::Spreading) {
        return;
    }
    m_timer -= dt;
    if (m_timer > 0.0f) {
        return;
    }
    m_timer = 5.0f * uniform();
    // Values from 51 upwards pass, a chance of about 49 percent.
    if (static_cast<int>(uniformClosed() * 100.0f) > 50) {
        static const char* const sounds[] = {"sfx_fire_building_fire_1", "sfx_fire_building_fire_2",
                                             "sfx_fire_building_fire_3", "sfx_fire_building_burning"};
        // A draw of exactly 1 would give index 4, one past the end, hence the limit of 3.
        playAt(building, sounds[std::min(3, static_cast<int>(uniformClosed() * 4.0f))]);
    }
    // Progress 0.6 asks for 4 flames, and a burning building keeps at least 1. One flame at most
    // is added or removed per timer run, so the fire grows and shrinks gradually.
    const std::size_t wanted =
        static_cast<std::size_t>(std::max(1, static_cast<int>(m_fire->progress * 8.0f)));
    if (m_flames.size() < wanted) {
        addFlame();
    } else if (m_flames.size() > wanted) {
        const auto index =
            std::min(m_flames.size() - 1,
                     static_cast<std::size_t>(uniformClosed() * static_cast<float>(m_flames.size())));
        // The sprite is looked up through the list, so it has to be removed before its entry is
        // erased.
        removeChild(m_flames[index], true);
        m_flames.erase(m_flames.begin() + static_cast<std::ptrdiff_t>(index));
    }
    // Makes smoke likelier the more flames there are. Up to 4 flames the range is twice their
    // number and half of the picks hit one; with 6 flames it is 6 in 8, and with 8 every pick
    // hits.
    const int range = static_cast<int>(std::min<std::size_t>(2 * m_flames.size(), 8));
    if (range > 0) {
        const auto k = std::min(range - 1, static_cast<int>(uniformClosed() * static_cast<float>(range)));
        if (static_cast<std::size_t>(k) < m_flames.size()) {
            emitSmoke(m_flames[static_cast<std::size_t>(k)]->getPosition());
        }
    }
}

// ---- Plague ----

PlagueFxNode* PlagueFxNode::create(PlagueAction* plague)
{
    auto* node = new PlagueFxNode(plague);
    node->init();
    node->autorelease();
    return node;
}

void PlagueFxNode::onEnter()
{
    Node::onEnter();
    scheduleUpdate();
}

// The timer stands still unless the building is infected. Clouds follow each other after 4.5 to
// 9.5 seconds.
void PlagueFxNode::update(float dt)
{
    if (!m_plague || m_plague->state != PlagueAction::Infected) {
        return;
    }
    m_timer -= dt;
    if (m_timer <= 0.0f) {
        m_timer = 4.5f + 5.0f * uniform();
        emitCloud(randomPoint(m_plague->getBuilding()));
    }
}

// Releases a burst of small puffs that scatter from one point, plus one large cloud that spreads
// in place.
void PlagueFxNode::emitCloud(const cocos2d::Vec2& point)
{
    // Gives 6 to 15 puffs, and 16 when the draw is exactly 1.
    const int puffs = 6 + static_cast<int>(uniformClosed() * 10.0f);
    for (int i = 0; i < puffs; ++i) {
        const float a = uniform();
        const float b = uniform();
        const float c = uniform();
        const float d = uniform();
        const bool mirror = (game::map::nextRandomRawStep() & 1u) != 0;
        const float e = uniform();
        const float f = uniform();
        const float g = uniform();
        cocos2d::Sprite* puff = game::drawables::createAnimatedSprite("plague_cloud_01", true, 0.05f);
        if (!puff) {
            // The puff's random numbers are already drawn, so a missing image uses up as many as a
            // shown puff.
            continue;
        }
        // Gives 1.875 to 3.75, which the drift below multiplies by 3, so a puff travels about 5.6
        // to 11.25 in its 3 seconds.
        const float distance = 1.25f * (1.5f + 1.5f * b);
        const float turn = 3.0f * (5.0f + 10.0f * c);
        const float size = 1.25f * (0.15f + 0.3f * d);
        cocos2d::Vec2 direction(f - 0.5f, e - 0.5f);
        const float length = std::sqrt(direction.x * direction.x + direction.y * direction.y);
        // Scales the direction to length 1 so that only the distance sets how far a puff goes. A
        // length near zero can't be divided by; such a puff practically stays where it is.
        if (length >= 2e-37f) {
            direction = cocos2d::Vec2(direction.x / length, direction.y / length);
        }
        const float sx = mirror ? -size : size;
        const float sy = mirror ? size : -size;
        puff->setPosition(point);
        puff->setAnchorPoint(cocos2d::Vec2(0.5f, 0.5f));
        puff->setRotation(360.0f * g);
        // Hidden until its delay of up to 4 seconds is over, so the puffs of a burst come one
        // after another.
        puff->setVisible(false);
        puff->setOpacity(0);
        puff->setScaleX(sx * 0.5f);
        puff->setScaleY(sy * 0.5f);
        // 1 second of swelling and 2 of fading match the 3 seconds of drift; the puff removes
        // itself after both.
        auto* swell = cocos2d::Sequence::create(
            cocos2d::Spawn::create(cocos2d::FadeIn::create(1.0f), cocos2d::ScaleTo::create(1.0f, sx, sy),
                                   nullptr),
            cocos2d::Spawn::create(cocos2d::FadeOut::create(2.0f),
                                   cocos2d::ScaleTo::create(2.0f, 2.0f * sx, 2.0f * sy), nullptr),
            nullptr);
        auto* drift = cocos2d::Spawn::create(
            cocos2d::MoveBy::create(
                3.0f, cocos2d::Vec2(direction.x * 3.0f * distance, direction.y * 3.0f * distance)),
            cocos2d::RotateBy::create(3.0f, turn), nullptr);
        puff->runAction(cocos2d::Sequence::create(
            cocos2d::DelayTime::create(4.0f * a), cocos2d::Show::create(),
            cocos2d::Spawn::create(swell, drift, nullptr), cocos2d::RemoveSelf::create(true), nullptr));
        addChild(puff, 20000);
    }
    // The large cloud doubles from 0.625 to 1.25 in 2 seconds, then doubles again to 2.5 while
    // fading for 6.
    cocos2d::Sprite* cloud = game::drawables::createAnimatedSprite("plague_cloud_02", true, 0.05f);
    if (!cloud) {
        return;
    }
    cloud->setFlippedX(uniform() < 0.5f);
    cloud->setPosition(point);
    cloud->setAnchorPoint(cocos2d::Vec2(0.5f, 0.5f));
    cloud->setScale(0.625f);
    cloud->setOpacity(0);
    cloud->runAction(cocos2d::Sequence::create(
        cocos2d::Spawn::create(cocos2d::FadeIn::create(2.0f), cocos2d::ScaleTo::create(2.0f, 1.25f), nullptr),
        cocos2d::Spawn::create(cocos2d::FadeOut::create(6.0f), cocos2d::ScaleTo::create(6.0f, 2.5f), nullptr),
        cocos2d::RemoveSelf::create(true), nullptr));
    addChild(cloud, 20000);
}

// ---- The hooks ----

namespace {

// Keeps no state of its own. The pointers it hands out must come back to the methods of the same
// kind, because the casts are unchecked, and a null result must not be passed back, as it would be
// dereferenced.
class Effects : public TownEventEffects {
public:
    void* createFireEffect(FireAction* fire) override
    {
        game::drawables::IDrawable* drawable = drawableOf(fire->getBuilding());
        if (!drawable) {
            return nullptr;
        }
        FireFxNode* node = FireFxNode::create(fire);
        // This reference belongs to the caller's pointer and keeps the node valid even if the
        // drawable drops it. releaseFireEffect gives it up.
        node->retain();
        drawable->addEffectNode(node);
        return node;
    }
    void setFireState(void* effect, int state) override
    {
        static_cast<FireFxNode*>(effect)->setFireState(state);
    }
    void releaseFireEffect(void* effect) override
    {
        auto* node = static_cast<FireFxNode*>(effect);
        node->forgetAction();
        node->removeFromParentAndCleanup(true);
        // Comes last, since the node may be destroyed here once its parent has let go of it.
        node->release();
    }
    void* createPlagueEffect(PlagueAction* plague) override
    {
        game::drawables::IDrawable* drawable = drawableOf(plague->getBuilding());
        if (!drawable) {
            return nullptr;
        }
        PlagueFxNode* node = PlagueFxNode::create(plague);
        // Balanced by the release in releasePlagueEffect.
        node->retain();
        drawable->addEffectNode(node);
        return node;
    }
    void releasePlagueEffect(void* effect) override
    {
        auto* node = static_cast<PlagueFxNode*>(effect);
        node->forgetAction();
        node->removeFromParentAndCleanup(true);
        node->release();
    }
    void playDestructionCloud(game::map::Building* building) override
    {
        util::playDestructionCloudEffect(building);
    }
};

} // namespace

void installTownEventEffects()
{
    // The hook keeps a pointer to this object, so it is static and outlives the call; installing
    // again passes the same object.
    static Effects effects;
    setTownEventEffects(&effects);
}

} // namespace varnholt
