/*
 * Plays the save icon as a chain of short animations that each end by calling step(), which reads
 * the state and picks the next one. play() starts the chain and setState() only leaves a value
 * behind for the next step() to find. The chain ends with the node hidden, after which only
 * another play() brings it back.
 */
#include "ui/hud/SavingAnimationWidget.h"

#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "platform/util/CCActionFlicker.h"
#include "ui/framework/ImageWidget.h"
#include "ui/toolkit/MakeWidget.h"
#include "ui/toolkit/TextStyles.h"

namespace game::scenes::mapscene {

namespace {

constexpr int FailedColourEntry = 4;

cocos2d::FiniteTimeAction* fadeIn(float seconds, GLubyte opacity)
{
    return cocos2d::EaseSineOut::create(cocos2d::FadeTo::create(seconds, opacity));
}

cocos2d::FiniteTimeAction* fadeOut(float seconds, GLubyte opacity)
{
    return cocos2d::EaseSineIn::create(cocos2d::FadeTo::create(seconds, opacity));
}

} // namespace

void SavingAnimationWidget::build()
{
    Widget::build();
    frame = vhui::makeWidget<glimmerix::ui::AnimatedFrameWidget>();
    frame->setId(FrameId);
    auto* icon = vhui::makeWidget<glimmerix::ui::ImageWidget>();
    icon->setImage(IconImage);
    frame->setContent(icon);
    frame->getInnerNode()->setOpacity(0);
    frame->getInnerNode()->setVisible(false);
    attachChild(frame.get(), this);
}

cocos2d::Size SavingAnimationWidget::computeSize(float maxWidth, float maxHeight)
{
    return frame ? frame->measure(maxWidth, maxHeight) : cocos2d::Size::ZERO;
}

void SavingAnimationWidget::onLayout(const cocos2d::Rect& rect)
{
    if (frame) {
        frame->layout(rect);
    }
}

bool SavingAnimationWidget::isShown() const
{
    return frame && frame->getInnerNode()->isVisible();
}

void SavingAnimationWidget::play()
{
    // Overwrites any earlier outcome, so the save has to call setState() after play(), not before.
    state = Saving;
    if (!frame) {
        return;
    }
    cocos2d::Node* node = frame->getInnerNode();
    node->setVisible(true);
    node->setOpacity(0);
    // A failed save leaves the icon tinted, so the colour is reset along with the opacity.
    node->setColor(cocos2d::Color3B(255, 255, 255));
    // The first pulse lasts 1 second (0.2 + 0.4 + 0.4), each later one 0.8. Both end at full
    // opacity, which is where step() takes over.
    frame->setAnimation(cocos2d::Sequence::create(fadeIn(0.2f, 255), fadeOut(0.4f, 127), fadeIn(0.4f, 255),
                                                  cocos2d::CallFunc::create([this]() { step(); }), nullptr));
}

void SavingAnimationWidget::step()
{
    if (!frame) {
        return;
    }
    cocos2d::Node* node = frame->getInnerNode();
    cocos2d::FiniteTimeAction* hide = cocos2d::CallFunc::create([node]() { node->setVisible(false); });
    switch (state) {
    case Saving:
        frame->setAnimation(cocos2d::Sequence::create(
            fadeOut(0.4f, 127), fadeIn(0.4f, 255), cocos2d::CallFunc::create([this]() { step(); }), nullptr));
        break;
    case Failed:
        frame->setAnimation(cocos2d::Sequence::create(
            cocos2d::TintTo::create(0.01f, vhui::TextStyles::getInstance()->getColor(FailedColourEntry)),
            qvutil::CCActionFlicker::create(0.2f), fadeOut(0.4f, 0), hide, nullptr));
        break;
    // Finished lands here, as does a value outside the enum, so an unknown state ends the pulsing.
    default:
        frame->setAnimation(cocos2d::Sequence::create(fadeOut(0.4f, 0), hide, nullptr));
        break;
    }
}

} // namespace game::scenes::mapscene
