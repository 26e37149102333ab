// The stretchable image of the user interface: an engine sprite drawn in nine slices whose
// corners keep their size while the edges and the centre stretch. Cap insets are given on the
// untrimmed image and turned into the sprite's centre rectangle; a texture's nine-patch
// information, when a frame has some, replaces the given insets. An image file is named as the
// engine's file delegate reads it (see engine/textures/FileDelegate.h).
#pragma once

#include "engine/2d/Sprite.h"

namespace cocos2d {

class Scale9Sprite : public Sprite {
public:
    static Scale9Sprite* create();
    // From the shared frame cache with zero insets; null without such a frame.
    static Scale9Sprite* create(const std::string& spriteFrameName);
    static Scale9Sprite* createWithSpriteFrame(SpriteFrame* spriteFrame);
    static Scale9Sprite* createWithSpriteFrame(SpriteFrame* spriteFrame, const Rect& capInsets);
    static Scale9Sprite* createWithSpriteFrameName(const std::string& spriteFrameName, const Rect& capInsets);

    using Sprite::initWithSpriteFrame;
    using Sprite::initWithSpriteFrameName;
    using Sprite::setSpriteFrame;

    bool init() override;
    bool initWithSpriteFrameName(const std::string& spriteFrameName) override;
    // The image file (or the rectangle of it), with the texture's nine-patch insets or thirds.
    bool initWithFile(const std::string& file, const Rect& rect) override;
    bool initWithFile(const std::string& file) override;

    virtual bool updateWithSprite(Sprite* sprite, const Rect& rect, bool rotated, const Vec2& offset,
                                  const Size& originalSize, const Rect& capInsets);
    virtual bool updateWithSprite(Sprite* sprite, const Rect& rect, bool rotated, const Rect& capInsets);
    virtual void setSpriteFrame(SpriteFrame* spriteFrame, const Rect& capInsets);
    virtual bool initWithFile(const std::string& file, const Rect& rect, const Rect& capInsets);
    // Insets only: the whole image.
    virtual bool initWithFileAndInsets(const std::string& file, const Rect& capInsets);
    virtual bool initWithSpriteFrame(SpriteFrame* spriteFrame, const Rect& capInsets);
    virtual bool initWithSpriteFrameName(const std::string& spriteFrameName, const Rect& capInsets);
    virtual bool init(Sprite* sprite, const Rect& rect, bool rotated, const Vec2& offset,
                      const Size& originalSize, const Rect& capInsets);
    virtual bool init(Sprite* sprite, const Rect& rect, const Rect& capInsets);
    virtual bool init(Sprite* sprite, const Rect& rect, bool rotated, const Rect& capInsets);

    // `capInsets` in points on the untrimmed image; a zero rectangle means thirds.
    void setCapInsets(const Rect& capInsets);
    // Applies the stored insets again (after the size or the frame changed).
    void updateCapInset();
    void enableSlicing();

    bool isPatch9() const { return patch9; }
    float getInsetLeft() const { return insetLeft; }
    float getInsetRight() const { return insetRight; }
    float getInsetTop() const { return insetTop; }
    float getInsetBottom() const { return insetBottom; }
    int getRenderingType() const { return renderingType; }

protected:
    Scale9Sprite() = default;

    // Applies the texture's nine-patch insets for the current frame when it has some, else
    // `capInsets`.
    void applyNinePatch(Texture2D* texture, const Rect& capInsets);

    bool patch9 = false;
    float insetLeft = 0.0f;
    float insetRight = 0.0f;
    float insetTop = 0.0f;
    float insetBottom = 0.0f;
    float unused = 0.0f;
    int renderingType = 1;
};

} // namespace cocos2d
