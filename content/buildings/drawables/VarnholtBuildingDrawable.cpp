/*
 * Turns building, ticket, theme and worker callbacks into icons, bubbles, overlays and smoke on
 * the building's node. Creating the node brings the idle icon and theme nodes up to date, and
 * later callbacks adjust them one at a time. Theme nodes, decay overlays and the smoke sprite are
 * kept as retained pointers besides their place in the scene, so each path that drops one must
 * also release it. Icons are tracked by name instead, which lets the add and remove callbacks find
 * the same one.
 */
#include "content/buildings/drawables/VarnholtBuildingDrawable.h"

#include "content/buildings/BuildingHelpers.h"
#include "engine/2d/Animation.h"
#include "engine/2d/Sprite.h"
#include "engine/2d/SpriteFrameCache.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "game/drawables/BuildingEffects.h"
#include "game/drawables/DrawableFrames.h"
#include "game/eco/Resource.h"
#include "game/eco/Satisfaction.h"
#include "game/instance/Theme.h"
#include "game/instance/TicketCenter.h"
#include "game/world/BuildingClass.h"
#include "game/world/ResourceSlot.h"
#include "game/world/TileMap.h"

#include <cmath>

namespace varnholt {

using cocos2d::Node;
using cocos2d::Sprite;
using cocos2d::Vec2;

namespace {

constexpr float BuildingBubbleDuration = 1.0f;

bool hasFrame(const std::string& name)
{
    // Asked whether an optional frame exists: a missing one is no fault.
    return cocos2d::SpriteFrameCache::getInstance()->findSpriteFrame(name) != nullptr;
}

} // namespace

VarnholtBuildingDrawable::VarnholtBuildingDrawable(game::map::Building* building) : BuildingDrawable(building)
{
}

VarnholtBuildingDrawable::~VarnholtBuildingDrawable()
{
    clearThemeNodes();
    // Entries can be null, because a level without a picture still takes a place in the list.
    for (Sprite* overlay : m_decayOverlays) {
        if (overlay) {
            overlay->release();
        }
    }
    if (m_smoke) {
        m_smoke->release();
    }
}

Sprite* VarnholtBuildingDrawable::getDecaySprite(int level)
{
    if (!building || (level != 0 && level != 2)) {
        return nullptr;
    }
    const std::string suffix = level == 2 ? "_decay_00" : "_decay_01";
    return game::drawables::createSprite(building->getBuildingClass()->getBaseId() + suffix);
}

void VarnholtBuildingDrawable::applyTheme(const game::Theme* theme)
{
    if (!node || !theme) {
        return;
    }
    std::vector<std::pair<Node*, int>> created;
    createThemeNodes(created, theme);
    for (auto& [themeNode, z] : created) {
        // A createThemeNodes override may already have placed its node under another parent; such
        // a node is only recorded here, since adding it twice is not allowed.
        if (!themeNode->getParent()) {
            node->addChild(themeNode, z);
        }
        // This reference keeps the pointer valid even if the scene drops the node first;
        // clearThemeNodes releases it.
        themeNode->retain();
        m_themeNodes.emplace_back(themeNode, z);
    }
}

void VarnholtBuildingDrawable::createThemeNodes(std::vector<std::pair<Node*, int>>& out,
                                                const game::Theme* theme)
{
    if (!building || theme->getId() != "winter") {
        return;
    }
    const std::string name = building->getBuildingClass()->getBaseId() + "_snow";
    Sprite* snow = nullptr;
    // The animated snow wins when both kinds of frame exist; without either the building simply
    // has no snow.
    if (hasFrame(name + ".0.png")) {
        snow = game::drawables::createAnimatedSprite(name, true, 0.05f);
    } else if (hasFrame(name + ".png")) {
        snow = game::drawables::createSpriteOfFrame(name + ".png");
    }
    if (!snow) {
        return;
    }
    snow->setAnchorPoint(Vec2(0.5f, 0.0f));
    snow->setPosition(Vec2(0.0f, 0.0f));
    game::drawables::prepareNode(nullptr, snow, this);
    // With the default effect order of 100 the snow lies at 115, above the decay overlays at 100
    // and 110 but below a third one at 120.
    out.emplace_back(snow, getEffectZOrder() + 15);
}

void VarnholtBuildingDrawable::clearThemeNodes()
{
    // The list is emptied before any node is removed, so the member never holds a pointer that has
    // been released.
    std::vector<std::pair<Node*, int>> nodes = std::move(m_themeNodes);
    m_themeNodes.clear();
    for (auto& [themeNode, z] : nodes) {
        themeNode->removeFromParent();
        themeNode->release();
    }
}

void VarnholtBuildingDrawable::showSleepingIfIdle()
{
    // Needs a class with jobs and no present worker; the icon check keeps repeated calls from
    // stacking icons.
    if (!building || building->getBuildingClass()->getMaxWorkers() <= 0 || !building->getWorkers().empty() ||
        hasIcon(SleepingIcon)) {
        return;
    }
    if (Sprite* icon = game::drawables::createSpriteOfFrame("notification_building_noworker.png")) {
        showIcon(SleepingIcon, 0, icon, IconBob);
    }
}

void VarnholtBuildingDrawable::onNodeCreated(Node* created)
{
    BuildingDrawable::onNodeCreated(created);
    showSleepingIfIdle();
    if (building && building->getMap()) {
        // Recreating the node would otherwise add a second set of theme nodes to the recorded
        // ones.
        clearThemeNodes();
        applyTheme(getTheme());
    }
}

void VarnholtBuildingDrawable::onTicketPosted(const game::TicketEntry& entry)
{
    if (!entry.ticket || (entry.ticket->types & 0x4) == 0) {
        return;
    }
    const std::string icon = entry.getIcon();
    if (icon.empty()) {
        return;
    }
    // The ticket's id makes the name unique per entry, and onTicketRemoved builds the same text to
    // find the icon. Posting the same entry twice shows one icon.
    const std::string name = "ALERT_" + entry.getIdString();
    if (hasIcon(name)) {
        return;
    }
    if (Sprite* sprite = game::drawables::createSpriteOfFrame(icon)) {
        showIcon(name, 0, sprite, IconAlert | IconBob);
    }
}

void VarnholtBuildingDrawable::onTicketRemoved(const game::TicketEntry& entry)
{
    if (!entry.ticket || entry.getIcon().empty()) {
        return;
    }
    const std::string name = "ALERT_" + entry.getIdString();
    // Tickets that were filtered out when posted never got an icon, so the lookup has to come
    // first.
    if (hasIcon(name)) {
        removeIcon(name);
    }
}

void VarnholtBuildingDrawable::onThemeUnloading(const game::Theme* theme)
{
    clearThemeNodes();
}

void VarnholtBuildingDrawable::onThemeLoaded(const game::Theme* theme)
{
    refresh();
    applyTheme(theme);
}

Node* VarnholtBuildingDrawable::getBaseSprite()
{
    if (!node || node->getChildren().empty()) {
        return nullptr;
    }
    return node->getChildren().at(0);
}

void VarnholtBuildingDrawable::onDurabilityLevelChanged(int oldLevel, int newLevel)
{
    if (!building || !node) {
        return;
    }
    const int count = static_cast<int>(building->getBuildingClass()->getDurabilityLevels().size());
    if (count == 0) {
        return;
    }
    Node* base = getBaseSprite();
    // A level at or above the count means no wear: the tint returns to white and all overlays go.
    // With three levels, 3 is intact and 2, 1 and 0 are worn.
    if (newLevel >= count) {
        if (base) {
            // The tag finds a tint still running from an earlier change; left alone it would work
            // against the new colour.
            base->stopActionByTag(0x7EC7);
            // Equal levels carry no transition to show, so white is set at once instead of faded
            // in.
            if (oldLevel == newLevel) {
                base->setColor(cocos2d::Color3B(255, 255, 255));
            } else {
                cocos2d::Action* tint = cocos2d::TintTo::create(1.0f, 255, 255, 255);
                tint->setTag(0x7EC7);
                base->runAction(tint);
            }
        }
        std::vector<Sprite*> overlays = std::move(m_decayOverlays);
        m_decayOverlays.clear();
        for (Sprite* overlay : overlays) {
            if (overlay) {
                overlay->runAction(cocos2d::Sequence::create(cocos2d::FadeOut::create(1.0f),
                                                             cocos2d::RemoveSelf::create(), nullptr));
                // The parent still holds the overlay, so it lives through the fade until
                // RemoveSelf takes it out.
                overlay->release();
            }
        }
        return;
    }
    if (base) {
        base->stopActionByTag(0x7EC7);
        cocos2d::Action* tint = cocos2d::TintTo::create(1.0f, 255, 244, 233);
        tint->setTag(0x7EC7);
        base->runAction(tint);
    }
    // Index k counts worn levels from the top, and places already filled are skipped. With three
    // levels, a drop to 1 fills k 0 for level 2 and k 1 for level 1; a later drop to 0 adds only k
    // 2.
    for (int level = count - 1, k = 0; level >= newLevel; --level, ++k) {
        if (k < static_cast<int>(m_decayOverlays.size())) {
            continue;
        }
        Sprite* overlay = getDecaySprite(level);
        if (overlay) {
            overlay->retain();
            overlay->setPosition(Vec2(0.0f, 0.0f));
            overlay->setAnchorPoint(Vec2(0.5f, 0.0f));
            game::drawables::prepareNode(nullptr, overlay, this);
            // FadeIn raises the opacity from its start, so the overlay must begin invisible.
            overlay->setOpacity(0);
            overlay->runAction(cocos2d::FadeIn::create(1.0f));
            node->addChild(overlay, getEffectZOrder() + 10 * k);
        }
        // Null is stored too: by default level 1 has no sprite, and without its place the list
        // size would no longer match k.
        m_decayOverlays.push_back(overlay);
    }
}

void VarnholtBuildingDrawable::onStateChanged(int newState, int oldState)
{
    if (newState == game::map::Building::StateConstructed) {
        util::playBuildCloudEffect(building);
    } else if (newState == game::map::Building::StateDestroyed) {
        util::playDestructionCloudEffect(building);
    }
}

void VarnholtBuildingDrawable::onResourceSlotChanged(game::map::ResourceSlot* slot, float oldAmount,
                                                     float newAmount)
{
    // Only a rise counts, so taking goods away stays silent; 2 to 5 shows a gain of 3.
    if (slot && slot->getDefinition()->isOutputOnly() && newAmount > oldAmount) {
        showResourceGain(slot->getDefinition()->resource, newAmount - oldAmount);
    }
}

void VarnholtBuildingDrawable::onNeedSatisfied(game::eco::Satisfaction* satisfaction, float value)
{
    if (!satisfaction || !building) {
        return;
    }
    const std::string icon = "wish_" + satisfaction->getName() + ".png";
    if (value > 0.0f) {
        // Rounds to whole tenths: 0.27 becomes 3, while 0.04 becomes 0 and shows no bubble.
        const float n = std::trunc(value * 10.0f + 0.5f);
        if (n > 0.0f) {
            util::showBubble(icon, n, building, BuildingBubbleDuration);
        }
    } else if (satisfaction->getValue() > 0.0f) {
        util::showBubble(icon, -10.0f, building, BuildingBubbleDuration);
    }
}

void VarnholtBuildingDrawable::showResourceGain(const game::eco::Resource* resource, float amount)
{
    if (!resource || resource == &game::eco::Resources::none || amount == 0.0f) {
        return;
    }
    util::showResourceBubble({resource, amount}, building, BuildingBubbleDuration);
}

void VarnholtBuildingDrawable::showResourceLoss(const game::eco::Resource* resource, float amount)
{
    if (!resource || resource == &game::eco::Resources::none || amount == 0.0f) {
        return;
    }
    // Either sign is accepted for a loss: 3 and -3 both show as -3.
    util::showResourceBubble({resource, amount > 0.0f ? -amount : amount}, building, BuildingBubbleDuration);
}

void VarnholtBuildingDrawable::onWorkerAdded()
{
    if (hasIcon(SleepingIcon)) {
        removeIcon(SleepingIcon);
    }
}

void VarnholtBuildingDrawable::onWorkerRemoved()
{
    showSleepingIfIdle();
}

void VarnholtBuildingDrawable::startSmoke(Node* reference, float x, float y, float scale)
{
    if (m_smoke && effectNode) {
        m_smoke->removeFromParent();
    }
    std::vector<cocos2d::SpriteFrame*> frames;
    game::drawables::getAnimationFrames("smoke_00", frames);
    // Varies the frame time so that chimneys do not puff in step; a draw of 3 gives 0.13 seconds.
    const float delay = static_cast<float>(randomIndex(6)) / 100.0f + 0.1f;
    Sprite* smoke = game::drawables::createSpriteOfFrame("smoke_00.0.png");
    if (!smoke) {
        return;
    }
    Vec2 position(x, y);
    if (reference) {
        // Position minus anchor offset is the reference's lower-left corner: at (50, 20) with
        // offset (10, 0), a smoke point of (5, 8) lands at (45, 28).
        position += reference->getPosition() - reference->getAnchorPointInPoints();
    }
    if (m_smoke) {
        m_smoke->release();
    }
    m_smoke = smoke;
    // Keeps the sprite valid independently of the effect node; replacing it, stopSmoke and the
    // destructor each give this reference back.
    m_smoke->retain();
    m_smoke->setScale(scale);
    m_smoke->setAnchorPoint(Vec2(0.5f, 0.25f));
    m_smoke->setPosition(position);
    if (!frames.empty()) {
        cocos2d::Vector<cocos2d::SpriteFrame*> list;
        for (cocos2d::SpriteFrame* frame : frames) {
            list.pushBack(frame);
        }
        m_smoke->runAction(cocos2d::RepeatForever::create(
            cocos2d::Animate::create(cocos2d::Animation::createWithSpriteFrames(list, delay))));
    }
    game::drawables::prepareNode(nullptr, m_smoke, this);
    addEffectNode(m_smoke);
}

void VarnholtBuildingDrawable::stopSmoke()
{
    if (!m_smoke) {
        return;
    }
    m_smoke->stopAllActions();
    m_smoke->removeFromParent();
    m_smoke->release();
    // Null marks that no smoke is held, so neither a second stop nor the destructor releases it
    // again.
    m_smoke = nullptr;
}

} // namespace varnholt
