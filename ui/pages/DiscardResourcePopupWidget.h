// The stock page's dialog for throwing away part of one resource's stock: a slider from nothing to
// the whole unreserved stock in whole units, the stock that will remain and the amount removed.
// Accept closes the popup and hands (resource, amount) to the callback; closing it otherwise
// discards nothing.
#pragma once

#include "ui/framework/RefPtr.h"
#include "ui/framework/TextWidget.h"
#include "ui/pages/SliderPopupWidget.h"

#include <functional>

namespace game::eco {
class GlobalStock;
class Resource;
} // namespace game::eco

namespace vhui {

class DiscardResourcePopupWidget : public SliderPopupWidget {
public:
    using DiscardCallback = std::function<void(const game::eco::Resource* resource, float amount)>;

    static DiscardResourcePopupWidget* create(game::eco::GlobalStock* globalStock,
                                              const game::eco::Resource* resource, DiscardCallback callback);

    void setup(game::eco::GlobalStock* globalStock, const game::eco::Resource* resource,
               DiscardCallback callback);
    void build() override;
    void accept();
    void onAmountChanged(float value);

    float getAmount() const { return amount; }
    float getStock() const { return stock; }
    float getRemaining() const { return remaining; }
    glimmerix::ui::TextWidget* getRemainingText() const { return remainingText.get(); }
    glimmerix::ui::TextWidget* getAmountText() const { return amountText.get(); }

protected:
    friend class glimmerix::ui::Widget;
    DiscardResourcePopupWidget() = default;
    ~DiscardResourcePopupWidget() override;

private:
    game::eco::GlobalStock* globalStock = nullptr;
    const game::eco::Resource* resource = nullptr;
    DiscardCallback discardCallback;
    glimmerix::ui::RefPtr<glimmerix::ui::FrameWidget> bodyFrame;
    glimmerix::ui::RefPtr<glimmerix::ui::TextWidget> remainingText;
    glimmerix::ui::RefPtr<glimmerix::ui::TextWidget> amountText;
    float amount = 0.0f;
    float stock = 0.0f;
    float remaining = 0.0f;
};

} // namespace vhui
