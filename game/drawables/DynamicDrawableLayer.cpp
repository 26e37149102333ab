/*
 * Builds layers from JSON. createLayer() chooses the entry class by the key it finds, and read()
 * offers each member to the caller's handler before the class's own readKey() gets it.
 */
#include "game/drawables/DynamicDrawableLayer.h"

#include "game/drawables/SpineLayer.h"
#include "game/drawables/SpriteLayer.h"

namespace game::drawables {

void DynamicDrawableLayer::read(const Json::Value& object, const AttributeHandler& handler)
{
    if (!object.isObject()) {
        return;
    }
    for (const std::string& key : object.getMemberNames()) {
        const Json::Value& value = object[key];
        if (handler && handler(key, value) == Consumed) {
            continue;
        }
        readKey(key, value);
    }
}

std::unique_ptr<DynamicDrawableLayer> createLayer(const Json::Value& value,
                                                  const DynamicDrawableLayer::AttributeHandler& handler)
{
    if (!value.isObject()) {
        return nullptr;
    }
    std::unique_ptr<DynamicDrawableLayer> result;
    // The three checks are not exclusive: a later match replaces the earlier layer, and the
    // handler then sees the members again for each layer read.
    if (value.isMember("sprite")) {
        auto layer = std::make_unique<SpriteLayerEntry>();
        layer->read(value, handler);
        result = std::move(layer);
    }
    if (value.isMember("animation")) {
        auto layer = std::make_unique<SpriteLayerEntry>();
        layer->read(value, handler);
        result = std::move(layer);
    }
    if (value.isMember("skeleton")) {
        auto layer = std::make_unique<SpineLayerEntry>();
        layer->read(value, handler);
        // Runs after all members are read, because they arrive in sorted order and not in order of
        // dependence.
        layer->finishReading();
        result = std::move(layer);
    }
    if (result && !result->isValid()) {
        result.reset();
    }
    return result;
}

} // namespace game::drawables
