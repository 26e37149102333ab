#include "scenes/mainmenu/OverlayMainMenu.h"

namespace varnholt {

OverlayMainMenu* OverlayMainMenu::create()
{
    return glimmerix::ui::Widget::create<OverlayMainMenu>();
}

} // namespace varnholt
