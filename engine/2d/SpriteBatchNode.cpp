/*
 * Draws its sprite children with a single command by gathering their quads in one texture atlas.
 * Adding a sprite sets its batch node pointer, which makes Sprite::draw skip it, and removing it
 * or destroying the batch clears the pointer again. On each visit the children are sorted, their
 * quads are moved into the batch node's space and written to the atlas, and one command carries
 * the batch's own transform. All sprites share the atlas texture, so addChild refuses any other
 * node.
 */
#include "engine/2d/SpriteBatchNode.h"

#include "engine/2d/Sprite.h"
#include "engine/core/Director.h"
#include "engine/gl/GLProgram.h"
#include "engine/gl/GLProgramCache.h"
#include "engine/gl/GLProgramState.h"
#include "engine/renderer/Renderer.h"
#include "engine/textures/Texture2D.h"
#include "engine/textures/TextureAtlas.h"
#include "engine/textures/TextureCache.h"

namespace cocos2d {

SpriteBatchNode* SpriteBatchNode::createWithTexture(Texture2D* texture, ssize_t capacity)
{
    auto* batch = new SpriteBatchNode();
    if (batch->initWithTexture(texture, capacity)) {
        batch->autorelease();
        return batch;
    }
    delete batch;
    return nullptr;
}

SpriteBatchNode* SpriteBatchNode::create(const std::string& fileImage, ssize_t capacity)
{
    Texture2D* texture = Director::getInstance()->getTextureCache()->addImage(fileImage);
    return texture ? createWithTexture(texture, capacity) : nullptr;
}

SpriteBatchNode::~SpriteBatchNode()
{
    // A child retained elsewhere can outlive the batch, and its pointer is not an owning one, so
    // it is cleared while _children still holds the sprites.
    for (Node* child : _children) {
        if (auto* sprite = dynamic_cast<Sprite*>(child)) {
            sprite->setBatchNode(nullptr);
        }
    }
    CC_SAFE_RELEASE(_textureAtlas);
}

bool SpriteBatchNode::init()
{
    return initWithTexture(nullptr, DEFAULT_CAPACITY);
}

bool SpriteBatchNode::initWithTexture(Texture2D* texture, ssize_t capacity)
{
    if (!Node::init()) {
        return false;
    }
    _textureAtlas = new TextureAtlas();
    _textureAtlas->initWithTexture(texture, capacity > 0 ? capacity : DEFAULT_CAPACITY);
    // The same choice as Sprite::updateBlendFunc makes, but for the whole batch; the children's
    // own blend functions are not used in draw.
    _blendFunc = (!texture || texture->hasPremultipliedAlpha()) ? BlendFunc::ALPHA_PREMULTIPLIED
                                                                : BlendFunc::ALPHA_NON_PREMULTIPLIED;
    // Unlike single sprites, this uses the program with the model-view-projection matrix, since
    // the quads are only transformed as far as the batch node's space.
    setGLProgramState(
        GLProgramState::getOrCreateWithGLProgramName(GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR));
    return true;
}

Texture2D* SpriteBatchNode::getTexture() const
{
    return _textureAtlas ? _textureAtlas->getTexture() : nullptr;
}

void SpriteBatchNode::setTexture(Texture2D* texture)
{
    if (_textureAtlas) {
        _textureAtlas->setTexture(texture);
    }
}

void SpriteBatchNode::addChild(Node* child, int zOrder, int tag)
{
    auto* sprite = dynamic_cast<Sprite*>(child);
    // A null child fails the cast and is refused too. A refused node gets no parent, so the caller
    // still has to deal with it.
    if (!sprite || sprite->getTexture() != getTexture()) {
        CCLOGWARN("SpriteBatchNode: only sprites of the batch's texture can be added");
        return;
    }
    Node::addChild(child, zOrder, tag);
    sprite->setBatchNode(this);
}

void SpriteBatchNode::addChild(Node* child, int zOrder, const std::string& name)
{
    auto* sprite = dynamic_cast<Sprite*>(child);
    if (!sprite || sprite->getTexture() != getTexture()) {
        CCLOGWARN("SpriteBatchNode: only sprites of the batch's texture can be added");
        return;
    }
    Node::addChild(child, zOrder, name);
    sprite->setBatchNode(this);
}

void SpriteBatchNode::removeChild(Node* child, bool cleanup)
{
    if (auto* sprite = dynamic_cast<Sprite*>(child)) {
        // A sprite that is not a child here may belong to another batch, so its pointer is left
        // alone.
        if (_children.contains(sprite)) {
            // Done before the removal, which may drop the last reference and destroy the sprite.
            sprite->setBatchNode(nullptr);
        }
    }
    Node::removeChild(child, cleanup);
}

void SpriteBatchNode::removeAllChildrenWithCleanup(bool cleanup)
{
    for (Node* child : _children) {
        if (auto* sprite = dynamic_cast<Sprite*>(child)) {
            sprite->setBatchNode(nullptr);
        }
    }
    Node::removeAllChildrenWithCleanup(cleanup);
}

// Replaces the usual descent into children: they are not visited, and draw reads their quads
// directly.
void SpriteBatchNode::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags)
{
    if (!_visible) {
        return;
    }
    // Quads enter the atlas in child order, so sorting first makes the z order decide what covers
    // what.
    sortAllChildren();
    const uint32_t flags = processParentFlags(parentTransform, parentFlags);
    draw(renderer, _modelViewTransform, flags);
}

void SpriteBatchNode::draw(Renderer* renderer, const Mat4& transform, uint32_t flags)
{
    if (!_textureAtlas) {
        return;
    }
    // Each sprite's quad goes into the atlas in the batch node's space.
    _textureAtlas->removeAllQuads();
    ssize_t index = 0;
    for (Node* child : _children) {
        auto* sprite = dynamic_cast<Sprite*>(child);
        if (!sprite || !sprite->isVisible()) {
            continue;
        }
        const Mat4& toBatch = sprite->getNodeToParentTransform();
        // A copy, so the sprite's own corners stay in its local space. Only this quad is read, not
        // the sprite's triangle list.
        V3F_C4B_T2F_Quad quad = sprite->getQuad();
        for (V3F_C4B_T2F* v : {&quad.tl, &quad.bl, &quad.tr, &quad.br}) {
            toBatch.transformPoint(&v->vertices);
        }
        // The index advances only for sprites that are drawn, so hidden ones leave no gaps in the
        // atlas.
        _textureAtlas->updateQuad(&quad, index++);
    }
    if (index == 0) {
        return;
    }
    _batchCommand.init(_globalZOrder, getGLProgram(), _blendFunc, _textureAtlas, transform, flags);
    renderer->addCommand(&_batchCommand);
}

} // namespace cocos2d
