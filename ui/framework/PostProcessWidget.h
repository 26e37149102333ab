// Widgets that draw a picture through an off-screen texture so that a shader processes it on its
// way to the screen. PostProcessRendererWidget owns the texture and the sprite that shows it with
// the widget's shader; anyone holding it as an IRenderTarget can draw into the texture between
// begin and end. PostProcessWidget draws its content into its texture on every visit, then shows
// it. A blurred background is two of them: the first, horizontal pass is the UI stack's render
// target and the content of the second, vertical pass.
#pragma once

#include "engine/renderer/CustomCommand.h"
#include "ui/framework/IRenderTarget.h"
#include "ui/framework/Properties.h"
#include "ui/framework/Widget.h"

namespace cocos2d {
class LayerColor;
class RenderTexture;
class Sprite;
} // namespace cocos2d

namespace glimmerix::ui {

class PostProcessRendererWidget : public Widget, public IRenderTarget, public IShaderProperty {
public:
    // Makes the texture the target and clears it to opaque black; nothing before the first
    // layout. The clear is spared when setNothingDrawn(true) follows the end.
    void begin() override;
    void end() override;
    void setNothingDrawn(bool nothing) override { nothingDrawn = nothing; }
    void onLayout(const cocos2d::Rect& rect) override;
    // The texture holds its clear colour alone: nothing was drawn into it since its last begin.
    bool holdsClearColourOnly() const { return nothingDrawn && renderTexture; }

    // Makes a texture for the local size when there is none or it is too small; it only grows.
    void ensureRenderTexture(float width, float height);
    // Makes the texture for a size in screen pixels now, if there is none that large, so that the
    // first layout at that size finds it; true when one was made.
    bool reserve(float pixelWidth, float pixelHeight);
    // The texture's resolution against the screen's, in (0, 1]: at 0.5 it holds a quarter of the
    // pixels, everything drawn into it is drawn that much smaller, and the sprite shows it that
    // much larger (filtered). A blurred picture loses nothing a player would see, and a software
    // renderer fills a quarter of the pixels. Takes effect with the next layout.
    void setResolutionScale(float scale);
    float getResolutionScale() const { return resolutionScale; }
    // The colour the sprite multiplies the picture by on its way to the screen: white leaves it
    // as it is, a grey darkens it at no cost of its own.
    void setTint(const cocos2d::Color3B& colour);
    const cocos2d::Color3B& getTint() const { return tint; }
    // Called after a new render texture was made.
    virtual void onRenderTextureCreated(cocos2d::RenderTexture* texture) {}

    cocos2d::RenderTexture* getRenderTexture() const { return renderTexture; }
    cocos2d::Sprite* getSprite() const { return sprite; }

protected:
    PostProcessRendererWidget() = default;
    ~PostProcessRendererWidget() override;

    void onPropertyChanged(IShaderProperty*, cocos2d::GLProgramState*,
                           cocos2d::GLProgramState* value) override;

private:
    cocos2d::RenderTexture* renderTexture = nullptr;
    cocos2d::Sprite* sprite = nullptr;
    // Pixel size of the current texture.
    int textureWidth = 0;
    int textureHeight = 0;
    float resolutionScale = 1.0f;
    cocos2d::Color3B tint = cocos2d::Color3B::WHITE;
    bool nothingDrawn = false;
    cocos2d::CustomCommand clearCommand;
};

class PostProcessWidget : public PostProcessRendererWidget, public IContentProperty {
public:
    cocos2d::Size computeSize(float maxWidth, float maxHeight) override;
    void onLayout(const cocos2d::Rect& rect) override;
    // Draws the content into the texture, flushes, then draws the texture's sprite.
    void visit(cocos2d::Renderer* renderer, const cocos2d::Mat4& parentTransform,
               uint32_t parentFlags) override;
    using Widget::visit;

    cocos2d::Node* getContainer() const { return container; }
    // Shown instead of the processed texture while the content's texture holds its opaque black
    // clear colour alone: every pass of a blur (or of any shader that maps black to black, as a
    // weighted sum of texels does) leaves that black, so the passes are spared.
    cocos2d::LayerColor* getPlainFill() const { return plainFill; }

protected:
    PostProcessWidget() = default;
    ~PostProcessWidget() override;

    void onPropertyChanged(IContentProperty*, Widget* oldContent, Widget* newContent) override;
    using PostProcessRendererWidget::onPropertyChanged;

private:
    // True when the content is a render target holding its clear colour alone.
    bool contentIsPlain() const;

    cocos2d::Node* container = nullptr;
    cocos2d::LayerColor* plainFill = nullptr;
};

} // namespace glimmerix::ui
