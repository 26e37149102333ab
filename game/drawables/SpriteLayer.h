// A sprite layer: one sprite-frame image, or a looping frame animation, chosen by a conditional
// value; a change of image can fade out the old sprite and fade in the new one.
#pragma once

#include "game/drawables/ConditionalValue.h"
#include "game/drawables/DynamicDrawableLayer.h"

namespace cocos2d {
class Sprite;
}

namespace game::drawables {

class SpriteLayerEntry : public DynamicDrawableLayer {
public:
    // Bits that readKey combines in flags.
    static constexpr std::uint32_t Animated = 0x1;
    static constexpr std::uint32_t Touchable = 0x2;
    enum Transition { TransitionNone = 0, TransitionFade = 1, TransitionCrossfade = 2 };

    bool isValid() const override { return image != nullptr; }
    std::unique_ptr<Instance> createInstance(BuildingDynamicDrawable* owner,
                                             ConditionalValueContext* context) const override;

    std::uint32_t flags = 0;
    // Set by either the "sprite" or the "animation" key; without it the layer is not valid.
    std::unique_ptr<ConditionalValue> image;
    // Seconds per frame; 0.2 means five frames a second until a usable "fps" replaces it.
    float frameDelay = 0.2f;
    cocos2d::Vec2 anchor{0.5f, 0.5f};
    int transition = TransitionCrossfade;
    // Seconds for one fade; TransitionFade runs two in a row and so takes twice as long.
    float transitionTime = 0.2f;

protected:
    void readKey(const std::string& key, const Json::Value& value) override;
};

class SpriteLayerInstance : public DynamicDrawableLayer::TInstance<SpriteLayerEntry> {
public:
    SpriteLayerInstance(BuildingDynamicDrawable* owner, ConditionalValueContext* context,
                        const SpriteLayerEntry* entry);
    ~SpriteLayerInstance() override;

    cocos2d::Node* getNode() override { return container; }
    cocos2d::Rect getBounds() override;
    bool hitTest(const cocos2d::Vec2& point) override;

    // An empty name takes the image away; the Initial bit in flags suppresses the transition.
    void setImage(const std::string& name, std::uint32_t flags);
    const std::string& getImageName() const { return imageName; }
    cocos2d::Sprite* getSprite() const { return sprite; }

private:
    void onImageChanged(const ConditionalValue::ValueChangedEvent& event);

    std::string imageName;
    cocos2d::Node* container = nullptr;
    // Holds its own reference, and is null while no image is set or the frame was not found.
    cocos2d::Sprite* sprite = nullptr;
};

} // namespace game::drawables
