/*
 * Builds the picture buttons that stand in a page's tab strip. A button is bound to its tab before
 * it is initialised, because its build reads title, icon, background and completion from that tab
 * and puts them together as one label. From then on state changes restyle it, brightening the
 * banner whenever the state is not 0. The free function at the end is the way in for pages: it
 * makes the button, derives its id from the tab's and hands both to the strip.
 */
#include "ui/menus/scenarios/ScenarioSelectionMenuTab.h"

#include "platform/profile/UserProfile.h"
#include "ui/framework/AnimatedFrameWidget.h"
#include "ui/framework/AreaWidgets.h"
#include "ui/framework/BorderLayoutWidget.h"
#include "ui/framework/FrameWidget.h"
#include "ui/framework/ImageWidget.h"
#include "ui/framework/LinearLayoutWidget.h"
#include "ui/framework/StackLayoutWidget.h"
#include "ui/framework/TextWidget.h"
#include "ui/toolkit/MakeWidget.h"
#include "ui/toolkit/TextStyles.h"

namespace vhui {

using namespace glimmerix::ui;

// A null result means that allocation or init failed, and nothing is left behind then. On success
// the button belongs to the autorelease pool, so the caller has to attach or retain it before the
// pool is drained.
ScenarioSelectionMenuTab* ScenarioSelectionMenuTab::create(window::PageContentTabbedWidget* owner,
                                                           const window::Tab& tab)
{
    class Made : public ScenarioSelectionMenuTab {};
    Made* button = new (std::nothrow) Made();
    if (!button) {
        return nullptr;
    }
    // Bound before init, so that the build sees the tab.
    button->setTab(owner, tab);
    if (!button->init()) {
        // Deleted directly because the button has not been given to the autorelease pool yet;
        // after autorelease this would free it twice.
        delete button;
        return nullptr;
    }
    button->autorelease();
    button->setTab(owner, tab);
    return button;
}

// Defined here because the header only forward-declares the widget types held by RefPtr, and they
// are complete in this file.
ScenarioSelectionMenuTab::~ScenarioSelectionMenuTab() = default;

// An empty background gives "images/banner_console/levelselection_tutorial.png", and "harbour"
// gives the same prefix with "harbour.png". A dot anywhere in the name counts as an extension, so
// "map.v2" is used without ".png".
std::string ScenarioSelectionMenuTab::bannerPath(const std::string& background)
{
    std::string name = background.empty() ? std::string(DefaultBanner) : background;
    if (name.find('.') == std::string::npos) {
        name += ".png";
    }
    return BannerPrefix + name;
}

// Stacks two layers, the banner and a bottom-aligned column with the tick above the title bar, and
// hands the result to the base as the button's label. The image and the tick are kept as plain
// pointers, so they rely on staying in this widget tree.
void ScenarioSelectionMenuTab::build()
{
    PageTabMenuButtonWidget::build();
    setFocusable(true);
    setHorizontalAlignment(AlignFill);
    const window::Tab& tab = getTab();
    // An empty tab has no scenario to look up, so the check comes first and the profile is not
    // asked.
    const bool completed = !tab.isEmpty() && game::UserProfile::getInstance()->isCompleted(tab.getId());

    // A title too long for the bar (the German, Spanish and French mission names) wraps onto a
    // second line rather than end in an ellipsis; its lines stand at the right.
    titleText = makeWidget<TextAreaWidget>();
    titleText->setFontStyle(TextStyles::getInstance()->getStyle(TitleStyle));
    titleText->setTextOverflow(0);
    titleText->setHorizontalAlignment(AlignRight);
    titleText->setText(tab.isEmpty() ? std::string() : tab.getTitle());
    auto* titleFrame = makeWidget<FrameWidget>();
    titleFrame->setHorizontalAlignment(AlignFill);
    titleFrame->setContent(titleText.get());
    auto* iconRow = makeWidget<LinearLayoutWidget>();
    iconRow->setOrientation(LinearLayoutWidget::Horizontal);
    if (!tab.isEmpty() && !tab.getIcon().empty()) {
        auto* icon = makeWidget<ImageWidget>();
        icon->setImage(tab.getIcon());
        iconRow->addChild(icon);
    }
    auto* titleBorder = makeWidget<BorderLayoutWidget>();
    titleBorder->setHorizontalAlignment(AlignFill);
    titleBorder->setLeft(iconRow);
    titleBorder->setCenter(titleFrame);
    auto* shade = makeWidget<GradientAreaWidget>();
    shade->setOrientation(0);
    shade->setHorizontalAlignment(AlignFill);
    shade->setVerticalAlignment(AlignFill);
    shade->setBackgroundColor(cocos2d::Color4B(0, 0, 0, 170));
    shade->setForegroundColor(cocos2d::Color4B(0, 0, 0, 0));
    auto* titleBar = makeWidget<StackLayoutWidget>();
    titleBar->setHorizontalAlignment(AlignFill);
    // The gradient goes in before the texts so that it lies behind them.
    titleBar->addChild(shade);
    titleBar->addChild(titleBorder);

    auto* tick = makeWidget<ImageWidget>();
    tick->setImage(CompletedImage);
    // The tick is created in both cases and only collapsed, so getCompletedTick gives a widget
    // after the build whatever the player has finished.
    tick->setVisibility(completed ? Visible : Collapsed);
    completedTick = tick;
    auto* column = makeWidget<LinearLayoutWidget>();
    column->setOrientation(LinearLayoutWidget::Vertical);
    column->setVerticalAlignment(AlignBottom);
    column->setChildHorizontalAlignment(AlignRight);
    column->addChild(tick);
    column->addChild(titleBar);
    auto* columnFrame = makeWidget<FrameWidget>();
    columnFrame->setSize(245.0f, 0.0f);
    columnFrame->setVerticalAlignment(AlignBottom);
    columnFrame->setContent(column);

    bannerImage = makeWidget<ImageWidget>();
    bannerImage->setFile(
        qvutil::FilePath(bannerPath(tab.isEmpty() ? std::string() : tab.getBackground()), 0));
    bannerFrame = makeWidget<AnimatedFrameWidget>();
    bannerFrame->setContent(bannerImage);
    auto* stack = makeWidget<StackLayoutWidget>();
    stack->setVerticalAlignment(AlignCentre);
    stack->addChild(bannerFrame.get());
    stack->addChild(columnFrame);
    auto* sized = makeWidget<FrameWidget>();
    // The width repeats the column's 245, so the title bar spans the banner; change both together.
    sized->setMinSize(245.0f, 68.0f);
    sized->setContent(stack);
    auto* outer = makeWidget<FrameWidget>();
    outer->setMargins(0.0f, 0.0f, 2.0f, 2.0f);
    outer->setHorizontalAlignment(AlignFill);
    outer->setContent(sized);
    setLabel(outer);
    if (cocos2d::Node* node = bannerFrame->getInnerNode()) {
        // A cocos2d node passes its opacity on to its children only with cascading enabled;
        // without it the image inside the frame would stay at full brightness.
        node->setCascadeOpacityEnabled(true);
        node->setOpacity(BannerRestingOpacity);
    }
}

void ScenarioSelectionMenuTab::onStateChanged(int state)
{
    lastState = state;
    // The base selects the tab when focused and sets the frame's opacity.
    PageTabMenuButtonWidget::onStateChanged(state);
    if (titleText) {
        titleText->setFontStyle(TextStyles::getInstance()->getStyle(TitleStyle));
    }
    // The frame is null until build has run, so a state change before that only reaches the base.
    // Setting the opacity after the base call lets this value win: 127 in state 0, 255 in every
    // other state.
    if (cocos2d::Node* node = bannerFrame ? bannerFrame->getInnerNode() : nullptr) {
        node->setOpacity(state == 0 ? BannerRestingOpacity : 255);
    }
}

} // namespace vhui

namespace vhui::window {

// Returns null and leaves the page as it was when there is no page or the button cannot be made. A
// tab "map1" gets a button with the id "map1_tab".
ScenarioSelectionMenuTab* addScenarioTab(PageContentTabbedWidget* page, const Tab& tab)
{
    if (!page) {
        return nullptr;
    }
    ScenarioSelectionMenuTab* button = ScenarioSelectionMenuTab::create(page, tab);
    if (!button) {
        return nullptr;
    }
    button->setId(tab.getId() + "_tab");
    page->addTabButton(button, tab);
    return button;
}

} // namespace vhui::window
