// The node under which the map's objects layer shows one map object: the drawable hands it its
// main (content) node, its icon layer and its effect container. Each part is a child of the
// wrapper; setting a part again replaces the previous one. The objects layer draws the parts in
// passes of its own (main nodes in depth order, then effects, icons last), so the wrapper keeps
// the dirty flags met while its main node was drawn for the later passes, and the rectangle the
// layer culls and bounds highlight groups with.
#pragma once

#include "engine/core/Node.h"
#include "engine/math/Geometry.h"
#include "game/drawables/DrawableWrapper.h"

#include <cstdint>

namespace game::map {
class MapObject;
}

namespace game::scenes::mapscene {

class MapObjectSelectionRenderer;

class MapObjectWrapper : public cocos2d::Node, public game::drawables::DrawableWrapper {
public:
    static MapObjectWrapper* create();
    // A wrapper for the object, its rectangle taken from the object's drawable.
    static MapObjectWrapper* create(game::map::MapObject* object);

    // game::drawables::DrawableWrapper.
    void setContentNode(cocos2d::Node* node) override;
    void setIconNode(cocos2d::Node* node) override;
    void setEffectNode(cocos2d::Node* node) override;

    cocos2d::Node* getContentNode() const { return m_content; }
    cocos2d::Node* getIconNode() const { return m_icon; }
    cocos2d::Node* getEffectNode() const { return m_effect; }

    void removeChild(cocos2d::Node* child, bool cleanup = true) override;
    void removeAllChildrenWithCleanup(bool cleanup) override;

    // The drawable's bounding box grown by a quarter tile on each side (the current theme's tile
    // metrics), in wrapper coordinates.
    bool initWithObject(game::map::MapObject* object);
    game::map::MapObject* getMapObject() const { return m_mapObject; }
    const cocos2d::Rect& getRect() const { return m_rect; }
    // The rectangle moved by the wrapper's position, in the objects layer's coordinates.
    cocos2d::Rect getBoundingRect() const;
    // Draws the content node with the wrapper's transform and keeps the transform and size dirty
    // flags for the effect and icon passes.
    // With a selection renderer the content node is drawn into the renderer's texture (the part
    // of the wrapper's rectangle in the window, at the window's pixels) and the renderer draws it
    // with its outline.
    void visitMain(cocos2d::Renderer* renderer, const cocos2d::Mat4& parentTransform, uint32_t parentFlags);
    // Attaches the selection renderer (null detaches the current one). The renderer is parented
    // to the wrapper without being its child, entered and retained.
    void setSelectionRenderer(MapObjectSelectionRenderer* renderer);
    MapObjectSelectionRenderer* getSelectionRenderer() const { return m_selection; }
    ~MapObjectWrapper() override;
    void onExit() override;
    uint32_t effectDirtyFlags = 0;
    uint32_t iconDirtyFlags = 0;

private:
    void replace(cocos2d::Node*& slot, cocos2d::Node* node, int z);

    cocos2d::Node* m_content = nullptr;
    cocos2d::Node* m_icon = nullptr;
    cocos2d::Node* m_effect = nullptr;
    game::map::MapObject* m_mapObject = nullptr;
    MapObjectSelectionRenderer* m_selection = nullptr;
    cocos2d::Rect m_rect;
};

} // namespace game::scenes::mapscene
