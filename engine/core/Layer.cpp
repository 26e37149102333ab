/*
 * Creates nodes that take the director's window size once, at init.
 */
#include "engine/core/Layer.h"

#include "engine/core/Director.h"

#include <new>

namespace cocos2d {

Layer::Layer()
{
    _ignoreAnchorPointForPosition = true;
    // The centre anchor no longer shifts the layer but remains the pivot for rotation and scale.
    setAnchorPoint(Vec2(0.5f, 0.5f));
}

Layer::~Layer() = default;

Layer* Layer::create()
{
    Layer* layer = new (std::nothrow) Layer();
    if (layer && layer->init()) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

bool Layer::init()
{
    setContentSize(_director->getWinSize());
    return true;
}

std::string Layer::getDescription() const
{
    return "<Layer | Tag = " + std::to_string(_tag) + ">";
}

} // namespace cocos2d
