// The drawable of a building of a dynamic building class: the layers of its definition, driven
// by variables that follow the building (state, working, durability level, theme, type id, the
// fill of chosen resource slots and the occupancy of chosen visitor slots). A variable change
// updates the layers that depend on it at once, with their transitions.
#pragma once

#include "game/drawables/BuildingDrawable.h"
#include "game/drawables/ConditionalValue.h"
#include "game/drawables/DynamicDrawableLayer.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace game::drawables {

class BuildingDynamicDrawableData;

class BuildingDynamicDrawable : public BuildingDrawable {
public:
    BuildingDynamicDrawable(map::Building* building, BuildingDynamicDrawableData* definition);
    ~BuildingDynamicDrawable() override;

    cocos2d::Node* createNode() override;
    bool hitTest(const cocos2d::Vec2& point) override;
    const cocos2d::Rect& getBounds() override { return bounds; }
    void onThemeUnloading(const Theme* theme) override;
    void onThemeLoaded(const Theme* theme) override;
    virtual void createLayerInstances();

    void onStateChanged(int newState, int oldState) override;
    void onResourceSlotChanged(map::ResourceSlot* slot, float oldAmount, float newAmount) override;
    void onVisitorSlotChanged(map::VisitorSlot* slot, int status, map::Unit* unit) override;
    void onDurabilityLevelChanged(int oldLevel, int newLevel) override;

    // Sets the variable and updates the layers that depend on it (with transitions).
    void setValue(const std::string& name, const std::string& value);
    void updateBounds();

    ConditionalValueContext& getValues() { return values; }
    const std::vector<std::unique_ptr<DynamicDrawableLayer::Instance>>& getInstances() const
    {
        return instances;
    }
    bool isWorking() const { return working; }

    // "empty", "full" or the tenths digit, after "regrow-" while regrowing.
    static std::string getFillWord(float fill, bool regrowing);
    static const char* getOccupancyName(int state);

private:
    static int tenths(float fill);
    std::string resourceSlotValue(map::ResourceSlot* slot) const;
    bool computeWorking() const;
    std::string themeName() const;

    cocos2d::Rect bounds;
    bool working = false;
    BuildingDynamicDrawableData* definition;
    ConditionalValueContext values;
    std::vector<std::unique_ptr<DynamicDrawableLayer::Instance>> instances;
    std::map<map::ResourceSlot*, int> trackedResourceSlots;
    std::map<map::VisitorSlot*, int> trackedVisitorSlots;
};

} // namespace game::drawables
