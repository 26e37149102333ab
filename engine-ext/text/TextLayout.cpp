/*
 * Lays a text out in two walks over the same code points. The first, in measure, decides how many
 * glyphs are kept and where lines start, and records each line's width; run then works out the
 * shrink factor and walks again to place one quad per glyph with pixels. The walks share
 * glyphCount, truncated, lineStarts and lineWidths, which run clears before measuring because
 * measure only appends. Both must treat missing glyphs and soft hyphens in matching ways, or the
 * count no longer fits the quads.
 */
#include "engine-ext/text/TextLayout.h"

#include "engine-ext/text/BitmapFontData.h"
#include "engine-ext/text/FontStyle.h"
#include "engine-ext/text/LineBreakIterator.h"

#include <algorithm>
#include <cfloat>

namespace cocos2d {

void TextLayout::measure(const TextLayoutRequest& r, float s, float hInset, float vInset, float lineAdvance)
{
    const BitmapFontData& font = *r.font;
    const FontStyle& style = *r.style;
    const std::u32string& text = r.codePoints;
    const int n = int(text.size());
    const int mode = r.overflow;
    // Shrink measures as if there were no box, so no glyph overflows and the natural width comes
    // out; run scales it down afterwards.
    const float boxWidth = mode == Shrink ? 0.0f : r.maxWidth;

    LineBreakIterator* breaker = nullptr;
    int nextBreak = 0;
    if (mode == Wrap || mode == WrapEllipsis) {
        breaker = r.lineBreaker;
        if (breaker) {
            breaker->setText(text);
            nextBreak = breaker->next();
        }
    }

    const float available = boxWidth == 0.0f ? FLT_MAX : boxWidth - 2.0f * hInset;
    // Starting from the box width makes it the least value that measuredWidth can have.
    measuredWidth = boxWidth;
    float usedHeight = 2.0f * vInset + lineAdvance;
    float ellipsisWidth = 0.0f;
    if (mode == Ellipsis || mode == WrapEllipsis) {
        if (const BitmapGlyph* g = font.findGlyph(kEllipsis)) {
            ellipsisWidth = std::max(0.0f, float(g->width - font.paddingLeft - font.paddingRight) * s);
        } else {
            // A native glyph is scaled by its own size and padding, not by those of the bitmap
            // font.
            const BitmapGlyph native = r.glyphFor(kEllipsis);
            if (native.valid && native.size > 0) {
                ellipsisWidth = std::max(0.0f, float(native.width - 2 * native.padding) * float(style.size) /
                                                   float(native.size));
            }
        }
    }

    int count = 0;
    float lineWidth = 0.0f;  // pen position on the line
    float lineExtent = 0.0f; // right edge of the last glyph with pixels, insets included
    bool pixelsOnLine = false;
    uint32_t previous = 0;
    int lineStart = 0;
    int candidate = 0;
    float candidateExtent = 0.0f;
    int candidateCount = 0;
    float ellipsisExtent = 0.0f;
    int ellipsisCount = 0;

    // Closes a line and names the start of the next one. The last line is pushed after the loop
    // instead, so lineWidths is one longer than lineStarts.
    auto appendLine = [&](float w, int nextStart) {
        lineWidths.push_back(w);
        lineStarts.push_back(nextStart);
        measuredWidth = std::max(measuredWidth, w);
    };
    // Falls back to the last point where the ellipsis still fitted. If there was none, the count
    // becomes 0 and run makes no quads.
    auto truncate = [&]() {
        count = ellipsisCount;
        lineExtent = ellipsisExtent;
        truncated = true;
    };

    for (int i = 0; i < n; ++i) {
        const uint32_t c = text[size_t(i)];
        const BitmapGlyph g = r.glyphFor(c);
        // A code point without a glyph takes no room and is not counted, and it breaks the kerning
        // pair. A newline too needs a valid record to start a line.
        if (!g.valid || g.size <= 0) {
            previous = 0;
            continue;
        }
        const float h = float(style.size) / float(g.size);
        const float advance = float(g.xAdvance - 2 * g.padding) * h + float(style.letterSpacing) * s;
        const float visible = std::max(0.0f, float(g.width - 2 * g.padding) * h);
        const float bearing = float(g.xOffset + g.padding) * h;
        const float kerning = previous != 0 && pixelsOnLine ? float(font.getKerning(previous, c)) * h : 0.0f;

        // An opportunity that fell on characters without a glyph was passed over: the line may
        // as well begin here, and the iterator moves on so that later opportunities still count.
        bool passed = false;
        // The end value of the iterator is the largest int, so it stops this loop, as -1 does.
        while (breaker && nextBreak >= 0 && nextBreak < i) {
            passed = true;
            nextBreak = breaker->next();
        }
        // Saves the line as it stood before this glyph, so that an overflow further on can end the
        // line here.
        if (passed || i == nextBreak) {
            candidate = i;
            candidateExtent = lineExtent;
            candidateCount = count;
            if (i == nextBreak) {
                nextBreak = breaker ? breaker->next() : -1;
            }
        }
        // The extent reaches the right edge of the visible pixels, while the step moves the pen.
        // With bearing 1, visible 10, kerning -1 and advance 12, they are 10 and 11.
        const float extent = bearing + visible + kerning;
        const float step = kerning + advance;

        bool newline = false;
        // A blank moves the pen but not lineExtent, so trailing spaces neither widen a line nor
        // overflow it.
        if (!g.hasPixels()) {
            lineWidth += step;
            previous = c;
            if (c != kNewline) {
                continue;
            }
            newline = true;
        } else if (extent + lineWidth <= available) {
            lineExtent = extent + lineWidth + 2.0f * hInset;
            // A soft hyphen must fit, since it is drawn if the line ends after it, but it does not
            // move the pen because it vanishes otherwise.
            if (c != kSoftHyphen) {
                lineWidth += step;
            }
            ++count;
            pixelsOnLine = true;
            previous = c;
            if ((mode == Ellipsis || mode == WrapEllipsis) &&
                lineWidth + ellipsisWidth + 2.0f * hInset <= available) {
                ellipsisExtent = lineWidth + ellipsisWidth + 2.0f * hInset;
                // The extra one is the ellipsis itself: after five kept glyphs the count is 6.
                ellipsisCount = count + 1;
            }
            continue;
        }

        // A newline or an overflowing glyph.
        if (mode == Clip) {
            break;
        }
        if (mode == Ellipsis) {
            truncate();
            break;
        }
        // Only the wrapping modes stop at the height. With vInset 5, an advance of 30 and a
        // maximum of 100, the height used goes 40, 70, 100, so three lines fit.
        if (r.maxHeight > 0.0f && usedHeight + lineAdvance > r.maxHeight) {
            if (mode == Wrap) {
                break;
            }
            if (mode == WrapEllipsis) {
                truncate();
                break;
            }
        }
        usedHeight += lineAdvance;
        // The test against lineStart also ends the rewinding: after going back, the candidate
        // equals lineStart, so a word wider than the box is split at the overflowing glyph next
        // time.
        if (!newline && candidate > lineStart) {
            // Back to the last break opportunity: the line ends there and the walk resumes at it.
            if (candidate > 0) {
                appendLine(candidateExtent, candidate);
            }
            // The glyphs after the break are walked again, so they must leave the count first.
            count = candidateCount;
            lineStart = candidate;
            lineWidth = 0.0f;
            lineExtent = 0.0f;
            pixelsOnLine = false;
            previous = 0;
            // The loop's increment brings i back to the candidate.
            i = candidate - 1;
            continue;
        }
        // A newline's own index starts the new line, so run drops to the next line when it meets
        // the newline.
        appendLine(lineExtent, i);
        lineStart = i;
        lineWidth = 0.0f;
        lineExtent = 0.0f;
        pixelsOnLine = false;
        previous = 0;
        if (newline) {
            previous = c;
            continue;
        }
        // The overflowing glyph is the first glyph of the new line.
        lineExtent = bearing + visible + 2.0f * hInset;
        if (c != kSoftHyphen) {
            lineWidth = advance;
        }
        ++count;
        pixelsOnLine = true;
        previous = c;
        if ((mode == Ellipsis || mode == WrapEllipsis) &&
            lineWidth + ellipsisWidth + 2.0f * hInset <= available) {
            ellipsisExtent = lineWidth + ellipsisWidth + 2.0f * hInset;
            ellipsisCount = count + 1;
        }
    }
    lineWidths.push_back(lineExtent);
    measuredWidth = std::max(measuredWidth, lineExtent);
    // The cap keeps the last vertex index, 4 * 16384 - 1 = 65535, within 16 bits.
    glyphCount = std::min(count, kMaxQuads);
}

void TextLayout::run(const TextLayoutRequest& r)
{
    glyphCount = 0;
    truncated = false;
    lineStarts.clear();
    lineWidths.clear();
    measuredWidth = 0.0f;
    shrink = 1.0f;
    width = 0.0f;
    height = 0.0f;
    if (!r.font || !r.style || !r.glyphFor || r.font->size <= 0) {
        return;
    }
    const BitmapFontData& font = *r.font;
    const FontStyle& style = *r.style;

    const float s = float(style.size) / float(font.size);
    const float padX = float(font.paddingLeft + font.paddingRight) * s;
    const float padY = float(font.paddingUp + font.paddingDown) * s;
    // A quarter of the summed padding goes on each side. Paddings of 8 and 8 at scale 0.5 give
    // padX 8 and an inset of 2, plus the margin.
    const float hInset = padX * 0.25f + float(style.margin) * s;
    const float vInset = padY * 0.25f + float(style.margin) * s;
    const float lineHeight = float(font.lineHeight - font.paddingUp - font.paddingDown);

    measure(r, s, hInset, vInset, lineHeight * s + float(style.lineSpacing) * s);

    float k = 1.0f;
    if (r.overflow == Shrink && r.maxWidth > 0.0f && measuredWidth > r.maxWidth) {
        // With a maximum of 100, padX 8 and a measured width of 184, the factor is 0.5.
        k = (r.maxWidth - padX) / measuredWidth;
        measuredWidth = r.maxWidth;
    }
    shrink = k;
    const float scaled = s * k;

    // The vertex arrays keep what an earlier run left in them, so readers must go by glyphCount.
    if (glyphCount == 0) {
        width = float(font.paddingLeft + font.paddingRight) * scaled;
        height = float(font.paddingUp + font.paddingDown) * scaled;
        return;
    }

    const size_t quads = size_t(glyphCount);
    positions.resize(quads * 12);
    texCoords.resize(quads * 8);
    pageIndices.resize(quads * 4);
    indices.resize(quads * 6);

    const int lines = int(lineWidths.size());
    const float lineAdvance = lineHeight * scaled + float(style.lineSpacing) * s;
    // There is one spacing fewer than lines. Three lines of 20 with spacing 4 and vInset 3 give 3
    // * 24 - 4 + 6 = 74.
    height = r.maxHeight > 0.0f ? r.maxHeight
                                : float(lines) * lineAdvance - float(style.lineSpacing) * s + 2.0f * vInset;
    const float descent = (lineHeight - float(font.base)) * scaled;
    const float letterSpacing = float(style.letterSpacing) * scaled;

    const int row = r.alignment / 3;
    const int column = r.alignment % 3;
    const float topY = height - vInset - lineAdvance + descent;
    const float bottomY = float(lines - 1) * lineAdvance + vInset + descent;
    // Y grows upwards: the pen starts at the first line and drops by lineAdvance per line. The
    // middle row takes the mean of the top and bottom positions.
    float penY = row == 0 ? topY : row == 2 ? bottomY : (topY + bottomY) * 0.5f;

    const float boxWidth = measuredWidth;
    // Line widths are stored unshrunk with both insets, hence the factor k. In a box of 200, a
    // line of 100 with inset 4 starts at 4, 54 or 104.
    auto lineStartX = [&](int line) {
        const float w = lineWidths[size_t(std::min(line, lines - 1))];
        if (column == 1) {
            return (boxWidth - w * k) * 0.5f + hInset * k;
        }
        if (column == 2) {
            return (boxWidth - w * k) + hInset * k;
        }
        return hInset * k;
    };

    const std::u32string& text = r.codePoints;
    const int n = int(text.size());
    int line = 0;
    size_t nextStart = 0; // index into lineStarts of the next line to begin
    float penX = lineStartX(0);
    int inLine = 0;
    uint32_t previous = 0;
    int q = 0;
    auto endsItsLine = [&](int i) {
        return std::find(lineStarts.begin(), lineStarts.end(), i + 1) != lineStarts.end();
    };

    for (int i = 0; i < n && q < glyphCount; ++i) {
        uint32_t c = text[size_t(i)];
        // The last quad becomes the ellipsis, whatever code point stands there.
        if (truncated && q + 1 == glyphCount) {
            c = kEllipsis;
        } else if (c == kSoftHyphen && !endsItsLine(i)) {
            // The measuring walk counted this hyphen, so the count drops with it; otherwise a
            // glyph beyond the measured ones would be drawn.
            --glyphCount;
            continue;
        }
        const BitmapGlyph g = r.glyphFor(c);
        if (!g.valid || g.size <= 0) {
            previous = 0;
            continue;
        }
        const float h = float(style.size) / float(g.size) * k;

        bool startsLine = false;
        // The code point at a line start may have been skipped above, so a later one must still
        // trigger the change, perhaps over several lines at once.
        while (nextStart < lineStarts.size() && i >= lineStarts[nextStart] && line + 1 < lines) {
            ++nextStart;
            ++line;
            penY -= lineAdvance;
            startsLine = true;
        }
        if (startsLine) {
            penX = lineStartX(line);
            inLine = 0;
        } else if (inLine > 0 && previous != 0) {
            penX += float(font.getKerning(previous, c)) * h;
        }

        const bool native = g.page >= BitmapGlyph::kNativePage;
        // Texture coordinates are relative to the image that holds the glyph; the lower bound of 1
        // prevents a division by zero.
        const float tw = float(native ? kAtlasSize : std::max(1, r.pageWidth));
        const float th = float(native ? kAtlasSize : std::max(1, r.pageHeight));

        // The quad covers the whole field, padding included. Blanks get no quad but still advance
        // the pen below.
        if (g.hasPixels()) {
            const float left = penX + float(g.xOffset) * h;
            const float bottom = penY - float(g.yOffset + g.padding) * h;
            const float right = left + float(g.width) * h;
            const float top = bottom + float(g.height) * h;
            const float u0 = float(g.x) / tw;
            const float u1 = float(g.x + g.width) / tw;
            const float vTop = float(g.y) / th;
            const float vBottom = float(g.y + g.height) / th;

            float* p = &positions[size_t(q) * 12];
            const float pos[12] = {left, bottom, 0, right, bottom, 0, left, top, 0, right, top, 0};
            std::copy(pos, pos + 12, p);
            float* t = &texCoords[size_t(q) * 8];
            const float tex[8] = {u0, vBottom, u1, vBottom, u0, vTop, u1, vTop};
            std::copy(tex, tex + 8, t);
            // The value stored per vertex is the glyph's channel, not its page number.
            std::fill_n(&pageIndices[size_t(q) * 4], 4, float(g.channel));
            uint16_t* idx = &indices[size_t(q) * 6];
            const uint16_t base = uint16_t(4 * q);
            // Two triangles share the edge from right-bottom to left-top; quad 2 uses 8, 9, 10 and
            // 9, 10, 11.
            const uint16_t quad[6] = {base,
                                      uint16_t(base + 1),
                                      uint16_t(base + 2),
                                      uint16_t(base + 1),
                                      uint16_t(base + 2),
                                      uint16_t(base + 3)};
            std::copy(quad, quad + 6, idx);
            ++q;
        }
        ++inLine;
        penX += float(g.xAdvance - 2 * g.padding) * h + letterSpacing;
        previous = c;
    }
    // Glyphs the walk could not place (no glyph any more) are not drawn.
    glyphCount = q;

    float widest = 0.0f;
    for (float w : lineWidths) {
        widest = std::max(widest, w);
    }
    // With a box of 200 and a widest line of 120, the flag gives 120 and its absence 200.
    width = (r.flags & 1) ? widest : measuredWidth;
}

} // namespace cocos2d
