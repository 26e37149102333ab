// The common part of the townsfolk's jobs as the building classes set them up: the class that owns
// the job and the clothing its workers wear ("body" and "overlay"). The work each job does belongs
// to the townsfolk behaviour.
#pragma once

#include "game/world/UnitAttributes.h"

#include <string>

namespace game::map {
class BuildingClass;
}

namespace varnholt {

class TownieUnitClassT {
public:
    virtual ~TownieUnitClassT() = default;

    // The workers' look: {"body": body, "overlay": overlay}.
    void setAttributes(const std::string& body, const std::string& overlay);
    const game::map::UnitAttributes& getAttributes() const { return m_attributes; }

    game::map::BuildingClass* getOwner() const { return m_owner; }
    void setOwner(game::map::BuildingClass* owner) { m_owner = owner; }

private:
    game::map::BuildingClass* m_owner = nullptr;
    game::map::UnitAttributes m_attributes;
};

} // namespace varnholt
