/*
 * Draws a text label from distance-field glyphs. Setters store values and raise dirty flags;
 * updateContent() does the layout lazily, when the size is asked for or the label is drawn. draw()
 * then works in a fixed order: layout, colours, attribute pointers, render command, as each step
 * can invalidate the next. Labels on the default program hand their arrays to a shared batch,
 * while a label with a program of its own draws itself in onDraw(). The commands refer to the
 * label's arrays, so the label must outlive their execution.
 */
#include "engine-ext/text/BitmapLabel.h"

#include "engine-ext/text/LineBreakIterator.h"
#include "engine/2d/ClippingNode.h"
#include "engine/gl/GLProgram.h"
#include "engine/gl/GLProgramCache.h"
#include "engine/gl/GLProgramState.h"
#include "engine/gl/GLStateCache.h"
#include "engine/renderer/Renderer.h"
#include "engine/textures/Texture2D.h"
#include "platform/text/Utf8.h"

#include <algorithm>
#include <new>

namespace cocos2d {

namespace {

// The channel number travels as a float varying and is interpolated, so the fragment shader
// compares it with the halves between the channel numbers instead of testing for equality.
const char* const kVertexShader = R"(
attribute vec4 a_position;
attribute vec4 a_color;
attribute vec2 a_texCoord;
attribute float a_page_index;

varying vec4 v_color;
varying vec2 v_texCoord;
varying float v_page_index;

void main()
{
    gl_Position = CC_MVPMatrix * vec4(a_position.xyz, 1.0);
    v_color = a_color;
    v_texCoord = a_texCoord;
    v_page_index = a_page_index;
}
)";

// Channels 0 to 3 of the font page hold its distance fields; above that the glyph lies in the
// alpha of the native glyph atlas. A distance of 0 is deep inside, 1 far outside.
const char* const kFragmentShader = R"(
varying vec4 v_color;
varying vec2 v_texCoord;
varying float v_page_index;

uniform vec2 alphaConfig;
uniform vec2 outlineConfig;
uniform vec3 outlineColor;
uniform int useOutline;
uniform vec4 shadowOffset;

float distanceAt(float page, vec4 offset)
{
    if (page <= 0.5) {
        return 1.0 - texture2D(CC_Texture0, v_texCoord + offset.xy).r;
    }
    if (page <= 1.5) {
        return 1.0 - texture2D(CC_Texture0, v_texCoord + offset.xy).g;
    }
    if (page <= 2.5) {
        return 1.0 - texture2D(CC_Texture0, v_texCoord + offset.xy).b;
    }
    if (page <= 3.5) {
        return 1.0 - texture2D(CC_Texture0, v_texCoord + offset.xy).a;
    }
    return 1.0 - texture2D(CC_Texture1, v_texCoord + offset.zw).a;
}

void main()
{
    float d = distanceAt(v_page_index, vec4(0.0));
    float alpha = 1.0 - smoothstep(alphaConfig.x, alphaConfig.x + alphaConfig.y, d);
    if (useOutline == 0) {
        gl_FragColor = vec4(v_color.rgb, alpha * v_color.a);
        return;
    }
    float d2 = distanceAt(v_page_index, shadowOffset);
    float outlineAlpha = 1.0 - smoothstep(outlineConfig.x, outlineConfig.x + outlineConfig.y, d2);
    float finalAlpha = alpha + (1.0 - alpha) * outlineAlpha;
    vec3 colour = clamp(mix(outlineColor, v_color.rgb, alpha / max(finalAlpha, 0.0001)), 0.0, 1.0);
    gl_FragColor = vec4(colour, finalAlpha * v_color.a);
}
)";

// Put in front of both shaders. The version directive has to come first, and ES fragment shaders
// have no default precision for floats, so one is declared here.
const char* const kCompileHeader = "#version 100\nprecision highp float;\n";
// Desktop drivers without ES shading language support get the same sources as GLSL 1.20.
const char* const kDesktopHeader = "#version 120\n";

// Returns a program with one reference that belongs to the caller, or null after releasing a
// half-built one. Attribute locations take effect at link time, so they are bound before link();
// uniform locations exist only after it, so updateUniforms() comes last.
GLProgram* buildProgram(const char* header)
{
    GLProgram* program = new (std::nothrow) GLProgram();
    if (!program) {
        return nullptr;
    }
    if (!program->initWithByteArrays(kVertexShader, kFragmentShader, header)) {
        program->release();
        return nullptr;
    }
    program->bindPredefinedVertexAttribs();
    program->bindAttribLocation("a_page_index", GLProgram::VERTEX_ATTRIB_TEX_COORD1);
    if (!program->link()) {
        program->release();
        return nullptr;
    }
    program->updateUniforms();
    return program;
}

} // namespace

const char* const BitmapLabel::kProgramKey = "testapp_BitmapLabel_default";

BitmapLabel* BitmapLabel::create(const FontStyle& style, const std::string& text, int alignment, int overflow,
                                 int flags, float maxWidth, float maxHeight)
{
    BitmapLabel* label = new (std::nothrow) BitmapLabel();
    if (label && label->initWithStyle(style, text, alignment, overflow, flags, maxWidth, maxHeight)) {
        label->autorelease();
        return label;
    }
    // A label that failed to initialise was not handed to the autorelease pool, so it is deleted
    // directly; deleting null, after a failed allocation, does nothing.
    delete label;
    return nullptr;
}

BitmapLabel::BitmapLabel() = default;

BitmapLabel::~BitmapLabel() = default;

bool BitmapLabel::initWithStyle(const FontStyle& style, const std::string& text, int alignment, int overflow,
                                int flags, float maxWidth, float maxHeight)
{
    if (!Node::init()) {
        return false;
    }
    setAnchorPoint(Vec2(0.5f, 0.5f));
    m_maxWidth = maxWidth;
    m_maxHeight = maxHeight;
    setFontStyle(style);
    // A missing program makes creation fail, but a missing font does not: the label then exists
    // with no glyphs and a zero size.
    if (!getGLProgramState()) {
        return false;
    }
    setString(text);
    // Assigned directly rather than through the setters; one raised flag and one layout pass cover
    // all the values.
    m_alignment = alignment;
    m_overflow = overflow;
    m_flags = flags;
    m_layoutDirty = true;
    updateContent();
    return true;
}

// Tries the ES header first, then the desktop one. The pointer is borrowed from the cache. If both
// builds fail nothing is cached, so the next call compiles again.
GLProgram* BitmapLabel::defaultProgram()
{
    GLProgramCache* cache = GLProgramCache::getInstance();
    if (GLProgram* program = cache->getGLProgram(kProgramKey)) {
        return program;
    }
    GLProgram* program = buildProgram(kCompileHeader);
    if (!program) {
        program = buildProgram(kDesktopHeader);
    }
    if (!program) {
        return nullptr;
    }
    cache->addGLProgram(program, kProgramKey);
    program->release(); // the cache holds it
    return program;
}

void BitmapLabel::setFontStyle(FontStyle style)
{
    m_font = BitmapFontData::getShared(style.font);
    m_style = style;

    // Each label has a program state of its own: its uniforms are the label's style.
    GLProgram* program = m_style.program ? m_style.program : defaultProgram();
    // Goes through the override below, which marks the attributes for renewal, because a new state
    // knows nothing of the label's arrays.
    setGLProgramState(program ? GLProgramState::create(program) : nullptr);
    GLProgramState* state = getGLProgramState();
    Node::setColor(m_style.color);
    m_colorsDirty = true;

    if (state) {
        // Each pair is the start and width of a fade: (0.5, 0.1) is opaque up to distance 0.5 and
        // fully clear from 0.6. A larger start therefore makes the strokes thicker.
        state->setUniformVec2("alphaConfig", Vec2(m_style.alphaConfig[0], m_style.alphaConfig[1]));
        state->setUniformVec2("outlineConfig", Vec2(m_style.outlineConfig[0], m_style.outlineConfig[1]));
        state->setUniformVec3("outlineColor",
                              Vec3(m_style.outlineColor.r / 255.0f, m_style.outlineColor.g / 255.0f,
                                   m_style.outlineColor.b / 255.0f));
        state->setUniformInt("useOutline", m_style.useOutline ? 1 : 0);
        // Needs both the new font and the new state in place, as it divides by the font's page
        // size and writes to the current state.
        setShadowOffset(Vec2(m_style.shadowOffset[0], m_style.shadowOffset[1]));

        // The samplers are set on the program itself: unit 0 the font page, unit 1 the atlas.
        GL::useProgram(program->getProgram());
        // glUniform1i acts on the program in use, hence the useProgram call first. The location is
        // -1 when a program has no such active sampler, as a custom one may not.
        const GLint page = glGetUniformLocation(program->getProgram(), "CC_Texture0");
        if (page >= 0) {
            glUniform1i(page, 0);
        }
        const GLint atlas = glGetUniformLocation(program->getProgram(), "CC_Texture1");
        if (atlas >= 0) {
            glUniform1i(atlas, 1);
        }
    }
    m_layoutDirty = true;
}

void BitmapLabel::setString(const std::string& text)
{
    if (text != m_text) {
        m_text = text;
        m_layoutDirty = true;
    }
}

void BitmapLabel::setShadowOffset(const Vec2& offset)
{
    // Kept even when there is no font or state yet; updateContent() applies it again after a
    // layout.
    m_shadowOffset = offset;
    GLProgramState* state = getGLProgramState();
    if (m_font && state) {
        // The offset is in texture pixels, while the shader needs texture coordinates for two
        // textures of different size: an offset of 4 is 0.0078 on a 512-wide page but 0.00195 on a
        // 2048-wide atlas. The lower limit of 1 prevents a division by zero.
        const float w = float(std::max(1, m_font->firstPageWidth()));
        const float h = float(std::max(1, m_font->firstPageHeight()));
        const float atlas = float(TextLayout::kAtlasSize);
        state->setUniformVec4("shadowOffset",
                              Vec4(offset.x / w, offset.y / h, offset.x / atlas, offset.y / atlas));
    }
}

void BitmapLabel::setAlignment(int alignment)
{
    if (alignment != m_alignment) {
        m_alignment = alignment;
        m_layoutDirty = true;
    }
}

void BitmapLabel::setMaxWidth(float width)
{
    if (width != m_maxWidth) {
        m_maxWidth = width;
        m_layoutDirty = true;
    }
}

void BitmapLabel::setMaxHeight(float height)
{
    if (height != m_maxHeight) {
        m_maxHeight = height;
        m_layoutDirty = true;
    }
}

void BitmapLabel::setOverflow(int overflow)
{
    if (overflow != m_overflow) {
        m_overflow = overflow;
        m_layoutDirty = true;
    }
}

// -1 shows the whole text and passes through min() unchanged. The cap is the glyph count of the
// last layout, so call this after the layout of the text it is meant for: 10 on a label laid out
// with 4 glyphs is stored as 4.
void BitmapLabel::setVisibleGlyphCount(int count)
{
    m_visibleGlyphCount = std::min(count, m_glyphCount);
}

BitmapGlyph BitmapLabel::getGlyph(uint32_t codePoint, bool useReplacement) const
{
    return lookUpGlyph(m_font.get(), codePoint, useReplacement);
}

void BitmapLabel::updateContent()
{
    if (!m_layoutDirty) {
        return;
    }
    // Lowered before the work starts, so that a getContentSize() call made during it returns at
    // once instead of starting a second layout.
    m_layoutDirty = false;
    if (!m_font) {
        // Without font metrics there is nothing to lay out or draw.
        m_glyphCount = 0;
        Node::setContentSize(Size::ZERO);
        return;
    }
    // Looked up once here, as the callback below may run for every character of the text.
    const bool useReplacement = m_font->findGlyph(BitmapFontData::kReplacement) != nullptr;

    TextLayoutRequest request;
    request.font = m_font.get();
    request.style = &m_style;
    request.codePoints = qvutil::decodeUtf8(m_text);
    request.alignment = m_alignment;
    request.overflow = m_overflow;
    request.flags = m_flags;
    request.maxWidth = m_maxWidth;
    request.maxHeight = m_maxHeight;
    request.glyphFor = [this, useReplacement](uint32_t c) { return getGlyph(c, useReplacement); };
    // The other overflow modes leave the request's line breaker at its default.
    if (m_overflow == TextLayout::Wrap || m_overflow == TextLayout::WrapEllipsis) {
        request.lineBreaker = LineBreakIterator::getInstance();
    }
    request.pageWidth = m_font->firstPageWidth();
    request.pageHeight = m_font->firstPageHeight();
    m_layout.run(request);
    m_glyphCount = m_layout.glyphCount;
    // The layout may have reallocated its arrays, which would leave the state's attribute pointers
    // dangling.
    m_attributesDirty = true;
    setShadowOffset(m_shadowOffset);
    Node::setContentSize(Size(m_layout.width, m_layout.height));
    // The colour array is sized by the glyph count, so it has to be rebuilt along with the layout.
    m_colorsDirty = true;
}

// Reading the size can trigger the layout, which may render and upload native glyphs, so even this
// const getter belongs on the GL thread.
const Size& BitmapLabel::getContentSize() const
{
    const_cast<BitmapLabel*>(this)->updateContent();
    return Node::getContentSize();
}

void BitmapLabel::fillColors()
{
    const Color3B& c = getDisplayedColor();
    const float rgba[4] = {c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, getDisplayedOpacity() / 255.0f};
    // Four corners with four components each: 3 glyphs take 48 floats, filled by 12 copies of the
    // same colour.
    m_colors.resize(size_t(m_glyphCount) * 16);
    for (size_t i = 0; i < m_colors.size(); i += 4) {
        std::copy(rgba, rgba + 4, &m_colors[i]);
    }
    // resize() may have moved the buffer. draw() checks this flag after the colours, so the
    // pointers are renewed before the label is queued.
    m_attributesDirty = true;
}

void BitmapLabel::setGLProgramState(GLProgramState* state)
{
    // A state keeps its own attribute pointers, so the label's arrays must be set on the new one
    // even when the text has not changed.
    Node::setGLProgramState(state);
    m_attributesDirty = true;
}

void BitmapLabel::draw(Renderer* renderer, const Mat4& transform, uint32_t flags)
{
    updateContent();
    GLProgramState* state = getGLProgramState();
    if (m_glyphCount < 1 || !m_font || !state) {
        return;
    }
    // The label's own program scales the glyphs' alpha by the opacity: a transparent label
    // leaves the frame as it is (unless it marks a clipping node's stencil).
    if (getDisplayedOpacity() == 0 && state->getGLProgram() == defaultProgram() &&
        !ClippingNode::isVisitingStencil()) {
        return;
    }
    if (m_colorsDirty) {
        fillColors();
        m_colorsDirty = false;
    }
    if (m_attributesDirty) {
        // The arrays have moved, or the node has another program state: point that state's
        // attributes at the arrays.
        state->setVertexAttribPointer("a_position", 3, GL_FLOAT, GL_FALSE, 0, m_layout.positions.data());
        state->setVertexAttribPointer("a_texCoord", 2, GL_FLOAT, GL_FALSE, 0, m_layout.texCoords.data());
        state->setVertexAttribPointer("a_page_index", 1, GL_FLOAT, GL_FALSE, 0, m_layout.pageIndices.data());
        state->setVertexAttribPointer("a_color", 4, GL_FLOAT, GL_FALSE, 0, m_colors.data());
        m_attributesDirty = false;
    }
    m_command.init(getGlobalZOrder(), transform, flags);
    // The command keeps the transform; callbacks holding only the label need no allocation.
    m_drawRenderer = renderer;
    m_drawFlags = flags;
    if (state->getGLProgram() == defaultProgram()) {
        m_command.batchKey = BitmapLabelBatch::batchKey();
        m_command.func = [this]() {
            // Evaluated when the command runs, not when it is queued. The second limit matters
            // after a later layout has shortened the text: a stored 10 with 4 glyphs left gives 4.
            const int n =
                m_visibleGlyphCount != -1 ? std::min(m_visibleGlyphCount, m_glyphCount) : m_glyphCount;
            BitmapLabelBatch::shared().add(m_drawRenderer, getGLProgramState(),
                                           m_font->pages.empty() ? 0 : m_font->pages.front()->getName(),
                                           m_layout, m_colors, n, m_command.getModelViewTransform());
        };
    } else {
        m_command.batchKey = nullptr;
        m_command.func = [this]() { onDraw(m_drawRenderer, m_command.getModelViewTransform(), m_drawFlags); };
    }
    renderer->addCommand(&m_command);
}

void BitmapLabel::onDraw(Renderer* renderer, const Mat4& transform, uint32_t flags)
{
    getGLProgramState()->apply(transform);
    // The fragment shader writes colour that is not multiplied by alpha, so the blend has to
    // multiply it.
    GL::blendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // front() relies on getShared() returning only fonts with at least one page; draw() has
    // already ruled out a null font.
    GL::bindTexture2DN(0, m_font->pages.front()->getName());
    GL::bindTexture2DN(1, BitmapFontData::getNativeAtlasTexture());
    // Attributes and indices are plain memory addresses. With a vertex array object or buffer
    // still bound, GL would read them as offsets into that buffer.
    GL::bindVAO(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);

    int n = m_visibleGlyphCount != -1 ? m_visibleGlyphCount : m_glyphCount;
    // Negative counts other than -1 end as 0, which draws nothing.
    n = std::max(0, std::min(n, m_glyphCount));
    if (n > 0) {
        // Two triangles make a glyph, so 5 visible glyphs use 30 indices and 20 vertices. Indices
        // of 16 bits reach 65,536 vertices, or 16,384 glyphs.
        glDrawElements(GL_TRIANGLES, 6 * n, GL_UNSIGNED_SHORT, m_layout.indices.data());
    }
    renderer->addDrawnBatches(1);
    renderer->addDrawnVertices(4 * n);
}

// Opacity and colour live in the vertex colours, so a change costs a refill of that array but no
// new layout.
void BitmapLabel::setOpacity(uint8_t opacity)
{
    Node::setOpacity(opacity);
    m_colorsDirty = true;
}

// Covers changes that come down from a parent, which do not pass through setOpacity().
void BitmapLabel::updateDisplayedOpacity(uint8_t parentOpacity)
{
    Node::updateDisplayedOpacity(parentOpacity);
    m_colorsDirty = true;
}

void BitmapLabel::setColor(const Color3B& color)
{
    Node::setColor(color);
    m_colorsDirty = true;
}

// The parent's colour is part of the displayed colour that fillColors() copies, so the array is
// out of date after this too.
void BitmapLabel::updateDisplayedColor(const Color3B& parentColor)
{
    Node::updateDisplayedColor(parentColor);
    m_colorsDirty = true;
}

} // namespace cocos2d
