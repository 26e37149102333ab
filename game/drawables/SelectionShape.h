// The touch and selection shapes of drawables, in the drawable's node space (origin at the
// object's anchor on the ground, y up): rectangles and diamonds (x is the horizontal centre, y
// the bottom edge), polygons, compounds, and the shared shape of objects nobody can select.
// Shapes are read from the JSON of unit skins and dynamic building definitions.
#pragma once

#include "engine/math/Geometry.h"

#include <memory>
#include <vector>

namespace Json {
class Value;
}

namespace cocos2d {
class Node;
}

namespace game::drawables {

class SelectionShape {
public:
    virtual ~SelectionShape() = default;
    // True when the shape touches the axis-aligned ellipse around centre with the radii.
    virtual bool intersectsEllipse(const cocos2d::Vec2& centre, const cocos2d::Size& radii) const = 0;
    virtual bool contains(const cocos2d::Vec2& point) const = 0;
    // A node drawing the outline; null for shapes without one.
    virtual cocos2d::Node* createDebugNode() const = 0;

    const cocos2d::Rect& getBounds() const { return bounds; }

protected:
    cocos2d::Rect bounds;
};

class NonSelectableShape : public SelectionShape {
public:
    // The one shared instance.
    static NonSelectableShape* getShared();

    bool intersectsEllipse(const cocos2d::Vec2& centre, const cocos2d::Size& radii) const override
    {
        return false;
    }
    bool contains(const cocos2d::Vec2& point) const override { return false; }
    cocos2d::Node* createDebugNode() const override { return nullptr; }
};

class RectangleShape : public SelectionShape {
public:
    RectangleShape(float x, float y, float width, float height);
    bool intersectsEllipse(const cocos2d::Vec2& centre, const cocos2d::Size& radii) const override;
    bool contains(const cocos2d::Vec2& point) const override;
    cocos2d::Node* createDebugNode() const override;
};

class DiamondShape : public SelectionShape {
public:
    DiamondShape(float x, float y, float width, float height);
    bool intersectsEllipse(const cocos2d::Vec2& centre, const cocos2d::Size& radii) const override;
    bool contains(const cocos2d::Vec2& point) const override;
    cocos2d::Node* createDebugNode() const override;
};

class PolygonShape : public SelectionShape {
public:
    explicit PolygonShape(std::vector<cocos2d::Vec2> points);
    bool intersectsEllipse(const cocos2d::Vec2& centre, const cocos2d::Size& radii) const override;
    // Even-odd crossing test against a reference point just below the bounds.
    bool contains(const cocos2d::Vec2& point) const override;
    cocos2d::Node* createDebugNode() const override;

    const std::vector<cocos2d::Vec2>& getPoints() const { return points; }

private:
    std::vector<cocos2d::Vec2> points;
};

class CompoundShape : public SelectionShape {
public:
    CompoundShape() { recomputeBounds(); }
    explicit CompoundShape(std::vector<std::unique_ptr<SelectionShape>> members);

    bool intersectsEllipse(const cocos2d::Vec2& centre, const cocos2d::Size& radii) const override;
    bool contains(const cocos2d::Vec2& point) const override;
    cocos2d::Node* createDebugNode() const override;

    // An owner that appends members calls recomputeBounds afterwards.
    std::vector<std::unique_ptr<SelectionShape>>& getMembers() { return members; }
    const std::vector<std::unique_ptr<SelectionShape>>& getMembers() const { return members; }
    void recomputeBounds();

private:
    std::vector<std::unique_ptr<SelectionShape>> members;
};

// The closest point to p on the segment from a to b.
cocos2d::Vec2 closestPointOnSegment(const cocos2d::Vec2& a, const cocos2d::Vec2& b, const cocos2d::Vec2& p);

// An object reads a rectangle or diamond by its "shape" member; an array reads each element and
// gives the one result or a compound of several. Anything malformed gives null.
std::unique_ptr<SelectionShape> readSelectionShape(const Json::Value& value);
std::unique_ptr<SelectionShape> readRectangleShape(const Json::Value& object);
std::unique_ptr<SelectionShape> readDiamondShape(const Json::Value& object);

} // namespace game::drawables
