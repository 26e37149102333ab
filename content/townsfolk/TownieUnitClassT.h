// The townsfolk's jobs over the world model's job bases: the plain job, the production job and the
// harvesting job. A townsfolk job carries its workers' look as the unit attributes
// {"body": body, "overlay": overlay}.
#pragma once

#include "game/world/UnitAttributes.h"
#include "game/world/UnitClass.h"

#include <string>
#include <utility>

namespace varnholt {

// Whether the unit is a man of the town (its controller's serial type name is "townie").
bool isMaleTownie(const game::map::Unit* unit);

// {"body": body, "overlay": overlay}, no tags.
game::map::UnitAttributes makeUnitAttributes(const std::string& body, const std::string& overlay);
// {"body": body} alone: bandits and wild animals.
game::map::UnitAttributes makeBodyAttributes(const std::string& body);

template <class Base> class TownieUnitClassT : public Base {
public:
    using Base::Base;

    // Townsfolk jobs take men only.
    bool accepts(game::map::Unit* unit) override { return isMaleTownie(unit); }

    // Replaces the job's attributes with {"body": body, "overlay": overlay}.
    void setAttributes(const std::string& body, const std::string& overlay)
    {
        Base::setAttributes(makeUnitAttributes(body, overlay));
    }
};

// The base of the special jobs (carriers, carpenters, collectors, firefighters, guards, …): the
// look "townie", no work of its own.
class TownieUnitClass : public TownieUnitClassT<game::map::UnitClass> {
public:
    TownieUnitClass();

    std::string getAnimationPrefix() override { return {}; }
};

} // namespace varnholt
