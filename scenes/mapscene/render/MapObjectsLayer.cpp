/*
 * Draws the map objects in z order and lays highlight overlays over chosen ones by means of the
 * stencil buffer. entries holds one record per map object, while drawList holds the nodes in
 * drawing order, each with its entry or with null for a plain child. Changes mostly just set
 * sortDirty, masksDirty or boundsDirty, and visit() settles these before or while it draws. The
 * OpenGL calls sit in commands that the renderer runs later, so the command objects are members
 * that outlive the visit. Objects write their group bits into the stencil, and each group's
 * overlay is then drawn only where its bit is set.
 */
#include "scenes/mapscene/render/MapObjectsLayer.h"

#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/renderer/Renderer.h"
#include "game/drawables/IDrawable.h"
#include "game/world/MapObject.h"
#include "scenes/mapscene/MapObjectWrapper.h"
#include "scenes/mapscene/TileMapLayer.h"

#include <GL/glew.h>

#include <algorithm>

namespace game::scenes::mapscene {

namespace {

// Touching edges intersect.
bool intersects(const cocos2d::Rect& a, const cocos2d::Rect& b)
{
    return !(a.origin.x > b.origin.x + b.size.width || b.origin.x > a.origin.x + a.size.width ||
             a.origin.y > b.origin.y + b.size.height || b.origin.y > a.origin.y + a.size.height);
}

} // namespace

MapObjectsLayer* MapObjectsLayer::create(TileMapLayer* tileMapLayer)
{
    auto* layer = new MapObjectsLayer();
    // The TileMapLayer is borrowed, not retained, and may be null: new objects then start as off
    // screen, and visit() culls against a practically endless rectangle.
    layer->tileMapLayer = tileMapLayer;
    layer->sortDirty = true;
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    layer->setPosition(cocos2d::Vec2::ZERO);
    layer->setAnchorPoint(cocos2d::Vec2::ZERO);
    return layer;
}

bool MapObjectsLayer::init()
{
    if (!cocos2d::Node::init()) {
        return false;
    }
    masksDirty = true;
    showIcons = true;
    sortDirty = true;
    stencilBegin.func = [] {
        glEnable(GL_STENCIL_TEST);
        // glClear obeys the stencil write mask, and the previous frame may have left it at 0.
        // Opening the mask first is what makes the clear below take effect.
        glStencilMask(0xFF);
        glClearStencil(0);
        glClear(GL_STENCIL_BUFFER_BIT);
    };
    stencilEnd.func = [] { glDisable(GL_STENCIL_TEST); };
    stencilWriteOff.func = [] { glStencilMask(0); };
    return true;
}

// Gives back each reference this layer took itself: container and overlay from addHighlight(),
// nodes from registerChild(), wrappers from addMapObject(). The references held by the child list
// are the base class's concern.
MapObjectsLayer::~MapObjectsLayer()
{
    for (auto& group : groups) {
        if (group->container) {
            group->container->release();
        }
        if (group->overlay) {
            group->overlay->release();
        }
    }
    groups.clear();
    for (auto& pair : drawList) {
        pair.first->release();
    }
    drawList.clear();
    for (auto& entry : entries) {
        if (entry->wrapper) {
            entry->wrapper->release();
        }
    }
    entries.clear();
}

MapObjectsLayer::Entry* MapObjectsLayer::findEntry(const game::map::MapObject* object) const
{
    for (const auto& entry : entries) {
        if (entry->mapObject == object) {
            return entry.get();
        }
    }
    return nullptr;
}

void MapObjectsLayer::addMapObject(game::map::MapObject* object)
{
    game::drawables::IDrawable* drawable = object ? object->getDrawable() : nullptr;
    if (!drawable) {
        return;
    }
    // A second call for the same object changes nothing, so each object has at most one entry.
    if (findEntry(object)) {
        return;
    }
    MapObjectWrapper* wrapper = MapObjectWrapper::create(object);
    if (!wrapper) {
        return;
    }
    // The wrapper has to be set before the root is read back from the drawable two lines on.
    drawable->setWrapperNode(wrapper);
    const std::uint16_t order = drawable->getDrawOrder();
    cocos2d::Node* root = drawable->getWrapperNode();
    // A node can have only one parent, so a root that already hangs somewhere gets no entry here.
    if (root && !root->getParent()) {
        auto entry = std::make_unique<Entry>();
        entry->mapObject = object;
        entry->wrapper = wrapper;
        // This reference belongs to the entry, apart from those of the child list and the draw
        // list; removeMapObject() or the destructor releases it.
        wrapper->retain();
        entry->onScreen =
            tileMapLayer && intersects(wrapper->getBoundingRect(), tileMapLayer->getVisibleRect());
        entry->groupMask = 0;
        addChild(root, static_cast<int>(order));
        // addChild() has just registered the root with a null entry, and this second call fills
        // the entry in. The raw pointer stays valid after the move into entries, because only the
        // unique_ptr moves and not the Entry.
        registerChild(root, entry.get());
        entries.push_back(std::move(entry));
    }
    masksDirty = true;
}

void MapObjectsLayer::removeMapObject(game::map::MapObject* object)
{
    if (!object) {
        return;
    }
    if (game::drawables::IDrawable* drawable = object->peekDrawable()) {
        drawable->setWrapperNode(nullptr);
        cocos2d::Node* main = drawable->peekNode();
        if (main && main->getParent()) {
            // The node is detached without cleanup, so its actions are not torn down. If the
            // parent is this layer, its removeChild() has already dropped the node from the draw
            // list and the next call finds nothing.
            main->getParent()->removeChild(main, false);
            unregisterChild(main);
        }
    }
    for (auto it = entries.begin(); it != entries.end(); ++it) {
        if ((*it)->mapObject != object) {
            continue;
        }
        MapObjectWrapper* wrapper = (*it)->wrapper;
        if (wrapper->getParent()) {
            wrapper->getParent()->removeChild(wrapper, false);
        }
        // Must come before the erase: the draw list holds a raw pointer to the Entry that the
        // erase frees.
        unregisterChild(wrapper);
        wrapper->release();
        entries.erase(it);
        masksDirty = true;
        break;
    }
}

void MapObjectsLayer::updateOnScreen(const cocos2d::Rect& visible)
{
    for (auto& entry : entries) {
        const bool on = intersects(entry->wrapper->getBoundingRect(), visible);
        if (on != entry->onScreen) {
            entry->onScreen = on;
            // Group bounds cover only on-screen members, so an object entering or leaving the view
            // makes them stale.
            boundsDirty = true;
        }
    }
}

// Keeps each node in the draw list once. A known node only has its entry replaced, with no second
// retain and no new sort, so the single release in unregisterChild() balances it.
void MapObjectsLayer::registerChild(cocos2d::Node* node, Entry* entry)
{
    bool found = false;
    for (auto& pair : drawList) {
        if (pair.first == node) {
            pair.second = entry;
            found = true;
        }
    }
    if (!found) {
        node->retain();
        drawList.emplace_back(node, entry);
        sortDirty = true;
    }
}

// Compacts the list in place: kept pairs move forward over dropped ones in their old order, so no
// new sort is needed. An unknown node changes nothing.
void MapObjectsLayer::unregisterChild(cocos2d::Node* node)
{
    auto keep = drawList.begin();
    for (auto& pair : drawList) {
        if (pair.first == node) {
            pair.first->release();
        } else {
            *keep++ = pair;
        }
    }
    drawList.erase(keep, drawList.end());
}

void MapObjectsLayer::addChild(cocos2d::Node* child, int localZOrder)
{
    cocos2d::Node::addChild(child, localZOrder);
    // A child added this way is a plain node without an entry. Should the base overload forward to
    // another one overridden here, the child is registered twice, which registerChild() tolerates.
    registerChild(child, nullptr);
}

void MapObjectsLayer::addChild(cocos2d::Node* child, int localZOrder, int tag)
{
    cocos2d::Node::addChild(child, localZOrder, tag);
    registerChild(child, nullptr);
}

void MapObjectsLayer::addChild(cocos2d::Node* child, int localZOrder, const std::string& name)
{
    cocos2d::Node::addChild(child, localZOrder, name);
    registerChild(child, nullptr);
}

void MapObjectsLayer::removeChild(cocos2d::Node* child, bool cleanup)
{
    if (child) {
        // Removal drops the parent's reference and then the draw list's; the extra one keeps the
        // pointer valid until both steps are done.
        child->retain();
    }
    cocos2d::Node::removeChild(child, cleanup);
    unregisterChild(child);
    if (child) {
        child->release();
    }
}

void MapObjectsLayer::reorderChild(cocos2d::Node* child, int localZOrder)
{
    cocos2d::Node::reorderChild(child, localZOrder);
    sortDirty = true;
}

void MapObjectsLayer::sortChildren()
{
    // A cocktail shaker sort: linear for a list that is nearly in order, and stable.
    auto z = [this](std::size_t i) { return drawList[i].first->getLocalZOrder(); };
    // low and high bound the right-hand index of each compared pair, hence the start at 1; lists
    // of 0 or 1 nodes skip the loop. For z values 3, 1, 2 the forward pass swaps at 1 and 2 and
    // gives 1, 2, 3; the backward pass then finds no swap and the sort ends.
    std::size_t low = 1;
    std::size_t high = drawList.size();
    while (low < high) {
        std::size_t lastSwap = 0;
        for (std::size_t i = low; i < high; ++i) {
            // The strict comparison leaves nodes of equal z in their order, so they do not change
            // places between frames.
            if (z(i) < z(i - 1)) {
                std::swap(drawList[i], drawList[i - 1]);
                lastSwap = i;
            }
        }
        // No swap happens at index 0, so 0 can stand for a pass without swaps, meaning the list is
        // in order.
        if (lastSwap == 0) {
            break;
        }
        // Everything from the last swap upwards is in its final place, so later passes can stop
        // there; the backward pass narrows the low end in the same way.
        high = lastSwap;
        std::size_t firstSwap = 0;
        for (std::size_t i = high; i-- > low;) {
            if (z(i) < z(i - 1)) {
                std::swap(drawList[i], drawList[i - 1]);
                firstSwap = i;
            }
        }
        if (firstSwap == 0) {
            break;
        }
        low = firstSwap + 1;
    }
    sortDirty = false;
}

// Adds a group whose overlay shows over the objects its filter accepts. When the groups are full,
// fading ones make room. If all are active the group is still added, but without a stencil bit it
// draws nothing until an earlier group goes.
void MapObjectsLayer::addHighlight(cocos2d::Node* overlay, const std::string& name, Filter filter)
{
    if (!overlay || !filter) {
        return;
    }
    if (groups.size() >= MaxGroups) {
        dropFadingHighlights();
    }
    overlay->setContentSize(cocos2d::Size::ZERO);
    overlay->setAnchorPoint(cocos2d::Vec2::ZERO);
    overlay->setIgnoreAnchorPointForPosition(false);
    // Opacity and colour must cascade through both nodes, or the container's fades would not reach
    // the overlay's content.
    overlay->setCascadeOpacityEnabled(true);
    overlay->setCascadeColorEnabled(true);
    auto group = std::make_unique<HighlightGroup>();
    group->active = true;
    group->name = name;
    group->filter = std::move(filter);
    group->overlay = overlay;
    overlay->retain();
    group->container = cocos2d::Node::create();
    group->container->retain();
    group->container->setCascadeOpacityEnabled(true);
    group->container->setCascadeColorEnabled(true);
    group->container->addChild(overlay);
    addChild(group->container, 0);
    // The container stays a child but leaves the draw list, because visit() draws it separately
    // after the objects and under its own stencil test.
    unregisterChild(group->container);
    group->container->setOpacity(0);
    group->container->runAction(cocos2d::FadeIn::create(0.2f));
    groups.push_back(std::move(group));
    masksDirty = true;
}

void MapObjectsLayer::fadeOutHighlight(const std::string& name, float seconds)
{
    for (auto& group : groups) {
        if (!group->active || group->name != name) {
            continue;
        }
        cocos2d::Node* overlay = group->overlay;
        // Ends a fade-in still under way, which would otherwise work against the fade-out on the
        // same opacity.
        group->container->stopAllActions();
        group->container->runAction(cocos2d::Sequence::createWithTwoActions(
            cocos2d::FadeOut::create(seconds),
            cocos2d::CallFunc::create([this, overlay] { removeHighlight(overlay); })));
        // Marked at once, though the group is drawn until the fade ends: a repeated call does not
        // restart the fade, and the group may be dropped early when room is needed.
        group->active = false;
    }
}

void MapObjectsLayer::removeHighlight(cocos2d::Node* overlay)
{
    for (std::size_t i = 0; i < groups.size();) {
        HighlightGroup& group = *groups[i];
        if (group.overlay != overlay) {
            ++i;
            continue;
        }
        // The group may be removed from inside its container's own action.
        std::unique_ptr<HighlightGroup> removed = std::move(groups[i]);
        groups.erase(groups.begin() + static_cast<std::ptrdiff_t>(i));
        if (removed->overlay->getParent()) {
            removed->overlay->getParent()->removeChild(removed->overlay, false);
        }
        cocos2d::Node* container = removed->container;
        // The retain and the later autorelease keep the container alive until the pool drains, so
        // the action that called this method can finish on it.
        container->retain();
        // The base method is enough, since the container is not in the draw list.
        cocos2d::Node::removeChild(container, true);
        container->autorelease();
        removed->container->release();
        removed->overlay->release();
        // A group's bit is its index, so removing group 0 moves group 1 from bit value 2 to 1 and
        // the masks of all objects need computing again.
        masksDirty = true;
    }
}

void MapObjectsLayer::dropFadingHighlights()
{
    // Stops as soon as one place is free, taking the earliest fading group first; active groups
    // are never dropped.
    while (groups.size() >= MaxGroups) {
        auto fading =
            std::find_if(groups.begin(), groups.end(), [](const auto& group) { return !group->active; });
        if (fading == groups.end()) {
            return;
        }
        removeHighlight((*fading)->overlay);
    }
}

void MapObjectsLayer::removeFadingHighlights()
{
    for (;;) {
        auto fading =
            std::find_if(groups.begin(), groups.end(), [](const auto& group) { return !group->active; });
        if (fading == groups.end()) {
            return;
        }
        // The erase invalidates the iterator, so the search starts afresh on each round.
        removeHighlight((*fading)->overlay);
    }
}

MapObjectsLayer::Filter MapObjectsLayer::makeObjectFilter(std::set<game::map::MapObject*> objects)
{
    // The filter owns its set, so the caller's may go. Members are only compared by address and
    // never dereferenced.
    return [objects = std::move(objects)](game::map::MapObject* object) {
        for (game::map::MapObject* member : objects) {
            if (member == object) {
                return true;
            }
        }
        return false;
    };
}

// Gives each group its stencil bit and each entry the sum of the bits of the groups that accept
// it. An object in groups 0 and 2 gets 1 + 4 = 5; group 2 tests 5 & 4, which is not zero, and
// draws, while group 1 tests 5 & 2 = 0 and does not. A filter's answer holds until masksDirty is
// next set.
void MapObjectsLayer::updateHighlightMasks()
{
    const std::size_t n = groups.size();
    const std::size_t m = std::min<std::size_t>(n, MaxGroups);
    for (std::size_t i = 0; i < n; ++i) {
        // Groups past the limit get bit 0; their test compares 0 with 0 for inequality and fails
        // for every pixel.
        const GLuint bit = i < m ? (1u << i) : 0u;
        groups[i]->stencilTest.func = [bit] {
            glStencilFunc(GL_NOTEQUAL, 0, bit);
            glStencilMask(0);
        };
    }
    for (auto& entry : entries) {
        std::uint8_t mask = 0;
        for (std::size_t i = 0; i < n; ++i) {
            if (groups[i]->filter(entry->mapObject) && i < m) {
                mask = static_cast<std::uint8_t>(mask | (1u << i));
            }
        }
        if (mask != entry->groupMask) {
            entry->groupMask = mask;
            boundsDirty = true;
        }
    }
    masksDirty = false;
}

void MapObjectsLayer::queue(cocos2d::Renderer* renderer, cocos2d::CustomCommand& command, char kind,
                            int value, float z)
{
    command.init(z);
    renderer->addCommand(&command);
    // Records the order of the queued stencil steps: B begin, M object mask, W writes off, T group
    // test, E end. visit() empties the log at its start.
    stencilLog.emplace_back(kind, value);
}

void MapObjectsLayer::setMask(StencilPass& pass, cocos2d::Renderer* renderer, std::uint8_t mask)
{
    // Neighbouring objects with the same mask share one command, unless writes were switched off
    // in between and have to be switched on again.
    if (mask == pass.currentMask && !pass.writesOff && pass.started) {
        return;
    }
    if (!pass.started) {
        queue(renderer, stencilBegin, 'B', 0, getGlobalZOrder());
        pass.started = true;
    }
    pass.currentMask = mask;
    // One command per mask value is made on first use and kept, since the renderer holds its
    // address until it draws. Several uses in one frame can share it because they all set the same
    // state.
    std::unique_ptr<cocos2d::CustomCommand>& command = stencilCommands[mask];
    if (!command) {
        command = std::make_unique<cocos2d::CustomCommand>();
        const GLint reference = mask;
        command->func = [reference] {
            // Each object replaces the stencil value under it instead of adding to it. That is why
            // objects with mask 0 come through here too: one drawn in front clears the bits of a
            // highlighted object behind it, and the overlay does not show on the front one.
            glStencilOp(GL_KEEP, GL_KEEP, GL_REPLACE);
            glStencilFunc(GL_ALWAYS, reference, 0xFF);
            glStencilMask(0xFF);
        };
    }
    queue(renderer, *command, 'M', mask, getGlobalZOrder());
    pass.writesOff = false;
}

void MapObjectsLayer::writesOff(StencilPass& pass, cocos2d::Renderer* renderer)
{
    // Before the pass has begun there is no stencil test to shield, so nothing is queued.
    if (pass.started && !pass.writesOff) {
        queue(renderer, stencilWriteOff, 'W', 0, getGlobalZOrder());
        pass.writesOff = true;
    }
}

void MapObjectsLayer::visit(cocos2d::Renderer* renderer, const cocos2d::Mat4& parentTransform,
                            uint32_t parentFlags)
{
    if (!isVisible()) {
        return;
    }
    stencilLog.clear();
    if (sortDirty) {
        // Order and masks must be settled before the loop below, which relies on both.
        sortChildren();
    }
    if (masksDirty) {
        updateHighlightMasks();
    }
    const uint32_t flags = processParentFlags(parentTransform, parentFlags);
    const cocos2d::Mat4& transform = getModelViewTransform();
    for (auto& group : groups) {
        // The bounds start inside out, so the first member's rectangle replaces all four values.
        group->minX = 1e32f;
        group->minY = 1e32f;
        group->maxX = -1e32f;
        group->maxY = -1e32f;
    }
    const std::size_t m = std::min<std::size_t>(groups.size(), MaxGroups);
    StencilPass pass;
    const cocos2d::Rect cullRect =
        tileMapLayer ? tileMapLayer->getVisibleRect() : cocos2d::Rect(-1e30f, -1e30f, 2e30f, 2e30f);
    for (auto& pair : drawList) {
        Entry* entry = pair.second;
        if (entry) {
            MapObjectWrapper* wrapper = entry->wrapper;
            if (entry->onScreen) {
                setMask(pass, renderer, entry->groupMask);
                // Bounds are gathered only when something changed them. Rectangles (10, 20, 30,
                // 40) and (50, 0, 10, 10) give a minimum of (10, 0) and a maximum of (60, 60), so
                // the overlay is placed at (10, 0) with size 50 by 60.
                if (boundsDirty && entry->groupMask != 0) {
                    const cocos2d::Rect rect = wrapper->getBoundingRect();
                    for (std::size_t i = 0; i < m; ++i) {
                        if (entry->groupMask & (1u << i)) {
                            HighlightGroup& group = *groups[i];
                            group.minX = std::min(group.minX, rect.origin.x);
                            group.minY = std::min(group.minY, rect.origin.y);
                            group.maxX = std::max(group.maxX, rect.origin.x + rect.size.width);
                            group.maxY = std::max(group.maxY, rect.origin.y + rect.size.height);
                        }
                    }
                }
            }
            // The engine's sprites do not cull themselves: an object whose rectangle misses the
            // view now (walking units move between camera changes) is not drawn.
            if (!intersects(wrapper->getBoundingRect(), cullRect)) {
                continue;
            }
            wrapper->visitMain(renderer, transform, flags);
            cocos2d::Node* effect = wrapper->getEffectNode();
            if (effect && effect->getChildrenCount() > 0) {
                // An effect must not write the stencil, or its pixels would count as part of the
                // object and be highlighted too. The next on-screen entry's setMask() turns
                // writing on again.
                writesOff(pass, renderer);
                const uint32_t wrapperFlags = wrapper->processParentFlags(transform, flags);
                // The wrapper's pending flags are added so the effect's transforms are refreshed,
                // and cleared only after a visit; for an object not drawn they wait.
                effect->visit(renderer, wrapper->getModelViewTransform(),
                              wrapperFlags | wrapper->effectDirtyFlags);
                wrapper->effectDirtyFlags = 0;
            }
        } else if (pair.first) {
            // Plain children leave the stencil as it is, so they never take on the mask of the
            // object drawn before them.
            writesOff(pass, renderer);
            pair.first->visit(renderer, transform, flags);
        }
    }
    // With no entry on screen no pass has begun: the groups are not drawn and boundsDirty stays
    // set for a later visit.
    if (pass.started) {
        if (boundsDirty) {
            for (auto& group : groups) {
                group->bounds = cocos2d::Rect(group->minX, group->minY, group->maxX - group->minX,
                                              group->maxY - group->minY);
                group->overlay->setPosition(cocos2d::Vec2(group->minX, group->minY));
                group->overlay->setContentSize(
                    cocos2d::Size(group->maxX - group->minX, group->maxY - group->minY));
            }
        }
        for (std::size_t i = 0; i < groups.size(); ++i) {
            HighlightGroup& group = *groups[i];
            // The test is queued just before its container and at the overlay's global z, so that
            // the renderer's ordering by z keeps it ahead of what the overlay draws.
            queue(renderer, group.stencilTest, 'T', static_cast<int>(i), group.overlay->getGlobalZOrder());
            group.container->visit(renderer, transform, flags);
        }
        queue(renderer, stencilEnd, 'E', 0, getGlobalZOrder());
        boundsDirty = false;
    }
    // Icons get a loop of their own after the stencil pass has ended, so they lie above the
    // objects and highlights and no group test clips them.
    if (showIcons) {
        for (auto& pair : drawList) {
            Entry* entry = pair.second;
            if (!entry || !entry->onScreen) {
                continue;
            }
            MapObjectWrapper* wrapper = entry->wrapper;
            cocos2d::Node* icon = wrapper->getIconNode();
            if (!icon) {
                continue;
            }
            const uint32_t wrapperFlags = wrapper->processParentFlags(transform, flags);
            icon->visit(renderer, wrapper->getModelViewTransform(), wrapperFlags | wrapper->iconDirtyFlags);
            wrapper->iconDirtyFlags = 0;
        }
    }
}

} // namespace game::scenes::mapscene
