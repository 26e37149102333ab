// The game's plain tooltip body: a title, a text and whatever a caller adds below them, in one
// vertical text block, with an arrow toward the target when enabled. Only what the HUD's top bar
// needs today: the text block, the arrow flag and the measure and layout of the block.
#pragma once

#include "ui/framework/LinearLayoutWidget.h"
#include "ui/framework/RefPtr.h"
#include "ui/framework/TextWidget.h"
#include "ui/framework/TooltipWidget.h"

namespace vhui {

class SimpleTooltipWidget : public glimmerix::ui::TooltipContentWidget {
public:
    void build() override;
    cocos2d::Size computeSize(float maxWidth, float maxHeight) override;
    void onLayout(const cocos2d::Rect& rect) override;

    void setArrowEnabled(bool value) { arrowEnabled = value; }
    bool isArrowEnabled() const { return arrowEnabled; }
    // The vertical block of title, text and added rows.
    glimmerix::ui::LinearLayoutWidget* getTextBlock() const { return textBlock.get(); }

protected:
    friend class glimmerix::ui::Widget;
    SimpleTooltipWidget() = default;

private:
    bool arrowEnabled = false;
    glimmerix::ui::RefPtr<glimmerix::ui::LinearLayoutWidget> textBlock;
};

} // namespace vhui
