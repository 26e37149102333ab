// A textured node: one frame of a texture, drawn as a quad, as the triangles of the frame's
// polygon, or in nine slices around a centre rectangle whose corners keep their size when the
// sprite is stretched. Vertices are transformed on the CPU and drawn by the renderer's triangle
// batches, so sprites use the projection-only program.
#pragma once

#include "engine/2d/SpriteFrame.h"
#include "engine/core/Node.h"
#include "engine/renderer/TrianglesCommand.h"

#include <string>
#include <vector>

namespace cocos2d {

class SpriteBatchNode;
class Texture2D;

class Sprite : public Node, public BlendProtocol {
public:
    enum class RenderMode { QUAD, POLYGON, SLICE9, QUAD_BATCHNODE };

    static Sprite* create();
    // Through the director's texture cache (and so the installed file delegate).
    static Sprite* create(const std::string& filename);
    static Sprite* create(const std::string& filename, const Rect& rect);
    static Sprite* createWithTexture(Texture2D* texture);
    static Sprite* createWithTexture(Texture2D* texture, const Rect& rect, bool rotated = false);
    static Sprite* createWithSpriteFrame(SpriteFrame* spriteFrame);
    static Sprite* createWithSpriteFrameName(const std::string& spriteFrameName);

    bool init() override;
    virtual bool initWithTexture(Texture2D* texture);
    virtual bool initWithTexture(Texture2D* texture, const Rect& rect);
    virtual bool initWithTexture(Texture2D* texture, const Rect& rect, bool rotated);
    virtual bool initWithSpriteFrame(SpriteFrame* spriteFrame);
    virtual bool initWithSpriteFrameName(const std::string& spriteFrameName);
    virtual bool initWithFile(const std::string& filename);
    virtual bool initWithFile(const std::string& filename, const Rect& rect);

    // Null clears the texture; nothing is drawn without one.
    virtual void setTexture(Texture2D* texture);
    virtual void setTexture(const std::string& filename);
    virtual Texture2D* getTexture() const { return _texture; }

    // `rect` in points of the texture; also sets the content size.
    virtual void setTextureRect(const Rect& rect);
    virtual void setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize);
    const Rect& getTextureRect() const { return _rect; }
    bool isTextureRectRotated() const { return _rectRotated; }

    virtual void setSpriteFrame(SpriteFrame* newFrame);
    virtual void setSpriteFrame(const std::string& spriteFrameName);
    // A frame made from the current texture and rect (or the one set).
    virtual SpriteFrame* getSpriteFrame() const;
    virtual bool isFrameDisplayed(SpriteFrame* frame) const;

    void setFlippedX(bool flippedX);
    bool isFlippedX() const { return _flippedX; }
    void setFlippedY(bool flippedY);
    bool isFlippedY() const { return _flippedY; }

    // Nine-slice centre in points of the texture rect; a zero rect returns to the quad mode.
    void setCenterRect(const Rect& rect);
    // Centre as fractions of the texture rect; (0, 0, 1, 1) means no slicing.
    void setCenterRectNormalized(const Rect& rect);
    Rect getCenterRect() const;
    const Rect& getCenterRectNormalized() const { return _centerRectNormalized; }
    // With stretching on (the default), the content size stretches the image; off, it is drawn
    // at its untrimmed size.
    void setStretchEnabled(bool enabled);
    bool isStretchEnabled() const { return _stretchEnabled; }
    const Vec2& getStretchFactor() const { return _stretchFactor; }
    // The untrimmed size of the frame in points.
    const Size& getOriginalContentSize() const { return _originalContentSize; }
    const Vec2& getOffsetPosition() const { return _offsetPosition; }
    const Vec2& getUnflippedOffsetPositionFromCenter() const { return _unflippedOffsetPositionFromCenter; }
    RenderMode getRenderMode() const { return _renderMode; }

    // Corners in local space for the quad mode.
    const V3F_C4B_T2F_Quad& getQuad() const { return _quad; }
    const PolygonInfo& getPolygonInfo() const { return _polyInfo; }
    void setPolygonInfo(const PolygonInfo& info);

    void setBlendFunc(const BlendFunc& blendFunc) override { _blendFunc = blendFunc; }
    const BlendFunc& getBlendFunc() const override { return _blendFunc; }

    void setOpacityModifyRGB(bool modify) override;
    bool isOpacityModifyRGB() const override { return _opacityModifyRGB; }

    void setContentSize(const Size& size) override;
    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;

    // The batch node that draws this sprite, or null.
    SpriteBatchNode* getBatchNode() const { return _batchNode; }
    void setBatchNode(SpriteBatchNode* batchNode);

protected:
    Sprite();
    ~Sprite() override;

    void updateColor() override;
    // True when drawing would leave every pixel as it is (fully transparent, see draw).
    bool drawsNothing() const;
    virtual void setTextureCoords(const Rect& rect, V3F_C4B_T2F_Quad* outQuad);
    virtual void setVertexRect(const Rect& rect);
    void updateBlendFunc();
    void updateStretchFactor();
    // Rebuilds the triangles for the current mode.
    void updatePoly();
    void buildSlices();
    void applyColorToVertices();
    // Texels of the texture per point of the rect: the shown frame's own (a frame of a sheet drawn
    // at a scale of its own has more texels per point than the director's content scale), else the
    // content scale.
    float texelScale() const;

    Texture2D* _texture = nullptr;
    SpriteFrame* _spriteFrame = nullptr;
    SpriteBatchNode* _batchNode = nullptr;
    BlendFunc _blendFunc = BlendFunc::ALPHA_PREMULTIPLIED;
    Rect _rect;
    // Set by a sprite frame; 0 when the rect was given in points of the content scale.
    float _frameTexelScale = 0.0f;
    bool _rectRotated = false;
    Vec2 _offsetPosition;
    Vec2 _unflippedOffsetPositionFromCenter;
    Size _originalContentSize;
    Vec2 _stretchFactor = Vec2(1.0f, 1.0f);
    bool _stretchEnabled = true;
    Rect _centerRectNormalized = Rect(0.0f, 0.0f, 1.0f, 1.0f);
    RenderMode _renderMode = RenderMode::QUAD;
    bool _flippedX = false;
    bool _flippedY = false;
    bool _opacityModifyRGB = false;
    V3F_C4B_T2F_Quad _quad;
    PolygonInfo _polyInfo;
    // Vertices in local space, as drawn (after slicing, stretching and flipping).
    std::vector<V3F_C4B_T2F> _drawVerts;
    std::vector<unsigned short> _drawIndices;
    TrianglesCommand _trianglesCommand;
};

} // namespace cocos2d
