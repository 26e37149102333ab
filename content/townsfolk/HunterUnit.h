// The hunting job of the hunter's cabin: its workers hunt deer and bunnies, carry the meat of each
// kill home and then make as many skins from it at the cabin.
#pragma once

#include "content/townsfolk/TownieUnitClassT.h"
#include "game/eco/ResourceList.h"

namespace varnholt {

class HunterUnit : public TownieUnitClass {
public:
    explicit HunterUnit(const game::eco::ResourceAmount& catchPerKill) : m_catch(catchPerKill)
    {
        setAttributes("hunter", "");
    }
    // The goods one kill brings home.
    const game::eco::ResourceAmount& getCatch() const { return m_catch; }

    std::string getAnimationPrefix() override { return "hunter"; }
    // The base list, then the catch's meat and as many skins.
    game::eco::ResourceList getOutputs() override;
    // A hunt, unless a meat or skins slot of the cabin is full or the unit is working.
    game::map::UnitTask* makeTask(game::map::Unit* unit) override;
    // The cabin's notice that there is nothing to hunt.
    bool handlesTicket(const game::TicketEntry& entry) override;

private:
    game::eco::ResourceAmount m_catch;
};

} // namespace varnholt
