// The base of the catalogue buildings' drawables: the common building feedback, and the
// carpenter's repair effect and sound once every two seconds while a carpenter works at the
// building.
#pragma once

#include "content/buildings/drawables/VarnholtBuildingDrawable.h"

namespace game::drawables {

class AbstractBuildingDrawable : public varnholt::VarnholtBuildingDrawable {
public:
    using VarnholtBuildingDrawable::VarnholtBuildingDrawable;

    // The carpenter's state timer runs down while it works: the effect plays whenever this
    // frame's time took it past a multiple of two seconds.
    void update(float dt) override;
};

} // namespace game::drawables
