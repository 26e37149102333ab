/*
 * Plays the logo sequence as a set of timed actions started in build, with the finished callback
 * as its only result. Three nodes are drawn over each other: black background, logo and black
 * cover. The view keeps its own references to them, places them in onLayout and releases them in
 * the destructor.
 */
#include "scenes/QVIntroSceneView.h"

#include "engine/2d/LayerColor.h"
#include "engine/2d/Sprite.h"
#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "scenes/TexturePreload.h"
#include "ui/framework/PropertyKeys.h"
#include "ui/framework/StackLayoutWidget.h"
#include "ui/framework/WidgetBuilder.h"
#include "ui/toolkit/TextStyles.h"

namespace vhui {

namespace dk = glimmerix::ui::declarative;

namespace {

// The toolkit's eighth text colour.
constexpr int LogoTint = 7;

} // namespace

QVIntroSceneView* QVIntroSceneView::create()
{
    return Widget::create<QVIntroSceneView>();
}

QVIntroSceneView::~QVIntroSceneView()
{
    // Each of the three was retained in build; one that could not be made, or a view never built,
    // leaves null. The casts give the list a common type.
    for (cocos2d::Node* node : {static_cast<cocos2d::Node*>(background), static_cast<cocos2d::Node*>(cover),
                                static_cast<cocos2d::Node*>(logo)}) {
        if (node) {
            node->release();
        }
    }
}

void QVIntroSceneView::build()
{
    LoadingSceneView::build();
    // The stack gets no children here; it serves computeSize and takes part in the layout, while
    // the visible nodes are added to the view directly.
    dk::WidgetBuilder<glimmerix::ui::StackLayoutWidget> centred(
        dk::childHorizontalAlignment = glimmerix::ui::AlignCentre,
        dk::childVerticalAlignment = glimmerix::ui::AlignCentre);
    stack = centred.get();
    if (stack) {
        attachChild(stack.get(), this);
    }

    background = cocos2d::LayerColor::create(cocos2d::Color4B(0, 0, 0, 255));
    if (background) {
        background->retain();
        background->setAnchorPoint(cocos2d::Vec2::ZERO);
        // Layers ignore their anchor point by default. With this off and the anchor at zero, the
        // position set in onLayout is the lower left corner.
        background->setIgnoreAnchorPointForPosition(false);
        addChild(background, 1);
    }

    if (cocos2d::Texture2D* texture =
            util::loadTexture(LogoTexture, cocos2d::Texture2D::PixelFormat::AUTO, true)) {
        logo = cocos2d::Sprite::createWithTexture(texture);
    }
    if (logo) {
        logo->retain();
        logo->setAnchorPoint(cocos2d::Vec2(0.5f, 0.5f));
        logo->setScale(1.0f);
        logo->setOpacity(0);
        logo->setColor(TextStyles::getInstance()->getColor(LogoTint));
        addChild(logo, 2);
        // The spawn lasts as long as its longer part: the fade is done at 2 s, the growth at 5 s,
        // and only then does the callback run. The callback is looked up at that moment, so it may
        // be set after build.
        logo->runAction(cocos2d::Sequence::createWithTwoActions(
            cocos2d::Spawn::createWithTwoActions(
                cocos2d::EaseSineOut::create(cocos2d::ScaleTo::create(Duration, 1.075f)),
                cocos2d::FadeTo::create(2.0f, 255)),
            cocos2d::CallFunc::create([this]() {
                if (finishedCallback) {
                    finishedCallback();
                }
            })));
    } else {
        // Without the picture the view still ends on time.
        runAction(cocos2d::Sequence::createWithTwoActions(cocos2d::DelayTime::create(Duration),
                                                          cocos2d::CallFunc::create([this]() {
                                                              if (finishedCallback) {
                                                                  finishedCallback();
                                                              }
                                                          })));
    }

    cover = cocos2d::LayerColor::create(cocos2d::Color4B(0, 0, 0, 0));
    if (cover) {
        cover->retain();
        cover->setAnchorPoint(cocos2d::Vec2::ZERO);
        cover->setIgnoreAnchorPointForPosition(false);
        cover->setOpacity(0);
        addChild(cover, 3);
        // 4.5 s of waiting and 0.5 s of fading add up to the 5 s of Duration. These two numbers
        // are not derived from it, so a change to Duration has to be made here as well.
        cover->runAction(cocos2d::Sequence::createWithTwoActions(
            cocos2d::DelayTime::create(4.5f),
            cocos2d::EaseSineOut::create(cocos2d::FadeTo::create(0.5f, 255))));
    }
}

cocos2d::Size QVIntroSceneView::computeSize(float maxWidth, float maxHeight)
{
    return stack ? stack->measure(maxWidth, maxHeight) : cocos2d::Size::ZERO;
}

void QVIntroSceneView::onLayout(const cocos2d::Rect& rect)
{
    // Both layers fill the whole rectangle, while the logo is centred by its middle anchor: in a
    // 1920 by 1080 area at the origin it sits at (960, 540).
    for (cocos2d::LayerColor* layer : {background, cover}) {
        if (layer) {
            layer->setPosition(rect.origin);
            layer->setContentSize(rect.size);
        }
    }
    if (logo) {
        logo->setPosition(rect.origin + cocos2d::Vec2(rect.size.width * 0.5f, rect.size.height * 0.5f));
    }
    if (stack) {
        stack->layout(rect);
    }
}

glimmerix::ui::Command::Result QVIntroSceneView::onActionCommand(const std::string&)
{
    // Overrides the base version, which would call a continue callback. Clicks arrive here through
    // the same command, so they do not skip the logo either.
    return glimmerix::ui::Command::NotHandled;
}

} // namespace vhui
