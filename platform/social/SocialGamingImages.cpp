// Showing player avatars and quest images in the nodes that wait for them.
#include "platform/social/SocialGamingRecords.h"

#include "engine/2d/Sprite.h"
#include "engine/core/Node.h"
#include "engine/textures/Image.h"
#include "engine/textures/Texture2D.h"

#include <algorithm>

namespace qvutil {

namespace {

// The tag of the image child a target node shows.
constexpr int kImageTag = 1;

// Clears every child of the node, not just the tagged image, so a target node must not hold
// children that have to survive. If no sprite can be made, the node is left empty.
void showIn(cocos2d::Node* node, cocos2d::Texture2D* texture)
{
    node->removeAllChildrenWithCleanup(true);
    cocos2d::Sprite* sprite = cocos2d::Sprite::createWithTexture(texture);
    if (!sprite) {
        return;
    }
    const cocos2d::Size& nodeSize = node->getContentSize();
    const cocos2d::Size& spriteSize = sprite->getContentSize();
    if (nodeSize.width > 0 && nodeSize.height > 0 && spriteSize.width > 0 && spriteSize.height > 0) {
        // The smaller ratio keeps the whole image inside the node without distortion: a 200x200
        // sprite in a 100x50 node gets min(0.5, 0.25) = 0.25 and shows at 50x50. A zero size on
        // either side skips this and avoids dividing by zero.
        sprite->setScale(std::min(nodeSize.width / spriteSize.width, nodeSize.height / spriteSize.height));
    }
    sprite->setPosition(nodeSize.width * 0.5f, nodeSize.height * 0.5f);
    node->addChild(sprite, 0, kImageTag);
}

// Needs a non-null texture. It is retained before the old one is released, and the slot owns
// exactly one reference afterwards.
void replaceTexture(cocos2d::Texture2D*& slot, cocos2d::Texture2D* texture)
{
    if (slot == texture) {
        return;
    }
    texture->retain();
    if (slot) {
        slot->release();
    }
    slot = texture;
}

// Each waiting node carries a reference taken when it was added; it is given up here, after the
// last use of the node, because it may be the final one.
void serveOnce(std::vector<cocos2d::Node*>& targets, cocos2d::Texture2D*& slot, cocos2d::Texture2D* texture)
{
    if (!texture) {
        for (cocos2d::Node* node : targets) {
            node->removeChildByTag(kImageTag, true);
            node->release();
        }
        targets.clear();
        return;
    }
    replaceTexture(slot, texture);
    for (cocos2d::Node* node : targets) {
        showIn(node, texture);
        node->release();
    }
    targets.clear();
}

} // namespace

void SocialGamingPlayer::setAvatar(cocos2d::Texture2D* texture)
{
    if (!texture) {
        for (cocos2d::Node* node : avatarTargets) {
            node->removeChildByTag(kImageTag, true);
        }
        return;
    }
    if (avatarTargets.empty()) {
        return;
    }
    replaceTexture(avatarTexture, texture);
    // Unlike quest image targets, avatar targets stay listed and retained, so a later call updates
    // the same nodes again.
    for (cocos2d::Node* node : avatarTargets) {
        showIn(node, texture);
    }
}

void SocialGamingQuest::setImage1(cocos2d::Texture2D* texture)
{
    serveOnce(image1Targets, image1, texture);
}

void SocialGamingQuest::setImage2(cocos2d::Texture2D* texture)
{
    serveOnce(image2Targets, image2, texture);
}

cocos2d::Texture2D* createTextureFromImageData(const char* data, int size, int width, int height)
{
    if (!data || size <= 0) {
        return nullptr;
    }
    const auto* bytes = reinterpret_cast<const unsigned char*>(data);
    auto* image = new cocos2d::Image();
    // The store back end sends raw 8-bit RGBA pixels with their size; anything else is an
    // encoded image file whose format the loader detects.
    bool raw = width > 0 && height > 0 && int64_t(width) * height * 4 == size;
    // For example, 64x64 with 16384 bytes is raw, while 64x64 with 5000 bytes goes to the decoder.
    // The product is computed in 64 bits so that large sizes cannot overflow an int.
    bool decoded =
        raw ? image->initWithRawData(bytes, size, width, height, 8) : image->initWithImageData(bytes, size);
    cocos2d::Texture2D* texture = nullptr;
    if (decoded) {
        texture = new cocos2d::Texture2D();
        if (texture->initWithImage(image)) {
            // A caller that keeps the texture must retain it, as replaceTexture does.
            texture->autorelease();
        } else {
            texture->release();
            texture = nullptr;
        }
    }
    image->release();
    return texture;
}

} // namespace qvutil
