/*
 * Picks the page for the merchant tab and builds the countdown page. The factory tests the
 * marketplace before the merchant's state, so a town without a market gets the market hint
 * whatever the merchant is doing. The countdown page reads the merchant's remaining and total time
 * once in build(), turns them into text and a bar fraction through two static helpers, and keeps
 * the text widget and the fraction for its getters.
 */
#include "ui/pages/TradeMenuPageFactory.h"

#include "content/buildings/StaticBuildings.h"
#include "framework/l10n/Localization.h"
#include "game/eco/Merchant.h"
#include "game/instance/GameInstance.h"
#include "game/world/BuildingsPerClassCache.h"
#include "game/world/TileMap.h"
#include "ui/pages/PageParts.h"
#include "ui/pages/TradeMenuPage.h"
#include "ui/toolkit/MakeWidget.h"
#include "ui/toolkit/ProgressBarWidget.h"
#include "ui/window/MenuWindowPattern.h"
#include "ui/window/SimpleMessagePage.h"

#include <cmath>

namespace vhui {

using namespace glimmerix::ui;

bool TradeMenuPageFactory::hasMarketplace(game::GameInstance* game)
{
    // A null game or a game without a map counts as having no marketplace.
    game::map::TileMap* map = game ? game->getMap() : nullptr;
    if (!map) {
        return false;
    }
    return !map->getBuildingsPerClass().getBuildings(&varnholt::getStaticBuildings().markets[0]).empty();
}

window::PageView* TradeMenuPageFactory::operator()(const window::Tab& tab, window::PageContext context) const
{
    game::GameInstance* game = context.gameInstance;
    // This also stops a null game, for which hasMarketplace() returns false, so game can be
    // dereferenced below.
    if (!hasMarketplace(game)) {
        return SimpleMessagePage::create(tab, context, "T_GAME_TAB_TRADING_NOMARKET");
    }
    const game::eco::Merchant* merchant = game->getMerchant();
    // A missing merchant is treated as StateInitial and ends at the same hint as a disabled one.
    const int state = merchant ? merchant->getState() : game::eco::Merchant::StateInitial;
    if (state == game::eco::Merchant::StateInitial || state == game::eco::Merchant::StateDisabled) {
        return SimpleMessagePage::create(tab, context, "T_GAME_HINT_NOMERCHANT");
    }
    if (state == game::eco::Merchant::StateUnavailable) {
        RefPtr<MerchantUnavailablePage> page = window::makePage<MerchantUnavailablePage>(tab, context);
        return window::nameAfterTab(page.get(), tab);
    }
    RefPtr<TradeMenuPage> page = window::makePage<TradeMenuPage>(tab, context);
    return window::nameAfterTab(page.get(), tab);
}

std::string MerchantUnavailablePage::formatCountdown(float remainingSeconds)
{
    // Fractions are dropped, and zero, negative or NaN input becomes 0: 125.9 gives 125, shown as
    // "2:05". Minutes are not carried into hours, so 3725 gives "62:05".
    const long long whole = remainingSeconds > 0.0f ? static_cast<long long>(remainingSeconds) : 0;
    const long long minutes = whole / 60;
    const long long seconds = whole % 60;
    return std::to_string(minutes) + ":" + (seconds < 10 ? "0" : "") + std::to_string(seconds);
}

float MerchantUnavailablePage::countdownProgress(float remaining, float total)
{
    // With 30 of 120 seconds left the result is 0.75. Testing total first avoids a division by
    // zero.
    return total > 0.0f ? 1.0f - remaining / total : 0.0f;
}

void MerchantUnavailablePage::build()
{
    PageContentWidget::build();
    const game::GameInstance* game = getPageContext().gameInstance;
    // Without a game or a merchant both times are 0, which gives "0:00" and a progress of 0.
    const game::eco::Merchant* merchant = game ? game->getMerchant() : nullptr;
    const float remaining = merchant ? merchant->getRemaining() : 0.0f;
    const float total = merchant ? merchant->getDuration() : 0.0f;
    progress = countdownProgress(remaining, total);

    timeText = pages::makeText(formatCountdown(remaining), 9);
    auto* bar = makeWidget<ProgressBarSmallWidget>();
    bar->setProgress(progress);
    bar->setForegroundColor(cocos2d::Color4B(255, 255, 255, 255));
    FrameWidget* barFrame = pages::makeFrame(bar, 120.0f, 0.0f);
    auto* progressRow = pages::makeLinear(1, 10.0f);
    progressRow->setChildVerticalAlignment(AlignCentre);
    progressRow->addChild(barFrame);
    progressRow->addChild(timeText);

    auto* message = makeWidget<TextAreaWidget>();
    message->setFontStyle(pages::fontStyle(9));
    message->setText(qvutil::Localization::getTextRef("T_GAME_TAB_TRADING_NOMERCHANT"));
    auto* column = pages::makeLinear(0, 10.0f);
    column->setVerticalAlignment(AlignCentre);
    column->setHorizontalAlignment(AlignCentre);
    column->setChildHorizontalAlignment(AlignCentre);
    column->addChild(message);
    column->addChild(progressRow);
    getContentBody()->setContent(column);
}

} // namespace vhui
