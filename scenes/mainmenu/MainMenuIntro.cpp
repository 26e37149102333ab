/*
 * Builds the press-start view and steers it from the landscape's intro to the main menu.
 * buildContent makes the landscape and a transparent prompt, and onShown starts the landscape,
 * whose finished callback sets the prompt pulsing. Commands and clicks all end in startExit, which
 * fades the prompt node and, as the last step of that action, calls switchToMenu to pass the
 * landscape to the owning scene. exitAction doubles as the mark that the exit has begun and is not
 * cleared again.
 */
#include "scenes/mainmenu/MainMenuIntro.h"

#include "engine/2d/LayerColor.h"
#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/base/StartupTrace.h"
#include "scenes/mainmenu/MainMenuBackground.h"
#include "scenes/mainmenu/MainMenuScene.h"
#include "ui/framework/LinearLayoutWidget.h"
#include "ui/framework/PropertyKeys.h"
#include "ui/framework/TextWidget.h"
#include "ui/framework/WidgetBuilder.h"
#include "ui/framework/WidgetNode.h"
#include "ui/toolkit/ControlModeWidgets.h"
#include "ui/toolkit/TextStyles.h"

namespace varnholt {

namespace dk = glimmerix::ui::declarative;

namespace {
constexpr int PromptStyle = 19;
}

// buildContent returns true even without a landscape, so null comes back only when the widget
// itself could not be created.
MainMenuIntro* MainMenuIntro::create(MainMenuScene* owner)
{
    MainMenuIntro* intro = glimmerix::ui::Widget::create<MainMenuIntro>();
    if (intro && !intro->buildContent(owner)) {
        return nullptr;
    }
    return intro;
}

MainMenuIntro::~MainMenuIntro()
{
    // Balances the retains in buildContent and startExit; exitAction is still null if the view was
    // never left. The owner is a plain back pointer and is not counted.
    for (cocos2d::Ref* kept : {static_cast<cocos2d::Ref*>(background), static_cast<cocos2d::Ref*>(promptNode),
                               static_cast<cocos2d::Ref*>(exitAction)}) {
        if (kept) {
            kept->release();
        }
    }
}

bool MainMenuIntro::buildContent(MainMenuScene* scene)
{
    owner = scene;
    setStateFlags(0);
    setCascadeOpacityEnabled(true);
    setCascadeColorEnabled(true);
    cocos2d::StartupTrace::begin("main menu: landscape made");
    background = MainMenuBackground::create(true);
    cocos2d::StartupTrace::end("main menu: landscape made");
    if (background) {
        background->retain();
        background->setAnchorPoint(cocos2d::Vec2(0.5f, 0.5f));
        background->setCleanupOnExit(false);
        background->getBlackCover()->setVisible(true);
        addChild(background, -1);
    }
    const cocos2d::FontStyle& style = vhui::TextStyles::getInstance()->getStyle(PromptStyle);
    // Each prompt centred in the width of the widest one (the gamepad's in Japanese), which the
    // prompt node takes whatever the input.
    const int centre = int(glimmerix::ui::AlignCentre);
    dk::WidgetBuilder<glimmerix::ui::LinearLayoutWidget> gamepad(
        dk::orientation = int(glimmerix::ui::LinearLayoutWidget::Horizontal), dk::gap = 5.0f,
        dk::horizontalAlignment = centre, dk::childVerticalAlignment = centre,
        dk::WidgetBuilder<vhui::ControllerDependendImageWidget>(dk::image =
                                                                    "controller_button_command_action.png"),
        dk::WidgetBuilder<glimmerix::ui::TextWidget>(dk::fontStyle = style,
                                                     dk::text = std::string("{") + StartText + "}"));
    dk::WidgetBuilder<glimmerix::ui::TextWidget> touch(dk::fontStyle = style,
                                                       dk::horizontalAlignment = centre,
                                                       dk::text = std::string("{") + ContinueText + "}");
    dk::WidgetBuilder<glimmerix::ui::TextWidget> mouse(dk::fontStyle = style,
                                                       dk::horizontalAlignment = centre,
                                                       dk::text = std::string("{") + ContinueText + "}");
    dk::WidgetBuilder<vhui::ControlModeDependendWidget> prompt(
        vhui::declarative::controllerWidget = static_cast<glimmerix::ui::Widget*>(gamepad.widgetPtr()),
        vhui::declarative::touchWidget = static_cast<glimmerix::ui::Widget*>(touch.widgetPtr()),
        vhui::declarative::mouseKeyboardWidget = static_cast<glimmerix::ui::Widget*>(mouse.widgetPtr()));
    promptNode = glimmerix::ui::WidgetNode::create();
    promptNode->retain();
    promptNode->setWidget(prompt.widgetPtr());
    // Laid out once here, in a box of 1000 by 200, because onLayout only repositions the node.
    promptNode->measureAndLayout(1000.0f, 200.0f);
    promptNode->setAnchorPoint(cocos2d::Vec2(0.5f, 0.5f));
    // Opacity has to cascade for the fades run on this node to reach the text and image inside it.
    promptNode->setCascadeOpacityEnabled(true);
    promptNode->setOpacity(0);
    addChild(promptNode, 1);
    return true;
}

void MainMenuIntro::onShown()
{
    cocos2d::StartupTrace::end(MainMenuScene::StartUpPhase);
    cocos2d::StartupTrace::mark("main menu: first interactive frame");
    cocos2d::StartupTrace::begin(MainMenuScene::LandscapePhase, cocos2d::StartupTrace::Kind::Input);
    startIntro();
}

void MainMenuIntro::startIntro()
{
    // Without a landscape no callback comes and the prompt stays transparent, but commands and
    // clicks still lead to the menu.
    if (!background) {
        return;
    }
    cocos2d::Node* prompt = promptNode;
    // Set before the landscape starts, so it is in place however soon the intro finishes. One
    // pulse lasts 2.4 s: 1 s up to 255, 0.4 s held, 1 s down to 127. The first rises from 0, later
    // ones from 127.
    background->setIntroFinishedCallback([prompt]() {
        prompt->runAction(cocos2d::RepeatForever::create(cocos2d::Sequence::create(
            cocos2d::EaseSineIn::create(cocos2d::FadeTo::create(1.0f, 255)), cocos2d::DelayTime::create(0.4f),
            cocos2d::EaseSineOut::create(cocos2d::FadeTo::create(1.0f, 127)), nullptr)));
    });
    background->startIntro();
}

void MainMenuIntro::startExit()
{
    // Further input during the fade ends here, so the fade is not restarted and the menu is built
    // once.
    if (exitAction) {
        return;
    }
    cocos2d::StartupTrace::nextFixed(MainMenuScene::LandscapePhase, MainMenuScene::ExitPhase, ExitDuration);
    MainMenuBackground* landscape = background;
    // The spawn starts the fade and skips the landscape's intro together; switchToMenu follows
    // after the full 0.5 s.
    exitAction = cocos2d::Sequence::create(cocos2d::Spawn::create(cocos2d::FadeOut::create(ExitDuration),
                                                                  cocos2d::CallFunc::create([landscape]() {
                                                                      if (landscape) {
                                                                          landscape->skipIntro();
                                                                      }
                                                                  }),
                                                                  nullptr),
                                           cocos2d::CallFunc::create([this]() { switchToMenu(); }), nullptr);
    // This reference keeps the pointer valid after the action has finished, since the destructor
    // still uses it.
    exitAction->retain();
    // Ends the endless pulse, which would otherwise go on setting the same opacity as the
    // fade-out.
    promptNode->stopAllActions();
    promptNode->runAction(exitAction);
}

void MainMenuIntro::switchToMenu()
{
    // Keep the background alive with its animations and schedule while it changes hands.
    MainMenuBackground* landscape = background;
    if (landscape) {
        landscape->retain();
        landscape->removeFromParentAndCleanup(false);
    }
    // The prompt node runs the action that called this; it goes once the action has returned.
    promptNode->setVisible(false);
    // The scene holds its own reference to this intro, so the object outlives being replaced as
    // base state and the lines after the call can still use it.
    if (owner) {
        owner->showMainMenu(landscape);
    }
    if (landscape) {
        landscape->release();
    }
}

// The command's name is not looked at: whatever arrives starts the exit, and it counts as handled
// even when the exit is already under way.
glimmerix::ui::Command::Result MainMenuIntro::handleCommand(const std::string&, glimmerix::ui::Event&)
{
    startExit();
    return glimmerix::ui::Command::HandledNoRepeat;
}

glimmerix::ui::Command::Result MainMenuIntro::onBackCommand(const std::string&)
{
    startExit();
    return glimmerix::ui::Command::HandledNoRepeat;
}

glimmerix::ui::Command::Result MainMenuIntro::onActionCommand(const std::string&)
{
    startExit();
    return glimmerix::ui::Command::HandledNoRepeat;
}

glimmerix::ui::PointerEventHandler::Result MainMenuIntro::onClick(glimmerix::ui::PointerEvent&)
{
    startExit();
    return Taken;
}

cocos2d::Size MainMenuIntro::computeSize(float maxWidth, float maxHeight)
{
    return cocos2d::Size(maxWidth, maxHeight);
}

void MainMenuIntro::onLayout(const cocos2d::Rect& rect)
{
    // After the hand-over the landscape no longer belongs to this view, and a late layout here
    // must not move it.
    if (background && background->getParent() == this) {
        background->layout(rect.origin.x, rect.origin.y, rect.size.width, rect.size.height);
    }
    if (promptNode) {
        promptNode->setPosition(rect.size.width * 0.5f, PromptHeight);
    }
}

} // namespace varnholt
