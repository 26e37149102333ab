/*
 * Shows one widget out of a list and keeps a row of dots and two arrows in step with it. The
 * shared state is currentIndex: showNext, showPrevious and showPage change it and then call
 * showCurrent, which brings page visibility, currentPage and the selected dot into line. Adding a
 * page creates its dot in onPageAdded, and updateNavigation then decides whether the row is
 * needed. build must run before pages are added, because it creates the stack and the row that
 * receive them.
 */
#include "ui/toolkit/controls/CarouselLayoutWidget.h"

#include "ui/framework/AnimatedFrameWidget.h"
#include "ui/framework/BorderLayoutWidget.h"
#include "ui/framework/LinearLayoutWidget.h"
#include "ui/framework/StackLayoutWidget.h"
#include "ui/framework/WidgetBuilder.h"
#include "ui/toolkit/TextStyles.h"

#include <algorithm>

namespace vhui {

namespace dk = glimmerix::ui::declarative;
using glimmerix::ui::RefPtr;

namespace {

template <typename T> RefPtr<T> make()
{
    // The builder is a temporary that is gone when this returns, so the new widget is handed back
    // in a RefPtr that holds it.
    return dk::WidgetBuilder<T>().get();
}

// Visibility and engine visibility; the measure is invalidated by setVisibility on a change.
void showWidget(glimmerix::ui::Widget* widget, bool shown)
{
    widget->setVisibility(shown ? glimmerix::ui::Visible : glimmerix::ui::Hidden);
    widget->setVisible(shown);
}

} // namespace

// --- Indicator ---

void CarouselLayoutWidget::IndicatorWidget::build()
{
    RefPtr<glimmerix::ui::StackLayoutWidget> stack = make<glimmerix::ui::StackLayoutWidget>();
    stack->setChildHorizontalAlignment(glimmerix::ui::AlignCentre);
    stack->setChildVerticalAlignment(glimmerix::ui::AlignCentre);
    normalImage = make<glimmerix::ui::ImageWidget>();
    normalImage->setImage("slider_unselected.png");
    selectedImage = make<glimmerix::ui::ImageWidget>();
    selectedImage->setImage("slider_selected.png");
    showWidget(selectedImage.get(), false);
    RefPtr<glimmerix::ui::ImageWidget> glow = make<glimmerix::ui::ImageWidget>();
    glow->setImage("slider_selected_fill.png");
    glowImage = make<glimmerix::ui::AnimatedFrameWidget>();
    glowImage->setContent(glow.get());
    if (cocos2d::Node* inner = glowImage->getInnerNode()) {
        // Cascading passes the colour set on the inner node down to the image inside it; without
        // it the tint would stay on the node itself.
        inner->setCascadeColorEnabled(true);
        inner->setColor(TextStyles::getInstance()->getColor(37));
    }
    glowImage->setVisible(false);
    stack->addChild(normalImage.get());
    stack->addChild(selectedImage.get());
    stack->addChild(glowImage.get());
    setContent(stack.get());
}

void CarouselLayoutWidget::IndicatorWidget::setSelected(bool value)
{
    if (value == selected) {
        return;
    }
    selected = value;
    showWidget(selectedImage.get(), selected);
}

void CarouselLayoutWidget::IndicatorWidget::setHovered(bool value)
{
    hovered = value;
    glowImage->setVisible(value);
}

glimmerix::ui::PointerEventHandler::Result
CarouselLayoutWidget::IndicatorWidget::onPointerEnter(glimmerix::ui::PointerEvent& event)
{
    const Result result = ContentWidget::onPointerEnter(event);
    if (!hovered) {
        setHovered(true);
    }
    return result;
}

void CarouselLayoutWidget::IndicatorWidget::onPointerLeave(glimmerix::ui::PointerEvent& event)
{
    ContentWidget::onPointerLeave(event);
    setHovered(false);
}

glimmerix::ui::PointerEventHandler::Result
CarouselLayoutWidget::IndicatorWidget::onClick(glimmerix::ui::PointerEvent&)
{
    // The dot marks itself and leaves the others alone; the carousel's callback leads to showPage,
    // whose showCurrent clears the dot selected before. A click on the current page's dot still
    // calls back, but showPage finds the index unchanged and does nothing.
    if (!selected) {
        setSelected(true);
    }
    if (clickCallback) {
        clickCallback(pageIndex);
    }
    return Taken;
}

// --- Arrow ---

glimmerix::ui::PointerEventHandler::Result
CarouselLayoutWidget::ClickableImageWidget::onClick(glimmerix::ui::PointerEvent& event)
{
    // An arrow without a callback behaves like a plain image, and the click goes on to the base
    // class.
    if (clickCallback) {
        clickCallback();
        return Taken;
    }
    return ImageWidget::onClick(event);
}

// --- Carousel ---

void CarouselLayoutWidget::build()
{
    setId("carousel_layout");
    setFocusable(false);
    // The field starts as false and build turns it on, so setWrapAround(false) lasts only when
    // called after build.
    wrapAround = true;
    currentIndex = 0;
    currentPage = nullptr;

    indicatorsRow = make<glimmerix::ui::LinearLayoutWidget>();
    indicatorsRow->setId("carousel_indicators");
    indicatorsRow->setOrientation(glimmerix::ui::LinearLayoutWidget::Horizontal);
    indicatorsRow->setGap(10.0f);
    indicatorsRow->setHorizontalAlignment(glimmerix::ui::AlignCentre);
    indicatorsRow->setVerticalAlignment(glimmerix::ui::AlignCentre);

    leftArrow = ClickableImageWidget::create();
    leftArrow->setImage(ArrowImage);
    leftArrow->setImageTransform(4);
    // The callbacks hold a bare this, not a counted reference, so the arrows do not keep their own
    // carousel alive.
    leftArrow->clickCallback = [this] { showPrevious(); };
    rightArrow = ClickableImageWidget::create();
    rightArrow->setImage(ArrowImage);
    rightArrow->clickCallback = [this] { showNext(); };

    bottomRow = make<glimmerix::ui::LinearLayoutWidget>();
    bottomRow->setId("carousel_bottom");
    bottomRow->setOrientation(glimmerix::ui::LinearLayoutWidget::Horizontal);
    bottomRow->setGap(20.0f);
    bottomRow->setHorizontalAlignment(glimmerix::ui::AlignCentre);
    bottomRow->setChildVerticalAlignment(glimmerix::ui::AlignCentre);
    bottomRow->setVisibility(glimmerix::ui::Hidden);
    bottomRow->addChild(leftArrow.get());
    bottomRow->addChild(indicatorsRow.get());
    bottomRow->addChild(rightArrow.get());

    contentStack = make<glimmerix::ui::StackLayoutWidget>();
    RefPtr<glimmerix::ui::BorderLayoutWidget> border = make<glimmerix::ui::BorderLayoutWidget>();
    border->setCenter(contentStack.get());
    border->setBottom(bottomRow.get());
    setContent(border.get());

    const auto makeAction = [](const char* id, std::function<void()> handler) {
        glimmerix::ui::Action action(id);
        action.setText("T_MENU_ACTIONS_CHANGE");
        action.setHandler(std::move(handler));
        return action;
    };
    // The row and the carousel each get their own pair of cursor actions. Only the carousel's pair
    // is stored in members, because updateNavigation has to switch it with the number of pages.
    bottomRow->addAction(makeAction("cursor.l.left", [this] { showPrevious(); }));
    bottomRow->addAction(makeAction("cursor.l.right", [this] { showNext(); }));
    previousAction = makeAction("cursor.l.left", [this] { showPrevious(); });
    nextAction = makeAction("cursor.l.right", [this] { showNext(); });
    addAction(previousAction);
    addAction(nextAction);
    updateNavigation();
}

void CarouselLayoutWidget::addPage(glimmerix::ui::Widget* page)
{
    if (!page) {
        return;
    }
    pages.emplace_back(page);
    contentStack->addChild(page);
    onPageAdded(page);
}

void CarouselLayoutWidget::onPageAdded(glimmerix::ui::Widget* page)
{
    // addPage has already stored the page, so a size of one means this is the first, and it
    // becomes the current page. From the second page on there is something to switch to, and the
    // carousel accepts focus.
    if (pages.size() == 1) {
        currentIndex = 0;
        currentPage = page;
    } else {
        setFocusable(true);
    }
    const int index =
        int(std::find(pages.begin(), pages.end(), RefPtr<glimmerix::ui::Widget>(page)) - pages.begin());
    showWidget(page, index == currentIndex);

    RefPtr<IndicatorWidget> indicator = IndicatorWidget::create();
    indicator->pageIndex = index;
    indicator->setId("indicator_" + std::to_string(index));
    indicator->clickCallback = [this](int i) { showPage(i); };
    indicator->setHovered(false);
    indicator->setSelected(index == currentIndex);
    indicators.push_back(indicator);
    indicatorsRow->addChild(indicator.get());
    updateNavigation();
}

void CarouselLayoutWidget::updateNavigation()
{
    // Counts dots, not pages, so onPageAdded must store the new dot before calling this.
    if (indicators.size() < 2) {
        bottomRow->setVisibility(glimmerix::ui::Hidden);
        previousAction.setEnabled(false);
        previousAction.hide();
        nextAction.setEnabled(false);
        nextAction.hide();
    } else {
        bottomRow->setVisibility(glimmerix::ui::Visible);
        previousAction.setEnabled(true);
        nextAction.setEnabled(true);
    }
}

void CarouselLayoutWidget::showNext()
{
    // The cast comes before the subtraction so that an empty list gives -1 and not a huge unsigned
    // number.
    const int last = int(pages.size()) - 1;
    if (pages.empty() || (currentIndex >= last && !wrapAround)) {
        return;
    }
    // With three pages last is 2, so stepping on from 2 gives 3, which is past the end and becomes
    // 0.
    currentIndex = currentIndex + 1 > last ? 0 : currentIndex + 1;
    showCurrent();
}

void CarouselLayoutWidget::showPrevious()
{
    if (pages.empty() || (currentIndex <= 0 && !wrapAround)) {
        return;
    }
    // With three pages, stepping back from 0 gives -1, which becomes 2.
    currentIndex = currentIndex - 1 < 0 ? int(pages.size()) - 1 : currentIndex - 1;
    showCurrent();
}

void CarouselLayoutWidget::showPage(int index)
{
    // std::clamp needs a lower bound no greater than the upper one; an empty list would give it 0
    // and -1.
    if (pages.empty()) {
        return;
    }
    // An index out of range goes to the nearest page: with three pages, 7 becomes 2 and -4 becomes
    // 0.
    index = std::clamp(index, 0, int(pages.size()) - 1);
    if (index != currentIndex) {
        currentIndex = index;
        showCurrent();
    }
}

void CarouselLayoutWidget::showCurrent()
{
    if (currentIndex < 0 || currentIndex >= int(pages.size())) {
        return;
    }
    currentPage = pages[size_t(currentIndex)];
    for (size_t i = 0; i < pages.size(); ++i) {
        const bool shown = int(i) == currentIndex;
        // Only pages whose state differs are touched, normally the one leaving and the one
        // arriving.
        if ((pages[i]->getVisibility() == glimmerix::ui::Visible) != shown) {
            showWidget(pages[i].get(), shown);
        }
    }
    for (const RefPtr<IndicatorWidget>& indicator : indicators) {
        indicator->setSelected(indicator->pageIndex == currentIndex);
    }
}

} // namespace vhui
