// While the player places a building or another object on the map, this bar shows what the placement
// costs in coins and prestige, as negative numbers directly below the matching entries of the top
// information bar. The build mode creates it, hands it the top bar and reports each cost; a cost of
// 0 hides that display again, so browsing to an item without coin costs leaves no old figure. A
// cost the town's stock does not cover shows in the warning style of the other cost rows, so the
// player sees why a placement is refused before trying it.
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
    // Font styles of the text-style table: a cost the stock covers, and one it does not.
    static constexpr int CoveredStyle = 9;
    static constexpr int MissingStyle = 13;

    void setTopBar(game::scenes::mapscene::TopInfoBarWidget* bar);
    // Coins and prestige only; other resources are ignored. `covered` tells whether the stock
    // holds the amount.
    void setCost(const game::eco::Resource* resource, float amount, bool covered = true);
    // Whether the display of the resource shows its cost as not covered.
    bool showsMissing(const game::eco::Resource* resource) const;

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
    void show(game::widgets::ResourceDisplayWidget* display, float amount, bool covered, bool& missing);

    game::scenes::mapscene::TopInfoBarWidget* topBar = nullptr;
    glimmerix::ui::RefPtr<glimmerix::ui::LinearLayoutWidget> container;
    glimmerix::ui::RefPtr<glimmerix::ui::LinearLayoutWidget> row;
    glimmerix::ui::RefPtr<game::widgets::ResourceDisplayWidget> coinsCost;
    glimmerix::ui::RefPtr<game::widgets::ResourceDisplayWidget> prestigeCost;
    bool laidOut = false;
    bool coinsMissing = false;
    bool prestigeMissing = false;
};

} // namespace vhui
