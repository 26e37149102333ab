#include "ui/buildmenu/HeaderPicture.h"

namespace vhui {

std::string findHeaderPicture(const std::string& baseId)
{
    // The build-menu definition is read with the build menu; until then no entry names a type.
    (void)baseId;
    return {};
}

} // namespace vhui
