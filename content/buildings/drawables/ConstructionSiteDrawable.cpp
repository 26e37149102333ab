#include "content/buildings/drawables/ConstructionSiteDrawable.h"

#include "content/buildings/ConstructionSite.h"
#include "engine/2d/Sprite.h"
#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionInterval.h"
#include "game/drawables/DrawableFrames.h"
#include "game/drawables/SelectionShape.h"
#include "game/eco/Resource.h"
#include "game/eco/Stock.h"
#include "game/world/Building.h"
#include "game/world/ResourceSlot.h"

#include <algorithm>
#include <cmath>

namespace varnholt {

using cocos2d::Vec2;
using game::map::ResourceSlotInfo;

ConstructionSiteDrawable::ConstructionSiteDrawable(game::map::Building* site) : VarnholtBuildingDrawable(site)
{
    const int w = site->getWidth();
    const int h = site->getHeight();
    const float width = 16.0f * static_cast<float>(std::max(w, h));
    m_shape = std::make_unique<game::drawables::DiamondShape>(-width / 2.0f, 16.0f, width,
                                                              8.0f * static_cast<float>(w + h));
    selectionShape = m_shape.get();
}

ConstructionSiteDrawable::~ConstructionSiteDrawable()
{
    if (m_bar) {
        m_bar->release();
    }
    if (m_background) {
        m_background->release();
    }
    selectionShape = nullptr;
}

cocos2d::Node* ConstructionSiteDrawable::createNode()
{
    cocos2d::Node* created = cocos2d::Node::create();
    onBuildingChanged();
    return created;
}

cocos2d::Vec2 ConstructionSiteDrawable::getTopCenter()
{
    return VarnholtBuildingDrawable::getTopCenter() + Vec2(0.0f, 16.0f);
}

void ConstructionSiteDrawable::onNodeCreated(cocos2d::Node* created)
{
    VarnholtBuildingDrawable::onNodeCreated(created);
    m_background = game::drawables::createSpriteOfFrame("construction_site_bg.png");
    if (!m_background) {
        return;
    }
    m_background->retain();
    m_bar = game::drawables::createSpriteOfFrame("construction_site_bar.png");
    if (m_bar) {
        m_bar->retain();
        m_bar->setAnchorPoint(Vec2(0.0f, 0.0f));
        m_bar->setPosition(Vec2(0.0f, 0.0f));
        m_background->addChild(m_bar, 1);
    }
    m_background->setScale(0.01f);
    m_background->runAction(cocos2d::EaseSineOut::create(cocos2d::ScaleTo::create(0.3f, 1.0f)));
    const cocos2d::Size size = m_background->getContentSize();
    cocos2d::Node* holder = cocos2d::Node::create();
    holder->setContentSize(cocos2d::Size(size.width, size.height * 0.5f));
    m_background->setAnchorPoint(Vec2(0.5f, 0.5f));
    m_background->setPosition(Vec2(size.width * 0.5f, size.height * 0.25f));
    holder->addChild(m_background);
    showIcon(ProgressIcon, -5, holder, 0);
    updateProgress();
}

void ConstructionSiteDrawable::onResourceSlotChanged(game::map::ResourceSlot* slot, float oldAmount,
                                                     float newAmount)
{
    updateProgress();
}

float ConstructionSiteDrawable::getProgressValue(const game::eco::ResourceList& amounts,
                                                 const game::eco::ResourceList& costs)
{
    auto weigh = [](const game::eco::ResourceList& list, float& coins, float& others) {
        coins = 0.0f;
        others = 0.0f;
        for (const game::eco::ResourceAmount& entry : list) {
            if (!entry.resource) {
                continue;
            }
            if (entry.resource == &game::eco::Resources::coins) {
                coins += 0.1f * entry.amount;
            } else {
                others += entry.amount;
            }
        }
    };
    float c = 0.0f;
    float o = 0.0f;
    float tc = 0.0f;
    float to = 0.0f;
    weigh(amounts, c, o);
    weigh(costs, tc, to);
    const float denominator = 0.3f * tc + 0.7f * to;
    return denominator > 0.0f ? (0.3f * c + 0.7f * o) / denominator : 0.0f;
}

cocos2d::Color3B ConstructionSiteDrawable::getBarColour(float b)
{
    const auto red =
        static_cast<std::uint8_t>(b < 0.5f ? 255.0f : std::trunc((1.0f - (b - 0.5f) * 2.0f) * 255.0f));
    const auto green = static_cast<std::uint8_t>(b > 0.5f ? 255.0f : std::trunc(2.0f * b * 255.0f));
    return cocos2d::Color3B(red, green, 0);
}

void ConstructionSiteDrawable::updateProgress()
{
    if (!building || !m_bar) {
        return;
    }
    game::eco::ResourceList delivered;
    for (const game::map::ResourceSlot* slot : building->getResourceSlots()) {
        if (slot->getDefinition()->hasFlag(ResourceSlotInfo::ConstructionMaterial)) {
            delivered.add(slot->getDefinition()->resource, slot->getStock()->getAmount());
        }
    }
    const game::map::BuildingClass* target = ConstructionSite::getTargetClass(building);
    const game::eco::ResourceList costs =
        target ? target->getConstructionCosts(building->getGame()) : game::eco::ResourceList();
    const float b = std::clamp(getProgressValue(delivered, costs), 0.0f, 1.0f);
    // The bar fills from its left edge.
    m_bar->setScaleX(b);
    m_bar->setColor(getBarColour(b));
}

} // namespace varnholt
