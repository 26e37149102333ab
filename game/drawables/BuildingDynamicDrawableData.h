// A dynamic building definition: the layers, touch shapes and bounds read from one JSON file
// that lies beside the building XML of its package. Read once per file and shared by every
// building of the class; failures are cached too. It makes one drawable per building.
#pragma once

#include "game/drawables/DynamicDrawableLayer.h"
#include "game/drawables/SelectionShape.h"

#include <memory>
#include <string>
#include <vector>

namespace qvutil {
class FilePath;
}

namespace game::map {
class Building;
}

namespace game::drawables {

class BuildingDynamicDrawable;

class BuildingDynamicDrawableData {
public:
    BuildingDynamicDrawableData() = default;
    virtual ~BuildingDynamicDrawableData() = default;
    BuildingDynamicDrawableData(const BuildingDynamicDrawableData&) = delete;
    BuildingDynamicDrawableData& operator=(const BuildingDynamicDrawableData&) = delete;

    // The cached definition of the file, loaded on first request; null when the file is
    // missing, empty, unparsable or invalid (and for every later request of that path).
    static BuildingDynamicDrawableData* get(const qvutil::FilePath& path);

    // A null root gives a definition without layers; neither null nor an object is invalid.
    virtual bool read(const Json::Value& root);
    virtual bool processAttribute(const std::string& key, const Json::Value& value);
    virtual std::unique_ptr<DynamicDrawableLayer> createLayer(const Json::Value& value);
    virtual bool hasLayers() const { return !layers.empty(); }
    // A new autoreleased drawable for the building, with its layer instances made.
    virtual BuildingDynamicDrawable* createDrawable(map::Building* building);

    const CompoundShape& getTouchShapes() const { return touchShapes; }
    const cocos2d::Rect& getBounds() const { return bounds; }
    const std::vector<std::unique_ptr<DynamicDrawableLayer>>& getLayers() const { return layers; }

    // Merges r into bounds; bounds that are all zero (within the float epsilon) become r.
    static void mergeBounds(cocos2d::Rect& bounds, const cocos2d::Rect& r);
    // The rectangle of a "bounds" value: centred horizontally on "x", starting at "y".
    static cocos2d::Rect readBounds(const Json::Value& value);
    static bool isZero(const cocos2d::Rect& r);

private:
    CompoundShape touchShapes;
    cocos2d::Rect bounds;
    std::vector<std::unique_ptr<DynamicDrawableLayer>> layers;
};

} // namespace game::drawables
