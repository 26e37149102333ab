// The view half of a map object. A drawable owns the engine nodes that show its object, places
// them on screen from the object's tile position and the terrain height, keeps their draw
// order, applies the map shader, and carries the object's icons: status icons stacked in rows
// above it and short-lived volatile icons shown one at a time beside them. The object makes its
// drawable on first use and holds one reference; the map's objects layer hands the drawable a
// wrapper node to put its nodes into.
#pragma once

#include "engine/actions/ActionInstant.h"
#include "engine/base/Ref.h"
#include "engine/core/Node.h"
#include "engine/math/Geometry.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace cocos2d {
class Action;
class GLProgramState;
} // namespace cocos2d

namespace game {
class Theme;
struct TicketEntry;
} // namespace game

namespace game::map {
class BuildingClass;
class MapObject;
} // namespace game::map

namespace game::drawables {

class SelectionShape;

// The projection factors of the current theme.
struct ThemeMetrics {
    float sx = 0.0f;
    float sy = 0.0f;
    float sz = 0.0f;
    float su = 0.0f;
};

class IDrawable : public cocos2d::Ref {
public:
    using TrackedActions = std::map<cocos2d::Node*, cocos2d::Action*>;

    // Status icon flags.
    static constexpr int IconBob = 0x1;
    static constexpr int IconAlert = 0x2;

    explicit IDrawable(map::MapObject* owner);
    ~IDrawable() override;
    IDrawable(const IDrawable&) = delete;
    IDrawable& operator=(const IDrawable&) = delete;

    virtual void detach();
    virtual void setPreviewMode(bool on);
    virtual cocos2d::Node* createNode() = 0;
    virtual void setMapPosition(float x, float y);
    virtual int computeDrawOrder();
    virtual void onDrawOrderChanged(int order) {}
    virtual bool setPlacementHint(int value) { return false; }
    virtual SelectionShape* getSelectionShape() { return selectionShape; }
    // The point is in the main node's space.
    virtual bool hitTest(const cocos2d::Vec2& point);
    // Whether the drawn art covers the point (main node's space), where the selection shape may
    // fall short of it; picking takes the frontmost object drawn at a point before any shape.
    virtual bool drawsAt(const cocos2d::Vec2& point) { return false; }
    // False for an object the player never picks on the map, neither by its shape nor by its art:
    // a click on its art goes to a building whose art is drawn there too, else to the map, never
    // to a selection shape that merely reaches over it.
    virtual bool isPickable() const { return true; }
    virtual const cocos2d::Rect& getBounds();
    virtual void update(float dt) {}
    virtual cocos2d::GLProgramState* getShaderState(cocos2d::Node* node);
    virtual cocos2d::GLProgramState* getShaderStateFor(cocos2d::Node* node, const std::string& shaderName);
    virtual void stopTrackedActions(TrackedActions* actions);
    virtual void queueVolatileIcon(cocos2d::Node* node);
    virtual void queueVolatileIcon(const std::string& name, cocos2d::Node* node);
    // Takes the icon out of its row (keeping its position) and returns it; null when not shown.
    virtual cocos2d::Node* detachIcon(const std::string& name);
    virtual void forgetIconNode(cocos2d::Node* node);
    virtual void removeIcon(const std::string& name);
    virtual bool hasIconRows() const;
    virtual bool hasIcon(const std::string& name) const;
    virtual cocos2d::Vec2 getTopCenter();
    virtual void setIconLayerVisible(bool visible);
    virtual void onNodeCreated(cocos2d::Node* node);
    // Applies the shader to the node tree again.
    virtual void refresh();
    virtual void onTicketPosted(const TicketEntry& entry) {}
    virtual void onTicketRemoved(const TicketEntry& entry) {}
    virtual void onThemeUnloading(const Theme* theme) {}
    virtual void onThemeLoaded(const Theme* theme);
    // The presentation asks with the class being placed (null when placing ends); a drawable that
    // reserves ground for the class answers yes and may mark itself.
    virtual bool matchesBuildingClass(const map::BuildingClass* buildingClass) { return false; }

    // The main node, made on first use.
    cocos2d::Node* getNode();
    cocos2d::Node* peekNode() const { return node; }
    void setWrapperNode(cocos2d::Node* wrapper);
    cocos2d::Node* getWrapperNode() const { return wrapperNode; }
    void updateDrawOrder();
    std::uint16_t getDrawOrder() const { return drawOrder; }
    std::string getShaderName();
    void setShaderName(const std::string& name);
    void showIcon(const std::string& name, int row, cocos2d::Node* icon, int flags);
    void addEffectNode(cocos2d::Node* effect);
    cocos2d::Node* getEffectNode() const { return effectNode; }
    cocos2d::Rect getVisualBounds();
    std::optional<ThemeMetrics> getThemeMetrics() const;
    // The theme of the owner's game, or null.
    const Theme* getTheme() const;
    // A point in the main node's space: the middle of the tile at offset (dx, dy) from the
    // object, lifted by su; sides 1, 3, 5 and 7 move it to the middle of one edge.
    cocos2d::Vec2 getTileAnchor(const cocos2d::Vec2& tileOffset, int side) const;

    map::MapObject* getOwner() const { return owner; }
    bool isFlat() const { return flat; }
    void setFlat(bool value) { flat = value; }
    bool isPreviewMode() const { return previewMode; }
    TrackedActions& getTrackedActions() { return trackedActions; }
    // The icon layer, or null before the first icon.
    cocos2d::Node* getIconLayer() const;
    // The width of the widest icon row (0 without rows).
    float getWidestRowWidth() const;

protected:
    struct IconEntry;
    struct IconRow;
    struct IconHolder;

    void ensureIconHolder();
    void layoutIcons();
    void processIconQueue();

    map::MapObject* owner;
    SelectionShape* selectionShape;
    cocos2d::Node* node = nullptr;
    cocos2d::Node* wrapperNode = nullptr;
    cocos2d::Node* effectNode = nullptr;
    std::unique_ptr<IconHolder> iconHolder;
    std::string shaderName;
    std::uint16_t drawOrder = 0;
    bool flat = false;
    bool previewMode = false;
    TrackedActions trackedActions;
};

// An instant action that, on its first run, drops its node's entry from the drawable's tracked
// actions.
class DrawableCallback : public cocos2d::ActionInstant {
public:
    static DrawableCallback* create(cocos2d::Node* node, IDrawable* drawable);

    DrawableCallback* clone() const override { return create(node, drawable); }
    DrawableCallback* reverse() const override { return create(node, drawable); }
    void update(float time) override;

private:
    cocos2d::Node* node = nullptr;
    IDrawable* drawable = nullptr;
    bool done = false;
};

// Holds one volatile icon; when its content removes itself, the wrapper leaves too.
class VolatileIconNodeWrapper : public cocos2d::Node {
public:
    static VolatileIconNodeWrapper* create(IDrawable* drawable, cocos2d::Node* content);

    void removeChild(cocos2d::Node* child, bool cleanup = true) override;

private:
    IDrawable* drawable = nullptr;
};

} // namespace game::drawables
