// The base of the catalogue buildings' drawables: the common building feedback, and the
// carpenter's repair sound once every two seconds while a carpenter works at the building.
#pragma once

#include "content/buildings/drawables/VarnholtBuildingDrawable.h"

namespace game::drawables {

class AbstractBuildingDrawable : public varnholt::VarnholtBuildingDrawable {
public:
    using VarnholtBuildingDrawable::VarnholtBuildingDrawable;

    void update(float dt) override;

private:
    // How long the carpenter at work has been working; the units keep no such timer of their own.
    float m_repairTime = 0.0f;
};

} // namespace game::drawables
