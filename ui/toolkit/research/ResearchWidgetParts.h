// Small builders shared by the research card and the research popup: an image, a text in one of
// the UI's text styles, a frame with an inner border, a horizontal row and the running research's
// progress bar.
#pragma once

#include "ui/framework/FrameWidget.h"
#include "ui/framework/ImageWidget.h"
#include "ui/framework/LinearLayoutWidget.h"
#include "ui/framework/StackLayoutWidget.h"
#include "ui/framework/TextWidget.h"

#include <string>

namespace game {
class GameInstance;
class Research;
} // namespace game

namespace vhui::research {

glimmerix::ui::ImageWidget* image(const std::string& name);
glimmerix::ui::TextWidget* text(const std::string& value, int style);
glimmerix::ui::FrameWidget* frame(glimmerix::ui::Widget* inner, float left, float right, float top,
                                  float bottom);
glimmerix::ui::LinearLayoutWidget* row(float gap);
// The progress of the running research: a bar at least `minWidth` wide, in the done colour once
// the progress reaches 1, with the remaining time over it and the in-progress badge at its right.
glimmerix::ui::StackLayoutWidget* progressGroup(const game::Research& research, game::GameInstance* game,
                                                float progress, float minWidth);

} // namespace vhui::research
