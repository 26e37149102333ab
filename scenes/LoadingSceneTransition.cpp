/*
 * Covers the old scene with black, shows a scenario's title card and only then lets the target
 * scene enter. The transition starts with an empty scene as its incoming one; onEnter builds the
 * cover and the card, and the cover's action sequence calls hideOutShowIn, enterTargetScene and
 * finish in that order. The action times set the pace, not the Duration handed to the base class.
 */
#include "scenes/LoadingSceneTransition.h"

#include "engine/2d/LayerColor.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/core/Director.h"
#include "engine/events/EventDispatcher.h"
#include "game/instance/Scenario.h"
#include "ui/framework/FrameWidget.h"
#include "ui/framework/LinearLayoutWidget.h"
#include "ui/framework/PropertyKeys.h"
#include "ui/framework/TextWidget.h"
#include "ui/framework/WidgetBuilder.h"
#include "ui/framework/WidgetNode.h"
#include "ui/toolkit/DividerWidgets.h"
#include "ui/toolkit/TextStyles.h"

namespace vhui {

namespace dk = glimmerix::ui::declarative;

LoadingSceneTransition* LoadingSceneTransition::create(cocos2d::Scene* target,
                                                       const std::shared_ptr<game::Scenario>& scenario)
{
    auto* transition = new LoadingSceneTransition();
    if (!transition->init(target, scenario)) {
        delete transition;
        return nullptr;
    }
    transition->autorelease();
    return transition;
}

LoadingSceneTransition::~LoadingSceneTransition()
{
    // Still set only if the transition ended before enterTargetScene passed this reference on.
    if (target) {
        target->release();
    }
    if (titleCard) {
        titleCard->release();
    }
}

bool LoadingSceneTransition::init(cocos2d::Scene* targetScene, const std::shared_ptr<game::Scenario>& row)
{
    // The arguments are checked before anything is retained, so after a failure the destructor
    // finds null pointers and releases nothing.
    if (!targetScene || !row || !initWithDuration(Duration, cocos2d::Scene::create())) {
        return false;
    }
    target = targetScene;
    target->retain();
    scenario = row;
    return true;
}

void LoadingSceneTransition::onEnter()
{
    // Goes past TransitionScene::onEnter and does the transition's work here. Event dispatch stays
    // off until onExit turns it on again, so neither scene receives input during the switch.
    cocos2d::Scene::onEnter();
    cocos2d::Director::getInstance()->getEventDispatcher()->setEnabled(false);
    _outScene->onExitTransitionDidStart();
    _inScene->onEnter();
    _inScene->setVisible(false);

    cocos2d::LayerColor* cover = cocos2d::LayerColor::create(cocos2d::Color4B(0, 0, 0, 255));
    cover->setOpacity(0);

    TextStyles* styles = TextStyles::getInstance();
    dk::WidgetBuilder<glimmerix::ui::LinearLayoutWidget> column(
        dk::childHorizontalAlignment = int(glimmerix::ui::AlignCentre),
        dk::WidgetBuilder<glimmerix::ui::TextWidget>(dk::fontStyle = styles->getStyle(TitleStyle),
                                                     dk::text = "{" + scenario->getTextId1() + "}"));
    if (!scenario->getTextId2().empty()) {
        column.apply(dk::WidgetBuilder<DividerHorizontalSoftWidget>());
        column.apply(dk::WidgetBuilder<glimmerix::ui::TextWidget>(
            dk::fontStyle = styles->getStyle(DescriptionStyle), dk::maxLines = 4,
            dk::text = "{" + scenario->getTextId2() + "}"));
    }
    dk::WidgetBuilder<glimmerix::ui::FrameWidget> frame(
        dk::innerBorder = glimmerix::ui::Borders{150.0f, 150.0f, 0.0f, 0.0f}, dk::content = column);
    titleCard = glimmerix::ui::WidgetNode::create();
    // This extra reference keeps the card valid for getTitleCard after onExit has removed the
    // children; the destructor gives it back.
    titleCard->retain();
    titleCard->setWidget(frame.widgetPtr());
    const cocos2d::Size window = cocos2d::Director::getInstance()->getVisibleSize();
    titleCard->measureAndLayout(window.width, window.height);
    titleCard->setAnchorPoint(cocos2d::Vec2(0.5f, 0.5f));
    titleCard->setCascadeOpacityEnabled(true);
    titleCard->setPosition(window.width * 0.5f, window.height * 0.5f);
    titleCard->setOpacity(0);
    cover->addChild(titleCard);
    addChild(cover, 1);

    // The scenes are swapped at 1 s, when the cover is fully black, so the change itself is not
    // seen.
    cover->runAction(cocos2d::Sequence::create(
        cocos2d::FadeIn::create(1.0f), cocos2d::CallFunc::create([this]() { hideOutShowIn(); }),
        cocos2d::DelayTime::create(2.5f), cocos2d::CallFunc::create([this]() { enterTargetScene(); }),
        cocos2d::FadeOut::create(1.25f), cocos2d::CallFunc::create([this]() { finish(); }), nullptr));
    // Runs beside the cover's sequence: 1.0 + 1.0 + 1.5 + 0.6 = 4.1 s, so the card is gone 0.65 s
    // before the cover.
    titleCard->runAction(
        cocos2d::Sequence::create(cocos2d::DelayTime::create(1.0f), cocos2d::FadeIn::create(1.0f),
                                  cocos2d::DelayTime::create(1.5f), cocos2d::FadeOut::create(0.6f), nullptr));
}

void LoadingSceneTransition::enterTargetScene()
{
    if (_inScene) {
        _inScene->onExit();
        _inScene->cleanup();
        _inScene->release();
        _inScene = nullptr;
    }
    if (target) {
        _inScene = target;
        _inScene->onEnter();
        // The held reference becomes the transition's reference to its incoming scene.
        target = nullptr;
    }
}

void LoadingSceneTransition::onExit()
{
    cocos2d::Scene::onExit();
    cocos2d::Director::getInstance()->getEventDispatcher()->setEnabled(true);
    _outScene->onExit();
    // The target entered while the cover was still up; only now does it learn that the transition
    // is over.
    if (_inScene) {
        _inScene->onEnterTransitionDidFinish();
    }
    // Takes the cover and card away together with their actions, whose callbacks hold a pointer to
    // this transition.
    removeAllChildrenWithCleanup(true);
}

} // namespace vhui
