// The hunting job of the hunter's cabin: its workers hunt game and bring the catch home. The hunt
// itself belongs to the townsfolk behaviour; the job holds what one kill yields.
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

private:
    game::eco::ResourceAmount m_catch;
};

} // namespace varnholt
