// The dialog in which the player chooses the town's stock of one resource after a trade with the
// merchant: a slider over the stocks the merchant's remaining volumes and the free storage allow,
// the change it makes, the unit prices, and what the trade does to the merchant's volumes, the
// storage and the coins. Accept is enabled for a trade of at least one unit that the town's
// unreserved coins cover (selling always is); it closes the popup and hands (resource, signed
// amount) to the callback. The popup reads the model and never changes it.
#pragma once

#include "ui/framework/IconWithTextWidget.h"
#include "ui/framework/RefPtr.h"
#include "ui/framework/TextWidget.h"
#include "ui/pages/SliderPopupWidget.h"

#include <functional>

namespace game {
class GameInstance;
namespace eco {
class GlobalStock;
class Resource;
} // namespace eco
namespace widgets {
class DisplayValueWidget;
}
} // namespace game

namespace vhui {

class TradePopupWidget : public SliderPopupWidget {
public:
    using TradeCallback = std::function<void(const game::eco::Resource* resource, int amount)>;
    // The text of the button that makes the trade.
    static constexpr const char* AcceptText = "T_MENU_ACTIONS_ACCEPT";

    struct TargetRange {
        float lowest = 0.0f;
        float highest = 0.0f;
    };

    // Set up, built and autoreleased; null when init fails.
    static TradePopupWidget* create(game::GameInstance* game, const game::eco::Resource* resource,
                                    TradeCallback callback);

    void setup(game::GameInstance* game, const game::eco::Resource* resource, TradeCallback callback);
    void build() override;
    void accept();
    void onTargetChanged(float value);
    void refresh();

    // The slider's range for a stock of `current`: down by what the merchant still takes, up by
    // the smaller of the free storage and what the merchant still offers. Every difference is
    // truncated; an unbounded free storage counts as the merchant's offer.
    static TargetRange computeTargetRange(int current, float remainingBuyVolume, float remainingSellVolume,
                                          float freeStorage);
    // Halves away from zero.
    static int roundTarget(float value);

    int getTarget() const { return target; }
    int getAmount() const { return amount; }
    int getCurrent() const { return current; }
    const TargetRange& getRange() const { return range; }
    glimmerix::ui::TextWidget* getTargetText() const { return targetText.get(); }
    glimmerix::ui::TextWidget* getChangeText() const { return changeText.get(); }
    glimmerix::ui::IconWithTextWidget* getSellPriceText() const { return sellPrice.get(); }
    glimmerix::ui::IconWithTextWidget* getBuyPriceText() const { return buyPrice.get(); }
    game::widgets::DisplayValueWidget* getCoinsDisplay() const { return coinsDisplay.get(); }
    game::widgets::DisplayValueWidget* getStorageDisplay() const { return storageDisplay.get(); }
    game::widgets::DisplayValueWidget* getSoldDisplay() const { return soldDisplay.get(); }
    game::widgets::DisplayValueWidget* getBoughtDisplay() const { return boughtDisplay.get(); }

protected:
    friend class glimmerix::ui::Widget;
    TradePopupWidget() = default;
    ~TradePopupWidget() override;

private:
    glimmerix::ui::Widget* createCapacityRow();
    glimmerix::ui::Widget* createPriceRow();

    game::GameInstance* game = nullptr;
    game::eco::GlobalStock* globalStock = nullptr;
    const game::eco::Resource* resource = nullptr;
    TradeCallback tradeCallback;
    glimmerix::ui::RefPtr<glimmerix::ui::FrameWidget> bodyFrame;
    glimmerix::ui::RefPtr<glimmerix::ui::TextWidget> targetText;
    glimmerix::ui::RefPtr<glimmerix::ui::TextWidget> changeText;
    glimmerix::ui::RefPtr<glimmerix::ui::IconWithTextWidget> sellPrice;
    glimmerix::ui::RefPtr<glimmerix::ui::IconWithTextWidget> buyPrice;
    glimmerix::ui::RefPtr<game::widgets::DisplayValueWidget> soldDisplay;
    glimmerix::ui::RefPtr<game::widgets::DisplayValueWidget> boughtDisplay;
    glimmerix::ui::RefPtr<game::widgets::DisplayValueWidget> storageDisplay;
    glimmerix::ui::RefPtr<game::widgets::DisplayValueWidget> coinsDisplay;
    int target = 0;
    int amount = 0;
    int current = 0;
    TargetRange range;
};

} // namespace vhui
