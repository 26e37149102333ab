/*
 * Reads building definitions from JSON and keeps them for the run, shared by the drawables made
 * from them. get parses a file on its first request; read hands each top-level key to
 * processAttribute, where one rejected key fails the whole definition. Touch areas and "bounds"
 * entries grow one common rectangle, while layers are collected in file order. createDrawable
 * makes the drawable and its layer instances together, ready for its node to be built.
 */
#include "game/drawables/BuildingDynamicDrawableData.h"

#include "game/drawables/BuildingDynamicDrawable.h"
#include "game/drawables/JsonFiles.h"
#include "platform/files/FilePath.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <map>

namespace game::drawables {

namespace {

// Booleans count as numbers, true as 1 and false as 0. Strings do not, so a quoted number leaves
// its part of the rectangle unset.
bool isBoundsNumber(const Json::Value& v)
{
    return v.isInt() || v.isUInt() || v.isInt64() || v.isUInt64() || v.isDouble() || v.isBool();
}

float boundsNumber(const Json::Value& v)
{
    return v.isBool() ? (v.asBool() ? 1.0f : 0.0f) : static_cast<float>(v.asDouble());
}

} // namespace

BuildingDynamicDrawableData* BuildingDynamicDrawableData::get(const qvutil::FilePath& path)
{
    static std::map<qvutil::FilePath, std::unique_ptr<BuildingDynamicDrawableData>> cache;
    auto it = cache.find(path);
    if (it != cache.end()) {
        return it->second.get();
    }
    std::unique_ptr<BuildingDynamicDrawableData> data;
    Json::Value root;
    if (parseJson(readDataFile(path), root)) {
        data = std::make_unique<BuildingDynamicDrawableData>();
        if (!data->read(root)) {
            data.reset();
        }
    }
    // The pointer is taken before the move empties `data`. The cache stays the owner, so callers
    // must not delete the result.
    BuildingDynamicDrawableData* result = data.get();
    cache.emplace(path, std::move(data));
    return result;
}

bool BuildingDynamicDrawableData::isZero(const cocos2d::Rect& r)
{
    return std::fabs(r.origin.x) < FLT_EPSILON && std::fabs(r.origin.y) < FLT_EPSILON &&
           std::fabs(r.size.width) < FLT_EPSILON && std::fabs(r.size.height) < FLT_EPSILON;
}

// Example: origin (0, 0) with size 10 by 10, merged with origin (5, -5) and the same size, gives
// origin (0, -5) and size 15 by 15.
void BuildingDynamicDrawableData::mergeBounds(cocos2d::Rect& b, const cocos2d::Rect& r)
{
    if (isZero(b)) {
        b = r;
        return;
    }
    const float x = std::min(b.origin.x, r.origin.x);
    const float y = std::min(b.origin.y, r.origin.y);
    const float right = std::max(b.origin.x + b.size.width, r.origin.x + r.size.width);
    const float top = std::max(b.origin.y + b.size.height, r.origin.y + r.size.height);
    b = cocos2d::Rect(x, y, right - x, top - y);
}

// Width 100, height 60, x 10 and y 5 give origin (-40, 5). Width and height count only as a pair;
// x and y shift the origin even without them.
cocos2d::Rect BuildingDynamicDrawableData::readBounds(const Json::Value& value)
{
    cocos2d::Rect r(0, 0, 0, 0);
    if (!value.isObject()) {
        return r;
    }
    const Json::Value& width = value["width"];
    const Json::Value& height = value["height"];
    if (isBoundsNumber(width) && isBoundsNumber(height)) {
        r.size = cocos2d::Size(boundsNumber(width), boundsNumber(height));
        r.origin.x = -boundsNumber(width) / 2;
    }
    if (isBoundsNumber(value["x"])) {
        r.origin.x += boundsNumber(value["x"]);
    }
    if (isBoundsNumber(value["y"])) {
        r.origin.y += boundsNumber(value["y"]);
    }
    return r;
}

bool BuildingDynamicDrawableData::read(const Json::Value& root)
{
    if (root.isNull()) {
        return true;
    }
    if (!root.isObject()) {
        return false;
    }
    for (const std::string& key : root.getMemberNames()) {
        if (!processAttribute(key, root[key])) {
            return false;
        }
    }
    return true;
}

bool BuildingDynamicDrawableData::processAttribute(const std::string& key, const Json::Value& value)
{
    if (key == "touch-area") {
        std::unique_ptr<SelectionShape> shape = readSelectionShape(value);
        if (!shape) {
            return false;
        }
        // Read before the move below, which leaves `shape` null.
        const cocos2d::Rect shapeBounds = shape->getBounds();
        touchShapes.getMembers().push_back(std::move(shape));
        // The member was pushed straight into the list, so the compound's own bounds have to be
        // brought up to date here.
        touchShapes.recomputeBounds();
        mergeBounds(bounds, shapeBounds);
        return true;
    }
    if (key == "bounds") {
        mergeBounds(bounds, readBounds(value));
        return true;
    }
    if (key == "layers") {
        if (value.isNull()) {
            return true;
        }
        if (!value.isArray()) {
            return false;
        }
        for (const Json::Value& element : value) {
            // A bad element is skipped and the rest still load, whereas a "layers" value that is
            // not an array fails the definition.
            if (!element.isObject() && !element.isNull()) {
                continue;
            }
            if (auto layer = createLayer(element)) {
                layers.push_back(std::move(layer));
            }
        }
        return true;
    }
    // "comment" is accepted without effect. Any other unknown key, a misspelt one included, fails
    // the read.
    return key == "comment";
}

std::unique_ptr<DynamicDrawableLayer> BuildingDynamicDrawableData::createLayer(const Json::Value& value)
{
    // The qualified name picks the free function; a plain createLayer would call this method again
    // without end.
    return drawables::createLayer(value);
}

BuildingDynamicDrawable* BuildingDynamicDrawableData::createDrawable(map::Building* building)
{
    auto* drawable = new BuildingDynamicDrawable(building, this);
    // createLayerInstances is virtual, so it is called on the finished object and not from the
    // constructor.
    drawable->createLayerInstances();
    drawable->autorelease();
    return drawable;
}

} // namespace game::drawables
