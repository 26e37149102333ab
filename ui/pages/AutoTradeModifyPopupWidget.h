// The popup in which the player sets up a filled automatic-trade slot: one signed amount per trade
// (above 0 buys, otherwise sells, -100 to 100) and a threshold (0 to the stockyard's capacity, or a
// fixed cap for an unlimited stockyard), or empties the slot. Accept is enabled only when
// something changed. It reports through its two callbacks after it left the stack and changes
// nothing itself.
#pragma once

#include "ui/framework/RefPtr.h"
#include "ui/framework/TextWidget.h"
#include "ui/toolkit/dialogs/MessageBoxWidget.h"

#include <functional>
#include <memory>

namespace game::eco {
struct AutoTradeItem;
class GlobalStock;
} // namespace game::eco

namespace vhui {

class SliderWidget;
class UiButtonWidget;

class AutoTradeModifyPopupWidget : public MessageBoxBaseWidget {
public:
    using Confirm = std::function<void(float signedAmount, int threshold)>;
    using Clear = std::function<void()>;

    static constexpr float AmountLimit = 100.0f;
    // The threshold slider's top for a stockyard without a finite capacity.
    static constexpr float ThresholdCap = 100000.0f;

    static AutoTradeModifyPopupWidget* create(game::eco::GlobalStock* globalStock,
                                              std::shared_ptr<game::eco::AutoTradeItem> order,
                                              Confirm confirm, Clear clear);
    // 1 step while the repeat count is at most 4, 5 while below 8, then 10.
    static int thresholdStepCount(int repeatCount);
    // The threshold slider's maximum: the capacity of the stockyard holding the order's resource,
    // 0 without a stock, the cap when unbounded.
    static float thresholdMaximum(game::eco::GlobalStock* globalStock, const game::eco::AutoTradeItem& order);

    void setup(game::eco::GlobalStock* globalStock, std::shared_ptr<game::eco::AutoTradeItem> order,
               Confirm confirm, Clear clear);
    void build() override;
    // The slider takes the focus first, so that the cursor keys move it at once.
    glimmerix::ui::Widget* findEntryFocus(int direction) override;
    void accept();
    void clearSlot();
    void onAmountChanged(float value);
    void onThresholdChanged(float value);
    glimmerix::ui::Command::Result onActionCommand(const std::string& command) override;

    float getAmount() const { return amount; }
    float getThreshold() const { return threshold; }
    SliderWidget* getAmountSlider() const { return amountSlider.get(); }
    SliderWidget* getThresholdSlider() const { return thresholdSlider.get(); }
    UiButtonWidget* getAcceptButton() const { return acceptButton.get(); }
    glimmerix::ui::TextWidget* getAmountText() const { return amountText.get(); }
    glimmerix::ui::TextWidget* getThresholdText() const { return thresholdText.get(); }
    glimmerix::ui::TextWidget* getStockText() const { return stockText.get(); }

protected:
    friend class glimmerix::ui::Widget;
    AutoTradeModifyPopupWidget() = default;
    ~AutoTradeModifyPopupWidget() override = default;

private:
    void updateAcceptButton();
    glimmerix::ui::Widget* sliderRow(const std::string& label, glimmerix::ui::TextWidget* text,
                                     SliderWidget* slider);

    game::eco::GlobalStock* globalStock = nullptr;
    std::shared_ptr<game::eco::AutoTradeItem> order;
    Confirm confirm;
    Clear clear;
    float amount = 0.0f;
    float threshold = 0.0f;
    glimmerix::ui::RefPtr<glimmerix::ui::FrameWidget> contentFrame;
    glimmerix::ui::RefPtr<glimmerix::ui::TextWidget> amountText;
    glimmerix::ui::RefPtr<glimmerix::ui::TextWidget> thresholdText;
    glimmerix::ui::RefPtr<glimmerix::ui::TextWidget> stockText;
    glimmerix::ui::RefPtr<SliderWidget> amountSlider;
    glimmerix::ui::RefPtr<SliderWidget> thresholdSlider;
    glimmerix::ui::RefPtr<UiButtonWidget> acceptButton;
    glimmerix::ui::RefPtr<UiButtonWidget> clearButton;
};

} // namespace vhui
