// The drawables of the armory and the goldsmith: the armory smokes and shows its armorer at work
// at the first anvil; the goldsmith's workshop animation runs all the time and stands still in
// the placement preview.
#pragma once

#include "content/buildings/drawables/ServiceBuildingDrawables.h"

namespace varnholt {

class ArmoryDrawable : public ServiceBuildingDrawable {
public:
    explicit ArmoryDrawable(game::map::Building* building);
    ~ArmoryDrawable() override;

    void onBuildingChanged() override;
    // Only "armorerslot" shows its armorer; the two further anvils show nothing.
    void onVisitorSlotChanged(game::map::VisitorSlot* slot, int status, game::map::Unit* unit) override;
    game::drawables::SelectionShape* getSelectionShape() override;

    cocos2d::Sprite* getArmorer() const { return m_armorer; }

private:
    void removeArmorer();

    cocos2d::Sprite* m_armorer = nullptr;
};

class GoldsmithDrawable : public ServiceBuildingDrawable {
public:
    static constexpr int WorkTag = 301;

    explicit GoldsmithDrawable(game::map::Building* building);
    void onBuildingChanged() override;
};

} // namespace varnholt
