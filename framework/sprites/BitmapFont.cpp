/*
 * Draws text from sprite-sheet images, one quad per character or inline picture. A font owns the
 * sheet's texture and a frame cache of its own, and turns character codes into frame names; a
 * label looks those names up, lays the quads out from left to right and stores them in a texture
 * atlas that is drawn with one command. Changes to font, prefix, text, color or opacity set a
 * dirty flag and rebuild the quads at once, while drawing and size queries call the same rebuild,
 * which returns early when nothing is pending.
 */
#include "framework/sprites/BitmapFont.h"

#include "engine/2d/Sprite.h"
#include "engine/2d/SpriteFrame.h"
#include "engine/gl/GLProgram.h"
#include "engine/gl/GLProgramCache.h"
#include "engine/gl/GLProgramState.h"
#include "engine/renderer/Renderer.h"
#include "engine/textures/Texture2D.h"
#include "engine/textures/TextureAtlas.h"
#include "framework/sprites/SpriteQuad.h"
#include "framework/sprites/SpriteSheet.h"
#include "platform/text/Utf8.h"

#include <algorithm>
#include <vector>

namespace glimmerix {

namespace {

// Includes the zero-width codes 0x200B and 0xFEFF, which the layout treats as spaces that do not
// advance the pen.
bool isSpaceCharacter(uint16_t code)
{
    return code == 0x0020 || code == 0x00A0 || (code >= 0x2000 && code <= 0x200B) || code == 0x202F ||
           code == 0x205F || code == 0x3000 || code == 0xFEFF;
}

// Decodes one UTF-8 character at `i` and moves `i` past it. A byte that does not decode is passed
// over alone and draws nothing; the font's frames cover the basic plane only.
bool decodeNext(const std::string& text, size_t& i, uint16_t* code)
{
    char32_t c = 0;
    if (!qvutil::decodeUtf8Char(text, i, c)) {
        return false;
    }
    *code = static_cast<uint16_t>(c & 0xFFFF);
    return true;
}

} // namespace

// BitmapFont

BitmapFont::BitmapFont()
{
    specialNames = {
        {0x002E, "period"}, {0x003A, "colon"}, {0x002C, "comma"},    {0x003D, "equal"},
        {0x002D, "minus"},  {0x002B, "plus"},  {0xFFD7, "multiply"}, {0x0025, "percent"},
        {0x002F, "slash"},  {0x00D7, "x"},     {0x221E, "infinite"},
    };
    frameCache = new BitmapFontSpriteFrameCache();
}

BitmapFont::~BitmapFont()
{
    if (texture) {
        texture->release();
    }
    if (frameCache) {
        frameCache->release();
    }
}

BitmapFont* BitmapFont::create(const qvutil::FilePath& file, cocos2d::Texture2D* texture)
{
    auto* font = new BitmapFont();
    if (font->init(file, texture)) {
        font->autorelease();
        return font;
    }
    font->release();
    return nullptr;
}

bool BitmapFont::init(const qvutil::FilePath& file, cocos2d::Texture2D* newTexture)
{
    if (texture) {
        texture->release();
        texture = nullptr;
    }
    // Frames of an earlier sheet are dropped first, so a font that is initialized again does not
    // find names from its old texture.
    frameCache->removeSpriteFrames();
    texture = newTexture;
    if (texture) {
        texture->retain();
    }
    qvutil::SpriteSheetRequest request(file, texture);
    // Frames load into this font's own cache, so two fonts may use the same frame names without
    // clashing.
    request.frameCache = frameCache;
    return qvutil::loadSpriteSheet(request);
}

// Builds the lookup name from prefix, underscore and character: with prefix "gold", 'A' gives
// "gold_A" and '.' gives "gold_period". The special names cover characters such as '/' and ':'
// that are spelled out as words.
std::string BitmapFont::frameName(const std::string& prefix, uint16_t code) const
{
    std::string name = prefix;
    if (!prefix.empty()) {
        name += "_";
    }
    const auto special = specialNames.find(code);
    if (special != specialNames.end()) {
        name += special->second;
    } else {
        name += static_cast<char>(code & 0xFF);
    }
    return name;
}

// BitmapLabel

BitmapLabel* BitmapLabel::create(BitmapFont* font, const std::string& text, const std::string& prefix)
{
    auto* label = new BitmapLabel();
    label->prefix = prefix;
    label->text = text;
    // Prefix and text are set before this call because initWithFont ends by building the quads
    // from them.
    if (font && label->initWithFont(font)) {
        label->autorelease();
        return label;
    }
    label->release();
    return nullptr;
}

BitmapLabel::~BitmapLabel()
{
    if (font) {
        font->release();
    }
    if (atlas) {
        atlas->release();
    }
}

bool BitmapLabel::initWithFont(BitmapFont* newFont)
{
    if (!Node::init() || !newFont->getTexture()) {
        return false;
    }
    // A capacity of one is enough to start with; updateContent enlarges the atlas when the text
    // needs more quads.
    atlas = cocos2d::TextureAtlas::createWithTexture(newFont->getTexture(), 1);
    if (!atlas) {
        return false;
    }
    atlas->retain();
    newFont->retain();
    font = newFont;
    setGLProgram(cocos2d::GLProgramCache::getInstance()->getGLProgram(
        cocos2d::GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR));
    dirty = true;
    updateContent();
    return true;
}

void BitmapLabel::setFont(BitmapFont* newFont)
{
    if (newFont == font || !newFont) {
        return;
    }
    // The quads carry texture coordinates of the font's sheet, so the atlas must switch to the new
    // texture before they are rebuilt.
    if (atlas && newFont->getTexture() != atlas->getTexture()) {
        atlas->setTexture(newFont->getTexture());
    }
    newFont->retain();
    if (font) {
        font->release();
    }
    font = newFont;
    dirty = true;
    updateContent();
}

void BitmapLabel::setPrefix(const std::string& newPrefix)
{
    if (newPrefix == prefix) {
        return;
    }
    prefix = newPrefix;
    dirty = true;
    updateContent();
}

void BitmapLabel::setString(const std::string& newText)
{
    if (newText == text) {
        return;
    }
    text = newText;
    dirty = true;
    updateContent();
}

void BitmapLabel::updateContent()
{
    if (text.empty() || prefix.empty() || !font || !dirty || !atlas) {
        return;
    }
    BitmapFontSpriteFrameCache* cache = font->getFrameCache();
    float penX = 0.0f;
    float height = 0.0f;
    bool previousWasImage = false;
    std::vector<cocos2d::V3F_C4B_T2F_Quad> quads;

    // One scratch sprite serves the whole text: each frame is set on it and its quad copied out.
    // It carries the label's displayed color and opacity, so these end up in the vertices.
    cocos2d::Sprite* sprite = cocos2d::Sprite::createWithTexture(font->getTexture());
    sprite->retain();
    sprite->setOpacity(getDisplayedOpacity());
    sprite->setColor(getDisplayedColor());

    // Letter spacing goes only between neighbouring images. With widths 10 and 12 and a spacing of
    // 2, the first starts at 0, the second at 12, and the pen ends at 24. A 40 high frame with
    // baseline offset 5 moves down by 5 and counts as 35 for the label's height.
    auto drawFrame = [&](cocos2d::SpriteFrame* frame) {
        if (previousWasImage) {
            penX += font->letterSpacing;
        }
        sprite->setSpriteFrame(frame);
        cocos2d::V3F_C4B_T2F_Quad quad = util::copySpriteQuad(sprite);
        for (cocos2d::V3F_C4B_T2F* v : {&quad.tl, &quad.bl, &quad.tr, &quad.br}) {
            v->vertices.x += penX;
            v->vertices.y -= font->baselineOffset;
        }
        quads.push_back(quad);
        previousWasImage = true;
        penX += frame->getOriginalSize().width;
        height = std::max(height, frame->getOriginalSize().height - font->baselineOffset);
    };

    size_t i = 0;
    while (i < text.size()) {
        uint16_t code = 0;
        const size_t start = i;
        if (!decodeNext(text, i, &code)) {
            continue;
        }
        if (code == 0) {
            break;
        }
        // A frame name in braces inserts that picture, looked up without the prefix. For "{coin}"
        // the closing brace is at 5, the name is the four characters from 1, and reading resumes
        // at 6. Without a closing brace or a matching frame, the brace is handled as an ordinary
        // character.
        if (code == '{') {
            const size_t close = text.find('}', i);
            if (close != std::string::npos) {
                cocos2d::SpriteFrame* frame = cache->findSpriteFrame(text.substr(i, close - i));
                if (frame) {
                    drawFrame(frame);
                    i = close + 1;
                    continue;
                }
            }
            i = start + 1;
        }
        // The frame is tried before the space test, so a font may supply an image for a space
        // character. A character that has no frame and is no space adds neither quad nor width.
        cocos2d::SpriteFrame* frame = cache->findSpriteFrame(font->frameName(prefix, code));
        if (frame) {
            drawFrame(frame);
        } else if (isSpaceCharacter(code)) {
            if (code != 0x200B && code != 0xFEFF) {
                const auto width = font->spaceWidths.find(code);
                penX += width != font->spaceWidths.end() ? width->second : font->spaceWidth;
            }
            // Zero-width spaces also reach this line, so they suppress the letter spacing before
            // the next image although the pen stays put.
            previousWasImage = false;
        }
    }

    atlas->removeAllQuads();
    if (!quads.empty()) {
        // Capacity only grows here; a shorter text keeps the larger atlas.
        if (atlas->getCapacity() < ssize_t(quads.size())) {
            atlas->resizeCapacity(ssize_t(quads.size()));
        }
        for (size_t q = 0; q < quads.size(); ++q) {
            atlas->insertQuad(&quads[q], ssize_t(q));
        }
    }
    setContentSize(cocos2d::Size(penX, height));
    dirty = false;
    sprite->release();
}

// Brings pending layout up to date first, since the size is a result of laying out the text; the
// const_cast allows that from a const getter.
const cocos2d::Size& BitmapLabel::getContentSize() const
{
    const_cast<BitmapLabel*>(this)->updateContent();
    return Node::getContentSize();
}

void BitmapLabel::draw(cocos2d::Renderer* renderer, const cocos2d::Mat4& transform, uint32_t flags)
{
    updateContent();
    if (!atlas || atlas->getTotalQuads() == 0 || !getGLProgramState()) {
        return;
    }
    // The blend function adds the source color unscaled, so it expects color already multiplied by
    // alpha. The command is a member because the renderer keeps its pointer and runs it after this
    // method returns.
    command.init(getGlobalZOrder(), getGLProgramState()->getGLProgram(),
                 cocos2d::BlendFunc{GL_ONE, GL_ONE_MINUS_SRC_ALPHA}, atlas, transform, flags);
    renderer->addCommand(&command);
}

// Opacity is stored in the vertices, so a change coming from the parent needs new quads, not just
// a new node value; the base call must come first to update the displayed opacity that the rebuild
// reads.
void BitmapLabel::updateDisplayedOpacity(uint8_t parentOpacity)
{
    Node::updateDisplayedOpacity(parentOpacity);
    dirty = true;
    updateContent();
}

void BitmapLabel::updateDisplayedColor(const cocos2d::Color3B& parentColor)
{
    Node::updateDisplayedColor(parentColor);
    dirty = true;
    updateContent();
}

} // namespace glimmerix
