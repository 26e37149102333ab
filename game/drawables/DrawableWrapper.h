// A wrapper node that shows a drawable's parts in passes of its own: the drawable hands it its main
// (content) node, its icon layer and its effect container instead of adding them as plain children.
// The map scene's objects layer wraps every map object in one (MapObjectWrapper); a wrapper node
// that is not a DrawableWrapper gets the parts as children.
#pragma once

namespace cocos2d {
class Node;
}

namespace game::drawables {

class DrawableWrapper {
public:
    virtual ~DrawableWrapper() = default;

    virtual void setContentNode(cocos2d::Node* node) = 0;
    virtual void setIconNode(cocos2d::Node* node) = 0;
    virtual void setEffectNode(cocos2d::Node* node) = 0;
};

} // namespace game::drawables
