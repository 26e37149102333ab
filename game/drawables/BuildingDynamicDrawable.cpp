/*
 * Turns building events into named string variables that drive the layer instances.
 * createLayerInstances has to run before createNode: it binds the instances to the shared value
 * context and chooses the slots to track, and createNode then collects the instances' nodes and
 * commits the full set of variables. Later changes go through setValue. The slot callbacks first
 * compare with a cached level or state, so a slot's own variable is set again only when that has
 * moved.
 */
#include "game/drawables/BuildingDynamicDrawable.h"

#include "game/drawables/BuildingDynamicDrawableData.h"
#include "game/drawables/BuildingSlots.h"
#include "game/drawables/SelectionShape.h"
#include "game/instance/Theme.h"
#include "game/world/BuildingClass.h"

namespace game::drawables {

namespace {
// Indexed by visitor status. computeWorking tests for status 3 directly, so the order here and
// that test have to change together.
const char* const kOccupancyNames[4] = {"unavailable", "undefined", "idle", "working"};
}

BuildingDynamicDrawable::BuildingDynamicDrawable(map::Building* building,
                                                 BuildingDynamicDrawableData* definition)
    : BuildingDrawable(building), definition(definition)
{
}

BuildingDynamicDrawable::~BuildingDynamicDrawable()
{
    // Called here although the base destructor does it too: the listener must be gone before the
    // maps and instances that its callbacks use are destroyed.
    leaveBuilding();
    trackedResourceSlots.clear();
    trackedVisitorSlots.clear();
    // The node tree goes with the base; the instances release their own nodes first.
    instances.clear();
}

// Coarse fill for detecting changes: 0.37 gives 3 and 1.0 gives 10. Exactly 0 gives -1, which
// keeps empty apart from a nearly empty 0.05, whose result is 0.
int BuildingDynamicDrawable::tenths(float fill)
{
    return fill != 0.0f ? static_cast<int>(fill * 10.0f) : -1;
}

// A partial fill is cut, not rounded: 0.99 gives "9", and 0.05 gives "0", which is a different
// word from "empty". While regrowing, 0.5 gives "regrow-5".
std::string BuildingDynamicDrawable::getFillWord(float fill, bool regrowing)
{
    std::string word = regrowing ? "regrow-" : "";
    if (fill == 0.0f) {
        return word + "empty";
    }
    if (fill == 1.0f) {
        return word + "full";
    }
    return word + std::to_string(static_cast<int>(fill * 10.0f));
}

const char* BuildingDynamicDrawable::getOccupancyName(int state)
{
    return state >= 0 && state < 4 ? kOccupancyNames[state] : "";
}

std::string BuildingDynamicDrawable::resourceSlotValue(map::ResourceSlot* slot) const
{
    const bool regrowing = building && building->getState() == map::Building::StateRegrow;
    return getFillWord(BuildingSlots::get().getFillLevel(slot), regrowing);
}

// Looks at every visitor slot of the building, tracked or not; a single one with status 3 is
// enough.
bool BuildingDynamicDrawable::computeWorking() const
{
    if (!building) {
        return false;
    }
    BuildingSlots& slots = BuildingSlots::get();
    for (map::VisitorSlot* slot : slots.getVisitorSlots(building)) {
        if (getVisitorStatus(slot) == 3) {
            return true;
        }
    }
    return false;
}

std::string BuildingDynamicDrawable::themeName() const
{
    const Theme* theme = getTheme();
    return theme ? theme->getId() : std::string();
}

// Makes one instance per layer, all reading the same `values`, and tracks just the slots that some
// layer names in its attributes. A slot that no layer names gets no variable of its own.
void BuildingDynamicDrawable::createLayerInstances()
{
    if (!definition) {
        return;
    }
    BuildingSlots& slots = BuildingSlots::get();
    for (const auto& layer : definition->getLayers()) {
        std::unique_ptr<DynamicDrawableLayer::Instance> instance = layer->createInstance(this, &values);
        for (const auto& [key, value] : layer->getAttributes()) {
            if (!building) {
                break;
            }
            if (key == "resource-slot") {
                for (map::ResourceSlot* slot : slots.getResourceSlots(building)) {
                    if (slots.getResourceSlotName(slot) == value) {
                        // The stored level is the base that onResourceSlotChanged compares with.
                        // The first slot of a matching name wins.
                        trackedResourceSlots[slot] = tenths(slots.getFillLevel(slot));
                        break;
                    }
                }
            } else if (key == "visitor-slot") {
                if (map::VisitorSlot* slot = slots.findVisitorSlot(building, value)) {
                    trackedVisitorSlots[slot] = getVisitorStatus(slot);
                }
            }
        }
        instances.push_back(std::move(instance));
    }
}

cocos2d::Node* BuildingDynamicDrawable::createNode()
{
    cocos2d::Node* created = cocos2d::Node::create();
    for (const auto& instance : instances) {
        // A layer without a node (a skeleton that did not load) is left out.
        if (cocos2d::Node* layerNode = instance->getNode()) {
            created->addChild(layerNode);
        }
    }
    map::BuildingClass* buildingClass = building ? building->getBuildingClass() : nullptr;
    if (buildingClass && (buildingClass->getFlags() &
                          (map::BuildingClass::Walkable | map::BuildingClass::WalkableWithPenalty))) {
        setFlat(true);
        updateDrawOrder();
    }
    BuildingSlots& slots = BuildingSlots::get();
    values.setVariable("theme", themeName());
    if (building) {
        values.setVariable("typeId", building->getObjectName());
        values.setVariable("durability-level", std::to_string(building->getDurabilityLevel()));
        values.setVariable("building-state", map::Building::getStateName(building->getState()));
    }
    // `working` may still hold its initial false here. The visitor-slot replay in onNodeCreated
    // computes it afresh and sets the variable again if it differs.
    values.setVariable("working-state", working ? "working" : "idle");
    for (const auto& [slot, level] : trackedResourceSlots) {
        // A slot named "wood" drives the variable "wood-state"; layers have to use that name in
        // their conditions.
        values.setVariable(slots.getResourceSlotName(slot) + "-state", resourceSlotValue(slot));
    }
    for (const auto& [slot, state] : trackedVisitorSlots) {
        values.setVariable(slots.getVisitorSlotName(slot) + "-state", getOccupancyName(state));
    }
    values.commit();
    updateBounds();
    return created;
}

void BuildingDynamicDrawable::updateBounds()
{
    bounds = definition ? definition->getBounds() : cocos2d::Rect();
    for (const auto& instance : instances) {
        const cocos2d::Rect r = instance->getBounds();
        // An all-zero rectangle stands for "no bounds". Merging it would stretch the result to the
        // origin.
        if (BuildingDynamicDrawableData::isZero(r)) {
            continue;
        }
        BuildingDynamicDrawableData::mergeBounds(bounds, r);
    }
}

bool BuildingDynamicDrawable::hitTest(const cocos2d::Vec2& point)
{
    if (BuildingDrawable::hitTest(point)) {
        return true;
    }
    for (const auto& instance : instances) {
        if (instance->hitTest(point)) {
            return true;
        }
    }
    return false;
}

void BuildingDynamicDrawable::onThemeUnloading(const Theme* theme)
{
    setValue("theme", "");
}

// Takes the id from the argument, not from themeName; a null theme gives the same empty value as
// unloading does.
void BuildingDynamicDrawable::onThemeLoaded(const Theme* theme)
{
    refresh();
    setValue("theme", theme ? theme->getId() : std::string());
}

void BuildingDynamicDrawable::setValue(const std::string& name, const std::string& value)
{
    values.setVariable(name, value);
    // The flag is cleared right after the update. If it stayed set, the next call would update the
    // layers again even for an unchanged value.
    if (values.isChanged()) {
        values.update(0);
        values.clearChanged();
    }
}

void BuildingDynamicDrawable::onStateChanged(int newState, int oldState)
{
    setValue("building-state", map::Building::getStateName(newState));
    // Working is derived from the visitor slots and not from newState, and its variable is set
    // only when the result flips.
    const bool now = computeWorking();
    if (now != working) {
        working = now;
        setValue("working-state", working ? "working" : "idle");
    }
}

// The amounts passed in are not used; the fill is read anew and cut to tenths. A rise from 0.42 to
// 0.48 stays at level 4 and returns early, while one from 0.48 to 0.51 moves to 5 and sets the
// variable.
void BuildingDynamicDrawable::onResourceSlotChanged(map::ResourceSlot* slot, float oldAmount, float newAmount)
{
    auto it = trackedResourceSlots.find(slot);
    if (it == trackedResourceSlots.end()) {
        return;
    }
    BuildingSlots& slots = BuildingSlots::get();
    const int level = tenths(slots.getFillLevel(slot));
    if (level == it->second) {
        return;
    }
    it->second = level;
    setValue(slots.getResourceSlotName(slot) + "-state", resourceSlotValue(slot));
}

void BuildingDynamicDrawable::onVisitorSlotChanged(map::VisitorSlot* slot, int status, map::Unit* unit)
{
    auto it = trackedVisitorSlots.find(slot);
    if (it != trackedVisitorSlots.end()) {
        const int state = getVisitorStatus(slot);
        if (state != it->second) {
            it->second = state;
            setValue(BuildingSlots::get().getVisitorSlotName(slot) + "-state", getOccupancyName(state));
        }
    }
    // Runs for untracked slots too, because any visitor slot can decide whether the building
    // counts as working.
    const bool now = computeWorking();
    if (now != working) {
        working = now;
        setValue("working-state", working ? "working" : "idle");
    }
}

void BuildingDynamicDrawable::onDurabilityLevelChanged(int oldLevel, int newLevel)
{
    setValue("durability-level", std::to_string(newLevel));
}

} // namespace game::drawables
