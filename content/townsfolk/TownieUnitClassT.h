// The townsfolk jobs' common part over a world-model job: the skin the job's workers wear.
#pragma once

#include "game/world/UnitAttributes.h"

#include <string>

namespace varnholt {

template <class Base> class TownieUnitClassT : public Base {
public:
    using Base::Base;

    // The job's unit attributes become {"body": body, "overlay": overlay}; the job's name falls
    // back to the body.
    void setAttributes(const std::string& body, const std::string& overlay)
    {
        game::map::UnitAttributes attributes;
        attributes.set("body", body);
        attributes.set("overlay", overlay);
        Base::setAttributes(std::move(attributes));
    }
};

} // namespace varnholt
