#include "content/townsfolk/TownieUnitClassT.h"

namespace varnholt {

void TownieUnitClassT::setAttributes(const std::string& body, const std::string& overlay)
{
    m_attributes = game::map::UnitAttributes({{"body", body}, {"overlay", overlay}});
}

} // namespace varnholt
