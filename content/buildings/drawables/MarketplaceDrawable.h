// The marketplace: three stalls busy unless the market burns, and the traders serving at the two
// market places.
#pragma once

#include "content/buildings/drawables/ServiceBuildingDrawables.h"

#include <array>

namespace varnholt {

class MarketplaceDrawable : public ServiceBuildingDrawable {
public:
    explicit MarketplaceDrawable(game::map::Building* building);
    ~MarketplaceDrawable() override;

    void onBuildingChanged() override;
    void onVisitorSlotChanged(game::map::VisitorSlot* slot, int status, game::map::Unit* unit) override;

    cocos2d::Sprite* getStall(int index) const { return m_stalls[index]; }
    // 0 for "market1", 1 for "market2".
    cocos2d::Sprite* getTrader(int index) const { return m_traders[index]; }

private:
    void remove(cocos2d::Sprite*& sprite);
    // The drawable's node, also while it is being made.
    cocos2d::Node* rootNode() const;

    std::array<cocos2d::Sprite*, 3> m_stalls{};
    std::array<cocos2d::Sprite*, 2> m_traders{};
};

} // namespace varnholt
