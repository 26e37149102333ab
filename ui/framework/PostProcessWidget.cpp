/*
 * Renders widgets into an off-screen texture and shows that texture with a sprite that carries the
 * shader. Layout has to come first: it sizes the texture from the widget's world scale, and until
 * a texture exists begin and end do nothing. A normal visit draws the content between begin and
 * end, flushes the renderer and then draws the sprite from the filled texture. When the content is
 * itself such a target and holds only its clear colour, a black layer replaces the whole pass.
 */
#include "ui/framework/PostProcessWidget.h"

#include "engine/2d/LayerColor.h"
#include "engine/2d/RenderTexture.h"
#include "engine/core/Director.h"
#include "engine/renderer/Renderer.h"

#include <GL/glew.h>

#include <cmath>

namespace glimmerix::ui {

// --- PostProcessRendererWidget ---

PostProcessRendererWidget::~PostProcessRendererWidget()
{
    if (sprite) {
        sprite->release();
    }
    if (renderTexture) {
        renderTexture->release();
    }
    setShader(nullptr);
}

void PostProcessRendererWidget::begin()
{
    if (!renderTexture) {
        return;
    }
    renderTexture->begin();
    // Cleared when the frame is rendered, unless by then the target was told that nothing was
    // drawn into it: its content is then never shown (see PostProcessWidget::visit).
    clearCommand.init(renderTexture->getGlobalZOrder());
    // The test for an empty target sits inside the callback because setNothingDrawn arrives after
    // end, when this command is already queued. The command is a member since the renderer keeps
    // only its address until it runs.
    clearCommand.func = [this]() {
        if (holdsClearColourOnly()) {
            return;
        }
        GLfloat oldColour[4];
        GLboolean oldDepthMask = GL_TRUE;
        GLint oldStencilMask = 0xFF;
        glGetFloatv(GL_COLOR_CLEAR_VALUE, oldColour);
        glGetBooleanv(GL_DEPTH_WRITEMASK, &oldDepthMask);
        glGetIntegerv(GL_STENCIL_WRITEMASK, &oldStencilMask);
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        // glClear obeys the depth and stencil write masks, so both are opened first; a mask left
        // closed by earlier drawing would leave old depth or stencil values in the texture.
        glDepthMask(GL_TRUE);
        glClearDepth(1.0f);
        glStencilMask(0xFF);
        glClearStencil(0);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        glClearColor(oldColour[0], oldColour[1], oldColour[2], oldColour[3]);
        glDepthMask(oldDepthMask);
        glStencilMask(GLuint(oldStencilMask));
    };
    cocos2d::Director::getInstance()->getRenderer()->addCommand(&clearCommand);
}

void PostProcessRendererWidget::end()
{
    if (renderTexture) {
        renderTexture->end();
    }
}

void PostProcessRendererWidget::onPropertyChanged(IShaderProperty*, cocos2d::GLProgramState*,
                                                  cocos2d::GLProgramState* value)
{
    if (sprite) {
        sprite->setGLProgramState(value);
    }
}

void PostProcessRendererWidget::onLayout(const cocos2d::Rect& rect)
{
    ensureRenderTexture(rect.size.width, rect.size.height);
    if (renderTexture) {
        renderTexture->setPosition(rect.origin);
    }
    if (sprite) {
        sprite->setPosition(rect.origin);
    }
}

void PostProcessRendererWidget::setResolutionScale(float scale)
{
    if (scale > 0.0f && scale <= 1.0f) {
        resolutionScale = scale;
    }
}

void PostProcessRendererWidget::setTint(const cocos2d::Color3B& colour)
{
    tint = colour;
    if (sprite) {
        sprite->setColor(tint);
    }
}

void PostProcessRendererWidget::ensureRenderTexture(float width, float height)
{
    // The scale is read from the world transform at this moment, so a later change to an
    // ancestor's scale reaches the texture only when this method runs again.
    const cocos2d::Mat4 transform = getNodeToWorldTransform();
    const float sx = transform.m[0];
    const float sy = transform.m[5];
    const float csf = cocos2d::Director::getInstance()->getContentScaleFactor();
    // Nothing to draw into, or a transform that cannot be undone.
    if (!(width > 0.0f) || !(height > 0.0f) || !(csf > 0.0f) || !(sx > 0.0f) || !(sy > 0.0f)) {
        return;
    }
    reserve(std::ceil(sx * width), std::ceil(sy * height));
    if (!renderTexture) {
        return;
    }
    // The texture's pixels that the local rectangle covers.
    const float pixelWidth = std::ceil(sx * width * resolutionScale);
    const float pixelHeight = std::ceil(sy * height * resolutionScale);
    renderTexture->setVirtualViewport(cocos2d::Vec2::ZERO, cocos2d::Rect(0, 0, pixelWidth, pixelHeight),
                                      cocos2d::Rect(0, 0, pixelWidth, pixelHeight));
    if (sprite) {
        // Undoes the world scale and the reduced resolution: with csf 1, a width of 100, sx 2 and
        // a resolution scale of 0.5, the area in use is 100 pixels wide and the sprite scale is 1
        // / (2 * 0.5) = 1, which spans 100 local units again.
        sprite->setScale(csf / (sx * resolutionScale), csf / (sy * resolutionScale));
    }
}

bool PostProcessRendererWidget::reserve(float screenWidth, float screenHeight)
{
    const float csf = cocos2d::Director::getInstance()->getContentScaleFactor();
    if (!(screenWidth > 0.0f) || !(screenHeight > 0.0f) || !(csf > 0.0f)) {
        return false;
    }
    const float pixelWidth = std::ceil(screenWidth * resolutionScale);
    const float pixelHeight = std::ceil(screenHeight * resolutionScale);
    const bool needed =
        !renderTexture || pixelWidth > float(textureWidth) || pixelHeight > float(textureHeight);
    cocos2d::RenderTexture* created = nullptr;
    if (needed) {
        // create takes points, hence the division by the content scale factor: 400 pixels at a
        // factor of 2 ask for 200. The old texture and sprite stay in use if this fails.
        created =
            cocos2d::RenderTexture::create(int(pixelWidth / csf), int(pixelHeight / csf),
                                           cocos2d::Texture2D::PixelFormat::RGB888, GL_DEPTH24_STENCIL8);
        if (!created) {
            return false;
        }
        if (sprite) {
            sprite->removeFromParentAndCleanup(false);
            sprite->release();
            sprite = nullptr;
        }
        created->retain();
        if (renderTexture) {
            renderTexture->release();
        }
        renderTexture = created;
        textureWidth = int(pixelWidth);
        textureHeight = int(pixelHeight);
        renderTexture->setKeepMatrix(true);
        sprite = renderTexture->getSprite();
        if (sprite) {
            sprite->retain();
            sprite->setAnchorPoint(cocos2d::Vec2::ZERO);
            sprite->setCascadeOpacityEnabled(true);
            sprite->setCascadeColorEnabled(true);
            sprite->setColor(tint);
            if (sprite->getTexture()) {
                sprite->getTexture()->setAntiAliasTexParameters();
                // The real texture can be larger than asked for; recording its true size lets a
                // later request that still fits it, such as 1000 in a texture of 1024, go without
                // a new one.
                textureWidth = sprite->getTexture()->getPixelsWide();
                textureHeight = sprite->getTexture()->getPixelsHigh();
            }
            // A new sprite starts with its default shader, and the property hook runs only on a
            // change, so the current state is handed over here.
            if (getShader()) {
                sprite->setGLProgramState(getShader());
            }
            sprite->removeFromParentAndCleanup(false);
            addChild(sprite);
        }
        onRenderTextureCreated(created);
    }
    return created != nullptr;
}

// --- PostProcessWidget ---

PostProcessWidget::~PostProcessWidget()
{
    if (container) {
        container->release();
    }
    if (plainFill) {
        plainFill->release();
    }
    // Runs while this class's hook can still be reached: virtual calls in the base destructors
    // would no longer get to the override that detaches the content.
    setContent(nullptr);
}

cocos2d::Size PostProcessWidget::computeSize(float maxWidth, float maxHeight)
{
    Widget* content = getContent();
    return content ? content->measure(maxWidth, maxHeight) : cocos2d::Size::ZERO;
}

void PostProcessWidget::onLayout(const cocos2d::Rect& rect)
{
    if (Widget* content = getContent()) {
        content->layout(rect);
    }
    PostProcessRendererWidget::onLayout(rect);
}

void PostProcessWidget::onPropertyChanged(IContentProperty*, Widget* oldContent, Widget* newContent)
{
    // The content may have moved to another parent in the meantime, and then it must not be pulled
    // out of there.
    if (oldContent && oldContent->getParentWidget() == this) {
        detachChild(oldContent);
        oldContent->removeFromParentAndCleanup(false);
    }
    if (newContent) {
        if (!container) {
            container = cocos2d::Node::create();
            if (container) {
                container->retain();
                container->setCascadeOpacityEnabled(true);
                container->setCascadeColorEnabled(true);
                addChild(container);
            }
        }
        if (container) {
            attachChild(newContent, container);
        }
    }
    invalidateLayout();
}

bool PostProcessWidget::contentIsPlain() const
{
    // A missing content gives a null cast and so false. The sprite is required because visit takes
    // the black layer's box and opacity from it.
    const auto* target = dynamic_cast<const PostProcessRendererWidget*>(getContent());
    return target && target->holdsClearColourOnly() && getSprite() && getRenderTexture();
}

void PostProcessWidget::visit(cocos2d::Renderer* renderer, const cocos2d::Mat4& parentTransform,
                              uint32_t parentFlags)
{
    sortAllChildren();
    const uint32_t flags = processParentFlags(parentTransform, parentFlags);
    if (contentIsPlain()) {
        // The content's texture and this one are cleared to opaque black, and a pass of the
        // shader over black gives black: the sprite would show black at its own opacity.
        cocos2d::Sprite* shown = getSprite();
        if (!plainFill) {
            plainFill = cocos2d::LayerColor::create(cocos2d::Color4B(0, 0, 0, 255));
            if (!plainFill) {
                return;
            }
            plainFill->retain();
            // As the sprite blends: black at opacity a leaves (1 - a) of what lies below.
            plainFill->setBlendFunc(cocos2d::BlendFunc::ALPHA_PREMULTIPLIED);
        }
        const cocos2d::Rect box = shown->getBoundingBox();
        plainFill->setPosition(box.origin);
        plainFill->setContentSize(box.size);
        // The layer is no child of this widget and inherits no opacity, so it takes the sprite's
        // displayed value, which already has the cascaded opacity worked in.
        plainFill->setOpacity(shown->getDisplayedOpacity());
        plainFill->visit(renderer, getModelViewTransform(), flags);
        return;
    }
    begin();
    if (container) {
        container->visit(renderer, getModelViewTransform(), flags);
    }
    end();
    if (renderer) {
        // Runs the queued commands now, so that the texture is filled before the sprite that
        // samples it is drawn.
        renderer->render();
    }
    if (cocos2d::Sprite* shown = getSprite()) {
        shown->visit(renderer, getModelViewTransform(), flags);
    }
}

} // namespace glimmerix::ui
