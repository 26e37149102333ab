/*
 * Tests points and ellipses against selection shapes, draws the shapes for debugging and reads
 * them from JSON. Rectangles, diamonds and polygons first ask whether the ellipse's centre lies
 * inside, then whether an edge comes near enough; a compound asks its members until one agrees.
 * The bounds are worked out on construction, and the three simple shapes rely on them in contains.
 * The reader calls itself for array elements, so nested arrays can give nested compounds.
 */
#include "game/drawables/SelectionShape.h"

#include "engine/2d/DrawNode.h"

#include <json/value.h>

#include <algorithm>
#include <cmath>

namespace game::drawables {

using cocos2d::Rect;
using cocos2d::Size;
using cocos2d::Vec2;

namespace {

const cocos2d::Color4F kFill(0.5f, 0.0f, 0.0f, 0.5f);
const cocos2d::Color4F kBorder(0.5f, 0.0f, 0.0f, 1.0f);

// True when the edge from a to b comes within the ellipse around c.
bool edgeTouchesEllipse(const Vec2& a, const Vec2& b, const Vec2& c, const Size& r)
{
    // Takes the nearest point in plain distance, then measures its offset in radii. With radii 4
    // and 2, an offset of (2, 1) gives 0.25 + 0.25 = 0.5, a touch. Both radii must be above zero,
    // as they are divisors.
    Vec2 q = closestPointOnSegment(a, b, c);
    float dx = q.x - c.x;
    float dy = q.y - c.y;
    return (dy / r.height) * (dy / r.height) + (dx / r.width) * (dx / r.width) <= 1.0f;
}

// Looks at edges only, so an ellipse lying wholly inside the outline is not found; callers test
// the centre with contains first. The modulo joins the last corner to the first.
bool outlineTouchesEllipse(const std::vector<Vec2>& outline, const Vec2& c, const Size& r)
{
    for (size_t i = 0; i < outline.size(); ++i) {
        if (edgeTouchesEllipse(outline[i], outline[(i + 1) % outline.size()], c, r)) {
            return true;
        }
    }
    return false;
}

std::vector<Vec2> rectangleOutline(const Rect& b)
{
    float x = b.origin.x, y = b.origin.y, w = b.size.width, h = b.size.height;
    return {Vec2(x, y + h), Vec2(x + w, y + h), Vec2(x + w, y), Vec2(x, y)};
}

// Corners run clockwise from the top. DiamondShape::createDebugNode picks them by index, so a
// change of order has to be made there too.
std::vector<Vec2> diamondOutline(const Rect& b)
{
    float x = b.origin.x, y = b.origin.y, w = b.size.width, h = b.size.height;
    return {Vec2(x + w / 2, y + h), Vec2(x + w, y + h / 2), Vec2(x + w / 2, y), Vec2(x, y + h / 2)};
}

// All four sides belong to the box: a point exactly on an edge counts as inside.
bool insideInclusive(const Rect& b, const Vec2& p)
{
    return b.origin.x <= p.x && p.x <= b.origin.x + b.size.width && b.origin.y <= p.y &&
           p.y <= b.origin.y + b.size.height;
}

cocos2d::Node* filledPolygon(const std::vector<Vec2>& corners)
{
    cocos2d::DrawNode* node = cocos2d::DrawNode::create(2.0f);
    node->drawPolygon(corners.data(), static_cast<int>(corners.size()), kFill, 0.2f, kBorder);
    return node;
}

// A number for the shape reader: integer, unsigned, real or boolean.
bool isShapeNumber(const Json::Value& v)
{
    return v.isInt() || v.isUInt() || v.isInt64() || v.isUInt64() || v.isDouble() || v.isBool();
}

// Call it only after isShapeNumber has agreed, since asDouble cannot convert strings, arrays or
// objects. Booleans count as 1 or 0.
float shapeNumber(const Json::Value& v)
{
    return v.isBool() ? (v.asBool() ? 1.0f : 0.0f) : static_cast<float>(v.asDouble());
}

// Width and height are required, while x and y fall back to 0. An object with only width 4 and
// height 2 gives a box from x -2 to 2 and y 0 to 2.
template <typename Shape> std::unique_ptr<SelectionShape> readBoxShape(const Json::Value& object)
{
    // Members can be looked up by key only on an object. The look-ups go through a const
    // reference, so a missing key reads as null and is not added.
    if (!object.isObject()) {
        return nullptr;
    }
    const Json::Value& width = object["width"];
    const Json::Value& height = object["height"];
    if (!isShapeNumber(width) || !isShapeNumber(height)) {
        return nullptr;
    }
    const Json::Value& x = object["x"];
    const Json::Value& y = object["y"];
    return std::make_unique<Shape>(isShapeNumber(x) ? shapeNumber(x) : 0.0f,
                                   isShapeNumber(y) ? shapeNumber(y) : 0.0f, shapeNumber(width),
                                   shapeNumber(height));
}

} // namespace

Vec2 closestPointOnSegment(const Vec2& a, const Vec2& b, const Vec2& p)
{
    Vec2 ab(b.x - a.x, b.y - a.y);
    float lengthSq = ab.x * ab.x + ab.y * ab.y;
    // Both ends coincide, so there is no direction to project on and the division below would be
    // by zero.
    if (lengthSq == 0.0f) {
        return a;
    }
    // The share of the way from a to b at which p projects. For a (0, 0), b (10, 0) and p (3, 4)
    // it is 30 / 100 = 0.3, giving (3, 0). Values outside 0 to 1 fall beyond an end and return
    // that end.
    float t = ((p.x - a.x) * ab.x + (p.y - a.y) * ab.y) / lengthSq;
    if (t < 0.0f) {
        return a;
    }
    if (t > 1.0f) {
        return b;
    }
    return Vec2(a.x + ab.x * t, a.y + ab.y * t);
}

NonSelectableShape* NonSelectableShape::getShared()
{
    // Created on the first call and owned by this function; callers must not delete it or hand it
    // to a unique_ptr.
    static NonSelectableShape shared;
    return &shared;
}

RectangleShape::RectangleShape(float x, float y, float width, float height)
{
    bounds = Rect(x - width * 0.5f, y, width, height);
}

bool RectangleShape::intersectsEllipse(const Vec2& centre, const Size& radii) const
{
    // Both tests are needed: contains finds an ellipse lying wholly inside, and the outline finds
    // one whose centre is outside.
    return contains(centre) || outlineTouchesEllipse(rectangleOutline(bounds), centre, radii);
}

bool RectangleShape::contains(const Vec2& point) const
{
    return insideInclusive(bounds, point);
}

cocos2d::Node* RectangleShape::createDebugNode() const
{
    float x = bounds.origin.x, y = bounds.origin.y, w = bounds.size.width, h = bounds.size.height;
    return filledPolygon({Vec2(x, y), Vec2(x, y + h), Vec2(x + w, y + h), Vec2(x + w, y)});
}

DiamondShape::DiamondShape(float x, float y, float width, float height)
{
    bounds = Rect(x - width * 0.5f, y, width, height);
}

bool DiamondShape::intersectsEllipse(const Vec2& centre, const Size& radii) const
{
    return contains(centre) || outlineTouchesEllipse(diamondOutline(bounds), centre, radii);
}

bool DiamondShape::contains(const Vec2& p) const
{
    float hw = bounds.size.width * 0.5f;
    float hh = bounds.size.height * 0.5f;
    // Adds the distances from the centre, each as a share of the half size. A point half way out
    // on both axes gives 0.5 + 0.5 = 1, on the edge and still inside. Width and height must not be
    // zero.
    return std::fabs(p.y - (bounds.origin.y + hh)) / hh + std::fabs(p.x - (bounds.origin.x + hw)) / hw <=
           1.0f;
}

cocos2d::Node* DiamondShape::createDebugNode() const
{
    std::vector<Vec2> o = diamondOutline(bounds); // top, right, bottom, left
    // Starts at the bottom and runs clockwise, the same sense as the rectangle's debug node.
    return filledPolygon({o[2], o[3], o[0], o[1]});
}

PolygonShape::PolygonShape(std::vector<Vec2> polygon) : points(std::move(polygon))
{
    // The search expects coordinates between -10000 and 10000. Without points the start values
    // remain and give an origin of 10000 and a size of -20000, so the methods below check for an
    // empty list first.
    float maxX = -10000.0f, minX = 10000.0f, maxY = -10000.0f, minY = 10000.0f;
    for (const Vec2& p : points) {
        maxX = std::max(maxX, p.x);
        minX = std::min(minX, p.x);
        maxY = std::max(maxY, p.y);
        minY = std::min(minY, p.y);
    }
    bounds = Rect(minX, minY, maxX - minX, maxY - minY);
}

bool PolygonShape::intersectsEllipse(const Vec2& centre, const Size& radii) const
{
    if (points.empty()) {
        return false;
    }
    if (contains(centre)) {
        return true;
    }
    for (size_t i = 0; i < points.size(); ++i) {
        // The first point pairs with the last, which closes the polygon.
        const Vec2& previous = points[i == 0 ? points.size() - 1 : i - 1];
        if (edgeTouchesEllipse(points[i], previous, centre, radii)) {
            return true;
        }
    }
    return false;
}

bool PolygonShape::contains(const Vec2& p) const
{
    if (points.empty() || !insideInclusive(bounds, p)) {
        return false;
    }
    // The reference lies one unit below the bounds and so outside the polygon. An odd number of
    // edges crossed on the way from it to p means p is inside.
    const Vec2 r(bounds.origin.x + bounds.size.width * 0.5f, bounds.origin.y - 1.0f);
    bool inside = false;
    for (size_t i = 0; i < points.size(); ++i) {
        const Vec2& o = points[i];
        const Vec2& s = points[i == 0 ? points.size() - 1 : i - 1];
        // Repeated neighbouring points form no edge and are passed over.
        if ((p.x == r.x && p.y == r.y) || (o.x == s.x && o.y == s.y)) {
            continue;
        }
        float a = (s.y - o.y) * (p.x - r.x) - (s.x - o.x) * (p.y - r.y);
        // Zero means the edge runs parallel to the test line; it counts as no crossing, and the
        // divisions below are avoided.
        if (a == 0.0f) {
            continue;
        }
        // u is the share of the way from r to p, v the share from o to s; both must be within 0 to
        // 1 for a crossing. In the square from (0, 0) to (4, 4) with p (1, 2), r is (2, -1). The
        // bottom edge from o (4, 0) to s (0, 0) gives a = 12, u = 4 / 12 and v = 7 / 12, the only
        // crossing, so p is inside.
        float u = ((s.x - o.x) * (r.y - o.y) - (s.y - o.y) * (r.x - o.x)) / a;
        float v = ((r.y - o.y) * (p.x - r.x) - (p.y - r.y) * (r.x - o.x)) / a;
        if (u >= 0.0f && u <= 1.0f && v >= 0.0f && v <= 1.0f) {
            inside = !inside;
        }
    }
    return inside;
}

cocos2d::Node* PolygonShape::createDebugNode() const
{
    cocos2d::DrawNode* node = cocos2d::DrawNode::create(2.0f);
    if (points.empty()) {
        return node;
    }
    std::vector<Vec2> fan;
    // The fill is a triangle fan around the centre of the bounds, and repeating the first point
    // closes it: four corners give six vertices. The border is drawn apart, from the points alone.
    fan.push_back(Vec2(bounds.getMidX(), bounds.origin.y + bounds.size.height * 0.5f));
    fan.insert(fan.end(), points.begin(), points.end());
    fan.push_back(points.front());
    node->drawSolidPoly(fan.data(), static_cast<unsigned int>(fan.size()), kFill);
    node->drawPoly(points.data(), static_cast<unsigned int>(points.size()), true, kBorder);
    return node;
}

CompoundShape::CompoundShape(std::vector<std::unique_ptr<SelectionShape>> shapes) : members(std::move(shapes))
{
    recomputeBounds();
}

void CompoundShape::recomputeBounds()
{
    if (members.empty()) {
        bounds = Rect(0, 0, 0, 0);
        return;
    }
    // The first member sets the limits. Starting from 0 would stretch the bounds to the origin, so
    // a lone member from x 5 to 8 would begin at 0.
    float minX = 0, minY = 0, maxX = 0, maxY = 0;
    bool first = true;
    for (const auto& member : members) {
        const Rect& b = member->getBounds();
        if (first) {
            minX = b.origin.x;
            minY = b.origin.y;
            maxX = b.origin.x + b.size.width;
            maxY = b.origin.y + b.size.height;
            first = false;
            continue;
        }
        minX = std::min(minX, b.origin.x);
        minY = std::min(minY, b.origin.y);
        maxX = std::max(maxX, b.origin.x + b.size.width);
        maxY = std::max(maxY, b.origin.y + b.size.height);
    }
    bounds = Rect(minX, minY, maxX - minX, maxY - minY);
}

// Hit tests ask the members directly and never look at the compound's bounds, so stale bounds
// affect only getBounds. Members must not be null here or in the other loops.
bool CompoundShape::intersectsEllipse(const Vec2& centre, const Size& radii) const
{
    for (const auto& member : members) {
        if (member->intersectsEllipse(centre, radii)) {
            return true;
        }
    }
    return false;
}

bool CompoundShape::contains(const Vec2& point) const
{
    for (const auto& member : members) {
        if (member->contains(point)) {
            return true;
        }
    }
    return false;
}

cocos2d::Node* CompoundShape::createDebugNode() const
{
    cocos2d::Node* node = cocos2d::Node::create();
    for (const auto& member : members) {
        // A member without an outline gives null, and there is nothing to add for it.
        if (cocos2d::Node* child = member->createDebugNode()) {
            node->addChild(child, 1);
        }
    }
    return node;
}

std::unique_ptr<SelectionShape> readRectangleShape(const Json::Value& object)
{
    return readBoxShape<RectangleShape>(object);
}

std::unique_ptr<SelectionShape> readDiamondShape(const Json::Value& object)
{
    return readBoxShape<DiamondShape>(object);
}

std::unique_ptr<SelectionShape> readSelectionShape(const Json::Value& value)
{
    if (value.isObject()) {
        const Json::Value& kind = value["shape"];
        // A missing or non-string kind means a rectangle, whereas an unknown name gives null.
        // Names must match exactly, including case.
        if (!kind.isString()) {
            return readRectangleShape(value);
        }
        const std::string name = kind.asString();
        if (name == "rect" || name == "rectangle") {
            return readRectangleShape(value);
        }
        if (name == "diamond") {
            return readDiamondShape(value);
        }
        return nullptr;
    }
    if (value.isArray()) {
        std::vector<std::unique_ptr<SelectionShape>> shapes;
        for (const Json::Value& element : value) {
            // A compound never holds a missing member: elements that read as nothing are left out.
            if (auto shape = readSelectionShape(element)) {
                shapes.push_back(std::move(shape));
            }
        }
        // An empty array, or one whose elements all fail, reads as null and not as an empty
        // compound.
        if (shapes.empty()) {
            return nullptr;
        }
        // A single shape is returned itself, without a compound around it; one good element among
        // broken ones ends up here too.
        if (shapes.size() == 1) {
            return std::move(shapes.front());
        }
        return std::make_unique<CompoundShape>(std::move(shapes));
    }
    return nullptr;
}

} // namespace game::drawables
