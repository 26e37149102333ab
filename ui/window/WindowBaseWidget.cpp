/*
 * Assembles a window from a tab bar, a titled frame, a close button and a tooltip layer, and shows
 * one page at a time in the frame. A choice in the bar reaches selectTab through the bar's
 * handler, which asks the tab for its page and hands it to showPage. openTabPath comes the other
 * way: it opens the page with the rest of the path first and then marks the button. When the
 * window is hidden, the path of its last page goes to the close handler.
 */
#include "ui/window/WindowBaseWidget.h"

#include "audio/AudioController.h"
#include "ui/framework/BorderLayoutWidget.h"
#include "ui/framework/ImageWidget.h"
#include "ui/framework/StackLayoutWidget.h"
#include "ui/framework/TooltipWidget.h"
#include "ui/framework/UiManager.h"
#include "ui/framework/UiStack.h"
#include "ui/toolkit/BorderFrames.h"
#include "ui/toolkit/DividerWidgets.h"
#include "ui/toolkit/MakeWidget.h"
#include "ui/toolkit/TextStyles.h"
#include "ui/window/TabBarWidget.h"

#include <cmath>

namespace vhui::window {

using namespace glimmerix::ui;

namespace {

// Behaves just like ButtonWidget; it only supplies a constructor that Widget can reach as a
// friend.
class CloseButtonWidget : public ButtonWidget {
protected:
    friend class glimmerix::ui::Widget;
    CloseButtonWidget() = default;
};

class PlainFrameWidget : public FrameWidget {
protected:
    friend class glimmerix::ui::Widget;
    PlainFrameWidget() = default;
};

// Without content the frame stays empty, to be filled later, as the content frame is by showPage.
FrameWidget* makeFrame(Widget* content = nullptr)
{
    FrameWidget* frame = vhui::makeWidget<PlainFrameWidget>();
    if (content) {
        frame->setContent(content);
    }
    return frame;
}

} // namespace

WindowBaseWidget* WindowBaseWidget::create(const PageContext& creator, const std::vector<Tab>& tabs)
{
    auto* window = new (std::nothrow) WindowBaseWidget();
    if (!window) {
        return nullptr;
    }
    window->context = creator;
    // The creator's context is copied but redirected to this window at level 0; selectTab passes
    // it to the pages, so it must be set before any tab is selected.
    window->context.window = window;
    window->context.level = 0;
    if (!window->init()) {
        delete window;
        return nullptr;
    }
    window->autorelease();
    // Has to follow init, because build creates the tab bar.
    for (const Tab& tab : tabs) {
        window->tabBar->addTab(tab);
    }
    return window;
}

WindowBaseWidget::WindowBaseWidget()
{
    VHControllerManager::getInstance()->addListener(this);
}

WindowBaseWidget::~WindowBaseWidget()
{
    VHControllerManager::getInstance()->removeListener(this);
    // The bar can outlive the window if something else holds it, and its handler captures this
    // window, so the handler is cleared. The bar is null if build never ran.
    if (tabBar) {
        tabBar->setOnTabSelected(nullptr);
    }
}

void WindowBaseWidget::build()
{
    WindowUiState::build();
    setFocusable(true);
    setFocusContainer(true);
    tooltipContainer = vhui::makeWidget<TooltipContainerWidget>();
    windowSize = cocos2d::Size(DefaultWidth, DefaultHeight);

    tabBar = vhui::makeWidget<TabBarWidget>();
    tabBar->setOnTabSelected([this](const Tab& tab) {
        // While openTabPath marks the button, the page is already open; selecting the tab again
        // here would repeat the work.
        if (!markingTab) {
            selectTab(tab, PageReference());
        }
    });

    titleText = vhui::makeWidget<TextWidget>();
    titleText->setHorizontalAlignment(AlignCentre);
    titleText->setVerticalAlignment(AlignCentre);
    titleText->setFontStyle(vhui::TextStyles::getInstance()->getStyle(0));
    titleFrame = makeFrame(titleText.get());
    titleFrame->setHorizontalAlignment(AlignCentre);
    titleFrame->setVerticalAlignment(AlignCentre);

    auto* headerLayout = vhui::makeWidget<BorderLayoutWidget>();
    headerLayout->setCenter(titleFrame.get());
    headerLayout->setBottom(vhui::makeWidget<vhui::DividerHorizontalLargeWidget>());
    header = makeFrame(headerLayout);
    header->setHorizontalAlignment(AlignFill);

    contentFrame = makeFrame();
    contentFrame->setId(ContentFrameId);
    contentFrame->setFocusable(true);
    contentFrame->setFocusContainer(true);
    auto* contentStack = vhui::makeWidget<StackLayoutWidget>();
    contentStack->addChild(contentFrame.get());

    auto* panel = vhui::makeWidget<BorderLayoutWidget>();
    panel->setTop(header.get());
    panel->setCenter(contentStack);
    auto* border = vhui::makeWidget<vhui::FrameWindowBorderWidget>();
    border->setContent(panel);
    windowBorder = border;
    windowFrame = makeFrame(border);
    windowFrame->setSize(windowSize.width, windowSize.height);
    // The minimum equals the size, so small content does not shrink the window.
    windowFrame->setMinSize(windowSize.width, windowSize.height);

    auto* closeImage = vhui::makeWidget<ImageWidget>();
    closeImage->setImage(CloseImage);
    closeImage->setHorizontalAlignment(AlignCentre);
    closeImage->setVerticalAlignment(AlignCentre);
    auto* closeStack = vhui::makeWidget<StackLayoutWidget>();
    closeStack->addChild(closeImage);
    closeButtonCore = vhui::makeWidget<CloseButtonWidget>();
    closeButtonCore->setContent(makeFrame(closeStack));
    closeButtonCore->setId("window_close_button");
    closeButtonCore->setOnAction([this]() { close(); });
    closeButton = makeFrame(closeButtonCore);

    attachChild(windowFrame.get(), this);
    attachChild(tabBar.get(), this);
    attachChild(tooltipContainer.get(), this);
    attachChild(closeButton.get(), this);
    onControlModeChanged(VHControllerManager::getInstance()->getControlMode());
}

cocos2d::Size WindowBaseWidget::computeSize(float maxWidth, float maxHeight)
{
    const cocos2d::Size bar = tabBar->measure(maxWidth, maxHeight);
    const cocos2d::Size frame = windowFrame->measure(maxWidth, maxHeight);
    // The tooltip layer spans the whole stack, not just the window; without a visible stack it
    // measures as zero. Neither it nor the close button adds to the window's size.
    const cocos2d::Size stackSize = getStack() && getStack()->getVisibility() != Collapsed
                                        ? getStack()->getContentSize()
                                        : cocos2d::Size::ZERO;
    tooltipContainer->measure(stackSize.width, stackSize.height);
    closeButton->measure(maxWidth, maxHeight);
    // The bar stands on top of the frame, so heights add up and the wider one sets the width: a
    // bar of 800 by 60 over a frame of 1000 by 600 gives 1000 by 660.
    return cocos2d::Size(std::max(bar.width, frame.width), bar.height + frame.height);
}

void WindowBaseWidget::onLayout(const cocos2d::Rect& rect)
{
    const float frameHeight = windowFrame->getMeasuredSize().height;
    // y grows upwards: the frame takes the bottom of the rect and the bar starts where the frame
    // ends.
    windowFrame->layout(cocos2d::Rect(rect.origin.x, rect.origin.y, rect.size.width, frameHeight));
    tabBar->layout(cocos2d::Rect(rect.origin.x, rect.origin.y + frameHeight, rect.size.width,
                                 tabBar->getMeasuredSize().height));
    if (UiStack* stack = getStack()) {
        const cocos2d::Vec2 own = getPosition();
        const cocos2d::Size size = stack->getContentSize();
        // Moved back by the window's own position so that it covers the stack: a window at 100,50
        // puts the layer at -100,-50.
        tooltipContainer->layout(cocos2d::Rect(-own.x, -own.y, size.width, size.height));
    }
    const cocos2d::Size button = closeButton->getMeasuredSize();
    // A quarter of the button sticks out at the top right corner. With a 40 wide button and a
    // right edge at 1000, it runs from 970 to 1010.
    closeButton->layout(cocos2d::Rect(std::round(rect.origin.x + rect.size.width - 0.75f * button.width),
                                      std::round(rect.origin.y + rect.size.height - 0.75f * button.height),
                                      button.width, button.height));
}

void WindowBaseWidget::getFrameBands(std::vector<cocos2d::Rect>& out, float inside) const
{
    // Appends nothing while the border is detached or not yet laid out, since its rect would mean
    // nothing.
    if (!windowBorder || !windowBorder->getParent() || (windowBorder->getLayoutFlags() & NeverLaidOut) != 0) {
        return;
    }
    const cocos2d::Rect panel = windowBorder->getLayoutRect();
    const glimmerix::ui::Borders& image = windowBorder->getImageOutset();
    const float x0 = panel.getMinX() - image.left;
    const float x1 = panel.getMaxX() + image.right;
    const float y0 = panel.getMinY() - image.bottom;
    const float y1 = panel.getMaxY() + image.top;
    // Left, right, bottom and top strips, which overlap at the corners. Each covers the image's
    // outset plus inside units of the panel: an outset of 20 with inside 5 gives a strip 25 thick.
    const cocos2d::Rect bands[] = {
        cocos2d::Rect(x0, y0, image.left + inside, y1 - y0),
        cocos2d::Rect(panel.getMaxX() - inside, y0, image.right + inside, y1 - y0),
        cocos2d::Rect(x0, y0, x1 - x0, image.bottom + inside),
        cocos2d::Rect(x0, panel.getMaxY() - inside, x1 - x0, image.top + inside),
    };
    // The layout rect is in the space of the border's parent, so the parent's transform is the one
    // to use.
    const cocos2d::AffineTransform toWorld = windowBorder->getParent()->getNodeToWorldAffineTransform();
    for (const cocos2d::Rect& band : bands) {
        out.push_back(cocos2d::RectApplyAffineTransform(band, toWorld));
    }
}

bool WindowBaseWidget::openTabPath(PageReference path)
{
    if (path.empty()) {
        return false;
    }
    // Copied, because pop_front below destroys the element.
    const std::string id = path.front();
    for (const Tab& tab : tabBar->getTabs()) {
        if (tab.getId() != id) {
            continue;
        }
        path.pop_front();
        // A copy: selecting may change the bar's list.
        const Tab chosen = tab;
        selectTab(chosen, std::move(path));
        // The page was opened with its remaining path just above. The flag keeps the bar's handler
        // from selecting the tab a second time with an empty path.
        markingTab = true;
        tabBar->selectById(id);
        markingTab = false;
        return true;
    }
    return false;
}

void WindowBaseWidget::selectTab(const Tab& tab, PageReference path)
{
    // Page code called below may drop the last other reference to this window; the hold keeps it
    // alive to the end of the method.
    RefPtr<Widget> hold(this);
    // No switch sound for a tab chosen before the first layout, when the window is only opening.
    if ((getLayoutFlags() & NeverLaidOut) == 0) {
        audio::AudioController::getInstance().playSound(SwitchSound);
    }
    tooltipContainer->hideAllTooltips();
    titleText->setText(displayText(tab.getTitle()));
    // Null when the tab has no factory or the factory made nothing; showPage then leaves the frame
    // empty.
    PageView* page = tab.getPage(context);
    if (page && !path.empty()) {
        // Runs before showPage, so the inner page is chosen by the time the page is shown. It also
        // works when the page is already the current one, where showPage returns early.
        page->openPathOf(std::move(path));
    }
    showPage(page);
}

void WindowBaseWidget::showPage(PageView* page)
{
    if (page == currentPage.get()) {
        return;
    }
    // Keeps the old page alive until hidePage has run, although currentPage already names the new
    // one.
    RefPtr<PageView> old = currentPage;
    currentPage = page;
    if (old) {
        old->hidePage();
    }
    contentFrame->setContent(page);
    if (!page) {
        return;
    }
    page->show();
    Widget* focused = UiManager::getInstance()->getFocusedWidget();
    // Focus moves only if it is not already inside the page, so a widget the page focused while
    // being shown keeps it.
    if (!focused || !focused->isDescendantOf(page)) {
        page->focusAncestors();
        page->focus(FocusNone);
    }
}

// Empty without a page. A page that belongs to no tab gives its own path; for the others pathOf
// works it out.
PageReference WindowBaseWidget::getPath()
{
    if (!currentPage) {
        return PageReference();
    }
    if (currentPage->getTab().isEmpty()) {
        return currentPage->getPath();
    }
    return pathOf(currentPage.get());
}

void WindowBaseWidget::setWindowSize(float width, float height)
{
    windowSize = cocos2d::Size(width, height);
    windowFrame->setSize(width, height);
    windowFrame->setMinSize(width, height);
    invalidateLayout();
}

void WindowBaseWidget::setTabBarVisible(bool visible)
{
    if (visible == tabBarVisible) {
        return;
    }
    tabBarVisible = visible;
    tabBar->setVisibility(visible ? Visible : Collapsed);
    invalidateLayout();
}

void WindowBaseWidget::setHeaderVisible(bool visible)
{
    if (visible == headerVisible) {
        return;
    }
    headerVisible = visible;
    header->setVisibility(visible ? Visible : Collapsed);
    invalidateLayout();
}

void WindowBaseWidget::setTitleWidget(Widget* widget)
{
    titleFrame->setContent(widget);
    invalidateLayout();
}

void WindowBaseWidget::onShow()
{
    WindowUiState::onShow();
    // A window without tabs selects nothing.
    if (tabBar->getSelectedIndex() < 0 && !tabBar->getTabs().empty()) {
        // Runs the bar's handler and so opens the first page. If openTabPath chose a tab before
        // the window was shown, the index is no longer negative and that choice stays.
        tabBar->selectIndex(0);
    }
    audio::AudioController::getInstance().playSound(PopupSound);
}

void WindowBaseWidget::onHidden()
{
    WindowUiState::onHidden();
    // The close handler may release the window, so it is held until the method ends.
    RefPtr<Widget> hold(this);
    if (currentPage) {
        currentPage->hidePage();
    }
    // currentPage stays set after hidePage, so the path can still be read for the handler.
    const PageReference path = getPath();
    if (onClosed) {
        // A copy: the handler may replace itself.
        const std::function<void(PageReference)> handler = onClosed;
        handler(path);
    }
}

void WindowBaseWidget::onControlModeChanged(int mode)
{
    // Starts from the present visibility, so a mode not named below changes nothing.
    int wanted = closeButton->getVisibility();
    if (mode == VHControllerManager::ModeController) {
        wanted = Hidden;
    } else if (mode == VHControllerManager::ModeTouch || mode == VHControllerManager::ModeDesktop) {
        wanted = Visible;
    }
    if (wanted != closeButton->getVisibility()) {
        closeButton->setVisibility(wanted);
        invalidateLayout();
    }
}

Command::Result WindowBaseWidget::handleCommand(const std::string& command, Event& event)
{
    if (command == "tab.previous" || command == "tab.next") {
        if (tabBar->getTabs().size() >= 2) {
            if (command == "tab.previous") {
                tabBar->selectPrevious();
            } else {
                tabBar->selectNext();
            }
        }
        // Handled even with fewer than two tabs, so the command does not travel on to another
        // handler.
        return Command::Handled;
    }
    if (closeCommands.count(command)) {
        close();
        return Command::Handled;
    }
    return WindowUiState::handleCommand(command, event);
}

} // namespace vhui::window
