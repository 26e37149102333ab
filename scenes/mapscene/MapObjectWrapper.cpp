/*
 * Builds the node for one map object, fills its content, effect and icon slots, and draws the
 * content either straight to the screen or through the selection renderer. Drawing starts in
 * visitMain, which updates the transform, records dirty flags for the later passes and, when
 * selected, wraps the content in the renderer's texture pass. The slots are plain pointers to
 * children, so each path that removes a child here also resets its slot. The selection renderer is
 * held by a reference instead, taken and given back in setSelectionRenderer.
 */
#include "scenes/mapscene/MapObjectWrapper.h"

#include "engine/2d/RenderTexture.h"
#include "engine/actions/ActionInterval.h"
#include "engine/math/Mat4.h"
#include "game/drawables/IDrawable.h"
#include "game/instance/ThemeTileFrames.h"
#include "game/world/MapObject.h"
#include "scenes/mapscene/MapObjectSelectionRenderer.h"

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

MapObjectWrapper* MapObjectWrapper::create(game::map::MapObject* object)
{
    auto* wrapper = new MapObjectWrapper();
    if (!wrapper->init() || !wrapper->initWithObject(object)) {
        delete wrapper;
        return nullptr;
    }
    wrapper->autorelease();
    return wrapper;
}

bool MapObjectWrapper::initWithObject(game::map::MapObject* object)
{
    m_mapObject = object;
    game::drawables::IDrawable* drawable = object ? object->getDrawable() : nullptr;
    m_rect = drawable ? drawable->getVisualBounds() : cocos2d::Rect();
    const varnholt::TileMetrics& metrics = varnholt::getTileMetrics();
    const float tw = static_cast<float>(metrics.tileWidth);
    const float th = static_cast<float>(metrics.tileHeight);
    // The origin moves by a quarter tile and the size grows by half a tile, so both sides gain the
    // same margin. With 64 x 32 tiles, bounds at (0, 0) sized 64 x 64 become (-16, -8) sized 96 x
    // 80. Without a drawable the margin is still added to the default rectangle.
    m_rect.origin.x -= 0.25f * tw;
    m_rect.origin.y -= 0.25f * th;
    m_rect.size.width += 0.5f * tw;
    m_rect.size.height += 0.5f * th;
    return true;
}

// Only the position is added; a scale or rotation of the wrapper is not reflected.
cocos2d::Rect MapObjectWrapper::getBoundingRect() const
{
    cocos2d::Rect rect = m_rect;
    rect.origin += getPosition();
    return rect;
}

void MapObjectWrapper::visitMain(cocos2d::Renderer* renderer, const cocos2d::Mat4& parentTransform,
                                 uint32_t parentFlags)
{
    if (!isVisible() || !m_content) {
        return;
    }
    // Must run before getModelViewTransform is read below, as it brings that transform up to date
    // with the parent's.
    const uint32_t flags = processParentFlags(parentTransform, parentFlags);
    const uint32_t dirty = flags & (FLAGS_TRANSFORM_DIRTY | FLAGS_CONTENT_SIZE_DIRTY);
    // Combined with OR, so flags from an earlier draw that nothing has cleared yet are kept.
    effectDirtyFlags |= dirty;
    iconDirtyFlags |= dirty;
    if (!m_selection) {
        m_content->visit(renderer, getModelViewTransform(), flags);
        return;
    }
    // Without a texture for the frame (none of the object in the window, or none could be made)
    // the object draws as it does unselected; its transforms may be the offscreen pass's.
    if (!m_selection->prepare(getModelViewTransform(), m_rect)) {
        m_content->visit(renderer, getModelViewTransform(), flags | FLAGS_TRANSFORM_DIRTY);
        return;
    }
    cocos2d::RenderTexture* target = m_selection->getRenderTexture();
    // The order matters: the clear has to come before the content, or it would wipe it, and both
    // have to lie between begin and end to reach the texture.
    target->begin();
    m_selection->clearBox(renderer);
    m_content->visit(renderer, m_selection->getContentTransform(), flags | FLAGS_TRANSFORM_DIRTY);
    target->end();
    // Visited after end, so the sprites draw to the previous target and sample a finished texture.
    m_selection->visit(renderer, m_selection->getScreenTransform(), flags | FLAGS_TRANSFORM_DIRTY);
}

void MapObjectWrapper::setSelectionRenderer(MapObjectSelectionRenderer* renderer)
{
    if (renderer == m_selection) {
        return;
    }
    // The slot is emptied first and the release comes last, because it may delete the renderer.
    if (m_selection) {
        MapObjectSelectionRenderer* old = m_selection;
        m_selection = nullptr;
        old->onExit();
        old->removeFromParentAndCleanup(false);
        old->setParent(nullptr);
        old->release();
        // The main node was last drawn with the offscreen transform: flipping the children's
        // visibility makes the engine compute their transforms again.
        for (cocos2d::Node* child : getChildren()) {
            child->setVisible(!child->isVisible());
            child->setVisible(!child->isVisible());
        }
    }
    if (!renderer) {
        return;
    }
    // A renderer still attached to another wrapper must be detached there first: nothing here
    // resets that wrapper's own pointer or reference.
    renderer->stopAllActions();
    renderer->removeFromParentAndCleanup(false);
    renderer->setParent(nullptr);
    renderer->startFadeIn();
    renderer->setParent(this);
    renderer->onEnter();
    renderer->retain();
    m_selection = renderer;
}

MapObjectWrapper::~MapObjectWrapper()
{
    // Covers a wrapper destroyed while still holding a renderer; it only unlinks and releases it,
    // without the exit calls or the visibility flips.
    if (m_selection) {
        m_selection->setParent(nullptr);
        m_selection->release();
        m_selection = nullptr;
    }
}

// Leaving the scene ends the selection, and entering again does not restore it.
void MapObjectWrapper::onExit()
{
    setSelectionRenderer(nullptr);
    cocos2d::Node::onExit();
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

// Passing null just empties the slot. The old node leaves without cleanup, so its actions survive
// for reuse.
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
    // The slot is reset before this call because the removal may delete the child.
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
