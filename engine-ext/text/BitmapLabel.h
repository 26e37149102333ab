// The game's text node: lays out a UTF-8 text in a distance-field bitmap font and draws it with
// a shader of its own, in one call with its neighbours of the same style (BitmapLabelBatch). It aligns the
// text in a box, breaks lines at newlines or at line-break opportunities, truncates with an ellipsis, clips
// or shrinks to fit, applies kerning and spacing, and draws an optional outline or drop shadow from the
// distance field. Setters only mark the layout dirty; the layout runs before the next draw or
// size query. Main thread only.
#pragma once

#include "engine-ext/text/BitmapFontData.h"
#include "engine-ext/text/BitmapLabelBatch.h"
#include "engine-ext/text/FontStyle.h"
#include "engine-ext/text/TextLayout.h"
#include "engine/core/Node.h"
#include "engine/renderer/CustomCommand.h"

#include <memory>
#include <string>
#include <vector>

namespace cocos2d {

class GLProgram;
class GLProgramState;

class BitmapLabel : public Node {
public:
    // Key of the label's own program in the engine's program cache.
    static const char* const kProgramKey;

    // An autoreleased label laid out at once; null when it cannot be made.
    static BitmapLabel* create(const FontStyle& style, const std::string& text, int alignment = 0,
                               int overflow = 0, int flags = 0, float maxWidth = 0.0f,
                               float maxHeight = 0.0f);

    ~BitmapLabel() override;

    void setFontStyle(FontStyle style);
    const FontStyle& getFontStyle() const { return m_style; }
    void setString(const std::string& text);
    std::string getString() const { return m_text; }
    void setShadowOffset(const Vec2& offset);
    void setAlignment(int alignment);
    int getAlignment() const { return m_alignment; }
    // The box the text is laid out in (0: no limit) and how it overflows (TextLayout::Overflow).
    // Each marks the layout dirty only when the value changes.
    void setMaxWidth(float width);
    float getMaxWidth() const { return m_maxWidth; }
    void setMaxHeight(float height);
    float getMaxHeight() const { return m_maxHeight; }
    void setOverflow(int overflow);
    int getOverflow() const { return m_overflow; }
    // Lays the glyphs out again before the next size query or draw.
    void setNeedsRelayout() { m_layoutDirty = true; }
    bool needsRelayout() const { return m_layoutDirty; }
    // Draws only the first n quads; -1 draws all.
    void setVisibleGlyphCount(int count);
    int getVisibleGlyphCount() const { return m_visibleGlyphCount; }
    // The number of glyph quads of the last layout.
    int getGlyphCount() const { return m_glyphCount; }
    const std::shared_ptr<BitmapFontData>& getFont() const { return m_font; }

    // The glyph drawn for a code point (see lookUpGlyph).
    BitmapGlyph getGlyph(uint32_t codePoint, bool useReplacement) const;

    // Lays the text out when it changed.
    void updateContent();

    const Size& getContentSize() const override;
    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;
    // The label draws with the node's program state; setting another one re-points the vertex
    // attributes at the label's arrays before the next draw.
    void setGLProgramState(GLProgramState* state) override;
    void setOpacity(uint8_t opacity) override;
    void updateDisplayedOpacity(uint8_t parentOpacity) override;
    void setColor(const Color3B& color) override;
    void updateDisplayedColor(const Color3B& parentColor) override;

    // The last layout's quads, for tests and tools.
    const TextLayout& getLayout() const { return m_layout; }

protected:
    BitmapLabel();
    bool initWithStyle(const FontStyle& style, const std::string& text, int alignment, int overflow,
                       int flags, float maxWidth, float maxHeight);

private:
    static GLProgram* defaultProgram();
    void onDraw(Renderer* renderer, const Mat4& transform, uint32_t flags);
    void fillColors();

    std::shared_ptr<BitmapFontData> m_font;
    FontStyle m_style;
    BitmapLabelCommand m_command;
    Renderer* m_drawRenderer = nullptr;
    uint32_t m_drawFlags = 0;
    TextLayout m_layout;         // positions, texture coordinates, page indices, indices
    std::vector<float> m_colors; // four floats per vertex
    int m_glyphCount = 0;
    int m_visibleGlyphCount = -1;
    std::string m_text;
    float m_maxWidth = 0.0f;
    float m_maxHeight = 0.0f;
    int m_alignment = 0;
    int m_overflow = 0;
    int m_flags = 0;
    Vec2 m_shadowOffset;
    bool m_colorsDirty = false;
    bool m_layoutDirty = true;
    // The program state's attributes no longer point at the current arrays.
    bool m_attributesDirty = true;
};

} // namespace cocos2d
