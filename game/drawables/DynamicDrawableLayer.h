// The layers of a dynamic building drawable. A layer entry is read once from a JSON object of the
// definition file and shared by every building of the class; for each drawable it makes an
// instance that owns that layer's nodes for that one building. Two kinds exist: sprite layers
// (an image or a looping frame animation, faded or cross-faded when it changes) and Spine layers
// (a skeleton with a skin, animations on numbered tracks, and layers attached to bones or
// slots). Image, animation and skin names are conditional values over the drawable's variables.
#pragma once

#include "engine/math/Geometry.h"

#include <json/value.h>

#include <functional>
#include <map>
#include <memory>
#include <string>

namespace cocos2d {
class Node;
}

namespace game::drawables {

class BuildingDynamicDrawable;
class ConditionalValueContext;

class DynamicDrawableLayer {
public:
    // What an attribute handler did with a key.
    enum ProcessAttributeResult { Consumed = 0, PassOn = 1 };
    using AttributeHandler =
        std::function<ProcessAttributeResult(const std::string& key, const Json::Value& value)>;
    using Attributes = std::map<std::string, std::string>;

    class Instance {
    public:
        virtual ~Instance() = default;
        virtual cocos2d::Rect getBounds() { return cocos2d::Rect(); }
        // The point is in the drawable's node space.
        virtual bool hitTest(const cocos2d::Vec2& point) { return false; }
        virtual cocos2d::Node* getNode() = 0;
    };

    template <typename Entry> class TInstance : public Instance {
    public:
        TInstance(BuildingDynamicDrawable* owner, ConditionalValueContext* context, const Entry* entry)
            : owner(owner), context(context), entry(entry)
        {
        }

    protected:
        BuildingDynamicDrawable* owner;
        ConditionalValueContext* context;
        const Entry* entry;
    };

    virtual ~DynamicDrawableLayer() = default;
    virtual bool isValid() const = 0;
    virtual std::unique_ptr<Instance> createInstance(BuildingDynamicDrawable* owner,
                                                     ConditionalValueContext* context) const = 0;

    // Reads every member of the object in jsoncpp's (sorted) order; the handler, when given, sees
    // each key first and may consume it.
    void read(const Json::Value& object, const AttributeHandler& handler);

    const Attributes& getAttributes() const { return attributes; }
    // Keeps the first value of a key.
    void addAttribute(const std::string& key, const std::string& value) { attributes.emplace(key, value); }

protected:
    // Handles one key of this layer kind; unknown string keys become attributes.
    virtual void readKey(const std::string& key, const Json::Value& value) = 0;

    Attributes attributes;
};

// The layer of a JSON object: a sprite layer for "sprite" or "animation", a Spine layer for
// "skeleton" (which wins); null when the object names none or the layer is not valid.
std::unique_ptr<DynamicDrawableLayer>
createLayer(const Json::Value& value, const DynamicDrawableLayer::AttributeHandler& handler = nullptr);

} // namespace game::drawables
