/*
 * Builds a hidden row with one display per cost resource and slides it under an entry of the top
 * bar. A cost given to setCost() goes on to show(), which writes the number and, if the display
 * was still hidden, asks for a new layout. onLayout() then takes the horizontal position from the
 * top bar, so nothing appears before both a top bar and a cost have arrived. build() has to run
 * before the first cost, because it creates the displays.
 */
#include "ui/hud/topbar/TopResourceCostsBarWidget.h"

#include "game/eco/Resource.h"
#include "ui/framework/LinearLayoutWidget.h"
#include "ui/framework/WidgetBuilder.h"
#include "ui/hud/topbar/TopInfoBarWidget.h"
#include "ui/hud/values/ResourceDisplayWidgets.h"
#include "ui/toolkit/BackgroundWidgets.h"
#include "ui/toolkit/TextStyles.h"

#include <cmath>

namespace vhui {

namespace dk = glimmerix::ui::declarative;
using game::widgets::ResourceDisplayWidget;

TopResourceCostsBarWidget::TopResourceCostsBarWidget() = default;
TopResourceCostsBarWidget::~TopResourceCostsBarWidget() = default;

glimmerix::ui::Widget* TopResourceCostsBarWidget::getContainer() const
{
    return container.get();
}

void TopResourceCostsBarWidget::setTopBar(game::scenes::mapscene::TopInfoBarWidget* bar)
{
    topBar = bar;
    invalidateLayout();
}

void TopResourceCostsBarWidget::build()
{
    setHorizontalAlignment(1);
    setVerticalAlignment(2);
    {
        dk::WidgetBuilder<glimmerix::ui::LinearLayoutWidget> builder;
        row = builder.get();
    }
    row->setOrientation(glimmerix::ui::LinearLayoutWidget::Horizontal);
    row->setChildVerticalAlignment(3);
    row->setGap(2.0f);
    {
        dk::WidgetBuilder<glimmerix::ui::LinearLayoutWidget> builder;
        container = builder.get();
    }
    container->setHorizontalAlignment(3);
    container->setVerticalAlignment(2);
    auto* background = Widget::create<UiBarBackgroundWidget>();
    background->setContent(row.get());
    container->addChild(background);
    // Nothing to show yet: no empty background either.
    container->setVisible(false);

    const game::eco::Resource* resources[] = {&game::eco::Resources::coins, &game::eco::Resources::prestige};
    for (const game::eco::Resource* resource : resources) {
        ResourceDisplayWidget* display = Widget::create<ResourceDisplayWidget>();
        display->setMinimumTextWidth(60.0f);
        display->setMargins(0.0f, 5.0f, 0.0f, 0.0f);
        display->setFontStyle(TextStyles::getInstance()->getStyle(CostStyle));
        display->setResource(resource);
        display->setImmediate(true);
        // show() and onLayout() count only visibility 0 as shown, so a display without a cost
        // cannot anchor the bar.
        display->setVisibility(2);
        row->addChild(display);
        (resource == &game::eco::Resources::coins ? coinsCost : prestigeCost) = display;
    }
    attachChild(container.get(), this);
}

void TopResourceCostsBarWidget::show(ResourceDisplayWidget* display, float amount)
{
    // A cost of 250 is shown as -250; a cost of zero reveals the display too.
    display->setAmount(-amount);
    if (display->getVisibility() != 0) {
        display->setVisibility(0);
        invalidateLayout();
    }
}

void TopResourceCostsBarWidget::setCost(const game::eco::Resource* resource, float amount)
{
    // Resources are told apart by address, so a copy of the coins resource would be ignored.
    if (resource == &game::eco::Resources::coins) {
        show(coinsCost.get(), amount);
    } else if (resource == &game::eco::Resources::prestige) {
        show(prestigeCost.get(), amount);
    }
}

cocos2d::Size TopResourceCostsBarWidget::computeSize(float maxWidth, float maxHeight)
{
    // The full width is claimed because onLayout() shifts the container sideways; the height
    // follows the content and is zero before build().
    const cocos2d::Size content = container ? container->measure(maxWidth, maxHeight) : cocos2d::Size::ZERO;
    return cocos2d::Size(maxWidth, content.height);
}

void TopResourceCostsBarWidget::onLayout(const cocos2d::Rect& rect)
{
    laidOut = false;
    if (!topBar || !container) {
        return;
    }
    Widget* target = nullptr;
    // With both costs shown, the coins entry sets the position and prestige just follows in the
    // row.
    if (coinsCost->getVisibility() == 0) {
        target = topBar->getCoinsDisplay();
    } else if (prestigeCost->getVisibility() == 0) {
        target = topBar->getPrestigeDisplay();
    }
    container->setVisible(target != nullptr);
    if (!target) {
        return;
    }
    const float worldOffset = target->getWorldBounds().getMinX() - getWorldBounds().getMinX() - LeftOffset;
    const cocos2d::Mat4 toNode = getWorldToNodeTransform();
    // The distance is measured in world units and scaled into this widget's own. With the entry at
    // 300, this widget at 100 and a factor of 0.5, (300 - 100 - 5) * 0.5 = 97.5, rounded to 98.
    const float offset = std::round(worldOffset * toNode.m[0]);
    container->measure(rect.size.width, rect.size.height);
    container->layout(cocos2d::Rect(offset, rect.origin.y, rect.size.width, rect.size.height));
    laidOut = true;
}

} // namespace vhui
