// The node under which the map's objects layer shows one map object: the drawable hands it its
// main node, its icon layer and its effect container. Each part is a child of the wrapper;
// setting a part again replaces the previous one.
#pragma once

#include "engine/core/Node.h"

namespace game::scenes::mapscene {

class MapObjectWrapper : public cocos2d::Node {
public:
    static MapObjectWrapper* create();

    void setContentNode(cocos2d::Node* node);
    void setIconNode(cocos2d::Node* node);
    void setEffectNode(cocos2d::Node* node);

    cocos2d::Node* getContentNode() const { return m_content; }
    cocos2d::Node* getIconNode() const { return m_icon; }
    cocos2d::Node* getEffectNode() const { return m_effect; }

    void removeChild(cocos2d::Node* child, bool cleanup = true) override;
    void removeAllChildrenWithCleanup(bool cleanup) override;

private:
    void replace(cocos2d::Node*& slot, cocos2d::Node* node, int z);

    cocos2d::Node* m_content = nullptr;
    cocos2d::Node* m_icon = nullptr;
    cocos2d::Node* m_effect = nullptr;
};

} // namespace game::scenes::mapscene
