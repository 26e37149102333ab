// Reference-counted engine objects around the skeletal-animation layer, so skeleton data and
// atlases can be cached and shared: the atlas (from a text atlas or a simple XML sheet), the
// skeleton data read with it, and the node that shows one skeleton, with a bounding-box hit
// test and cocos2d nodes attached to slots that follow their bones.
#pragma once

#include "engine/base/Ref.h"
#include "framework/skeleton/SkeletonAnimation.h"
#include "framework/skeleton/SkeletonAtlas.h"
#include "platform/files/FilePath.h"

#include <memory>
#include <string>
#include <vector>

namespace spine {

class CCSpineSkeletonNode;

class CCSpineAtlas : public cocos2d::Ref {
public:
    // A ".xml" extension (exactly) reads a simple XML sheet; anything else a text atlas. Null
    // when nothing could be read.
    static CCSpineAtlas* createFromFile(const qvutil::FilePath& file);
    // The atlas of a simple XML sheet; null when the sheet cannot be parsed.
    static Atlas* loadXmlSheet(const qvutil::FilePath& file);

    Atlas* getAtlas() const { return atlas.get(); }

private:
    explicit CCSpineAtlas(Atlas* atlas) : atlas(atlas) {}
    std::unique_ptr<Atlas> atlas;
};

class CCSpineSkeletonData : public cocos2d::Ref {
public:
    // Null when the file cannot be read or is not a skeleton of this atlas.
    static CCSpineSkeletonData* readFromFile(const qvutil::FilePath& file, CCSpineAtlas* atlas);
    // The reader's message of the last failed read on this thread.
    static const std::string& getLastError();

    // A new autoreleased node showing this skeleton.
    CCSpineSkeletonNode* createNode();

    CCSpineAtlas* getAtlas() const { return atlas; }
    SkeletonData* getSkeletonData() const { return data.get(); }
    float getWidth() const { return data->width; }
    float getHeight() const { return data->height; }

protected:
    ~CCSpineSkeletonData() override;

private:
    CCSpineSkeletonData() = default;

    CCSpineAtlas* atlas = nullptr;
    std::unique_ptr<SkeletonData> data;
    std::unique_ptr<AtlasAttachmentLoader> loader;
};

class CCSpineSkeletonNode : public SkeletonAnimation {
public:
    struct AttachedNode {
        std::string slotName;
        Bone* bone = nullptr;
        Slot* slot = nullptr;
        cocos2d::Node* node = nullptr;
        cocos2d::Node* holder = nullptr;
        int z = 0;
    };

    // Track 0; nothing without an animation of that name.
    void playAnimation(const std::string& name, bool loop);
    // Queued, looping, on track 0 after its current entries.
    void queueAnimation(const std::string& name, float delay);
    // False (nothing changes) without a skin of that name.
    bool setSkin(const std::string& name);
    // Puts `node` into a holder that follows `bone` (and takes the colour of `slot` when given),
    // drawn before the skeleton for z below 0 and after it otherwise.
    void attachNodeToSlot(const std::string& slotName, Bone* bone, Slot* slot, cocos2d::Node* node, int z);
    const std::vector<AttachedNode>& getAttachedNodes() const { return attached; }

    // `point` in the parent's space; true inside the box of the bounding-box attachments.
    virtual bool hitTest(const cocos2d::Vec2& point);
    bool containsPoint(const cocos2d::Vec2& point) { return hitTest(point); }

    CCSpineSkeletonData* getData() const { return data; }

    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExit() override;
    void onExitTransitionDidStart() override;
    void cleanup() override;
    void draw(cocos2d::Renderer* renderer, const cocos2d::Mat4& transform, uint32_t flags) override;

protected:
    friend class CCSpineSkeletonData;
    CCSpineSkeletonNode() = default;
    ~CCSpineSkeletonNode() override;
    bool initWithData(CCSpineSkeletonData* data);

    void drawAttachedNode(AttachedNode& entry, cocos2d::Renderer* renderer, const cocos2d::Mat4& transform);
    void detachNodes();

private:
    CCSpineSkeletonData* data = nullptr;
    std::unique_ptr<SkeletonBounds> bounds;
    std::vector<AttachedNode> attached;
};

} // namespace spine
