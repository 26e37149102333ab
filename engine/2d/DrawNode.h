// Immediate shapes kept until cleared: lines drawn with the GL line width, filled polygons with
// optional borders, dots, circles and ellipses, rectangles. Colours are straight alpha; they are
// premultiplied when stored.
#pragma once

#include "engine/core/Node.h"
#include "engine/renderer/CustomCommand.h"

#include <vector>

namespace cocos2d {

class DrawNode : public Node, public BlendProtocol {
public:
    static DrawNode* create(float defaultLineWidth = 2.0f);
    bool init() override;

    void setLineWidth(float lineWidth) { _lineWidth = lineWidth; }
    float getLineWidth() const { return _lineWidth; }
    void clear();

    void drawPoint(const Vec2& point, float pointSize, const Color4F& color);
    // A GL line of the current line width, not a filled segment.
    void drawLine(const Vec2& origin, const Vec2& destination, const Color4F& color);
    void drawRect(const Vec2& origin, const Vec2& destination, const Color4F& color);
    void drawSolidRect(const Vec2& origin, const Vec2& destination, const Color4F& color);
    void drawPoly(const Vec2* poli, unsigned int numberOfPoints, bool closePolygon, const Color4F& color);
    // Filled convex polygon; a border of `borderWidth` on each side of the outline when > 0.
    void drawPolygon(const Vec2* verts, int count, const Color4F& fillColor, float borderWidth,
                     const Color4F& borderColor);
    void drawSolidPoly(const Vec2* poli, unsigned int numberOfPoints, const Color4F& color);
    void drawTriangle(const Vec2& p1, const Vec2& p2, const Vec2& p3, const Color4F& color);
    void drawDot(const Vec2& pos, float radius, const Color4F& color);
    // A filled quad of half-width `radius` from `from` to `to`.
    void drawSegment(const Vec2& from, const Vec2& to, float radius, const Color4F& color);
    // Outline of an ellipse (radius scaled by scaleX/scaleY), rotated by `angle` radians.
    void drawCircle(const Vec2& center, float radius, float angle, unsigned int segments,
                    bool drawLineToCenter, float scaleX, float scaleY, const Color4F& color);
    void drawCircle(const Vec2& center, float radius, float angle, unsigned int segments,
                    bool drawLineToCenter, const Color4F& color);
    void drawSolidCircle(const Vec2& center, float radius, float angle, unsigned int segments, float scaleX,
                         float scaleY, const Color4F& color);
    void drawSolidCircle(const Vec2& center, float radius, float angle, unsigned int segments,
                         const Color4F& color);

    void setBlendFunc(const BlendFunc& blendFunc) override { _blendFunc = blendFunc; }
    const BlendFunc& getBlendFunc() const override { return _blendFunc; }

    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;

protected:
    explicit DrawNode(float lineWidth = 2.0f);
    ~DrawNode() override;

    void onDrawTriangles(const Mat4& transform);
    void onDrawLines(const Mat4& transform);
    void onDrawPoints(const Mat4& transform);
    void addTriangle(const Vec2& a, const Vec2& b, const Vec2& c, const Color4B& color);

    struct PointVertex {
        Vec2 position;
        Color4B color;
        float size;
    };

    BlendFunc _blendFunc = BlendFunc::ALPHA_PREMULTIPLIED;
    float _lineWidth;
    std::vector<V2F_C4B_T2F> _triangles;
    struct LineBatch {
        float width;
        std::vector<V2F_C4B_T2F> vertices;
    };
    std::vector<LineBatch> _lines;
    std::vector<PointVertex> _points;
    CustomCommand _customCommand;
};

} // namespace cocos2d
