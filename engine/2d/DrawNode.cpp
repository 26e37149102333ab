/*
 * Collects points, lines and filled shapes as coloured vertices and draws them without textures.
 * The shape methods reduce their input to triangles, line pairs or points and append them to
 * _triangles, _lines and _points; these lists stay until clear, so a shape added once appears in
 * each later draw. draw queues a single command whose callback draws triangles first, then lines,
 * then points, whatever the order of the calls that added them. Colours are premultiplied on entry
 * to match the blend function set in init.
 */
#include "engine/2d/DrawNode.h"

#include "engine/core/Director.h"
#include "engine/gl/GLProgram.h"
#include "engine/gl/GLProgramState.h"
#include "engine/gl/GLStateCache.h"
#include "engine/renderer/Renderer.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace cocos2d {

namespace {

// Multiplies before clamping and rounding: red 1, green 0.5, blue 0 at alpha 0.5 gives 128, 64, 0,
// 128. The clamp keeps the value within 0 to 1, so the conversion to a byte cannot overflow.
Color4B premultiplied(const Color4F& c)
{
    auto clamp = [](float v) { return uint8_t(std::lround(std::fmax(0.0f, std::fmin(1.0f, v)) * 255.0f)); };
    return Color4B(clamp(c.r * c.a), clamp(c.g * c.a), clamp(c.b * c.a), clamp(c.a));
}

V2F_C4B_T2F vertex(const Vec2& p, const Color4B& color)
{
    V2F_C4B_T2F v;
    v.vertices = p;
    v.colors = color;
    v.texCoords = Tex2F(0.0f, 0.0f);
    return v;
}

void setVertexPointers(const V2F_C4B_T2F* data)
{
    const auto* base = reinterpret_cast<const char*>(data);
    // With no buffer bound, GL takes the pointers as client memory, which it reads only at
    // glDrawArrays; the vertices must stay in place until then.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_POSITION, 2, GL_FLOAT, GL_FALSE, sizeof(V2F_C4B_T2F),
                          base + offsetof(V2F_C4B_T2F, vertices));
    // Normalised, so bytes 0 to 255 reach the shader as 0 to 1.
    glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_COLOR, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(V2F_C4B_T2F),
                          base + offsetof(V2F_C4B_T2F, colors));
}

// Gives at least 3 points, so callers may use points[0] without a check. The first point is not
// repeated at the end: 4 segments from angle 0 give right, top, left and bottom. The angle moves
// the starting point; the scales stretch along the x and y axes afterwards.
std::vector<Vec2> ellipsePoints(const Vec2& center, float radius, float angle, unsigned int segments,
                                float scaleX, float scaleY)
{
    std::vector<Vec2> points;
    segments = std::max(3u, segments);
    const float step = 2.0f * float(M_PI) / float(segments);
    for (unsigned int i = 0; i < segments; ++i) {
        const float a = step * float(i) + angle;
        points.emplace_back(radius * std::cos(a) * scaleX + center.x,
                            radius * std::sin(a) * scaleY + center.y);
    }
    return points;
}

} // namespace

DrawNode* DrawNode::create(float defaultLineWidth)
{
    auto* node = new DrawNode(defaultLineWidth);
    if (node->init()) {
        node->autorelease();
        return node;
    }
    delete node;
    return nullptr;
}

DrawNode::DrawNode(float lineWidth) : _lineWidth(lineWidth) {}

DrawNode::~DrawNode() = default;

bool DrawNode::init()
{
    if (!Node::init()) {
        return false;
    }
    _blendFunc = BlendFunc::ALPHA_PREMULTIPLIED;
    setGLProgramState(GLProgramState::getOrCreateWithGLProgramName(GLProgram::SHADER_NAME_POSITION_COLOR));
    return true;
}

void DrawNode::clear()
{
    _triangles.clear();
    _lines.clear();
    _points.clear();
}

void DrawNode::addTriangle(const Vec2& a, const Vec2& b, const Vec2& c, const Color4B& color)
{
    _triangles.push_back(vertex(a, color));
    _triangles.push_back(vertex(b, color));
    _triangles.push_back(vertex(c, color));
}

void DrawNode::drawPoint(const Vec2& point, float pointSize, const Color4F& color)
{
    _points.push_back(PointVertex{point, premultiplied(color), pointSize});
}

void DrawNode::drawLine(const Vec2& origin, const Vec2& destination, const Color4F& color)
{
    const Color4B c = premultiplied(color);
    // A batch has one width, since glLineWidth cannot change within a draw call. Only the last
    // batch is tried, which keeps the lines in the order they were added: widths 1, 1, 2, 1 make
    // three batches.
    if (_lines.empty() || _lines.back().width != _lineWidth) {
        _lines.push_back(LineBatch{_lineWidth, {}});
    }
    _lines.back().vertices.push_back(vertex(origin, c));
    _lines.back().vertices.push_back(vertex(destination, c));
}

void DrawNode::drawRect(const Vec2& origin, const Vec2& destination, const Color4F& color)
{
    drawLine(origin, Vec2(destination.x, origin.y), color);
    drawLine(Vec2(destination.x, origin.y), destination, color);
    drawLine(destination, Vec2(origin.x, destination.y), color);
    drawLine(Vec2(origin.x, destination.y), origin, color);
}

void DrawNode::drawSolidRect(const Vec2& origin, const Vec2& destination, const Color4F& color)
{
    const Vec2 verts[4] = {origin, Vec2(destination.x, origin.y), destination, Vec2(origin.x, destination.y)};
    drawSolidPoly(verts, 4, color);
}

void DrawNode::drawPoly(const Vec2* poli, unsigned int numberOfPoints, bool closePolygon,
                        const Color4F& color)
{
    if (!poli || numberOfPoints < 2) {
        return;
    }
    // Three points give two lines here and a third when closed.
    for (unsigned int i = 0; i + 1 < numberOfPoints; ++i) {
        drawLine(poli[i], poli[i + 1], color);
    }
    if (closePolygon) {
        drawLine(poli[numberOfPoints - 1], poli[0], color);
    }
}

// Fills as a fan from verts[0], which suits convex outlines, then lays the border over the fill as
// one quad for each edge.
void DrawNode::drawPolygon(const Vec2* verts, int count, const Color4F& fillColor, float borderWidth,
                           const Color4F& borderColor)
{
    if (!verts || count < 3) {
        return;
    }
    const Color4B fill = premultiplied(fillColor);
    // A fill that rounds to zero in all four channels is left out, so a bare outline costs no fill
    // triangles.
    if (fill.a > 0 || fill.r > 0 || fill.g > 0 || fill.b > 0) {
        for (int i = 1; i + 1 < count; ++i) {
            addTriangle(verts[0], verts[i], verts[i + 1], fill);
        }
    }
    if (borderWidth > 0.0f) {
        const Color4B border = premultiplied(borderColor);
        for (int i = 0; i < count; ++i) {
            const Vec2 a = verts[i];
            const Vec2 b = verts[(i + 1) % count];
            Vec2 d(b.x - a.x, b.y - a.y);
            const float len = std::sqrt(d.x * d.x + d.y * d.y);
            // Repeated points have no direction, and their zero length must not reach the division
            // below.
            if (len <= 0.0f) {
                continue;
            }
            // The normal is borderWidth long and used on both sides, so the band is twice as wide:
            // the edge from (0, 0) to (10, 0) with width 2 covers y from -2 to 2.
            const Vec2 n(-d.y / len * borderWidth, d.x / len * borderWidth);
            const Vec2 a0(a.x - n.x, a.y - n.y);
            const Vec2 a1(a.x + n.x, a.y + n.y);
            const Vec2 b0(b.x - n.x, b.y - n.y);
            const Vec2 b1(b.x + n.x, b.y + n.y);
            addTriangle(a0, b0, b1, border);
            addTriangle(a0, b1, a1, border);
        }
    }
}

void DrawNode::drawSolidPoly(const Vec2* poli, unsigned int numberOfPoints, const Color4F& color)
{
    // A border width of 0 skips the border, so its colour has no effect; fewer than 3 points draw
    // nothing.
    drawPolygon(poli, int(numberOfPoints), color, 0.0f, Color4F());
}

void DrawNode::drawTriangle(const Vec2& p1, const Vec2& p2, const Vec2& p3, const Color4F& color)
{
    addTriangle(p1, p2, p3, premultiplied(color));
}

void DrawNode::drawDot(const Vec2& pos, float radius, const Color4F& color)
{
    const auto points = ellipsePoints(pos, radius, 0.0f, 32, 1.0f, 1.0f);
    const Color4B c = premultiplied(color);
    // A fan of 32 triangles around the centre; the modulo joins the last point to the first.
    for (size_t i = 0; i < points.size(); ++i) {
        addTriangle(pos, points[i], points[(i + 1) % points.size()], c);
    }
}

void DrawNode::drawSegment(const Vec2& from, const Vec2& to, float radius, const Color4F& color)
{
    Vec2 d(to.x - from.x, to.y - from.y);
    const float len = std::sqrt(d.x * d.x + d.y * d.y);
    // Without a length there is no normal, so a zero-length segment becomes a dot.
    if (len <= 0.0f) {
        drawDot(from, radius, color);
        return;
    }
    // radius is half the width of the band; its ends are cut flat at from and to.
    const Vec2 n(-d.y / len * radius, d.x / len * radius);
    const Color4B c = premultiplied(color);
    addTriangle(Vec2(from.x - n.x, from.y - n.y), Vec2(to.x - n.x, to.y - n.y), Vec2(to.x + n.x, to.y + n.y),
                c);
    addTriangle(Vec2(from.x - n.x, from.y - n.y), Vec2(to.x + n.x, to.y + n.y),
                Vec2(from.x + n.x, from.y + n.y), c);
}

void DrawNode::drawCircle(const Vec2& center, float radius, float angle, unsigned int segments,
                          bool drawLineToCenter, float scaleX, float scaleY, const Color4F& color)
{
    const auto points = ellipsePoints(center, radius, angle, segments, scaleX, scaleY);
    drawPoly(points.data(), unsigned(points.size()), true, color);
    if (drawLineToCenter) {
        // points[0] lies at the given angle, so this line shows the circle's rotation.
        drawLine(points[0], center, color);
    }
}

void DrawNode::drawCircle(const Vec2& center, float radius, float angle, unsigned int segments,
                          bool drawLineToCenter, const Color4F& color)
{
    drawCircle(center, radius, angle, segments, drawLineToCenter, 1.0f, 1.0f, color);
}

void DrawNode::drawSolidCircle(const Vec2& center, float radius, float angle, unsigned int segments,
                               float scaleX, float scaleY, const Color4F& color)
{
    const auto points = ellipsePoints(center, radius, angle, segments, scaleX, scaleY);
    drawSolidPoly(points.data(), unsigned(points.size()), color);
}

void DrawNode::drawSolidCircle(const Vec2& center, float radius, float angle, unsigned int segments,
                               const Color4F& color)
{
    drawSolidCircle(center, radius, angle, segments, 1.0f, 1.0f, color);
}

// Draws nothing yet. The callback reads the node's lists later, so the node must live until the
// renderer has run the command, and shapes added in between are drawn too.
void DrawNode::draw(Renderer* renderer, const Mat4& transform, uint32_t flags)
{
    if (_triangles.empty() && _lines.empty() && _points.empty()) {
        return;
    }
    _customCommand.init(_globalZOrder, transform, flags);
    // The command keeps the transform; a callback holding only the node needs no allocation.
    _customCommand.func = [this]() {
        const Mat4& mv = _customCommand.getModelViewTransform();
        onDrawTriangles(mv);
        onDrawLines(mv);
        onDrawPoints(mv);
    };
    renderer->addCommand(&_customCommand);
}

void DrawNode::onDrawTriangles(const Mat4& transform)
{
    if (_triangles.empty() || !getGLProgramState()) {
        return;
    }
    getGLProgramState()->apply(transform);
    GL::blendFunc(_blendFunc.src, _blendFunc.dst);
    GL::enableVertexAttribs(VERTEX_ATTRIB_FLAG_POSITION | VERTEX_ATTRIB_FLAG_COLOR);
    setVertexPointers(_triangles.data());
    glDrawArrays(GL_TRIANGLES, 0, GLsizei(_triangles.size()));
    Renderer* renderer = Director::getInstance()->getRenderer();
    renderer->addDrawnBatches(1);
    renderer->addDrawnVertices(_triangles.size());
}

void DrawNode::onDrawLines(const Mat4& transform)
{
    if (_lines.empty() || !getGLProgramState()) {
        return;
    }
    getGLProgramState()->apply(transform);
    GL::blendFunc(_blendFunc.src, _blendFunc.dst);
    GL::enableVertexAttribs(VERTEX_ATTRIB_FLAG_POSITION | VERTEX_ATTRIB_FLAG_COLOR);
    Renderer* renderer = Director::getInstance()->getRenderer();
    for (const LineBatch& batch : _lines) {
        glLineWidth(batch.width);
        setVertexPointers(batch.vertices.data());
        glDrawArrays(GL_LINES, 0, GLsizei(batch.vertices.size()));
        renderer->addDrawnBatches(1);
        renderer->addDrawnVertices(batch.vertices.size());
    }
    // Line width is global GL state, so it goes back to its default of 1 for whatever draws next.
    glLineWidth(1.0f);
}

void DrawNode::onDrawPoints(const Mat4& transform)
{
    if (_points.empty() || !getGLProgramState()) {
        return;
    }
    // Each point is a small square, so no point-size support is needed from the driver.
    std::vector<V2F_C4B_T2F> quads;
    for (const PointVertex& p : _points) {
        // Half the side, at least 0.5, so the square never gets smaller than 1 unit: size 6 gives
        // 3, size 0 gives 0.5. The size is in node units and scales with the transform.
        const float h = std::max(0.5f, p.size / 2.0f);
        const Vec2 bl(p.position.x - h, p.position.y - h);
        const Vec2 br(p.position.x + h, p.position.y - h);
        const Vec2 tl(p.position.x - h, p.position.y + h);
        const Vec2 tr(p.position.x + h, p.position.y + h);
        for (const Vec2& v : {bl, br, tr, bl, tr, tl}) {
            quads.push_back(vertex(v, p.color));
        }
    }
    getGLProgramState()->apply(transform);
    GL::blendFunc(_blendFunc.src, _blendFunc.dst);
    GL::enableVertexAttribs(VERTEX_ATTRIB_FLAG_POSITION | VERTEX_ATTRIB_FLAG_COLOR);
    // quads is local to this call, so the draw call that reads it has to follow before the method
    // returns.
    setVertexPointers(quads.data());
    glDrawArrays(GL_TRIANGLES, 0, GLsizei(quads.size()));
    Director::getInstance()->getRenderer()->addDrawnBatches(1);
}

} // namespace cocos2d
