// Resource amounts on the HUD and the build pages. ResourceDisplayWidget shows one amount with the
// resource's icon; ResourceStockProperty follows one or more stocks of the town and reports changes
// of their unreserved total; ResourceStockDisplayWidget is a live stock number whose icon pops when
// the stock grows; ResourceRequiredDisplayWidget shows a required amount beside the available stock,
// in the warning style while the stock does not cover it.
#pragma once

#include "game/eco/ResourceAmountProperty.h"
#include "game/eco/StockListener.h"
#include "ui/hud/values/DisplayValueWidget.h"

#include <vector>

namespace game::eco {
class Resource;
class Stock;
} // namespace game::eco

namespace game::widgets {

class ResourceDisplayWidget : public DisplayValueWidget, public IResourceAmountProperty {
public:
    static constexpr const char* AttributeName = "resource";

    // Null clears the icon and the id; otherwise the resource's icon and "resource_" + its id.
    void setResource(const eco::Resource* resource);
    const eco::Resource* getResource() const { return resource; }
    // The amount rounded to the nearest integer, shown by the immediate flag.
    void setAmount(float amount);

protected:
    friend class glimmerix::ui::Widget;
    ResourceDisplayWidget() = default;
    // A resource and a non-zero amount show it; otherwise icon, id and the amount are cleared.
    void onChanged() override;

private:
    const eco::Resource* resource = nullptr;
};

// Follows a set of stocks and reports their unreserved total when it changes. The first report
// after construction comes from "no amount yet" and counts as neither increase nor decrease. The
// stocks are kept in the order they came, in a list that keeps its room: following other stocks
// of the same count (as the gamepad cursor's tooltip does from building to building) allocates
// nothing.
class ResourceStockProperty : public eco::StockListener {
public:
    using StockList = std::vector<eco::Stock*>;

    ~ResourceStockProperty() override;

    void stockChanged(eco::Stock* stock, float oldAmount, float newAmount) override;

    // Tracks this stock alone (null tracks nothing); nothing when it is already the only one.
    void setStock(eco::Stock* stock);
    void addStock(eco::Stock* stock);
    // A stock that goes away must be removed before it is deleted.
    void removeStock(eco::Stock* stock);
    const StockList& getStocks() const { return stocks; }
    float getLastAmount() const { return lastAmount; }
    // Sums the unreserved amounts and reports a change.
    void updateAmount();

protected:
    ResourceStockProperty();
    virtual void onStocksChanged(const StockList& stocks) = 0;
    virtual void onAmountChanged(float oldAmount, float newAmount) = 0;
    virtual void onIncreased(float delta) = 0;
    virtual void onDecreased(float delta) = 0;

private:
    void leaveAll();

    StockList stocks;
    float lastAmount;
};

class ResourceStockDisplayWidget : public ResourceDisplayWidget, public ResourceStockProperty {
public:
    static constexpr float PopScale = 1.2f;
    static constexpr float PopHalfDuration = 0.1f;

protected:
    friend class glimmerix::ui::Widget;
    ResourceStockDisplayWidget() = default;

    void onStocksChanged(const StockList& stocks) override;
    void onAmountChanged(float oldAmount, float newAmount) override;
    void onIncreased(float delta) override;
    void onDecreased(float delta) override {}
};

class ResourceRequiredDisplayWidget : public ResourceDisplayWidget, public ResourceStockProperty {
public:
    static constexpr const char* Format = "{resource} / {available}";
    static constexpr float MinimumTextWidth = 160.0f;

    void build() override;
    // The style shown while the stock does not cover the required amount.
    void setFailedFontStyle(const cocos2d::FontStyle& style) { failedStyle = style; }
    const cocos2d::FontStyle& getFailedFontStyle() const { return failedStyle; }
    bool isShowingFailed() const { return showingFailed; }

protected:
    friend class glimmerix::ui::Widget;
    ResourceRequiredDisplayWidget() = default;

    // A new required amount decides on the warning again, as a new stock total does.
    void onChanged() override;
    void onStocksChanged(const StockList&) override {}
    void onAmountChanged(float oldAmount, float newAmount) override;
    void onIncreased(float) override {}
    void onDecreased(float) override {}
    void onPropertyChanged(glimmerix::ui::IFontStyleProperty* property,
                           const cocos2d::FontStyle* value) override;
    using ResourceDisplayWidget::onPropertyChanged;

private:
    // The warning style while the required amount exceeds the available one, else the normal one.
    void showShortage(float available);

    cocos2d::FontStyle failedStyle;
    // The style given from outside, restored when the stock covers the amount again.
    cocos2d::FontStyle normalStyle;
    bool showingFailed = false;
    bool switching = false;
};

} // namespace game::widgets
