/*
 * Turns a JSON description into a spine skeleton node and keeps it in step with conditional
 * values. The entry is the parsed description: it collects the names, the animations and the
 * nested layers, and creates instances that point back to it. An instance builds the node in its
 * constructor, then binds the skin and each animation, so later value changes arrive in the two
 * change handlers. Nested layers become instances of their own, each in a holder node meant to
 * hang on a bone or slot.
 */
#include "game/drawables/SpineLayer.h"

#include "framework/resources/ResourceManager.h"
#include "framework/skeleton/CCSpine.h"
#include "platform/util/Random.h"

namespace game::drawables {

namespace {
// The two scales multiply to 0.5 * 2.0 = 1.0, so content in a holder that inherits the skeleton's
// scale is drawn at its own size. Change them together.
constexpr float kSkeletonScale = 0.5f;
constexpr float kHolderScale = 2.0f;

// A random element of an array value; null for an empty array.
const Json::Value* pickElement(const Json::Value& array)
{
    const int n = static_cast<int>(array.size());
    if (n <= 0) {
        return nullptr;
    }
    return &array[static_cast<Json::ArrayIndex>(qvutil::randomInt(n))];
}
} // namespace

void SpineLayerEntry::readKey(const std::string& key, const Json::Value& value)
{
    if (key == "skeleton") {
        if (value.isString()) {
            skeleton = value.asString();
        }
    } else if (key == "atlas") {
        if (value.isString()) {
            atlas = value.asString();
        }
    } else if (key == "skin") {
        skin = ConditionalValue::parse(value);
    } else if (key == "attachments") {
        if (value.isArray()) {
            for (const Json::Value& element : value) {
                if (element.isObject()) {
                    readAttachment(element);
                }
            }
        }
    } else if (key == "animations") {
        if (value.isArray()) {
            for (const Json::Value& element : value) {
                if (element.isObject()) {
                    readAnimation(element);
                }
            }
        }
    } else if (value.isString()) {
        addAttribute(key, value.asString());
    }
}

void SpineLayerEntry::finishReading()
{
    // An atlas given in the JSON wins. Otherwise "birds/crow.skel" gives "birds/crow.atlas", as
    // only the text after the last dot is replaced; a name without a dot leaves the atlas empty.
    // This must run after all keys are read, since the skeleton name may come late.
    if (atlas.empty()) {
        const auto dot = skeleton.rfind('.');
        if (dot != std::string::npos) {
            atlas = skeleton.substr(0, dot) + ".atlas";
        }
    }
}

void SpineLayerEntry::readAttachment(const Json::Value& element)
{
    Attachment attachment;
    // Takes the bone or slot key out of the element while createLayer reads the rest as an
    // ordinary layer. Both keys fill the same two fields, so the one seen last wins.
    auto handler = [&attachment](const std::string& key, const Json::Value& value) {
        if (key == "bone" || key == "slot") {
            attachment.kind = key == "bone" ? Attachment::Bone : Attachment::Slot;
            attachment.target = value.isString() ? value.asString() : std::string();
            return Consumed;
        }
        return PassOn;
    };
    attachment.layer = createLayer(element, handler);
    // An element without a target name or a usable layer is dropped whole, before it can take an
    // index or add attributes.
    if (attachment.target.empty() || !attachment.layer) {
        return;
    }
    attachment.index = static_cast<int>(attachments.size());
    for (const auto& [key, value] : attachment.layer->getAttributes()) {
        addAttribute(key, value);
    }
    attachments.push_back(std::move(attachment));
}

void SpineLayerEntry::readAnimation(const Json::Value& element)
{
    Animation animation;
    for (const std::string& key : element.getMemberNames()) {
        const Json::Value& value = element[key];
        if (key == "animation") {
            animation.name = ConditionalValue::parse(value);
        } else if (key == "loop") {
            if (value.isBool()) {
                animation.loop = value.asBool();
            }
        } else if (value.isString()) {
            addAttribute(key, value.asString());
        }
    }
    // Each stored animation therefore has a name, and the instance can bind it without a check.
    if (!animation.name) {
        return;
    }
    // Tracks are numbered by kept animations: if the second of three has no name, the others get
    // tracks 0 and 1.
    animation.track = static_cast<int>(animations.size());
    animations.push_back(std::move(animation));
}

std::unique_ptr<DynamicDrawableLayer::Instance>
SpineLayerEntry::createInstance(BuildingDynamicDrawable* owner, ConditionalValueContext* context) const
{
    return std::make_unique<SpineLayerInstance>(owner, context, this);
}

SpineLayerInstance::SpineLayerInstance(BuildingDynamicDrawable* owner, ConditionalValueContext* context,
                                       const SpineLayerEntry* entry)
    : TInstance(owner, context, entry)
{
    spine::CCSpineSkeletonData* data = util::ResourceManager::getInstance()->getSkeletonDataWithAtlas(
        entry->skeleton, "images/" + entry->skeleton, "images/" + entry->atlas);
    // A failed load leaves skeletonNode null and registers no binding, which is why the change
    // handlers use the node without a check.
    if (!data) {
        return;
    }
    skeletonNode = data->createNode();
    if (!skeletonNode) {
        return;
    }
    skeletonNode->retain();
    skeletonNode->setScale(kSkeletonScale);
    skeletonNode->setCascadeOpacityEnabled(true);
    skeletonNode->setCascadeColorEnabled(true);
    if (entry->skin) {
        context->addBinding(entry->skin->bind(
            [this](const ConditionalValue::ValueChangedEvent& event) { onSkinChanged(event); }));
    }
    for (const SpineLayerEntry::Attachment& attachment : entry->attachments) {
        attach(attachment);
    }
    for (const SpineLayerEntry::Animation& animation : entry->animations) {
        // The callback outlives this loop, so it holds the address of the animation inside the
        // entry; the entry and its list must stay unchanged while the binding lives.
        const SpineLayerEntry::Animation* kept = &animation;
        context->addBinding(
            animation.name->bind([this, kept](const ConditionalValue::ValueChangedEvent& event) {
                onAnimationChanged(*kept, event);
            }));
    }
}

SpineLayerInstance::~SpineLayerInstance()
{
    for (auto& [holder, nested] : attached) {
        nested.reset();
        holder->release();
    }
    attached.clear();
    if (skeletonNode) {
        skeletonNode->release();
    }
}

cocos2d::Node* SpineLayerInstance::getNode()
{
    return skeletonNode;
}

void SpineLayerInstance::onSkinChanged(const ConditionalValue::ValueChangedEvent& event)
{
    const Json::Value& value = *event.value;
    if (value.isString()) {
        skeletonNode->setSkin(context->expand(value.asString()));
    } else if (value.isArray()) {
        // A null value or an empty list leaves the skin as it is.
        if (const Json::Value* element = pickElement(value)) {
            // The element goes through the handler again with the same flags, so an element that
            // is itself a list is resolved by another pick.
            ConditionalValue::ValueChangedEvent picked{element, event.flags};
            onSkinChanged(picked);
        }
    }
}

void SpineLayerInstance::onAnimationChanged(const SpineLayerEntry::Animation& animation,
                                            const ConditionalValue::ValueChangedEvent& event)
{
    const Json::Value& value = *event.value;
    if (value.isNull()) {
        skeletonNode->clearTrack(animation.track);
    } else if (value.isArray()) {
        if (const Json::Value* element = pickElement(value)) {
            ConditionalValue::ValueChangedEvent picked{element, event.flags};
            onAnimationChanged(animation, picked);
        }
    } else if (value.isString()) {
        skeletonNode->setAnimation(animation.track, context->expand(value.asString()), animation.loop);
    }
}

void SpineLayerInstance::attach(const SpineLayerEntry::Attachment& attachment)
{
    std::unique_ptr<Instance> nested = attachment.layer->createInstance(owner, context);
    cocos2d::Node* holder = cocos2d::Node::create();
    // The new node is autoreleased; this reference keeps it alive until the destructor releases
    // it, even when it is never hung on the skeleton.
    holder->retain();
    holder->setScale(kHolderScale);
    if (cocos2d::Node* content = nested->getNode()) {
        holder->addChild(content);
    }
    spine::Bone* bone = nullptr;
    spine::Slot* slot = nullptr;
    if (attachment.kind == SpineLayerEntry::Attachment::Bone) {
        bone = skeletonNode->findBone(attachment.target);
    } else {
        slot = skeletonNode->findSlot(attachment.target);
        bone = slot ? slot->bone : nullptr;
    }
    // A holder for a bone or slot the skeleton lacks is kept but never shown.
    if (bone) {
        skeletonNode->attachNodeToSlot(attachment.target, bone, slot, holder, attachment.index);
    }
    attached.emplace_back(holder, std::move(nested));
}

bool SpineLayerInstance::hitTest(const cocos2d::Vec2& point)
{
    return skeletonNode && skeletonNode->hitTest(point);
}

} // namespace game::drawables
