/*
 * Shows resource amounts and, for the live displays, follows the stocks behind them. A stock's
 * report leads to updateAmount, which sums the followed stocks and calls the hooks only if the
 * total differs from lastAmount. The stock display turns these hooks into a number and a pop of
 * its icon, while the required display weighs the total against the amount it needs and switches
 * its font style. The followed stocks hold the widget as a listener until it leaves them.
 */
#include "ui/hud/values/ResourceDisplayWidgets.h"

#include "engine/2d/Sprite.h"
#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionInterval.h"
#include "game/eco/Resource.h"
#include "game/eco/Stock.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace game::widgets {

// ---- ResourceDisplayWidget ----

void ResourceDisplayWidget::setResource(const eco::Resource* value)
{
    resource = value;
    if (!value) {
        setIcon("");
        setId("");
        return;
    }
    setIcon(value->getIconFile());
    setId("resource_" + value->getId());
}

void ResourceDisplayWidget::setAmount(float amount)
{
    setAttribute(AttributeName, std::int32_t(std::lround(amount)), isImmediate());
}

void ResourceDisplayWidget::onChanged()
{
    const eco::ResourceAmount& value = getResourceAmount();
    if (value.resource && value.amount != 0.0f) {
        setResource(value.resource);
        setAmount(value.amount);
        return;
    }
    setResource(nullptr);
    // Removed rather than set to 0; showShortage reads a missing attribute as nothing required.
    removeAttribute(AttributeName);
}

// ---- ResourceStockProperty ----

ResourceStockProperty::ResourceStockProperty() : lastAmount(std::numeric_limits<float>::quiet_NaN()) {}

ResourceStockProperty::~ResourceStockProperty()
{
    // Calls no hooks, since the derived part that implements them is already destroyed here.
    leaveAll();
}

void ResourceStockProperty::leaveAll()
{
    for (eco::Stock* stock : stocks) {
        stock->removeListener(this);
    }
    stocks.clear();
}

void ResourceStockProperty::stockChanged(eco::Stock*, float, float)
{
    // The reported amounts are ignored because the total covers all followed stocks and leaves out
    // reserved goods.
    updateAmount();
}

void ResourceStockProperty::setStock(eco::Stock* stock)
{
    if (stocks.size() == 1 && stocks.front() == stock) {
        return;
    }
    // Leaving reports no total, so a switch from a stock of 40 to one of 60 counts as an increase
    // of 20, not as a fall to 0 and a rise to 60.
    leaveAll();
    addStock(stock);
    onStocksChanged(stocks);
}

void ResourceStockProperty::addStock(eco::Stock* stock)
{
    if (!stock || std::find(stocks.begin(), stocks.end(), stock) != stocks.end()) {
        return;
    }
    stock->addListener(this);
    stocks.push_back(stock);
    onStocksChanged(stocks);
    updateAmount();
}

void ResourceStockProperty::removeStock(eco::Stock* stock)
{
    const auto it = std::find(stocks.begin(), stocks.end(), stock);
    if (it != stocks.end()) {
        stocks.erase(it);
        stock->removeListener(this);
        onStocksChanged(stocks);
        // Dropping a stock of 20 beside one of 30 is reported as a decrease of 20.
        updateAmount();
    }
}

void ResourceStockProperty::updateAmount()
{
    float amount = 0.0f;
    for (eco::Stock* stock : stocks) {
        amount += stock->getUnreservedAmount();
    }
    // NaN equals nothing, so the first sum is reported even when it is 0.
    if (amount == lastAmount) {
        return;
    }
    const float last = lastAmount;
    onAmountChanged(last, amount);
    if (!std::isnan(last)) {
        if (amount > last) {
            onIncreased(amount - last);
        } else if (amount < last) {
            onDecreased(last - amount);
        }
    }
    // Stored last, so getLastAmount still gives the old total inside the hooks.
    lastAmount = amount;
}

// ---- ResourceStockDisplayWidget ----

void ResourceStockDisplayWidget::onStocksChanged(const StockList& list)
{
    if (list.empty()) {
        return;
    }
    const eco::Resource* first = list.front()->getResource();
    for (eco::Stock* stock : list) {
        // With mixed resources no single icon fits, so the one set before stays.
        if (stock->getResource() != first) {
            return;
        }
    }
    setResource(first);
}

void ResourceStockDisplayWidget::onAmountChanged(float, float newAmount)
{
    setAmount(newAmount);
}

void ResourceStockDisplayWidget::onIncreased(float)
{
    cocos2d::Sprite* icon = getIconSprite();
    if (!icon) {
        return;
    }
    // Growth during a pop starts it afresh. Both scales are absolute, so an interrupted pop still
    // ends at 1.0.
    icon->stopAllActions();
    icon->runAction(cocos2d::Sequence::createWithTwoActions(
        cocos2d::EaseSineOut::create(cocos2d::ScaleTo::create(PopHalfDuration, PopScale)),
        cocos2d::EaseSineIn::create(cocos2d::ScaleTo::create(PopHalfDuration, 1.0f))));
}

// ---- ResourceRequiredDisplayWidget ----

void ResourceRequiredDisplayWidget::build()
{
    ResourceDisplayWidget::build();
    setFormat(Format);
    setMinimumTextWidth(MinimumTextWidth);
}

void ResourceRequiredDisplayWidget::onChanged()
{
    // The base stores the new amount first, as showShortage reads it back from the attribute.
    ResourceDisplayWidget::onChanged();
    // A new required amount is weighed against the stock total last reported; before the first
    // report there is nothing to weigh it against.
    if (!std::isnan(getLastAmount())) {
        showShortage(getLastAmount());
    }
}

void ResourceRequiredDisplayWidget::onAmountChanged(float, float newAmount)
{
    setAttribute("available", std::int32_t(std::lround(newAmount)), isImmediate());
    showShortage(newAmount);
}

void ResourceRequiredDisplayWidget::showShortage(float available)
{
    // The amount required, not the one the count has reached on screen.
    const Attribute* required = findAttribute(AttributeName);
    const float needed = required ? float(required->target) : 0.0f;
    // An exact match covers the need: with 50 required, 30 available warns and 50 does not.
    const bool failed = needed > available;
    if (failed == showingFailed) {
        return;
    }
    showingFailed = failed;
    const cocos2d::FontStyle& wanted = failed ? failedStyle : normalStyle;
    if (getFontStyle() != wanted) {
        // Marks the change as the widget's own; otherwise onPropertyChanged would keep the warning
        // style as the normal one.
        switching = true;
        setFontStyle(wanted);
        switching = false;
    }
}

void ResourceRequiredDisplayWidget::onPropertyChanged(glimmerix::ui::IFontStyleProperty* property,
                                                      const cocos2d::FontStyle* value)
{
    if (!switching) {
        // A style from outside is the normal one; while the warning shows it waits for its turn.
        normalStyle = *value;
        // Puts the warning style back through a nested call, which goes on to the base, so the
        // outer call ends here without passing on the outside style.
        if (showingFailed && *value != failedStyle) {
            switching = true;
            setFontStyle(failedStyle);
            switching = false;
            return;
        }
    }
    ResourceDisplayWidget::onPropertyChanged(property, value);
}

} // namespace game::widgets
