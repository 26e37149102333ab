// The picture of a building type in the building header: the preview image of the last entry of
// the build-menu definition, over all categories in order, whose id is the type's base id; empty
// when no entry names it.
#pragma once

#include <string>

namespace vhui {

std::string findHeaderPicture(const std::string& baseId);

} // namespace vhui
