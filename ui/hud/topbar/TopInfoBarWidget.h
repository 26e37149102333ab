// The strip across the top of the running map's HUD: the town's experience at the left, six entries
// with the town's key numbers in the centre (jobless workers, happiness, stockyard fill, food, coins,
// prestige), the season clock with the game-speed indicator below it at the right. Every entry but
// prestige shows a tooltip with the numbers behind its value after the pointer rests on it for a
// quarter of a second (until it leaves), or for two seconds after a click.
//
// The bar draws as one group of its own: its images first, in tree order, so that those of one sheet
// go in one draw call, then its texts, each a call of its own.
//
// Its creator (the HUD overlay) gives it, when it creates it, the game UI (through which it reaches the
// running game), the tooltip container the entries' tooltips appear in, and the game controller.
#pragma once

#include <functional>

#include "engine/renderer/GroupCommand.h"
#include "ui/framework/ContentWidget.h"
#include "ui/framework/RefPtr.h"

#include <array>

namespace game {
class GameInstance;
class IGameUi;
} // namespace game
namespace glimmerix::ui {
class LinearLayoutWidget;
class RelativeLayoutWidget;
class TooltipContainerWidget;
class TooltipControllerUiWidget;
class TooltipWidget;
} // namespace glimmerix::ui
namespace game::widgets {
class DisplayValueWidget;
class FreeWorkerDisplayWidget;
class HappinessDisplayWidget;
class ResourceStockDisplayWidget;
class StockyardDisplayWidget;
} // namespace game::widgets
namespace vhui {
class SimpleTooltipWidget;
}

namespace game::scenes::mapscene {

class GameSpeedIndicatorWidget;
class GameSpeedControl;
class SeasonClockWidget;
class XPDisplayWidget;

class TopInfoBarWidget : public glimmerix::ui::Widget {
public:
    // One value of the bar: its display as content and the tooltip rows behind it.
    class TopInfoBarEntryWidget : public glimmerix::ui::ContentWidget {
    public:
        static constexpr float ShowDelay = 0.25f;
        static constexpr float ClickShowTime = 2.0f;

        void setTooltipContainer(glimmerix::ui::TooltipContainerWidget* container)
        {
            tooltipContainer = container;
        }
        // Null: the entry never shows a tooltip.
        void setTooltipContent(glimmerix::ui::Widget* content);
        // Set: a click runs it instead of showing the tooltip.
        void setClickHandler(std::function<void()> handler) { clickHandler = std::move(handler); }
        glimmerix::ui::Widget* getTooltipContent() const { return tooltipContent.get(); }

        void showTooltip();
        void hideTooltip();
        bool isTooltipShown() const { return shown; }
        glimmerix::ui::TooltipWidget* getTooltip() const { return tooltip.get(); }

        Result onPointerEnter(glimmerix::ui::PointerEvent& event) override;
        void onPointerLeave(glimmerix::ui::PointerEvent& event) override;
        Result onClick(glimmerix::ui::PointerEvent& event) override;

    protected:
        friend class glimmerix::ui::Widget;
        TopInfoBarEntryWidget() = default;
        ~TopInfoBarEntryWidget() override;

    private:
        glimmerix::ui::TooltipContainerWidget* tooltipContainer = nullptr;
        glimmerix::ui::RefPtr<glimmerix::ui::Widget> tooltipContent;
        glimmerix::ui::RefPtr<glimmerix::ui::TooltipControllerUiWidget> tooltipController;
        glimmerix::ui::RefPtr<vhui::SimpleTooltipWidget> tooltipBody;
        glimmerix::ui::RefPtr<glimmerix::ui::TooltipWidget> tooltip;
        std::function<void()> clickHandler;
        bool shown = false;
    };

    static constexpr int EntryCount = 6;

    // The coins the town's residences would pay at the current tax factor.
    static int estimateTaxes(game::GameInstance* game);

    void build() override;
    cocos2d::Size computeSize(float maxWidth, float maxHeight) override;
    void onLayout(const cocos2d::Rect& rect) override;
    void visit(cocos2d::Renderer* renderer, const cocos2d::Mat4& parentTransform,
               uint32_t parentFlags) override;
    using glimmerix::ui::Widget::visit;
    // Off the scene, the bar's displays and those of its tooltips leave the game's lists (the
    // game may go before a tooltip that waits in the release pool); back on it, they join again.
    void onEnter() override;
    void onExit() override;

    // The global order of the bar's texts inside its group: after everything of order 0.
    static constexpr float TextOrder = 1.0f;

    game::widgets::ResourceStockDisplayWidget* getFoodDisplay() const { return foodDisplay.get(); }
    game::widgets::ResourceStockDisplayWidget* getCoinsDisplay() const { return coinsDisplay.get(); }
    game::widgets::ResourceStockDisplayWidget* getPrestigeDisplay() const { return prestigeDisplay.get(); }
    game::widgets::StockyardDisplayWidget* getStockyardDisplay() const { return stockyardDisplay.get(); }
    game::widgets::FreeWorkerDisplayWidget* getWorkerDisplay() const { return workerDisplay.get(); }
    game::widgets::HappinessDisplayWidget* getHappinessDisplay() const { return happinessDisplay.get(); }
    XPDisplayWidget* getXpDisplay() const { return xpDisplay.get(); }
    SeasonClockWidget* getSeasonClock() const { return seasonClock.get(); }
    GameSpeedIndicatorWidget* getGameSpeed() const { return gameSpeed.get(); }
    TopInfoBarEntryWidget* getEntry(int index) const { return entries[size_t(index)].get(); }

protected:
    friend class glimmerix::ui::Widget;
    // What the bar needs before it builds; any may be null (tests).
    TopInfoBarWidget(game::IGameUi* gameUi, glimmerix::ui::TooltipContainerWidget* tooltipContainer,
                     GameSpeedControl* gameController);
    ~TopInfoBarWidget() override;

private:
    game::GameInstance* game() const;
    glimmerix::ui::Widget* makeTooltipRows();
    // Gives every text below the bar the text order; texts appear as their widgets are measured.
    void orderTexts(cocos2d::Node* node);
    // Hands the game to every display below the bar and its tooltips' contents.
    void bindDisplays(GameInstance* running);

    bool displaysReleased = false;

    cocos2d::GroupCommand drawGroup;

    game::IGameUi* gameUi = nullptr;
    glimmerix::ui::TooltipContainerWidget* tooltipContainer = nullptr;
    GameSpeedControl* gameController = nullptr;
    glimmerix::ui::RefPtr<glimmerix::ui::RelativeLayoutWidget> root;
    glimmerix::ui::RefPtr<XPDisplayWidget> xpDisplay;
    glimmerix::ui::RefPtr<game::widgets::ResourceStockDisplayWidget> foodDisplay;
    glimmerix::ui::RefPtr<game::widgets::ResourceStockDisplayWidget> coinsDisplay;
    glimmerix::ui::RefPtr<game::widgets::ResourceStockDisplayWidget> prestigeDisplay;
    glimmerix::ui::RefPtr<game::widgets::StockyardDisplayWidget> stockyardDisplay;
    glimmerix::ui::RefPtr<game::widgets::FreeWorkerDisplayWidget> workerDisplay;
    glimmerix::ui::RefPtr<game::widgets::HappinessDisplayWidget> happinessDisplay;
    glimmerix::ui::RefPtr<glimmerix::ui::LinearLayoutWidget> entryRow;
    std::array<glimmerix::ui::RefPtr<TopInfoBarEntryWidget>, EntryCount> entries;
    glimmerix::ui::RefPtr<SeasonClockWidget> seasonClock;
    glimmerix::ui::RefPtr<GameSpeedIndicatorWidget> gameSpeed;
};

} // namespace game::scenes::mapscene
