/*
 * Checks how selection shapes are read from JSON and how they answer point and ellipse queries. A
 * table of JSON texts goes through readSelectionShape, and each readable result is compared by
 * bounds and sample points. The later tests look at what kind of shape an array gives, then build
 * polygon, rectangle and diamond shapes directly to test their outlines. The tests share no state,
 * so they can run in any order.
 */
#include "engine/core/Node.h"
#include "game/drawables/SelectionShape.h"

#include "tests/game/drawables/JsonSupport.h"

#include <memory>

using namespace game::drawables;
using cocos2d::Rect;
using cocos2d::Size;
using cocos2d::Vec2;

namespace {

using drawabletest::json;

// One row of the table. The bounds and the two point lists are looked at only when readable is
// true, so the unreadable rows leave them empty.
struct ShapeCase {
    const char* json;
    bool readable;
    Rect bounds;
    std::vector<Vec2> inside;
    std::vector<Vec2> outside;
};

} // namespace

TEST(SelectionShapeTest, ReadsShapesFromJson)
{
    // In these rows x is the middle of the shape and y its bottom edge: x 3 with width 4 spans 1
    // to 5, and y 2 with height 2 spans 2 to 4. Edges count as inside. A width of true reads as 1,
    // while the string "2" makes the shape unreadable. In the last row, (5, 1) lies in the joint
    // bounds but in neither member.
    const ShapeCase cases[] = {
        {R"({"width": 2, "height": 1})",
         true,
         Rect(-1, 0, 2, 1),
         {{1, 1}, {-1, 0}, {0, 0.5f}},
         {{1.01f, 1}, {0, -0.1f}}},
        {R"({"shape": "rect", "x": 3, "y": 2, "width": 4, "height": 2})",
         true,
         Rect(1, 2, 4, 2),
         {{1, 2}, {5, 4}},
         {{0.9f, 3}}},
        {R"({"shape": "rectangle", "width": true, "height": 2.5})",
         true,
         Rect(-0.5f, 0, 1, 2.5f),
         {{0, 2.5f}},
         {}},
        {R"({"shape": "diamond", "x": 0, "y": 0, "width": 4, "height": 2})",
         true,
         Rect(-2, 0, 4, 2),
         {{0, 1}, {2, 1}, {0, 2}},
         {{1.5f, 1.5f}, {-2.1f, 1}}},
        {R"({"shape": 7, "width": 2, "height": 2})", true, Rect(-1, 0, 2, 2), {{0, 0}}, {}},
        {R"({"x": "a", "y": null, "width": 2, "height": 2})", true, Rect(-1, 0, 2, 2), {}, {}},
        {R"({"shape": "circle", "width": 1, "height": 1})", false, {}, {}, {}},
        {R"({"x": 1, "y": 1})", false, {}, {}, {}},
        {R"({"width": "2", "height": 1})", false, {}, {}, {}},
        {R"([{"width": 2, "height": 1}])", true, Rect(-1, 0, 2, 1), {{1, 1}}, {}},
        {R"([])", false, {}, {}, {}},
        {R"(null)", false, {}, {}, {}},
        {R"("rect")", false, {}, {}, {}},
        {R"([{"width": 2, "height": 2}, {"shape": "diamond", "x": 10, "width": 2, "height": 2}])",
         true,
         Rect(-1, 0, 12, 2),
         {{0, 0}, {10, 1}},
         {{5, 1}, {9.1f, 0.1f}}},
    };
    for (const ShapeCase& c : cases) {
        SCOPED_TRACE(c.json);
        std::unique_ptr<SelectionShape> shape = readSelectionShape(json(c.json));
        // A mismatch ends the whole test, as the checks below would otherwise work on a shape that
        // is not there.
        ASSERT_EQ(shape != nullptr, c.readable);
        // Reached with null only in rows that expect it, so there is nothing more to compare.
        if (!shape) {
            continue;
        }
        EXPECT_TRUE(shape->getBounds().equals(c.bounds))
            << shape->getBounds().origin.x << "," << shape->getBounds().origin.y << " "
            << shape->getBounds().size.width << "x" << shape->getBounds().size.height;
        for (const Vec2& p : c.inside) {
            EXPECT_TRUE(shape->contains(p)) << p.x << "," << p.y;
        }
        for (const Vec2& p : c.outside) {
            EXPECT_FALSE(shape->contains(p)) << p.x << "," << p.y;
        }
    }
}

TEST(SelectionShapeTest, ArrayOfOneIsThatShapeAndSeveralMakeACompound)
{
    // The shape is owned by a temporary that dies with this statement, so the cast pointer is only
    // compared and not kept.
    EXPECT_NE(dynamic_cast<RectangleShape*>(readSelectionShape(json(R"([{"width": 2, "height": 1}])")).get()),
              nullptr);
    auto compound = readSelectionShape(
        json(R"([{"width": 2, "height": 1}, {"shape": "bad"}, {"width": 1, "height": 1}])"));
    // This pointer borrows from compound, which has to outlive it.
    auto* members = dynamic_cast<CompoundShape*>(compound.get());
    ASSERT_NE(members, nullptr);
    // The element that reads as nothing is left out.
    EXPECT_EQ(members->getMembers().size(), 2u);
}

TEST(SelectionShapeTest, PolygonCrossingTest)
{
    // An L-shaped outline: the notch at the top right is outside.
    PolygonShape polygon({{0, 0}, {4, 0}, {4, 2}, {2, 2}, {2, 4}, {0, 4}});
    EXPECT_TRUE(polygon.getBounds().equals(Rect(0, 0, 4, 4)));
    EXPECT_TRUE(polygon.contains(Vec2(1, 1)));
    EXPECT_TRUE(polygon.contains(Vec2(3, 1)));
    EXPECT_TRUE(polygon.contains(Vec2(1, 3)));
    EXPECT_FALSE(polygon.contains(Vec2(3, 3)));
    EXPECT_FALSE(polygon.contains(Vec2(5, 1)));
    // The centre (3, 3) is in the notch, but the edges x = 2 and y = 2 are 1 away and the radii of
    // 1.5 reach them.
    EXPECT_TRUE(polygon.intersectsEllipse(Vec2(3, 3), Size(1.5f, 1.5f)));
    // Here the nearest edges are 1.5 away, beyond the radii of 0.5.
    EXPECT_FALSE(polygon.intersectsEllipse(Vec2(3.5f, 3.5f), Size(0.5f, 0.5f)));

    // With no points the bounds are inside out: they start at 10000 and a size of -20000 puts the
    // far edge at -10000.
    PolygonShape empty({});
    EXPECT_TRUE(empty.getBounds().equals(Rect(10000, 10000, -20000, -20000)));
    EXPECT_FALSE(empty.contains(Vec2(0, 0)));
    EXPECT_FALSE(empty.intersectsEllipse(Vec2(0, 0), Size(100, 100)));
}

TEST(SelectionShapeTest, EllipseTouchesOutlines)
{
    RectangleShape rect(0, 0, 2, 2); // (-1, 0) to (1, 2)
    // The small ellipse lies wholly inside and crosses no edge, yet it counts as a hit.
    EXPECT_TRUE(rect.intersectsEllipse(Vec2(0, 1), Size(0.1f, 0.1f)));
    // The right edge is at x = 1, exactly one horizontal radius from the centre, and touching is
    // enough. With 0.9 the next check falls 0.1 short, however tall the ellipse is.
    EXPECT_TRUE(rect.intersectsEllipse(Vec2(2, 1), Size(1.0f, 0.5f)));
    EXPECT_FALSE(rect.intersectsEllipse(Vec2(2, 1), Size(0.9f, 5.0f)));
    DiamondShape diamond(0, 0, 4, 2);
    // The centre itself is outside the diamond (1.5 / 2 + 0.5 / 1 = 1.25, more than 1), but the
    // slanted edge is only about 0.22 away.
    EXPECT_TRUE(diamond.intersectsEllipse(Vec2(1.5f, 1.5f), Size(0.5f, 0.5f)));
    EXPECT_FALSE(diamond.intersectsEllipse(Vec2(2, 2), Size(0.3f, 0.3f)));
    EXPECT_FALSE(NonSelectableShape::getShared()->contains(Vec2(0, 0)));
    EXPECT_TRUE(NonSelectableShape::getShared()->getBounds().equals(Rect(0, 0, 0, 0)));
    // A compound without members has a plain zero rectangle, unlike the inverted bounds of the
    // empty polygon.
    EXPECT_TRUE(CompoundShape().getBounds().equals(Rect(0, 0, 0, 0)));
}

TEST(SelectionShapeTest, ClosestPointOnSegment)
{
    // The foot of the perpendicular would be at x = -5, before the start, so the result is held at
    // the start point. The next check does the same at the far end, and the last one lands inside
    // the segment.
    EXPECT_EQ(closestPointOnSegment(Vec2(0, 0), Vec2(10, 0), Vec2(-5, 3)), Vec2(0, 0));
    EXPECT_EQ(closestPointOnSegment(Vec2(0, 0), Vec2(10, 0), Vec2(15, 3)), Vec2(10, 0));
    EXPECT_EQ(closestPointOnSegment(Vec2(0, 0), Vec2(10, 0), Vec2(4, 3)), Vec2(4, 0));
}
