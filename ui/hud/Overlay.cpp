#include "ui/hud/Overlay.h"

#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "ui/framework/FrameWidget.h"
#include "ui/framework/PropertyKeys.h"
#include "ui/framework/TextWidget.h"
#include "ui/framework/WidgetBuilder.h"
#include "ui/toolkit/TextStyles.h"

namespace game::scenes::mapscene {

namespace dk = glimmerix::ui::declarative;

namespace {
constexpr int SavingStyle = 19;
constexpr float Margin = 20.0f;
constexpr int ResultActionTag = 0x5a7e;
} // namespace

Overlay::Overlay()
{
    setStateFlags(TransientFlag | PersistentFlag);
}

Overlay* Overlay::create(MapScene* scene)
{
    Overlay* overlay = glimmerix::ui::Widget::create<Overlay>();
    if (overlay) {
        overlay->scene = scene;
        overlay->buildContent();
    }
    return overlay;
}

void Overlay::buildContent()
{
    dk::WidgetBuilder<glimmerix::ui::TextWidget> label(
        dk::horizontalAlignment = int(glimmerix::ui::AlignRight),
        dk::verticalAlignment = int(glimmerix::ui::AlignBottom),
        dk::margins = glimmerix::ui::Borders{Margin, Margin, Margin, Margin},
        dk::fontStyle = vhui::TextStyles::getInstance()->getStyle(SavingStyle), dk::text = "",
        dk::visibility = int(glimmerix::ui::Hidden));
    savingLabel = label.widgetPtr();
    root = savingLabel;
    attachChild(root.get(), this);
}

cocos2d::Size Overlay::computeSize(float maxWidth, float maxHeight)
{
    return cocos2d::Size(maxWidth, maxHeight);
}

void Overlay::onLayout(const cocos2d::Rect& rect)
{
    if (root) {
        root->measure(rect.size.width, rect.size.height);
        root->layout(rect);
    }
}

bool Overlay::isSavingShown() const
{
    return savingLabel && savingLabel->getVisibility() == int(glimmerix::ui::Visible);
}

void Overlay::playSavingAnimation()
{
    savingState = 3;
    if (!savingLabel) {
        return;
    }
    stopActionByTag(ResultActionTag);
    savingLabel->setText(std::string("{") + SavingText + "}");
    savingLabel->setVisibility(int(glimmerix::ui::Visible));
}

void Overlay::setSavingResult(int result)
{
    savingState = result;
    if (!savingLabel) {
        return;
    }
    savingLabel->setText(std::string("{") + (result == 2 ? SavedText : SaveFailedText) + "}");
    savingLabel->setVisibility(int(glimmerix::ui::Visible));
    stopActionByTag(ResultActionTag);
    glimmerix::ui::TextWidget* label = savingLabel;
    cocos2d::Action* hide = cocos2d::Sequence::create(
        cocos2d::DelayTime::create(ResultDuration),
        cocos2d::CallFunc::create([label]() { label->setVisibility(int(glimmerix::ui::Hidden)); }), nullptr);
    hide->setTag(ResultActionTag);
    runAction(hide);
}

} // namespace game::scenes::mapscene
