/*
 * Wraps the skeletal-animation layer in reference-counted cocos2d objects. An atlas is built from
 * a text atlas or an XML sheet, a skeleton is read against that atlas, and nodes are created from
 * the skeleton. Each object retains the one it was built from, because attachments point at atlas
 * regions and a posed skeleton points into its data. Attached nodes sit in holders that are not
 * children of the skeleton node, so drawing and the enter, exit and cleanup events are forwarded
 * to them by hand. The attachment list stays sorted by z, which the draw order relies on.
 */
#include "framework/skeleton/CCSpine.h"

#include "engine/core/Director.h"
#include "engine/math/AffineTransform.h"
#include "engine/textures/Texture2D.h"
#include "engine/textures/TextureCache.h"
#include "framework/skeleton/SpineHooks.h"
#include "framework/sprites/SpriteSheet.h"
#include "framework/sprites/SpriteSheetParser.h"

#include <algorithm>

namespace spine {

namespace {

// Keeps one message per thread, so a failed read on one thread does not overwrite the message of
// another. A successful read leaves the old message in place.
std::string& lastError()
{
    static thread_local std::string error;
    return error;
}

// The region name of a sheet sprite: no folder part, cut at the last ".png".
std::string regionNameOf(const std::string& spriteName)
{
    // For example "ui/hero.png" becomes "hero". Only the last ".png" is cut, so "a.png.png" keeps
    // "a.png", and a name without either part comes back unchanged.
    std::string name = spriteName;
    const auto slash = name.rfind('/');
    if (slash != std::string::npos) {
        name = name.substr(slash + 1);
    }
    const auto png = name.rfind(".png");
    if (png != std::string::npos) {
        name = name.substr(0, png);
    }
    return name;
}

} // namespace

// CCSpineAtlas

CCSpineAtlas* CCSpineAtlas::createFromFile(const qvutil::FilePath& file)
{
    Atlas* atlas = nullptr;
    if (file.getExtension() == "xml") {
        atlas = loadXmlSheet(file);
    } else if (file.isValid()) {
        atlas = Atlas::createFromFile(file.getPath());
    }
    if (!atlas) {
        return nullptr;
    }
    // The new object takes ownership of the raw atlas pointer and frees it when its last reference
    // goes.
    auto* result = new CCSpineAtlas(atlas);
    result->autorelease();
    return result;
}

Atlas* CCSpineAtlas::loadXmlSheet(const qvutil::FilePath& file)
{
    auto atlas = std::make_unique<Atlas>();
    // The callbacks borrow this pointer while the unique_ptr keeps ownership, so a failed parse
    // frees whatever had been built up to then.
    Atlas* target = atlas.get();
    const std::string directory = file.getDirectory().getPath();
    const int location = file.getLocation();

    auto onPage = [target, directory,
                   location](const qvutil::SpriteSheetParser_SimpleXml::TextureData& data) {
        // The image path is relative to the sheet's folder.
        std::string path = directory;
        // Leading slashes are dropped so that the joined path is relative: "/ui" and "hero.png"
        // give "ui/hero.png", and an empty folder gives just "hero.png".
        while (!path.empty() && path.front() == '/') {
            path.erase(0, 1);
        }
        if (!path.empty()) {
            path += "/";
        }
        path += data.imagePath;
        const qvutil::FilePath image(path, location);
        cocos2d::Texture2D* texture =
            image.isValid()
                ? cocos2d::Director::getInstance()->getTextureCache()->addImage(qvutil::engineFileName(image))
                : nullptr;
        if (!texture) {
            return;
        }
        // The page stores a plain pointer, so this reference is what keeps the texture alive
        // beyond the texture cache's own hold on it.
        texture->retain();
        AtlasPage* page = target->addPage(path);
        page->texture = texture;
        page->width = texture->getPixelsWide();
        page->height = texture->getPixelsHigh();
        page->format = toAtlasFormat(texture->getPixelFormat());
        page->minFilter = ATLAS_LINEAR;
        page->magFilter = ATLAS_LINEAR;
        page->uWrap = ATLAS_CLAMP_TO_EDGE;
        page->vWrap = ATLAS_CLAMP_TO_EDGE;
        // Sets the same filter and wrap modes on the texture itself as were just recorded in the
        // page, so the two agree.
        texture->setTexParameters(
            cocos2d::Texture2D::TexParams{GL_LINEAR, GL_LINEAR, GL_CLAMP_TO_EDGE, GL_CLAMP_TO_EDGE});
    };
    auto onSprite = [target](const qvutil::SpriteSheetParser_SimpleXml::SpriteData& sprite) {
        if (sprite.name.empty() || sprite.x < 0 || sprite.y < 0 || sprite.w <= 0 || sprite.h <= 0) {
            return;
        }
        // Sprites that carry a complete mesh (vertices, texture coordinates and triangles) are
        // left out, as a region here is a plain rectangle.
        if (!sprite.vertices.empty() && !sprite.verticesUV.empty() && !sprite.triangles.empty()) {
            return;
        }
        // A region needs a page to belong to, so sprites reported before any page has been added
        // are dropped.
        if (target->getPages().empty()) {
            return;
        }
        AtlasPage* page = target->getPages().back();
        // The region keeps its upright size, while the sheet gives the rectangle as it lies in the
        // page. A rotated sprite 30 wide and 50 high in the page becomes a region of 50 x 30.
        const float w = sprite.rotated ? sprite.h : sprite.w;
        const float h = sprite.rotated ? sprite.w : sprite.h;
        AtlasRegion* region = target->addRegion(regionNameOf(sprite.name), page);
        region->x = int(sprite.x);
        region->y = int(sprite.y);
        region->width = int(w);
        region->height = int(h);
        // A zero original size means the sheet gave none, and the packed size stands in for it.
        region->originalWidth = int(sprite.oW != 0 ? sprite.oW : w);
        region->originalHeight = int(sprite.oH != 0 ? sprite.oH : h);
        region->offsetX = int(sprite.oX);
        // Turns the offset from one horizontal edge into the offset from the opposite one. With an
        // original height of 100, a packed height of 60 and oY of 10, the result is 30.
        region->offsetY = int(float(region->originalHeight) - h - sprite.oY);
        region->rotate = sprite.rotated;
        region->index = -1;
        // A page without a size divides by 1, which avoids a division by zero.
        const float pw = page->width > 0 ? float(page->width) : 1.0f;
        const float ph = page->height > 0 ? float(page->height) : 1.0f;
        region->u = sprite.x / pw;
        region->v = sprite.y / ph;
        region->u2 = (sprite.x + sprite.w) / pw;
        region->v2 = (sprite.y + sprite.h) / ph;
        // The renderer gives a rotated region's bottom-left corner the coordinates (u2, v2). After
        // these swaps that corner samples the page at (x, y), and the region's left edge runs
        // along the top of the packed rectangle.
        if (sprite.rotated) {
            std::swap(region->u, region->u2);
            std::swap(region->v, region->v2);
        }
    };
    qvutil::SpriteSheetParser_SimpleXml parser(false, onPage, onSprite);
    if (!parser.parse(file.getPath(), location)) {
        return nullptr;
    }
    return atlas.release();
}

// CCSpineSkeletonData

const std::string& CCSpineSkeletonData::getLastError()
{
    return lastError();
}

CCSpineSkeletonData* CCSpineSkeletonData::readFromFile(const qvutil::FilePath& file, CCSpineAtlas* atlas)
{
    if (!atlas) {
        lastError() = "No atlas for skeleton file: " + file.getPath();
        return nullptr;
    }
    // The skeleton's attachments refer to regions of this atlas. The loader is only lent to the
    // reader and is later moved into the result, so it lives as long as the data.
    auto loader = std::make_unique<AtlasAttachmentLoader>(atlas->getAtlas());
    SkeletonJson json(loader.get());
    json.scale = 1.0f;
    std::unique_ptr<SkeletonData> skeleton =
        file.isValid() ? json.readSkeletonDataFile(file.getPath()) : nullptr;
    if (!skeleton) {
        lastError() = file.isValid() ? json.getError() : "Unable to read skeleton file: " + file.getPath();
        return nullptr;
    }
    auto* result = new CCSpineSkeletonData();
    result->atlas = atlas;
    // Keeps the regions alive for as long as the skeleton's attachments can point at them.
    atlas->retain();
    result->data = std::move(skeleton);
    result->loader = std::move(loader);
    result->autorelease();
    return result;
}

CCSpineSkeletonData::~CCSpineSkeletonData()
{
    // The attachments go before the atlas reference is dropped, since that release may free the
    // regions they point at.
    data.reset();
    if (atlas) {
        atlas->release();
    }
    loader.reset();
}

CCSpineSkeletonNode* CCSpineSkeletonData::createNode()
{
    auto* node = new CCSpineSkeletonNode();
    if (!node->initWithData(this)) {
        // The node starts with one reference, so this release destroys it. Its destructor copes
        // with the half-built state, where the data pointer is still null.
        node->release();
        return nullptr;
    }
    node->autorelease();
    return node;
}

// CCSpineSkeletonNode

bool CCSpineSkeletonNode::initWithData(CCSpineSkeletonData* skeletonData)
{
    if (!skeletonData || !SkeletonAnimation::initWithData(skeletonData->getSkeletonData())) {
        return false;
    }
    // Set only once the base has accepted the skeleton, so a failed init leaves nothing for the
    // destructor to release.
    data = skeletonData;
    data->retain();
    return true;
}

CCSpineSkeletonNode::~CCSpineSkeletonNode()
{
    // Holders go first because their entries contain raw pointers to bones and slots of the
    // skeleton destroyed below.
    detachNodes();
    bounds.reset();
    // The skeleton must go before the data it points into.
    skeleton.reset();
    if (data) {
        data->release();
    }
}

void CCSpineSkeletonNode::playAnimation(const std::string& name, bool loop)
{
    setAnimation(0, name, loop);
}

void CCSpineSkeletonNode::queueAnimation(const std::string& name, float delay)
{
    addAnimation(0, name, true, delay);
}

bool CCSpineSkeletonNode::setSkin(const std::string& name)
{
    return SkeletonRenderer::setSkin(name);
}

void CCSpineSkeletonNode::attachNodeToSlot(const std::string& slotName, Bone* bone, Slot* slot,
                                           cocos2d::Node* node, int z)
{
    if (!node) {
        return;
    }
    cocos2d::Node* holder = cocos2d::Node::create();
    holder->setCascadeColorEnabled(true);
    holder->setCascadeOpacityEnabled(true);
    holder->addChild(node);
    // The holder is drawn by this node, not visited as its child.
    holder->setParent(this);
    // The holder comes autoreleased and is in no child list, so this reference keeps it alive. It
    // and the node's are given back in detachNodes.
    holder->retain();
    node->retain();
    AttachedNode entry;
    entry.slotName = slotName;
    // Without a bone the slot's own bone is followed. With neither, no bone transform is set and
    // the holder stays at this node's origin.
    entry.bone = bone ? bone : (slot ? slot->bone : nullptr);
    entry.slot = slot;
    entry.node = node;
    entry.holder = holder;
    entry.z = z;
    attached.push_back(entry);
    holder->onEnter();
    // draw expects the negative z values in front. The stable sort keeps nodes of equal z in the
    // order they were attached.
    std::stable_sort(attached.begin(), attached.end(),
                     [](const AttachedNode& a, const AttachedNode& b) { return a.z < b.z; });
}

bool CCSpineSkeletonNode::hitTest(const cocos2d::Vec2& point)
{
    if (!skeleton) {
        return false;
    }
    const float sx = getScaleX();
    const float sy = getScaleY();
    // A zero scale has no inverse and the node covers no area, so nothing can be hit.
    if (sx == 0.0f || sy == 0.0f) {
        return false;
    }
    // Takes the point into skeleton space. With the node at (100, 50) and a scale of 2, the point
    // (140, 90) becomes (20, 20).
    const float x = (point.x - getPositionX()) / sx;
    const float y = (point.y - getPositionY()) / sy;
    if (!bounds) {
        bounds = std::make_unique<SkeletonBounds>();
    }
    // Recomputed on each test, because bones and attachments may have changed since the last one.
    bounds->update(*skeleton, true);
    return bounds->aabbContainsPoint(x, y);
}

void CCSpineSkeletonNode::drawAttachedNode(AttachedNode& entry, cocos2d::Renderer* renderer,
                                           const cocos2d::Mat4& transform)
{
    if (entry.bone) {
        const Bone& bone = *entry.bone;
        // The engine's argument order is by columns (x' = a * x + c * y), while a bone stores rows
        // (x' = a * x + b * y), hence b and c change places.
        entry.holder->setAdditionalTransform(
            cocos2d::__CCAffineTransformMake(bone.a, bone.c, bone.b, bone.d, bone.worldX, bone.worldY));
    }
    if (entry.slot) {
        entry.holder->setColor(cocos2d::Color3B(static_cast<uint8_t>(entry.slot->color.r * 255),
                                                static_cast<uint8_t>(entry.slot->color.g * 255),
                                                static_cast<uint8_t>(entry.slot->color.b * 255)));
        entry.holder->setOpacity(static_cast<uint8_t>(entry.slot->color.a * 255));
    }
    // The dirty flag makes the holder recompute its transform on every draw, as the bone may have
    // moved while this node stood still.
    entry.holder->visit(renderer, transform, cocos2d::Node::FLAGS_TRANSFORM_DIRTY);
}

void CCSpineSkeletonNode::draw(cocos2d::Renderer* renderer, const cocos2d::Mat4& transform, uint32_t flags)
{
    // The index is shared by both loops: the first stops at the first z of 0 or more, and the
    // second goes on from there once the skeleton has been drawn.
    size_t i = 0;
    for (; i < attached.size() && attached[i].z < 0; ++i) {
        drawAttachedNode(attached[i], renderer, transform);
    }
    SkeletonAnimation::draw(renderer, transform, flags);
    for (; i < attached.size(); ++i) {
        drawAttachedNode(attached[i], renderer, transform);
    }
}

void CCSpineSkeletonNode::onEnter()
{
    SkeletonAnimation::onEnter();
    for (AttachedNode& entry : attached) {
        // attachNodeToSlot already enters a holder when it is attached, so one that is running
        // must not be entered a second time.
        if (!entry.holder->isRunning()) {
            entry.holder->onEnter();
        }
    }
}

void CCSpineSkeletonNode::onEnterTransitionDidFinish()
{
    SkeletonAnimation::onEnterTransitionDidFinish();
    for (AttachedNode& entry : attached) {
        entry.holder->onEnterTransitionDidFinish();
    }
}

void CCSpineSkeletonNode::onExit()
{
    SkeletonAnimation::onExit();
    for (AttachedNode& entry : attached) {
        entry.holder->onExit();
    }
}

void CCSpineSkeletonNode::onExitTransitionDidStart()
{
    SkeletonAnimation::onExitTransitionDidStart();
    for (AttachedNode& entry : attached) {
        entry.holder->onExitTransitionDidStart();
    }
}

void CCSpineSkeletonNode::cleanup()
{
    SkeletonAnimation::cleanup();
    for (AttachedNode& entry : attached) {
        entry.holder->cleanup();
    }
}

void CCSpineSkeletonNode::detachNodes()
{
    for (AttachedNode& entry : attached) {
        // Running holders get the same exit sequence a removed child would get, before their
        // parent pointer is cleared and the references are dropped.
        if (entry.holder->isRunning()) {
            entry.holder->onExitTransitionDidStart();
            entry.holder->onExit();
        }
        entry.holder->setParent(nullptr);
        entry.holder->release();
        entry.node->release();
    }
    attached.clear();
}

} // namespace spine
