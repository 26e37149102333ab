// While the player places a building or another object on the map, this bar shows what the placement
// costs in coins and prestige, as negative numbers directly below the matching entries of the top
// information bar. The build mode creates it, hands it the top bar and reports each cost. A display
// shows from its resource's first cost on and stays for the bar's life; a cost is shown the same
// whether the stock covers it or not. Until a display shows, the bar draws nothing at all.
#pragma once

#include "ui/framework/RefPtr.h"
#include "ui/framework/Widget.h"

namespace game::eco {
class Resource;
}
namespace game::widgets {
class ResourceDisplayWidget;
}
namespace glimmerix::ui {
class LinearLayoutWidget;
}
namespace game::scenes::mapscene {
class TopInfoBarWidget;
}

namespace vhui {

class TopResourceCostsBarWidget : public glimmerix::ui::Widget {
public:
    static constexpr float LeftOffset = 5.0f;
    // The costs' font style of the text-style table.
    static constexpr int CostStyle = 9;

    void setTopBar(game::scenes::mapscene::TopInfoBarWidget* bar);
    // Coins and prestige only; other resources are ignored.
    void setCost(const game::eco::Resource* resource, float amount);

    void build() override;
    cocos2d::Size computeSize(float maxWidth, float maxHeight) override;
    void onLayout(const cocos2d::Rect& rect) override;

    game::widgets::ResourceDisplayWidget* getCoinsCost() const { return coinsCost.get(); }
    game::widgets::ResourceDisplayWidget* getPrestigeCost() const { return prestigeCost.get(); }
    glimmerix::ui::Widget* getContainer() const;
    bool isContainerLaidOut() const { return laidOut; }

protected:
    friend class glimmerix::ui::Widget;
    TopResourceCostsBarWidget();
    ~TopResourceCostsBarWidget() override;

private:
    void show(game::widgets::ResourceDisplayWidget* display, float amount);

    game::scenes::mapscene::TopInfoBarWidget* topBar = nullptr;
    glimmerix::ui::RefPtr<glimmerix::ui::LinearLayoutWidget> container;
    glimmerix::ui::RefPtr<glimmerix::ui::LinearLayoutWidget> row;
    glimmerix::ui::RefPtr<game::widgets::ResourceDisplayWidget> coinsCost;
    glimmerix::ui::RefPtr<game::widgets::ResourceDisplayWidget> prestigeCost;
    bool laidOut = false;
};

} // namespace vhui
