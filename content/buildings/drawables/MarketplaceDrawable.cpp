/*
 * Keeps the market's moving parts as separately owned sprites on the building's root node.
 * Building changes add or remove the three stalls, depending on whether a fire is active, while
 * visitor slot changes add or remove the trader of one market place. A sprite is retained when it
 * is created, so its member pointer stays valid until remove() gives that reference back. An empty
 * member therefore means that nothing is shown there.
 */
#include "content/buildings/drawables/MarketplaceDrawable.h"

#include "content/townsfolk/FireAction.h"
#include "engine/2d/Sprite.h"
#include "game/drawables/SelectionShape.h"
#include "game/world/Building.h"
#include "game/world/VisitorSlot.h"

namespace varnholt {

using game::drawables::PolygonShape;

MarketplaceDrawable::MarketplaceDrawable(game::map::Building* building)
    : ServiceBuildingDrawable(
          building,
          [] {
              static PolygonShape shape({{-12.5, 24}, {-24, 25.5}, {-29.5, 23}, {-42, 28.5}, {-41.5, 35.5},
                                         {-46.5, 53}, {-50, 77.5}, {-41, 87.5}, {-35, 91.5}, {-34, 100.5},
                                         {-8, 105},   {-3.5, 104}, {3, 92.5},   {13.5, 104}, {36.5, 92.5},
                                         {43, 88},    {43, 82.5},  {49.5, 82},  {67, 69},    {63.5, 62},
                                         {64, 55},    {42, 37.5}});
              return &shape;
          }(),
          1)
{
}

MarketplaceDrawable::~MarketplaceDrawable()
{
    for (cocos2d::Sprite*& stall : m_stalls) {
        remove(stall);
    }
    for (cocos2d::Sprite*& trader : m_traders) {
        remove(trader);
    }
}

// Takes the pointer by reference so that the member itself becomes null; the change handlers test
// for null before they create a sprite again.
void MarketplaceDrawable::remove(cocos2d::Sprite*& sprite)
{
    if (!sprite) {
        return;
    }
    sprite->stopAllActions();
    sprite->removeFromParent();
    sprite->release();
    sprite = nullptr;
}

cocos2d::Node* MarketplaceDrawable::rootNode() const
{
    // May still be null when there is neither an attached m_base nor a node, so both handlers
    // check the result.
    return m_base && m_base->getParent() ? m_base->getParent() : node;
}

void MarketplaceDrawable::onBuildingChanged()
{
    cocos2d::Node* root = rootNode();
    if (isPreview() || !root) {
        return;
    }
    const bool burning = FireAction::findActive(building) != nullptr;
    for (int i = 0; i < 3; ++i) {
        if (burning) {
            remove(m_stalls[i]);
        } else if (!m_stalls[i]) {
            // The last argument comes out as 200, 199 and 198 for the stalls; the traders below
            // take 197 and 201, on either side of them.
            m_stalls[i] = addAnimation(root, "ani_market_0" + std::to_string(i), 0.05f, 200 - i);
            if (m_stalls[i]) {
                m_stalls[i]->retain();
            }
        }
    }
}

void MarketplaceDrawable::onVisitorSlotChanged(game::map::VisitorSlot* slot, int status,
                                               game::map::Unit* unit)
{
    cocos2d::Node* root = rootNode();
    if (!slot || !root) {
        return;
    }
    const std::string& name = slot->getDefinition()->name;
    const int index = name == "market1" ? 0 : name == "market2" ? 1 : -1;
    if (index < 0) {
        return;
    }
    // Every status but working clears the trader, so repeated notices do no harm.
    if (status != game::map::VisitorSlot::StatusWorking) {
        remove(m_traders[index]);
        return;
    }
    if (!m_traders[index]) {
        m_traders[index] =
            addAnimation(root, index == 0 ? "ani_market_03" : "ani_market_04", 0.05f, index == 0 ? 197 : 201);
        if (m_traders[index]) {
            m_traders[index]->retain();
        }
    }
}

} // namespace varnholt
