// Small builders shared by the research card and the research popup: an image, a text in one of
// the UI's text styles, a frame with an inner border and a horizontal row.
#pragma once

#include "ui/framework/FrameWidget.h"
#include "ui/framework/ImageWidget.h"
#include "ui/framework/LinearLayoutWidget.h"
#include "ui/framework/TextWidget.h"

#include <string>

namespace vhui::research {

glimmerix::ui::ImageWidget* image(const std::string& name);
glimmerix::ui::TextWidget* text(const std::string& value, int style);
glimmerix::ui::FrameWidget* frame(glimmerix::ui::Widget* inner, float left, float right, float top,
                                  float bottom);
glimmerix::ui::LinearLayoutWidget* row(float gap);

} // namespace vhui::research
