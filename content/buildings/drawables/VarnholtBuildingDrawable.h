// The base of the product's building drawables. Over the building drawable it gives the common
// feedback: the "Sleeping" icon while a building with jobs has no worker, alert icons for the
// tickets that name the building, the bubbles of produced goods and served needs, the clouds of a
// finished and a destroyed building, decay overlays and tint as the building wears out, the
// winter snow overlay (theme nodes) and one chimney smoke sprite. Subclasses that handle the
// listener calls themselves call these first.
#pragma once

#include "game/drawables/BuildingDrawable.h"

#include <string>
#include <utility>
#include <vector>

namespace cocos2d {
class Sprite;
}

namespace varnholt {

class VarnholtBuildingDrawable : public game::drawables::BuildingDrawable {
public:
    static constexpr const char* SleepingIcon = "Sleeping";

    explicit VarnholtBuildingDrawable(game::map::Building* building);
    ~VarnholtBuildingDrawable() override;

    // Level 2: the frame of the base id + "_decay_00"; level 0: "_decay_01"; else none.
    virtual cocos2d::Sprite* getDecaySprite(int level);
    virtual int getEffectZOrder() const { return 100; }
    // Adds the theme's nodes to the drawable's node.
    virtual void applyTheme(const game::Theme* theme);
    // In winter the snow overlay named by the base id + "_snow", animated or plain, when it exists.
    virtual void createThemeNodes(std::vector<std::pair<cocos2d::Node*, int>>& out, const game::Theme* theme);
    virtual void clearThemeNodes();

    void onNodeCreated(cocos2d::Node* created) override;
    void onTicketPosted(const game::TicketEntry& entry) override;
    void onTicketRemoved(const game::TicketEntry& entry) override;
    void onThemeUnloading(const game::Theme* theme) override;
    void onThemeLoaded(const game::Theme* theme) override;

    // Finished (2): the build cloud; destroyed (3): the destruction cloud.
    void onStateChanged(int newState, int oldState) override;
    // A rise in a pure out slot shows the gain.
    void onResourceSlotChanged(game::map::ResourceSlot* slot, float oldAmount, float newAmount) override;
    void onDurabilityLevelChanged(int oldLevel, int newLevel) override;
    // A served need shows its wish bubble: +trunc(value * 10 + 0.5), or -10 when nothing was served
    // of a need that stands above 0.
    void onNeedSatisfied(game::eco::Satisfaction* satisfaction, float value) override;
    void onWorkerAdded() override;
    void onWorkerRemoved() override;

    // The resource bubbles over the building; nothing without a resource or for 0.
    void showResourceGain(const game::eco::Resource* resource, float amount);
    void showResourceLoss(const game::eco::Resource* resource, float amount);

    // The chimney smoke at (x, y) from the reference node's lower-left corner; replaces any
    // running smoke.
    void startSmoke(cocos2d::Node* reference, float x, float y, float scale);
    // Takes the chimney smoke away, if any.
    void stopSmoke();

    cocos2d::Sprite* getSmokeSprite() const { return m_smoke; }
    const std::vector<cocos2d::Sprite*>& getDecayOverlays() const { return m_decayOverlays; }
    const std::vector<std::pair<cocos2d::Node*, int>>& getThemeNodes() const { return m_themeNodes; }

protected:
    // The sprite that decay tints; the first child of the node by default.
    virtual cocos2d::Node* getBaseSprite();
    void showSleepingIfIdle();

private:
    cocos2d::Sprite* m_smoke = nullptr;
    std::vector<cocos2d::Sprite*> m_decayOverlays;
    std::vector<std::pair<cocos2d::Node*, int>> m_themeNodes;
};

} // namespace varnholt
