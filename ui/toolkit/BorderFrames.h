// The game's bordered frames: a nine-slice image below the content, reaching beyond the frame by
// its outsets (rectangle A, left, right, top, bottom), with the content padded inside by
// rectangle B. A missing image draws nothing.
#pragma once

#include "ui/framework/FrameWidget.h"

namespace vhui {

// One frame class per look; the style is fixed by the class.
template <const char* Image, int OutL, int OutR, int OutT, int OutB, int PadL, int PadR, int PadT, int PadB>
class FixedBorderFrameWidget : public glimmerix::ui::BorderFrameWidget {
public:
    static Style style()
    {
        Style s;
        s.image = Image;
        s.imageOutset = {float(OutL), float(OutR), float(OutT), float(OutB)};
        s.contentPadding = {float(PadL), float(PadR), float(PadT), float(PadB)};
        return s;
    }

protected:
    FixedBorderFrameWidget() : BorderFrameWidget(style()) {}
};

inline constexpr char WindowBorderImage[] = "window_border.png";
inline constexpr char PopupBorderImage[] = "popup_border.png";
inline constexpr char DropdownBorderImage[] = "dropdown_box_border_03.png";
inline constexpr char TooltipBackgroundImage[] = "tooltip_background.png";
inline constexpr char TabNormalImage[] = "tab_normal.png";

class FrameWindowBorderWidget : public FixedBorderFrameWidget<WindowBorderImage, 29, 29, 29, 29, 2, 2, 2, 2> {
};
class FramePopupBorderWidget : public FixedBorderFrameWidget<PopupBorderImage, 29, 29, 29, 29, 2, 2, 2, 2> {};
class FrameDropdownBorderWidget : public FixedBorderFrameWidget<DropdownBorderImage, 5, 5, 5, 5, 1, 1, 1, 1> {
};
class FrameTooltipWidget : public FixedBorderFrameWidget<TooltipBackgroundImage, 13, 13, 13, 13, 2, 2, 2, 2> {
};

namespace window {
class FrameTabWindowBorderWidget : public FixedBorderFrameWidget<TabNormalImage, 15, 15, 16, 0, 2, 2, 2, 0> {
};
} // namespace window

} // namespace vhui
