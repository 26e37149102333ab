// Cost rows: one required-amount display per resource amount, each following the town's stock of
// that resource in text style 9 and in a warning style while the stock does not cover it: a
// question's red 15, or the 13 that the build menu's and the building pages' cost rows use.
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

constexpr int QuestionCostFailedStyle = 15;
constexpr int PageCostFailedStyle = 13;

// The displays, in the order of `amounts`; a resource the stock does not hold tracks nothing.
// `failedStyle` is the text style while the stock falls short.
std::vector<glimmerix::ui::Widget*> makeResourceCostWidgets(const std::vector<eco::ResourceAmount>& amounts,
                                                            eco::GlobalStock* stock,
                                                            int failedStyle = QuestionCostFailedStyle);
// Adds them to the box's cost rows; an empty list adds nothing.
void addResourceCostsRow(vhui::MessageBoxBaseWidget* box, const std::vector<eco::ResourceAmount>& amounts,
                         eco::GlobalStock* stock);

} // namespace game::widgets
