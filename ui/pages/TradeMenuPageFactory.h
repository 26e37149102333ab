// The merchant tab's page, chosen each time the tab's page is made: a hint without a marketplace,
// a hint without a merchant (none yet, or disabled), a countdown while the merchant travels to the
// town, else the trade page.
#pragma once

#include "ui/framework/TextWidget.h"
#include "ui/window/PageContentWidget.h"
#include "ui/window/PageView.h"

#include <string>

namespace game {
class GameInstance;
}

namespace vhui {

class TradeMenuPageFactory {
public:
    window::PageView* operator()(const window::Tab& tab, window::PageContext context) const;
    static bool hasMarketplace(game::GameInstance* game);
};

class MerchantUnavailablePage : public window::PageContentWidget {
public:
    void build() override;
    // Whole minutes, ":", two-digit seconds of the integer part ("4:07", "0:59").
    static std::string formatCountdown(float remainingSeconds);
    // 1 - remaining / total; 0 for a countdown without duration.
    static float countdownProgress(float remaining, float total);

    glimmerix::ui::TextWidget* getTimeText() const { return timeText; }
    float getProgress() const { return progress; }

protected:
    friend class glimmerix::ui::Widget;
    MerchantUnavailablePage() = default;

private:
    glimmerix::ui::TextWidget* timeText = nullptr;
    float progress = 0.0f;
};

} // namespace vhui
