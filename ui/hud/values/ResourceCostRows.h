// The costs of a question: one required-amount display per resource amount, each following the
// town's stock of that resource (style 9, red style 15 while the stock does not cover it), placed
// in the message box's cost rows.
#pragma once

#include "game/eco/ResourceList.h"

#include <vector>

namespace game::eco {
class GlobalStock;
}

namespace glimmerix::ui {
class Widget;
}

namespace vhui {
class MessageBoxBaseWidget;
}

namespace game::widgets {

// The displays, in the order of `amounts`; a resource the stock does not hold tracks nothing.
std::vector<glimmerix::ui::Widget*> makeResourceCostWidgets(const std::vector<eco::ResourceAmount>& amounts,
                                                            eco::GlobalStock* stock);
// Adds them to the box's cost rows; an empty list adds nothing.
void addResourceCostsRow(vhui::MessageBoxBaseWidget* box, const std::vector<eco::ResourceAmount>& amounts,
                         eco::GlobalStock* stock);

} // namespace game::widgets
