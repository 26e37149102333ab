// The travelling merchant's unit beside the headquarters: it never moves, never takes a task and
// is on none of the map's update lists.
#pragma once

#include "game/world/UnitController.h"

namespace varnholt {

class MerchantController : public game::map::UnitController {
public:
    static constexpr const char* TypeName = "merchant";
    static constexpr const char* SkinFile = "data/units/skins/townie_male.json";

    MerchantController();

    bool isInhabitant() override { return false; }
    bool canWork() override { return false; }
    int getUpdateCategory() override { return 0; }
    game::map::UnitTask* chooseTask(game::map::Unit* unit) override { return nullptr; }
    void update(game::map::Unit* unit, float dt) override {}
    // The trader's figure, from the installed presentation.
    game::drawables::IDrawable* createDrawable(game::map::Unit* unit) override;
};

} // namespace varnholt
