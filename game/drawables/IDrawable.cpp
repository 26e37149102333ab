/*
 * Holds what drawables share: a lazily made content node, an optional wrapper node around it, a
 * layer of named icons, a container for effects, and the placing and ordering on the map. Position
 * and draw order go to the wrapper when there is one, else to the content node. The icon layer and
 * the effect container are made on first use and attached to the wrapper, at once or when
 * setWrapperNode() brings one. Nodes kept in members carry a reference of their own, which the
 * destructor gives back.
 */
#include "game/drawables/IDrawable.h"

#include "engine/2d/Sprite.h"
#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionInterval.h"
#include "engine/core/Director.h"
#include "framework/resources/ResourceManager.h"
#include "framework/skeleton/CCSpine.h"
#include "game/drawables/DrawableFrames.h"
#include "game/drawables/DrawableWrapper.h"
#include "game/drawables/SelectionShape.h"
#include "game/instance/GameInstance.h"
#include "game/instance/Theme.h"
#include "game/world/MapObject.h"
#include "game/world/Tile.h"
#include "game/world/TileMap.h"
#include "game/world/TileMapListener.h"

#include <algorithm>
#include <string>

namespace game::drawables {

using cocos2d::Node;
using cocos2d::Rect;
using cocos2d::Vec2;

namespace {

const char* const kIconQueueKey = "process_icon_node";
constexpr float kIconQueueInterval = 0.6f;
constexpr float kIconSpacing = 2.0f;

cocos2d::Scheduler* scheduler()
{
    return cocos2d::Director::getInstance()->getScheduler();
}

// Takes the pointer by reference and clears it, so a second call on the same member does nothing.
void releaseNode(Node*& node)
{
    if (node) {
        node->release();
        node = nullptr;
    }
}

} // namespace

// One named icon. The entry owns a reference to each pointer that is set; moveAction is null until
// the icon has had to slide. The container is what the layout moves, which leaves the icon free to
// run its own actions.
struct IDrawable::IconEntry {
    Node* icon = nullptr;
    Node* container = nullptr;
    cocos2d::Action* moveAction = nullptr;
    bool placed = false;
};

// The icons of one row, ordered by name, which is also their order from left to right.
struct IDrawable::IconRow {
    std::int32_t key = 0;
    std::map<std::string, IconEntry> entries;
};

// The icon layer with its rows, and the queue of volatile icons waiting to appear. The queue owns
// a reference to each wrapper in it, and scheduled tells whether the timer for it is running.
struct IDrawable::IconHolder {
    Node* layer = nullptr;
    std::vector<IconRow> rows;
    std::vector<Node*> queue;
    bool scheduled = false;
    bool nextOnLeft = false;
};

IDrawable::IDrawable(map::MapObject* owner) : owner(owner), selectionShape(NonSelectableShape::getShared()) {}

IDrawable::~IDrawable()
{
    // Without a director nothing can have been scheduled.
    if (cocos2d::Director* director = cocos2d::Director::peekInstance()) {
        // The scheduled callback captures this, so it must not outlive the drawable.
        director->getScheduler()->unschedule(kIconQueueKey, this);
    }
    if (iconHolder) {
        for (IconRow& row : iconHolder->rows) {
            for (auto& [name, entry] : row.entries) {
                if (entry.moveAction) {
                    entry.moveAction->release();
                }
                entry.icon->removeFromParentAndCleanup(true);
                entry.container->removeFromParentAndCleanup(true);
                entry.icon->release();
                entry.container->release();
            }
        }
        iconHolder->layer->removeFromParentAndCleanup(true);
        iconHolder->layer->release();
        // Queued wrappers have no parent yet, so no layer cleans them up and it has to be done
        // here.
        for (Node* wrapper : iconHolder->queue) {
            wrapper->cleanup();
            wrapper->release();
        }
        iconHolder.reset();
    }
    if (wrapperNode) {
        setWrapperNode(nullptr);
    }
    if (node) {
        stopAllActionsRecursively(node);
        if (node->getParent()) {
            node->removeFromParentAndCleanup(true);
        }
    }
    // Comes after the actions are stopped and before the nodes that serve as its keys are
    // released.
    trackedActions.clear();
    releaseNode(effectNode);
    releaseNode(node);
}

// Cuts the tie to the map object while the drawable itself lives on. From here the owner is null,
// which the theme, position and draw order code allows for.
void IDrawable::detach()
{
    owner = nullptr;
    stopAllActionsRecursively(node);
}

// Hides the icon layer in a preview. An icon holder made later takes over the same setting, and
// showIcon() adds nothing while the mode is on.
void IDrawable::setPreviewMode(bool on)
{
    previewMode = on;
    if (iconHolder) {
        iconHolder->layer->setVisible(!previewMode);
    }
}

// Makes the content node on first use; a subclass that creates none gets an empty node, so the
// result is not null. The member is set before onNodeCreated() runs, because refresh() returns
// early without it.
Node* IDrawable::getNode()
{
    if (!node) {
        node = createNode();
        if (!node) {
            node = Node::create();
        }
        node->retain();
        // The anchor is the middle of the bottom edge, so the node's position is where the picture
        // stands on the ground.
        node->setAnchorPoint(Vec2(0.5f, 0.0f));
        onNodeCreated(node);
    }
    return node;
}

// Null as long as the owner, its map or the map's game is missing.
const Theme* IDrawable::getTheme() const
{
    if (!owner || !owner->getMap() || !owner->getMap()->getGame()) {
        return nullptr;
    }
    return owner->getMap()->getGame()->getTheme();
}

std::optional<ThemeMetrics> IDrawable::getThemeMetrics() const
{
    const Theme* theme = getTheme();
    if (!theme) {
        return std::nullopt;
    }
    return ThemeMetrics{theme->tileWidth, theme->tileHeight, theme->heightStep, theme->su};
}

// Turns tile coordinates into a scene position. The arguments give the place, while the ground
// height is looked up at the owner's own coordinates. Without an owner the object counts as one
// tile in size and no map is used.
void IDrawable::setMapPosition(float x, float y)
{
    map::TileMap* map = owner ? owner->getMap() : nullptr;
    const int mapW = map ? map->getWidth() : 0;
    const int mapH = map ? map->getHeight() : 0;
    const int w = owner ? owner->getWidth() : 1;
    const int h = owner ? owner->getHeight() : 1;
    const float ox = owner ? owner->getX() : x;
    const float oy = owner ? owner->getY() : y;
    const ThemeMetrics m = getThemeMetrics().value_or(ThemeMetrics{});

    // Adding 0.5 and cutting off gives the nearest tile for coordinates that are not negative:
    // 3.25 belongs to tile 3, 3.5 to tile 4.
    const int tileX = static_cast<int>(ox + 0.5f);
    const int tileY = static_cast<int>(oy + 0.5f);
    float t = 0.0f;
    bool interpolated = false;
    if (map && w == 1 && h == 1) {
        const map::Tile* tile = map->getTile(tileX, tileY);
        if (tile && !tile->isFlat()) {
            // The place within the tile, as a fraction: 3.25 on tile 3 gives 0.75, and the tile's
            // middle gives 0.5.
            float fx = std::clamp(ox - tileX + 0.5f, 0.0f, 1.0f);
            float fy = std::clamp(oy - tileY + 0.5f, 0.0f, 1.0f);
            float h0 = tile->corners[0]->getEffectiveHeight();
            float h1 = tile->corners[1]->getEffectiveHeight();
            float h2 = tile->corners[2]->getEffectiveHeight();
            float h3 = tile->corners[3]->getEffectiveHeight();
            // Bilinear blend of the four corner heights, with corners 0 and 1 on the fy = 0 edge
            // and 3 and 2 on the other. In the tile's middle each corner counts for a quarter.
            t = (1 - fy) * (h0 * (1 - fx) + h1 * fx) + fy * (h3 * (1 - fx) + h2 * fx);
            interpolated = true;
        }
    }
    // Larger objects and flat tiles take one height for the whole footprint.
    if (!interpolated && map) {
        t = map->getMinEffectiveHeight(tileX, tileY, w, h);
    }
    // Height 1 leaves py unchanged; each unit above it raises the object by half of m.sz.
    const float e = 1.0f - t;

    const float far_x = static_cast<float>(w - 1) + x;
    const float far_y = static_cast<float>(h - 1) + y;
    const int s = mapW + mapH;
    const int half = s / 2;
    // Moving along x goes right and down, along y left and down, a quarter of the tile size per
    // step. A single tile at (3, 1) on a 40 by 40 map gets px = 0.5 sx + 10 sx = 10.5 sx, and at
    // height 1 py = 9 sy + 10 sy + 0.5 sy = 19.5 sy.
    const float px = (far_x - far_y) * m.sx * 0.25f + s * m.sx * 0.125f;
    const float py =
        (half - far_x - far_y) * m.sy * 0.25f - e * m.sz * 0.5f + s * m.sy * 0.125f + m.sy * 0.5f;

    Node* placed = wrapperNode ? wrapperNode : getNode();
    placed->setPosition(px, py);
    updateDrawOrder();
}

// Objects further down the screen get a higher order, four steps per tile, and flat ones rank 200
// below others at the same place. A 2 by 2 object at (3, 1) gets 16 + 8 + 400 = 424, or 224 when
// flat.
int IDrawable::computeDrawOrder()
{
    if (!owner) {
        return flat ? 200 : 400;
    }
    const int w = owner->getWidth();
    const int h = owner->getHeight();
    return static_cast<int>((owner->getX() + owner->getY()) * 4.0f + 0.5f) + std::max(w, h) * 4 +
           (flat ? 200 : 400);
}

void IDrawable::updateDrawOrder()
{
    // The order is kept in 16 bits, so computeDrawOrder() has to stay within 0 to 65535.
    const std::uint16_t order = static_cast<std::uint16_t>(computeDrawOrder());
    if (order != drawOrder) {
        drawOrder = order;
        if (owner && owner->getMap()) {
            map::TileMap* map = owner->getMap();
            // Works on a copy of the list, so a listener may add or remove listeners during the
            // call.
            std::vector<map::TileMapListener*> listeners = map->getListeners();
            for (map::TileMapListener* listener : listeners) {
                listener->onDrawOrderChanged(owner, drawOrder);
            }
            map->objectsAdded = true;
        }
        onDrawOrderChanged(drawOrder);
    }
    // Runs even when the order is unchanged, because the wrapper or node may be new and still have
    // another z-order in its parent.
    Node* ordered = wrapperNode ? wrapperNode : node;
    if (ordered && ordered->getParent() && ordered->getLocalZOrder() != drawOrder) {
        ordered->getParent()->reorderChild(ordered, drawOrder);
    }
}

// Replaces the wrapper; null takes it away. The new wrapper is added to the old one's parent. When
// there was no old wrapper or it had no parent, adding the new one to the scene is left to the
// caller.
void IDrawable::setWrapperNode(Node* wrapper)
{
    Node* oldParent = nullptr;
    if (wrapperNode) {
        oldParent = wrapperNode->getParent();
        // Without cleanup, so the actions of the content, effects and icons go on in the next
        // wrapper.
        wrapperNode->removeAllChildrenWithCleanup(false);
        wrapperNode->removeFromParentAndCleanup(true);
        releaseNode(wrapperNode);
    }
    if (wrapper) {
        wrapper->retain();
        wrapperNode = wrapper;
        auto* objectWrapper = dynamic_cast<DrawableWrapper*>(wrapper);
        // This creates the content node if it does not exist yet.
        Node* content = getNode();
        if (objectWrapper) {
            objectWrapper->setContentNode(content);
            if (effectNode) {
                objectWrapper->setEffectNode(effectNode);
            }
            if (iconHolder) {
                objectWrapper->setIconNode(iconHolder->layer);
            }
        } else {
            // Content stays at z-order 0, with the effects above it at 1 and the icons on top at
            // 2.
            wrapper->addChild(content);
            if (effectNode) {
                wrapper->addChild(effectNode, 1);
            }
            if (iconHolder) {
                wrapper->addChild(iconHolder->layer, 2);
            }
        }
        if (oldParent) {
            oldParent->addChild(wrapper, drawOrder);
        }
    }
    // The wrapper carries the map position, so the content must sit at its origin or the offset
    // would count twice. When no wrapper is left, the setMapPosition() call below places the
    // content itself.
    if (node) {
        node->setPosition(0.0f, 0.0f);
    }
    if (owner && owner->getMap()) {
        setMapPosition(owner->getX(), owner->getY());
    }
}

bool IDrawable::hitTest(const Vec2& point)
{
    SelectionShape* shape = getSelectionShape();
    return shape && shape->contains(point);
}

const Rect& IDrawable::getBounds()
{
    static const Rect empty;
    SelectionShape* shape = getSelectionShape();
    return shape ? shape->getBounds() : empty;
}

// A name set on the drawable wins over the theme's texture key. The theme is left out in preview
// mode, where the result may be empty.
std::string IDrawable::getShaderName()
{
    if (!shaderName.empty()) {
        return shaderName;
    }
    if (!previewMode) {
        if (const Theme* theme = getTheme()) {
            return theme->getMapTextureKey();
        }
    }
    return std::string();
}

void IDrawable::setShaderName(const std::string& name)
{
    if (name == shaderName) {
        return;
    }
    // Compares the effective names: setting explicitly what the theme already provides causes no
    // refresh.
    const std::string before = getShaderName();
    shaderName = name;
    if (getShaderName() != before) {
        refresh();
    }
}

cocos2d::GLProgramState* IDrawable::getShaderState(Node* target)
{
    const std::string name = getShaderName();
    if (name.empty()) {
        return nullptr;
    }
    return getShaderStateFor(target, name);
}

// Sprites and Spine skeletons ask for variant 1 of the program state, other nodes for variant 0.
cocos2d::GLProgramState* IDrawable::getShaderStateFor(Node* target, const std::string& name)
{
    const bool sprite = dynamic_cast<cocos2d::Sprite*>(target) != nullptr ||
                        dynamic_cast<spine::CCSpineSkeletonNode*>(target) != nullptr;
    return util::ResourceManager::getInstance()->getGLProgramState(name, sprite ? 1 : 0);
}

void IDrawable::stopTrackedActions(TrackedActions* actions)
{
    stopTrackedActionsRecursively(node, actions);
}

void IDrawable::onNodeCreated(Node* created)
{
    refresh();
}

// Gives the content node and its descendants the current shader. Without a node or a shader name
// it leaves everything as it is.
void IDrawable::refresh()
{
    if (!node) {
        return;
    }
    const std::string name = getShaderName();
    if (name.empty()) {
        return;
    }
    Node* iconLayer = getIconLayer();
    // Depth first, children in order; the icon layer and the effects keep their own shaders.
    std::vector<Node*> stack{node};
    while (!stack.empty()) {
        Node* current = stack.back();
        stack.pop_back();
        if (current == iconLayer || current == effectNode) {
            continue;
        }
        if (cocos2d::GLProgramState* state = getShaderStateFor(current, name)) {
            current->setGLProgramState(state);
        }
        auto& children = current->getChildren();
        // Pushed from last to first, so that the first child is popped first.
        for (ptrdiff_t i = static_cast<ptrdiff_t>(children.size()) - 1; i >= 0; --i) {
            stack.push_back(children.at(i));
        }
    }
}

void IDrawable::onThemeLoaded(const Theme* theme)
{
    refresh();
}

Vec2 IDrawable::getTopCenter()
{
    const Rect& bounds = getBounds();
    return Vec2(bounds.origin.x + bounds.size.width * 0.5f, bounds.origin.y + bounds.size.height);
}

// The scene offset of a point given in tiles. The odd sides 1, 3, 5 and 7 shift it by an eighth of
// the tile size to the upper left, lower left, lower right and upper right; other values leave it
// where it is.
Vec2 IDrawable::getTileAnchor(const Vec2& offset, int side) const
{
    const ThemeMetrics m = getThemeMetrics().value_or(ThemeMetrics{});
    Vec2 point((offset.y - offset.x) * m.sx * 0.25f,
               (offset.x + offset.y) * m.sy * 0.25f + m.sy * 0.25f + m.su * 0.5f);
    switch (side) {
    case 1:
        point += Vec2(-m.sx / 8, m.sy / 8);
        break;
    case 3:
        point += Vec2(-m.sx / 8, -m.sy / 8);
        break;
    case 5:
        point += Vec2(m.sx / 8, -m.sy / 8);
        break;
    case 7:
        point += Vec2(m.sx / 8, m.sy / 8);
        break;
    default:
        break;
    }
    return point;
}

void IDrawable::addEffectNode(Node* effect)
{
    // The container is made with the first effect. Without a wrapper it stays unattached until
    // setWrapperNode() adds it.
    if (!effectNode) {
        effectNode = Node::create();
        effectNode->retain();
        if (auto* objectWrapper = dynamic_cast<DrawableWrapper*>(wrapperNode)) {
            objectWrapper->setEffectNode(effectNode);
        } else if (wrapperNode) {
            wrapperNode->addChild(effectNode, 1);
        }
    }
    effectNode->addChild(effect);
}

// Starts from the selection bounds and only widens them by the content size of each node in the
// tree. The root's own position is left out, and a node without a size still counts as a point.
Rect IDrawable::getVisualBounds()
{
    const Rect& start = getBounds();
    float minX = start.origin.x, minY = start.origin.y;
    float maxX = start.origin.x + start.size.width, maxY = start.origin.y + start.size.height;
    Node* root = wrapperNode ? wrapperNode : getNode();
    struct Visit {
        Node* node;
        float x;
        float y;
    };
    std::vector<Visit> stack{{root, 0.0f, 0.0f}};
    while (!stack.empty()) {
        Visit v = stack.back();
        stack.pop_back();
        const cocos2d::Size& size = v.node->getContentSize();
        const Vec2& anchor = v.node->getAnchorPoint();
        float left = v.x - anchor.x * size.width;
        float bottom = v.y - anchor.y * size.height;
        minX = std::min(minX, left);
        minY = std::min(minY, bottom);
        maxX = std::max(maxX, left + size.width);
        maxY = std::max(maxY, bottom + size.height);
        auto& children = v.node->getChildren();
        // Children from last to first, depth first.
        for (ptrdiff_t i = 0; i < children.size(); ++i) {
            Node* child = children.at(i);
            stack.push_back({child, v.x + child->getPositionX(), v.y + child->getPositionY()});
        }
    }
    return Rect(minX, minY, maxX - minX, maxY - minY);
}

// Icons.

Node* IDrawable::getIconLayer() const
{
    return iconHolder ? iconHolder->layer : nullptr;
}

void IDrawable::ensureIconHolder()
{
    if (iconHolder) {
        return;
    }
    iconHolder = std::make_unique<IconHolder>();
    iconHolder->layer = Node::create();
    iconHolder->layer->retain();
    iconHolder->layer->setVisible(!previewMode);
    if (auto* objectWrapper = dynamic_cast<DrawableWrapper*>(wrapperNode)) {
        objectWrapper->setIconNode(iconHolder->layer);
    } else if (wrapperNode) {
        wrapperNode->addChild(iconHolder->layer, 2);
    }
}

// Shows an icon under a name in the given row, replacing an icon of that name in whichever row it
// stood, so a name occurs once at most.
void IDrawable::showIcon(const std::string& name, int row, Node* icon, int flags)
{
    if (previewMode || !icon) {
        return;
    }
    ensureIconHolder();
    // Must come before the search for the row, and before the retain: the old icon's reference
    // goes to the autorelease pool, so even the same node shown again survives until it is
    // retained below.
    removeIcon(name);
    auto rowIt = std::find_if(iconHolder->rows.begin(), iconHolder->rows.end(),
                              [row](const IconRow& r) { return r.key == row; });
    if (rowIt == iconHolder->rows.end()) {
        iconHolder->rows.push_back(IconRow{row, {}});
        rowIt = iconHolder->rows.end() - 1;
    }
    IconEntry entry;
    entry.icon = icon;
    icon->retain();
    entry.container = Node::create();
    entry.container->retain();
    icon->setAnchorPoint(Vec2(0.5f, 0.5f));
    entry.container->addChild(icon);
    iconHolder->layer->addChild(entry.container);
    if (flags & IconAlert) {
        if (cocos2d::Sprite* alert = createSpriteOfFrame("notification_building_alert.png")) {
            alert->setAnchorPoint(Vec2(0.0f, 0.0f));
            alert->setPosition(0.0f, 0.0f);
            icon->addChild(alert);
        }
    }
    if (flags & IconBob) {
        const float a = getThemeMetrics().value_or(ThemeMetrics{}).sy;
        // Bobs up and down by a quarter of the tile height, one second each way. It moves the icon
        // inside its container, so it does not disturb the layout, which moves the container.
        icon->runAction(cocos2d::RepeatForever::create(cocos2d::Sequence::create(
            cocos2d::EaseSineInOut::create(cocos2d::MoveBy::create(1.0f, Vec2(0.0f, a * 0.25f))),
            cocos2d::EaseSineInOut::create(cocos2d::MoveBy::create(1.0f, Vec2(0.0f, -a * 0.25f))), nullptr)));
    }
    rowIt->entries[name] = entry;
    layoutIcons();
}

// Centres each row on x = 0 and stacks the rows upwards by key. Icons 20 and 30 wide make a row of
// 20 + 2 + 30 = 52 that starts at -26, with the icons centred at -16 and 11.
void IDrawable::layoutIcons()
{
    if (!iconHolder) {
        return;
    }
    std::stable_sort(iconHolder->rows.begin(), iconHolder->rows.end(),
                     [](const IconRow& a, const IconRow& b) { return a.key < b.key; });
    float y = 0.0f;
    for (IconRow& row : iconHolder->rows) {
        float width = 0.0f;
        float height = 0.0f;
        for (auto& [name, entry] : row.entries) {
            width += entry.icon->getContentSize().width + kIconSpacing;
            height = std::max(height, entry.icon->getContentSize().height);
        }
        // The loop added a gap after every icon, so the last one comes off; an empty row would
        // otherwise get a negative width.
        if (!row.entries.empty()) {
            width -= kIconSpacing;
        }
        float x = -width * 0.5f;
        for (auto& [name, entry] : row.entries) {
            const float iconWidth = entry.icon->getContentSize().width;
            const Vec2 target(x + iconWidth * 0.5f, y + height * 0.5f);
            // A new icon appears at its place at once; one already shown slides there.
            if (!entry.placed) {
                entry.container->setPosition(target);
                entry.placed = true;
            } else {
                if (entry.moveAction) {
                    // The old slide has to stop first, or two actions would pull the container to
                    // different targets.
                    entry.container->stopAction(entry.moveAction);
                    entry.moveAction->release();
                    entry.moveAction = nullptr;
                }
                if (entry.container->getPosition() != target) {
                    entry.moveAction = cocos2d::EaseSineOut::create(cocos2d::MoveTo::create(0.2f, target));
                    // The node drops an action when it ends, while the entry keeps its pointer
                    // until the next layout, so it needs its own reference.
                    entry.moveAction->retain();
                    entry.container->runAction(entry.moveAction);
                }
            }
            x += iconWidth + kIconSpacing;
        }
        y += height + kIconSpacing;
    }
}

// Measures rows as layoutIcons() does; processIconQueue() uses the result to place volatile icons
// beside them.
float IDrawable::getWidestRowWidth() const
{
    float widest = 0.0f;
    if (!iconHolder) {
        return widest;
    }
    for (const IconRow& row : iconHolder->rows) {
        float width = 0.0f;
        for (const auto& [name, entry] : row.entries) {
            width += entry.icon->getContentSize().width + kIconSpacing;
        }
        if (!row.entries.empty()) {
            width -= kIconSpacing;
        }
        widest = std::max(widest, width);
    }
    return widest;
}

// Takes an icon out of the rows but leaves it in the icon layer, so that the caller can still
// animate it away. The remaining icons close the gap. Null when no icon has that name.
Node* IDrawable::detachIcon(const std::string& name)
{
    if (!iconHolder) {
        return nullptr;
    }
    for (IconRow& row : iconHolder->rows) {
        auto it = row.entries.find(name);
        if (it == row.entries.end()) {
            continue;
        }
        // Copied because erasing the element destroys the original; the references it holds are
        // given back below.
        IconEntry entry = it->second;
        row.entries.erase(it);
        Node* icon = entry.icon;
        // The icon takes over its container's position, as it becomes a direct child of the layer.
        // It leaves the container without cleanup, so its actions keep running.
        icon->setPosition(entry.container->getPosition());
        entry.container->removeChild(icon, false);
        iconHolder->layer->addChild(icon);
        if (entry.moveAction) {
            entry.moveAction->release();
        }
        entry.container->removeFromParentAndCleanup(true);
        entry.container->release();
        layoutIcons();
        // The caller gets the icon while the layer holds it; the entry's reference goes.
        icon->autorelease();
        return icon;
    }
    return nullptr;
}

void IDrawable::removeIcon(const std::string& name)
{
    if (Node* icon = detachIcon(name)) {
        icon->removeFromParentAndCleanup(true);
    }
}

// Drops the drawable's hold on a node, whether it is shown as a named icon or still waits in the
// queue.
void IDrawable::forgetIconNode(Node* target)
{
    if (!iconHolder) {
        return;
    }
    for (size_t r = 0; r < iconHolder->rows.size(); ++r) {
        IconRow& row = iconHolder->rows[r];
        for (auto& [name, entry] : row.entries) {
            if (entry.icon == target) {
                // The name is copied because removing the entry destroys the key it refers to. The
                // same removal invalidates the loop's iterator, hence the break.
                std::string found = name;
                removeIcon(found);
                break;
            }
        }
    }
    auto& queue = iconHolder->queue;
    auto it = std::find(queue.begin(), queue.end(), target);
    if (it != queue.end()) {
        (*it)->release();
        queue.erase(it);
    }
}

// Rows stay in the list when their last icon goes, so this remains true once an icon has been
// shown.
bool IDrawable::hasIconRows() const
{
    return iconHolder && !iconHolder->rows.empty();
}

bool IDrawable::hasIcon(const std::string& name) const
{
    if (!iconHolder) {
        return false;
    }
    for (const IconRow& row : iconHolder->rows) {
        if (row.entries.count(name)) {
            return true;
        }
    }
    return false;
}

void IDrawable::setIconLayerVisible(bool visible)
{
    if (iconHolder) {
        iconHolder->layer->setVisible(visible);
    }
}

void IDrawable::queueVolatileIcon(Node* icon)
{
    queueVolatileIcon(std::to_string(reinterpret_cast<std::uintptr_t>(icon)), icon);
}

void IDrawable::queueVolatileIcon(const std::string& name, Node* icon)
{
    if (!icon) {
        return;
    }
    ensureIconHolder();
    VolatileIconNodeWrapper* wrapper = VolatileIconNodeWrapper::create(this, icon);
    wrapper->retain();
    iconHolder->queue.push_back(wrapper);
    // One timer serves the whole queue, so it is started only when none is running.
    if (!iconHolder->scheduled) {
        iconHolder->scheduled = true;
        scheduler()->schedule([this](float) { processIconQueue(); }, this, kIconQueueInterval, false,
                              kIconQueueKey);
    }
}

// Shows one queued icon per tick. The timer ends on the first tick that finds the queue empty, and
// clearing scheduled lets the next queued icon start it again.
void IDrawable::processIconQueue()
{
    if (!iconHolder) {
        return;
    }
    if (iconHolder->queue.empty()) {
        iconHolder->scheduled = false;
        scheduler()->unschedule(kIconQueueKey, this);
        return;
    }
    Node* wrapper = iconHolder->queue.front();
    iconHolder->queue.erase(iconHolder->queue.begin());
    iconHolder->layer->addChild(wrapper);
    // Places the icon just outside the widest row, in turn right and left: beside a row 52 wide,
    // an icon 20 wide goes to x = 36, the next one of that size to -36.
    float x = (getWidestRowWidth() + wrapper->getContentSize().width) * 0.5f;
    if (iconHolder->nextOnLeft) {
        x = -x;
    }
    wrapper->setPosition(x, 0.0f);
    iconHolder->nextOnLeft = !iconHolder->nextOnLeft;
    // The layer holds the wrapper now, so the queue's reference can go; releasing it before
    // addChild() could destroy it.
    wrapper->release();
}

// Callback and volatile wrapper.

DrawableCallback* DrawableCallback::create(Node* node, IDrawable* drawable)
{
    auto* callback = new DrawableCallback();
    callback->node = node;
    callback->drawable = drawable;
    callback->autorelease();
    return callback;
}

// Removes the node's entry from the tracked actions the first time it is called; the flag turns
// later calls into nothing.
void DrawableCallback::update(float time)
{
    if (done) {
        return;
    }
    done = true;
    if (drawable) {
        drawable->getTrackedActions().erase(node);
    }
}

// Wraps a node so that the wrapper stands in its place: it takes over size, anchor and position,
// and the content moves to the wrapper's lower left corner.
VolatileIconNodeWrapper* VolatileIconNodeWrapper::create(IDrawable* drawable, Node* content)
{
    auto* wrapper = new VolatileIconNodeWrapper();
    wrapper->init();
    wrapper->autorelease();
    wrapper->drawable = drawable;
    wrapper->addChild(content);
    wrapper->setContentSize(content->getContentSize());
    wrapper->setAnchorPoint(content->getAnchorPoint());
    wrapper->setPosition(content->getPosition());
    content->setAnchorPoint(Vec2(0.0f, 0.0f));
    content->setPosition(0.0f, 0.0f);
    return wrapper;
}

// A wrapper that loses its last child leaves its own parent too, so no empty wrappers pile up in
// the icon layer. One without a parent, such as a wrapper still in the queue, stays.
void VolatileIconNodeWrapper::removeChild(Node* child, bool cleanup)
{
    Node::removeChild(child, cleanup);
    if (getChildren().empty() && getParent()) {
        // Keep this wrapper alive while it leaves.
        retain();
        if (drawable) {
            drawable->forgetIconNode(this);
        }
        removeFromParentAndCleanup(true);
        release();
    }
}

} // namespace game::drawables
