#include "scenes/mapscene/MapObjectWrapper.h"

namespace game::scenes::mapscene {

MapObjectWrapper* MapObjectWrapper::create()
{
    auto* wrapper = new MapObjectWrapper();
    if (!wrapper->init()) {
        delete wrapper;
        return nullptr;
    }
    wrapper->autorelease();
    return wrapper;
}

void MapObjectWrapper::setContentNode(cocos2d::Node* node)
{
    replace(m_content, node, 0);
}

void MapObjectWrapper::setIconNode(cocos2d::Node* node)
{
    // Icons stay above the object and its effects.
    replace(m_icon, node, 2);
}

void MapObjectWrapper::setEffectNode(cocos2d::Node* node)
{
    replace(m_effect, node, 1);
}

void MapObjectWrapper::replace(cocos2d::Node*& slot, cocos2d::Node* node, int z)
{
    if (slot == node) {
        return;
    }
    if (slot && slot->getParent() == this) {
        cocos2d::Node::removeChild(slot, false);
    }
    slot = node;
    if (node) {
        if (node->getParent()) {
            node->removeFromParentAndCleanup(false);
        }
        addChild(node, z);
    }
}

void MapObjectWrapper::removeChild(cocos2d::Node* child, bool cleanup)
{
    // A part that leaves by other means is forgotten, so it is never removed twice.
    if (child == m_content) {
        m_content = nullptr;
    } else if (child == m_icon) {
        m_icon = nullptr;
    } else if (child == m_effect) {
        m_effect = nullptr;
    }
    cocos2d::Node::removeChild(child, cleanup);
}

void MapObjectWrapper::removeAllChildrenWithCleanup(bool cleanup)
{
    m_content = nullptr;
    m_icon = nullptr;
    m_effect = nullptr;
    cocos2d::Node::removeAllChildrenWithCleanup(cleanup);
}

} // namespace game::scenes::mapscene
