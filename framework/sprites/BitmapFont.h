// The framework's sprite-frame font: a sprite sheet whose frames are characters ("hud_7",
// "hud_percent") and icons, kept in a frame cache of its own, and the label that lays a text out
// with it and draws every image in one batch. "{name}" in a text places the frame "name".
#pragma once

#include "engine/2d/SpriteFrameCache.h"
#include "engine/base/Ref.h"
#include "engine/core/Node.h"
#include "engine/renderer/BatchCommand.h"
#include "platform/files/FilePath.h"

#include <cstdint>
#include <map>
#include <string>

namespace cocos2d {
class Texture2D;
class TextureAtlas;
} // namespace cocos2d

namespace glimmerix {

// A sprite-frame cache that a font owns, so its frames do not mix with the shared cache.
class BitmapFontSpriteFrameCache : public cocos2d::SpriteFrameCache, public cocos2d::Ref {};

class BitmapFont : public cocos2d::Ref {
public:
    // Loads the sheet at `file` (without extension) on `texture`; null when the sheet fails.
    static BitmapFont* create(const qvutil::FilePath& file, cocos2d::Texture2D* texture);

    // prefix + "_" (with a prefix) + the code's special name, or its low byte as one character.
    std::string frameName(const std::string& prefix, uint16_t code) const;

    BitmapFontSpriteFrameCache* getFrameCache() const { return frameCache; }
    cocos2d::Texture2D* getTexture() const { return texture; }

    std::map<uint16_t, std::string> specialNames;
    std::map<uint16_t, float> spaceWidths;
    float spaceWidth = 1.0f;
    float baselineOffset = 0.0f;
    float letterSpacing = 0.0f;
    float reserved = 0.0f;

protected:
    BitmapFont();
    ~BitmapFont() override;
    bool init(const qvutil::FilePath& file, cocos2d::Texture2D* texture);

private:
    BitmapFontSpriteFrameCache* frameCache = nullptr;
    cocos2d::Texture2D* texture = nullptr;
};

class BitmapLabel : public cocos2d::Node {
public:
    // Null when the label cannot be made.
    static BitmapLabel* create(BitmapFont* font, const std::string& text, const std::string& prefix);

    virtual void setString(const std::string& text);
    virtual const std::string& getString() const { return text; }
    // Lays the text out again when something changed since the last layout.
    virtual void updateContent();

    void setFont(BitmapFont* font);
    BitmapFont* getFont() const { return font; }
    void setPrefix(const std::string& prefix);
    const std::string& getPrefix() const { return prefix; }
    cocos2d::TextureAtlas* getTextureAtlas() const { return atlas; }

    const cocos2d::Size& getContentSize() const override;
    void draw(cocos2d::Renderer* renderer, const cocos2d::Mat4& transform, uint32_t flags) override;
    void updateDisplayedOpacity(uint8_t parentOpacity) override;
    void updateDisplayedColor(const cocos2d::Color3B& parentColor) override;

protected:
    BitmapLabel() = default;
    ~BitmapLabel() override;
    bool initWithFont(BitmapFont* font);

private:
    std::string text;
    std::string prefix;
    BitmapFont* font = nullptr;
    cocos2d::TextureAtlas* atlas = nullptr;
    cocos2d::BatchCommand command;
    bool dirty = true;
};

} // namespace glimmerix
