// A Spine layer: a skeleton with a skin, animations on numbered tracks and further layers
// attached to its bones or slots; the skin and animation names are conditional values, and an
// array value picks one element at random.
#pragma once

#include "game/drawables/ConditionalValue.h"
#include "game/drawables/DynamicDrawableLayer.h"

#include <utility>
#include <vector>

namespace spine {
class CCSpineSkeletonNode;
}

namespace game::drawables {

class SpineLayerEntry : public DynamicDrawableLayer {
public:
    struct Animation {
        int track = 0;
        std::unique_ptr<ConditionalValue> name;
        bool loop = true;
    };
    struct Attachment {
        enum Kind { Bone = 0, Slot = 1 };
        int index = 0;
        int kind = Bone;
        std::string target;
        std::unique_ptr<DynamicDrawableLayer> layer;
    };

    bool isValid() const override { return !skeleton.empty() && skin && !animations.empty(); }
    std::unique_ptr<Instance> createInstance(BuildingDynamicDrawable* owner,
                                             ConditionalValueContext* context) const override;

    std::string skeleton;
    std::string atlas;
    std::unique_ptr<ConditionalValue> skin;
    std::vector<Attachment> attachments;
    std::vector<Animation> animations;

protected:
    void readKey(const std::string& key, const Json::Value& value) override;
    void readAttachment(const Json::Value& element);
    void readAnimation(const Json::Value& element);

    friend std::unique_ptr<DynamicDrawableLayer> createLayer(const Json::Value&,
                                                             const DynamicDrawableLayer::AttributeHandler&);
    // Derives the atlas from the skeleton name when none was given.
    void finishReading();
};

class SpineLayerInstance : public DynamicDrawableLayer::TInstance<SpineLayerEntry> {
public:
    SpineLayerInstance(BuildingDynamicDrawable* owner, ConditionalValueContext* context,
                       const SpineLayerEntry* entry);
    ~SpineLayerInstance() override;

    cocos2d::Node* getNode() override;
    bool hitTest(const cocos2d::Vec2& point) override;

    spine::CCSpineSkeletonNode* getSkeletonNode() const { return skeletonNode; }
    const std::vector<std::pair<cocos2d::Node*, std::unique_ptr<Instance>>>& getAttached() const
    {
        return attached;
    }

private:
    void onSkinChanged(const ConditionalValue::ValueChangedEvent& event);
    void onAnimationChanged(const SpineLayerEntry::Animation& animation,
                            const ConditionalValue::ValueChangedEvent& event);
    void attach(const SpineLayerEntry::Attachment& attachment);

    spine::CCSpineSkeletonNode* skeletonNode = nullptr;
    std::vector<std::pair<cocos2d::Node*, std::unique_ptr<Instance>>> attached;
};

} // namespace game::drawables
