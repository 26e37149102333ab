/*
 * Draws a rectangle as a four-vertex triangle strip, in one colour or as a gradient across its
 * corners. Initialisation stores the colours, then setContentSize writes the corner positions and
 * updateColor the corner colours. draw() queues a custom command whose callback, onDraw, hands
 * both arrays to GL when the renderer runs it. The gradient class replaces the colour step through
 * the virtual updateColor, so its fields must be set before the base initialisation runs.
 */
#include "engine/2d/LayerColor.h"

#include "engine/2d/ClippingNode.h"
#include "engine/core/Director.h"
#include "engine/gl/GLProgram.h"
#include "engine/gl/GLProgramState.h"
#include "engine/gl/GLStateCache.h"
#include "engine/renderer/Renderer.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace cocos2d {

// The result belongs to the autorelease pool, so a caller that keeps it must retain it or add it
// to a parent. A failed init gives nullptr.
LayerColor* LayerColor::create()
{
    auto* layer = new LayerColor();
    if (layer->init()) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

LayerColor* LayerColor::create(const Color4B& color)
{
    auto* layer = new LayerColor();
    if (layer->initWithColor(color)) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

LayerColor* LayerColor::create(const Color4B& color, float width, float height)
{
    auto* layer = new LayerColor();
    if (layer->initWithColor(color, width, height)) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

LayerColor::LayerColor() = default;

LayerColor::~LayerColor() = default;

// With zero alpha and the default blend, draw() queues nothing outside a stencil pass until the
// colour or opacity changes.
bool LayerColor::init()
{
    const Size size = Director::getInstance()->getWinSize();
    return initWithColor(Color4B(0, 0, 0, 0), size.width, size.height);
}

bool LayerColor::initWithColor(const Color4B& color)
{
    const Size size = Director::getInstance()->getWinSize();
    return initWithColor(color, size.width, size.height);
}

bool LayerColor::initWithColor(const Color4B& color, float width, float height)
{
    if (!Layer::init()) {
        return false;
    }
    _blendFunc = BlendFunc::ALPHA_NON_PREMULTIPLIED;
    _displayedColor = _realColor = Color3B(color.r, color.g, color.b);
    _displayedOpacity = _realOpacity = color.a;
    setContentSize(Size(width, height));
    // Needs the colour fields set above. The call is virtual, so a LayerGradient fills its corners
    // here with its own version.
    updateColor();
    setGLProgramState(GLProgramState::getOrCreateWithGLProgramName(GLProgram::SHADER_NAME_POSITION_COLOR));
    return true;
}

void LayerColor::setContentSize(const Size& size)
{
    // Strip order is bottom left, bottom right, top left, top right. LayerGradient::updateColor
    // lists its weights in the same order, so the two must change together.
    _squareVertices[0] = Vec2(0.0f, 0.0f);
    _squareVertices[1] = Vec2(size.width, 0.0f);
    _squareVertices[2] = Vec2(0.0f, size.height);
    _squareVertices[3] = Vec2(size.width, size.height);
    Layer::setContentSize(size);
}

void LayerColor::changeWidth(float width)
{
    setContentSize(Size(width, _contentSize.height));
}

void LayerColor::changeHeight(float height)
{
    setContentSize(Size(_contentSize.width, height));
}

void LayerColor::changeWidthAndHeight(float width, float height)
{
    setContentSize(Size(width, height));
}

void LayerColor::updateColor()
{
    const Color4F color(_displayedColor.r / 255.0f, _displayedColor.g / 255.0f, _displayedColor.b / 255.0f,
                        _displayedOpacity / 255.0f);
    // Alpha does not scale the colour: (255, 0, 0, 128) becomes (1, 0, 0, 0.502).
    for (auto& c : _squareColors) {
        c = color;
    }
}

void LayerColor::draw(Renderer* renderer, const Mat4& transform, uint32_t flags)
{
    // Fully transparent, it leaves the frame as it is where the blend scales the colour by its
    // alpha (or the colour is black); a clipping node's stencil is drawn whatever its alpha.
    if (_blendFunc.dst == GL_ONE_MINUS_SRC_ALPHA && !ClippingNode::isVisitingStencil()) {
        // At alpha 0 the destination factor is 1, so the frame survives if the source adds
        // nothing. GL_SRC_ALPHA ensures that for any colour; GL_ONE would still add a red corner's
        // (1, 0, 0), so there the colour must be black too. One visible corner is enough to draw
        // the layer.
        const bool scaled = _blendFunc.src == GL_SRC_ALPHA;
        const bool clear =
            std::all_of(std::begin(_squareColors), std::end(_squareColors), [scaled](const Color4F& c) {
                return c.a == 0.0f && (scaled || (c.r == 0.0f && c.g == 0.0f && c.b == 0.0f));
            });
        if (clear) {
            return;
        }
    }
    _customCommand.init(_globalZOrder, transform, flags);
    // The command keeps the transform; a callback holding only the node needs no allocation.
    _drawFlags = flags;
    // The callback captures this and the renderer gets a pointer to a member, so the node must
    // outlive the queued command.
    _customCommand.func = [this]() { onDraw(_customCommand.getModelViewTransform(), _drawFlags); };
    renderer->addCommand(&_customCommand);
}

void LayerColor::onDraw(const Mat4& transform, uint32_t flags)
{
    GLProgramState* state = getGLProgramState();
    if (!state) {
        return;
    }
    state->apply(transform);
    GL::enableVertexAttribs(VERTEX_ATTRIB_FLAG_POSITION | VERTEX_ATTRIB_FLAG_COLOR);
    // With no buffer bound, the pointers below are client memory addresses, not buffer offsets.
    // Stride 0 means tightly packed floats.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_POSITION, 2, GL_FLOAT, GL_FALSE, 0, _squareVertices);
    glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_COLOR, 4, GL_FLOAT, GL_FALSE, 0, _squareColors);
    GL::blendFunc(_blendFunc.src, _blendFunc.dst);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    Director::getInstance()->getRenderer()->addDrawnBatches(1);
    Director::getInstance()->getRenderer()->addDrawnVertices(4);
}

LayerGradient* LayerGradient::create()
{
    auto* layer = new LayerGradient();
    if (layer->init()) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

LayerGradient* LayerGradient::create(const Color4B& start, const Color4B& end)
{
    auto* layer = new LayerGradient();
    if (layer->initWithColor(start, end)) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

LayerGradient* LayerGradient::create(const Color4B& start, const Color4B& end, const Vec2& v)
{
    auto* layer = new LayerGradient();
    if (layer->initWithColor(start, end, v)) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

bool LayerGradient::init()
{
    return initWithColor(Color4B(0, 0, 0, 255), Color4B(0, 0, 0, 255));
}

bool LayerGradient::initWithColor(const Color4B& start, const Color4B& end)
{
    return initWithColor(start, end, Vec2(0.0f, -1.0f));
}

bool LayerGradient::initWithColor(const Color4B& start, const Color4B& end, const Vec2& v)
{
    // Stored first because the base call below reaches updateColor(), which reads these fields.
    _startColor = Color3B(start.r, start.g, start.b);
    _endColor = Color3B(end.r, end.g, end.b);
    _startOpacity = start.a;
    _endOpacity = end.a;
    _alongVector = v;
    _compressedInterpolation = true;
    // The node's own opacity is a separate factor on both ends, so it starts at 255. Passing a
    // start.a of 128 would apply it twice: 128 * 128 / 255 is about 64.
    return LayerColor::initWithColor(Color4B(start.r, start.g, start.b, 255));
}

void LayerGradient::updateColor()
{
    LayerColor::updateColor();
    const float length = std::sqrt(_alongVector.x * _alongVector.x + _alongVector.y * _alongVector.y);
    // A zero vector cannot be normalised; the flat colour written by the base call stays and the
    // start and end fields have no effect.
    if (length == 0.0f) {
        return;
    }
    const float c = std::sqrt(2.0f);
    Vec2 u(_alongVector.x / length, _alongVector.y / length);
    // Stretch diagonal directions so that the full colours land on the corners.
    if (_compressedInterpolation) {
        // Scales u so that |x| + |y| equals c, which makes the corner weights reach exactly 0 and
        // 1. A true diagonal is multiplied by 1, an axis direction by 1.414. For (0, -1), u
        // becomes (0, -1.414), giving weight 0 at the bottom and 1 at the top; unscaled, they
        // would be about 0.15 and 0.85.
        const float h2 = 1.0f / (std::fabs(u.x) + std::fabs(u.y));
        u = u * (h2 * c);
    }
    const float opacity = _displayedOpacity / 255.0f;
    // The end's opacity is scaled by the node's: 128 under a displayed opacity of 128 gives alpha
    // 0.25.
    const Color4F s(_startColor.r / 255.0f, _startColor.g / 255.0f, _startColor.b / 255.0f,
                    _startOpacity * opacity / 255.0f);
    const Color4F e(_endColor.r / 255.0f, _endColor.g / 255.0f, _endColor.b / 255.0f,
                    _endOpacity * opacity / 255.0f);
    // Corner k gets the start colour in proportion to how far it lies against the vector.
    const float weights[4] = {
        (c + u.x + u.y) / (2.0f * c), // bottom left
        (c - u.x + u.y) / (2.0f * c), // bottom right
        (c + u.x - u.y) / (2.0f * c), // top left
        (c - u.x - u.y) / (2.0f * c), // top right
    };
    for (int i = 0; i < 4; ++i) {
        const float w = weights[i];
        _squareColors[i] = Color4F(e.r + (s.r - e.r) * w, e.g + (s.g - e.g) * w, e.b + (s.b - e.b) * w,
                                   e.a + (s.a - e.a) * w);
    }
}

void LayerGradient::setStartColor(const Color3B& color)
{
    _startColor = color;
    updateColor();
}

void LayerGradient::setEndColor(const Color3B& color)
{
    _endColor = color;
    updateColor();
}

void LayerGradient::setStartOpacity(uint8_t opacity)
{
    _startOpacity = opacity;
    updateColor();
}

void LayerGradient::setEndOpacity(uint8_t opacity)
{
    _endOpacity = opacity;
    updateColor();
}

// Just the direction counts, since updateColor() normalises it: (0, -5) acts like (0, -1).
void LayerGradient::setVector(const Vec2& alongVector)
{
    _alongVector = alongVector;
    updateColor();
}

void LayerGradient::setCompressedInterpolation(bool compress)
{
    _compressedInterpolation = compress;
    updateColor();
}

} // namespace cocos2d
