// Image widgets. ImageWidget shows an image file or a sprite frame in its own size, optionally
// turned or mirrored and drawn with a shader; a texture it loaded leaves the texture cache once
// no one else shows it. ImageNinePatchWidget stretches a nine-slice frame over whatever space it
// gets and measures the frame's unstretched size ((0, 0) before it has a frame).
#pragma once

#include "ui/framework/Properties.h"
#include "ui/framework/Widget.h"

namespace cocos2d {
class Scale9Sprite;
class Sprite;
} // namespace cocos2d

namespace glimmerix::ui {

class ImageWidget : public Widget,
                    public IFileProperty,
                    public IImageProperty,
                    public IImageTransformProperty,
                    public IShaderProperty {
public:
    static constexpr int TransformNone = 0;
    static constexpr int Turned90 = 1;
    static constexpr int Turned180 = 2;
    static constexpr int Turned270 = 3;
    static constexpr int MirroredHorizontally = 4;
    static constexpr int MirroredVertically = 5;

    void build() override;
    cocos2d::Size computeSize(float maxWidth, float maxHeight) override;
    void onLayout(const cocos2d::Rect& rect) override;

    cocos2d::Sprite* getSprite() const { return sprite; }
    // The longest side a picture file set through the file property may have; a longer one shows
    // nothing, told by its header before its pixels are allocated. 0 (the start) is the engine's
    // bound for every picture.
    void setMaxFileSide(int side) { maxFileSide = side; }

protected:
    ImageWidget() = default;
    ~ImageWidget() override;

    void onPropertyChanged(IFileProperty*, const qvutil::FilePath* value) override;
    void onPropertyChanged(IImageProperty*, const std::string* value) override;
    void onPropertyChanged(IImageTransformProperty*, const int* value) override;
    void onPropertyChanged(IShaderProperty*, cocos2d::GLProgramState*,
                           cocos2d::GLProgramState* value) override;

private:
    // Clears the sprite's texture and drops it from the cache when no one else holds it.
    void releaseTexture();

    cocos2d::Sprite* sprite = nullptr;
    int maxFileSide = 0;
};

class ImageNinePatchWidget : public Widget, public IImageProperty {
public:
    cocos2d::Size computeSize(float maxWidth, float maxHeight) override;
    void onLayout(const cocos2d::Rect& rect) override;

    cocos2d::Scale9Sprite* getNineSlice() const { return nineSlice; }

protected:
    ImageNinePatchWidget() = default;
    ~ImageNinePatchWidget() override;

    void onPropertyChanged(IImageProperty*, const std::string* value) override;

private:
    cocos2d::Scale9Sprite* nineSlice = nullptr;
};

} // namespace glimmerix::ui
