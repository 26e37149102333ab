// The small tooltip beside the gamepad cursor when it rests on a building that cannot be selected
// but holds a resource (class flag 8): how much of that resource the whole complex holds (the
// building and the connected buildings of its class), as a fill bar or as a number, with the
// resource's icon; the complex pulses in light blue on the map ("focus_complex"). Enabled only in
// the selector's mode 3; it follows the watched stocks live and leaves its tile map's listener
// list in its destructor. Its update stays scheduled while it is on screen (it waits out the
// show delay), so that the cursor passing from building to building allocates nothing.
#pragma once

#include "engine/core/Node.h"
#include "game/world/TileMapListener.h"
#include "ui/framework/RefPtr.h"
#include "ui/hud/values/ResourceDisplayWidgets.h"

#include <vector>

namespace game::eco {
class Resource;
class Stock;
} // namespace game::eco

namespace game::map {
class Building;
class TileMap;
} // namespace game::map

namespace glimmerix::ui {
class ImageWidget;
class TextWidget;
class WidgetNode;
class Widget;
} // namespace glimmerix::ui

namespace vhui {
class ProgressBarSmallWidget;
class UiBarBackgroundWidget;
} // namespace vhui

namespace game::scenes::mapscene {

class TileMapLayer;

class MapSelectorResourceTooltip : public cocos2d::Node,
                                   public game::map::TileMapListener,
                                   public game::widgets::ResourceStockProperty {
public:
    static constexpr float ShowDelay = 0.5f;
    static constexpr float FadeDuration = 0.2f;
    static constexpr float HighlightFade = 1.5f;
    static constexpr const char* HighlightName = "focus_complex";
    static constexpr int ResourceHolderClassFlag = 8;
    enum State : int { Waiting = 0, Shown = 1, Hidden = 2 };

    static MapSelectorResourceTooltip* create(TileMapLayer* layer);
    ~MapSelectorResourceTooltip() override;

    // The resource shown for a building: none unless its class has flag 8; else the first slot's
    // resource whose flags have 0x10, or 2 (output) while its stock holds something.
    static const game::eco::Resource* displayedResource(const game::map::Building* building);

    void setEnabled(bool value);
    bool isEnabled() const { return enabled; }
    void refresh();
    void attachToMap(game::map::TileMap* map);
    void setTarget(game::map::Building* building);
    game::map::Building* getTarget() const { return target; }
    void update(float dt) override;
    void onObjectRemoved(game::map::MapObject* object) override;
    void onMapDestroyed(game::map::TileMap* map) override;

    int getState() const { return state; }
    float getDelay() const { return delay; }
    bool hasStockShown() const { return hasStock; }
    bool isInfinite() const { return infinite; }
    float getAmount() const { return amount; }
    float getCapacity() const { return capacity; }
    const game::eco::Resource* getResource() const { return resource; }
    const std::vector<game::map::Building*>& getObjects() const { return objects; }
    glimmerix::ui::TextWidget* getAmountText() const { return amountText.get(); }
    vhui::ProgressBarSmallWidget* getProgressBar() const { return progressBar.get(); }
    vhui::UiBarBackgroundWidget* getTextBar() const { return textBar.get(); }
    glimmerix::ui::WidgetNode* getWidgetNode() const { return widgetNode; }

protected:
    void onStocksChanged(const StockList& stocks) override { sumStocks(stocks); }
    void onAmountChanged(float oldAmount, float newAmount) override;
    void onIncreased(float delta) override {}
    void onDecreased(float delta) override {}

private:
    MapSelectorResourceTooltip() = default;
    bool init(TileMapLayer* layer);
    void sumStocks(const StockList& stocks);
    void setResourceAndObjects(const game::eco::Resource* shown,
                               const std::vector<game::map::Building*>& list);
    void showResource(const game::eco::Resource* shown, const std::vector<game::map::Building*>& list);
    void hide();
    void showFocusComplex();

    TileMapLayer* tileMapLayer = nullptr;
    bool enabled = false;
    bool hasStock = false;
    game::map::TileMap* watchedMap = nullptr;
    game::map::Building* target = nullptr;
    const game::eco::Resource* resource = nullptr;
    std::vector<game::map::Building*> objects;
    // The complex of the building under the cursor, in a list kept from target to target.
    std::vector<game::map::Building*> complex;
    int state = Hidden;
    float delay = 0.0f;
    bool infinite = false;
    float amount = 0.0f;
    float capacity = 0.0f;
    glimmerix::ui::RefPtr<glimmerix::ui::ImageWidget> iconImage;
    glimmerix::ui::RefPtr<glimmerix::ui::TextWidget> amountText;
    glimmerix::ui::RefPtr<vhui::UiBarBackgroundWidget> textBar;
    glimmerix::ui::RefPtr<vhui::ProgressBarSmallWidget> progressBar;
    glimmerix::ui::WidgetNode* widgetNode = nullptr;
};

} // namespace game::scenes::mapscene
