/*
 * Reads skeleton JSON into SkeletonData and evaluates the animations it holds. SkeletonJson parses
 * the text, then builds bones, slots, skins, events and animations in that order, since each
 * section looks up entries of earlier ones; a failure returns null and leaves a message in the
 * error member. Keyframes become timelines sorted by time, which Animation::apply runs to write a
 * pose into a Skeleton's bones and slots. Events are gathered apart from the pose, by
 * collectEvents, for the span between two times. Region attachments get their corner offsets once
 * at load, and computeWorldVertices later carries those through a bone's transform.
 */
#include "framework/skeleton/SkeletonData.h"

#include "framework/skeleton/Skeleton.h"
#include "framework/skeleton/SkeletonAtlas.h"
#include "framework/skeleton/SpineHooks.h"

#include <json/json.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <sstream>

namespace spine {

namespace {

const float kRadiansPerDegree = 3.14159265358979323846f / 180.0f;

// Keyframe search: the index of the last key at or before `time` (-1 before the first).
template <typename Key> int keyBefore(const std::vector<Key>& keys, float time)
{
    // The keys must be sorted by time, because the search stops at the first later one. Of keys
    // with equal times the last wins: times 0, 1, 1, 2 at time 1 give index 2.
    int found = -1;
    for (size_t i = 0; i < keys.size(); ++i) {
        if (keys[i].time <= time) {
            found = int(i);
        } else {
            break;
        }
    }
    return found;
}

// The linear blend of a keyed value at `time`: the first key before it, the last after it.
template <typename Key, typename Value, typename Get>
Value sample(const std::vector<Key>& keys, float time, Get get)
{
    // The list must not be empty, as front() is read before the first key. The reader creates a
    // timeline just for arrays that hold at least one key.
    const int i = keyBefore(keys, time);
    if (i < 0) {
        return get(keys.front());
    }
    if (size_t(i) + 1 >= keys.size()) {
        return get(keys[size_t(i)]);
    }
    const Key& k0 = keys[size_t(i)];
    const Key& k1 = keys[size_t(i) + 1];
    // Keys of value 10 at time 1 and 20 at time 3, sampled at 1.5, give t = 0.5 / 2 = 0.25 and the
    // value 12.5.
    const float span = k1.time - k0.time;
    // For sorted keys k1 lies after `time` and k0 does not, so the span is positive; the test
    // keeps the division defined regardless.
    const float t = span > 0 ? (time - k0.time) / span : 0.0f;
    const Value v0 = get(k0);
    const Value v1 = get(k1);
    return v0 + (v1 - v0) * t;
}

// Shared by the translate, scale and rotate timelines; the rotate timeline leaves y at 0.
struct Vec2Key {
    float time;
    float x;
    float y;
};

struct ColorKey {
    float time;
    Color color;
};

// The name is empty when the JSON key has none or holds null.
struct NameKey {
    float time;
    std::string name;
};

// Keys are offsets from the setup position. The result is assigned from the bone's data rather
// than added to its current position, so applying the same time twice gives the same pose. The
// bone index refers to the SkeletonData the timeline was read with, so the skeleton must be built
// on that data.
class TranslateTimeline : public Timeline {
public:
    int bone = 0;
    std::vector<Vec2Key> keys;
    void apply(Skeleton& skeleton, float time) const override
    {
        Bone& b = skeleton.getBones()[size_t(bone)];
        b.x = b.data->x + sample<Vec2Key, float>(keys, time, [](const Vec2Key& k) { return k.x; });
        b.y = b.data->y + sample<Vec2Key, float>(keys, time, [](const Vec2Key& k) { return k.y; });
    }
};

// Keys are factors on the setup scale, so 1 keeps the setup pose: a setup scale of 2 with a key of
// 1.5 gives 3.
class ScaleTimeline : public Timeline {
public:
    int bone = 0;
    std::vector<Vec2Key> keys;
    void apply(Skeleton& skeleton, float time) const override
    {
        Bone& b = skeleton.getBones()[size_t(bone)];
        b.scaleX = b.data->scaleX * sample<Vec2Key, float>(keys, time, [](const Vec2Key& k) { return k.x; });
        b.scaleY = b.data->scaleY * sample<Vec2Key, float>(keys, time, [](const Vec2Key& k) { return k.y; });
    }
};

// Keys are angles in degrees, added to the setup rotation.
class RotateTimeline : public Timeline {
public:
    int bone = 0;
    std::vector<Vec2Key> keys; // x holds the angle
    void apply(Skeleton& skeleton, float time) const override
    {
        Bone& b = skeleton.getBones()[size_t(bone)];
        b.rotation =
            b.data->rotation + sample<Vec2Key, float>(keys, time, [](const Vec2Key& k) { return k.x; });
    }
};

// Keys replace the slot's colour outright; unlike the bone timelines, the setup colour plays no
// part. Each channel is blended on its own.
class ColorTimeline : public Timeline {
public:
    int slot = 0;
    std::vector<ColorKey> keys;
    void apply(Skeleton& skeleton, float time) const override
    {
        Slot& s = skeleton.getSlots()[size_t(slot)];
        s.color.r = sample<ColorKey, float>(keys, time, [](const ColorKey& k) { return k.color.r; });
        s.color.g = sample<ColorKey, float>(keys, time, [](const ColorKey& k) { return k.color.g; });
        s.color.b = sample<ColorKey, float>(keys, time, [](const ColorKey& k) { return k.color.b; });
        s.color.a = sample<ColorKey, float>(keys, time, [](const ColorKey& k) { return k.color.a; });
    }
};

// Names cannot be blended, so the change is stepped: the last key at or before the time holds
// until the next one. Before the first key the slot is left as it is.
class AttachmentTimeline : public Timeline {
public:
    int slot = 0;
    std::vector<NameKey> keys;
    void apply(Skeleton& skeleton, float time) const override
    {
        const int i = keyBefore(keys, time);
        if (i >= 0) {
            skeleton.setAttachment(slot, keys[size_t(i)].name);
        }
    }
};

// "rrggbbaa" (or "rrggbb") to a colour; white for anything else.
Color parseColor(const std::string& text)
{
    Color color;
    if (text.size() != 8 && text.size() != 6) {
        return color;
    }
    // Channel i reads the two hex digits at 2 * i: in "ff8000" channel 1 is "80", which is 128 /
    // 255 or about 0.5.
    auto channel = [&text](size_t i) {
        return float(std::strtol(text.substr(i * 2, 2).c_str(), nullptr, 16)) / 255.0f;
    };
    color.r = channel(0);
    color.g = channel(1);
    color.b = channel(2);
    color.a = text.size() == 8 ? channel(3) : 1.0f;
    return color;
}

// A missing key, null or a string gives the fallback. The object itself must be a JSON object or
// null; for other kinds the lookup throws, which readSkeletonData turns into a refused file.
float number(const Json::Value& object, const char* key, float fallback)
{
    const Json::Value& value = object[key];
    if (!value.isNumeric()) {
        return fallback;
    }
    // Numbers beyond the float range read as the fallback, like numbers that are missing.
    const double number = value.asDouble();
    // Converting a double such as 1e39 to float would be undefined, hence the range test before
    // the cast.
    return std::isfinite(number) && std::fabs(number) <= double(FLT_MAX) ? float(number) : fallback;
}

// Follows the same pattern as number(): a value of another type is not converted but replaced by
// the fallback.
std::string text(const Json::Value& object, const char* key, const std::string& fallback = std::string())
{
    const Json::Value& value = object[key];
    return value.isString() ? value.asString() : fallback;
}

// keyBefore depends on this order. The sort is stable so that keys with equal times stay in file
// order, and the later one in the file takes effect.
void sortByTime(std::vector<Vec2Key>& keys)
{
    std::stable_sort(keys.begin(), keys.end(),
                     [](const Vec2Key& a, const Vec2Key& b) { return a.time < b.time; });
}

} // namespace

// Attachments and skins

void RegionAttachment::updateOffset()
{
    // Works out the four corners in the bone's space: a rectangle centred on the origin is scaled,
    // trimmed, rotated and then moved. The result is cached in `offset`, so this must run again
    // after a change to the size, scale, rotation, position or region.
    float regionScaleX = 1.0f;
    float regionScaleY = 1.0f;
    float localX = -width / 2 * scaleX;
    float localY = -height / 2 * scaleY;
    float localX2 = width / 2 * scaleX;
    float localY2 = height / 2 * scaleY;
    if (region && region->originalWidth > 0 && region->originalHeight > 0) {
        // A trimmed region covers only part of the attachment's rectangle.
        regionScaleX = width / float(region->originalWidth) * scaleX;
        regionScaleY = height / float(region->originalHeight) * scaleY;
        // With width 100, scale 1, an original width of 200, offset 20 and region width 120, the
        // region scale is 0.5: the left edge moves from -50 to -40 and the right edge becomes -40
        // + 60 = 20.
        localX += float(region->offsetX) * regionScaleX;
        localY += float(region->offsetY) * regionScaleY;
        // Region sizes are the image's own (unturned) size.
        localX2 = localX + float(region->width) * regionScaleX;
        localY2 = localY + float(region->height) * regionScaleY;
    }
    const float r = rotation * kRadiansPerDegree;
    const float cosR = std::cos(r);
    const float sinR = std::sin(r);
    // The corners run around the rectangle from (localX, localY), with localY2 second. Anything
    // that pairs them with texture coordinates relies on this order.
    const float corners[8] = {localX, localY, localX, localY2, localX2, localY2, localX2, localY};
    for (int i = 0; i < 4; ++i) {
        const float cx = corners[2 * i];
        const float cy = corners[2 * i + 1];
        // Rotation comes before the move, so the attachment turns about its own centre and not
        // about the bone's origin.
        offset[2 * i] = cx * cosR - cy * sinR + x;
        offset[2 * i + 1] = cx * sinR + cy * cosR + y;
    }
}

// a and b form the row that gives x, c and d the row that gives y. `out` must have room for 8
// floats, written as x, y pairs in the corner order of updateOffset.
void RegionAttachment::computeWorldVertices(float a, float b, float c, float d, float worldX, float worldY,
                                            float* out) const
{
    for (int i = 0; i < 4; ++i) {
        const float ox = offset[2 * i];
        const float oy = offset[2 * i + 1];
        out[2 * i] = a * ox + b * oy + worldX;
        out[2 * i + 1] = c * ox + d * oy + worldY;
    }
}

// The skin takes ownership. An attachment already stored under the same slot and name is
// destroyed, so pointers obtained to it earlier become invalid.
void Skin::addAttachment(int slotIndex, const std::string& attachmentName,
                         std::unique_ptr<Attachment> attachment)
{
    attachments[std::make_pair(slotIndex, attachmentName)] = std::move(attachment);
}

// The key includes the slot, so one name can mean different attachments in different slots. The
// skin keeps ownership of the result.
Attachment* Skin::getAttachment(int slotIndex, const std::string& attachmentName) const
{
    const auto found = attachments.find(std::make_pair(slotIndex, attachmentName));
    return found == attachments.end() ? nullptr : found->second.get();
}

// Animations

void Animation::apply(Skeleton& skeleton, float time, bool loop) const
{
    // With a duration of 1, time 2.5 wraps to 0.5, and time 1 wraps to 0, so a loop's end shows
    // its first pose. The duration test avoids fmod by zero, which is not a number. Without
    // looping, times past the end hold each timeline's last key.
    if (loop && duration > 0) {
        time = std::fmod(time, duration);
    }
    // Timelines run in stored order, so if two write the same field the later one wins.
    for (const auto& timeline : timelines) {
        timeline->apply(skeleton, time);
    }
}

// Appends to `out` without clearing it. The span includes `from` and excludes `to`, so consecutive
// updates that share a boundary time do not fire an event there twice.
void Animation::collectEvents(float from, float to, bool loop, std::vector<Event>& out) const
{
    // Written as a negation so that a time that is not a number also returns here.
    if (events.empty() || !(to > from)) {
        return;
    }
    auto range = [this, &out](double a, double b) {
        for (const Event& event : events) {
            // The limit counts what `out` held before the call as well.
            if (out.size() >= kMaxEventsPerUpdate) {
                return;
            }
            if (event.time >= a && event.time < b) {
                out.push_back(event);
            }
        }
    };
    if (!loop || !(duration > 0)) {
        range(from, to);
        return;
    }
    // Whole passes between the two times each fire every event once. A very short animation
    // could pass its end millions of times in one update: the passes are counted in integers
    // and at most kMaxPassesPerUpdate of them fire, the last ones before `to`.
    const double length = duration;
    // With length 2, from 1.5 and to 4.5, startPass is 0, endPass 2 and local 1.5: two passes run,
    // from 1.5 and from 0 to the end, and the last range covers 0 to 0.5.
    const double startPass = std::floor(from / length);
    const double endPass = std::floor(to / length);
    double local = from - startPass * length;
    double passes = endPass - startPass;
    if (passes > double(kMaxPassesPerUpdate)) {
        passes = double(kMaxPassesPerUpdate);
        // The dropped passes include the partial first one, so the remaining passes start at the
        // beginning.
        local = 0.0;
    }
    for (int pass = 0; pass < int(passes); ++pass) {
        // The small margin lets an event exactly at the end fire, which the open upper bound would
        // leave out. That is a usual case, since the duration can come from the last event's time.
        range(local, length + 1e-6);
        local = 0.0;
    }
    // When both times fall in the same pass the loop does not run and `local` is still the offset
    // of `from`; otherwise it is 0.
    range(local, to - endPass * length);
}

// Skeleton data

int SkeletonData::findBoneIndex(const std::string& name) const
{
    // Names match exactly and the first match wins. What -1 means is up to the caller: the reader
    // refuses a file whose parent or slot bone is missing but skips animation entries for an
    // unknown bone.
    for (const BoneData& bone : bones) {
        if (bone.name == name) {
            return bone.index;
        }
    }
    return -1;
}

int SkeletonData::findSlotIndex(const std::string& name) const
{
    for (const SlotData& slot : slots) {
        if (slot.name == name) {
            return slot.index;
        }
    }
    return -1;
}

// The data keeps ownership of the skin; null means no skin of that name.
Skin* SkeletonData::findSkin(const std::string& name) const
{
    for (const auto& skin : skins) {
        if (skin->getName() == name) {
            return skin.get();
        }
    }
    return nullptr;
}

const Animation* SkeletonData::findAnimation(const std::string& name) const
{
    for (const auto& animation : animations) {
        if (animation->getName() == name) {
            return animation.get();
        }
    }
    return nullptr;
}

// Each EventData is allocated on its own, so the pointer an animation's Event keeps stays valid
// when the list grows.
const EventData* SkeletonData::findEvent(const std::string& name) const
{
    for (const auto& event : events) {
        if (event->name == name) {
            return event.get();
        }
    }
    return nullptr;
}

// The region belongs to the atlas, so the atlas must outlive the attachments resolved against it.
// Without an atlas each lookup fails.
bool AtlasAttachmentLoader::resolve(RegionAttachment& attachment) const
{
    attachment.region = atlas ? atlas->findRegion(attachment.path) : nullptr;
    return attachment.region != nullptr;
}

// The JSON reader

std::unique_ptr<SkeletonData> SkeletonJson::readSkeletonDataFile(const std::string& path)
{
    int length = 0;
    char* bytes = spineReadFile(path.c_str(), &length);
    if (!bytes) {
        error = "Unable to read skeleton file: " + path;
        return nullptr;
    }
    std::string json(bytes, size_t(length));
    std::free(bytes);
    return readSkeletonData(json);
}

std::unique_ptr<SkeletonData> SkeletonJson::readSkeletonData(const std::string& json)
{
    // Cleared first so that a message from an earlier read is not taken for this one's.
    error.clear();
    Json::CharReaderBuilder builder;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    Json::Value root;
    std::string parseErrors;
    // A document such as a bare array parses without errors but is refused too, because the reader
    // looks sections up by name.
    if (!reader->parse(json.data(), json.data() + json.size(), &root, &parseErrors) || !root.isObject()) {
        error = "Invalid skeleton JSON: " + parseErrors;
        return nullptr;
    }
    // Valid JSON may still hold a value of the wrong type where a number, an object or an array
    // belongs; the JSON library throws then, and the file is refused like any broken one.
    try {
        return readParsed(root);
    } catch (const Json::Exception& e) {
        error = std::string("Invalid skeleton JSON: ") + e.what();
        return nullptr;
    }
}

// Absent sections read as null, which iterates as empty. `scale` applies to lengths, that is
// positions, sizes and vertices, and not to angles or scale factors. Data built so far is freed on
// each early return.
std::unique_ptr<SkeletonData> SkeletonJson::readParsed(const Json::Value& root)
{
    auto data = std::make_unique<SkeletonData>();
    const Json::Value& header = root["skeleton"];
    if (header.isObject()) {
        data->width = number(header, "width", 0.0f) * scale;
        data->height = number(header, "height", 0.0f) * scale;
    }

    for (const Json::Value& entry : root["bones"]) {
        BoneData bone;
        bone.index = int(data->bones.size());
        bone.name = text(entry, "name");
        const std::string parent = text(entry, "parent");
        if (!parent.empty()) {
            // The search covers the bones already read, so a parent must precede its children in
            // the file and a bone cannot be its own parent. Each parent index is therefore lower
            // than the child's.
            bone.parent = data->findBoneIndex(parent);
            if (bone.parent < 0) {
                error = "Parent bone not found: " + parent;
                return nullptr;
            }
        }
        bone.x = number(entry, "x", 0.0f) * scale;
        bone.y = number(entry, "y", 0.0f) * scale;
        bone.rotation = number(entry, "rotation", 0.0f);
        bone.scaleX = number(entry, "scaleX", 1.0f);
        bone.scaleY = number(entry, "scaleY", 1.0f);
        data->bones.push_back(bone);
    }
    if (data->bones.empty()) {
        error = "Skeleton has no bones";
        return nullptr;
    }

    for (const Json::Value& entry : root["slots"]) {
        SlotData slot;
        slot.index = int(data->slots.size());
        slot.name = text(entry, "name");
        slot.bone = data->findBoneIndex(text(entry, "bone"));
        if (slot.bone < 0) {
            error = "Slot bone not found: " + text(entry, "bone");
            return nullptr;
        }
        slot.color = parseColor(text(entry, "color", "ffffffff"));
        slot.attachmentName = text(entry, "attachment");
        data->slots.push_back(slot);
    }

    const Json::Value& skins = root["skins"];
    for (const std::string& skinName : skins.getMemberNames()) {
        auto skin = std::make_unique<Skin>(skinName);
        const Json::Value& slotMap = skins[skinName];
        for (const std::string& slotName : slotMap.getMemberNames()) {
            const int slotIndex = data->findSlotIndex(slotName);
            // A skin entry for a slot the skeleton lacks is skipped and does not fail the file.
            if (slotIndex < 0) {
                continue;
            }
            const Json::Value& attachmentMap = slotMap[slotName];
            for (const std::string& attachmentName : attachmentMap.getMemberNames()) {
                const Json::Value& value = attachmentMap[attachmentName];
                // A missing type means a region. Types other than the two handled here add nothing
                // to the skin.
                const std::string type = text(value, "type", "region");
                if (type == "boundingbox") {
                    auto box = std::make_unique<BoundingBoxAttachment>();
                    box->type = ATTACHMENT_BOUNDING_BOX;
                    box->name = attachmentName;
                    for (const Json::Value& v : value["vertices"]) {
                        // asFloat throws for a value such as a string, which makes
                        // readSkeletonData refuse the file.
                        box->vertices.push_back(v.asFloat() * scale);
                    }
                    skin->addAttachment(slotIndex, attachmentName, std::move(box));
                } else if (type == "region") {
                    auto region = std::make_unique<RegionAttachment>();
                    region->name = attachmentName;
                    // An explicit path lets attachments of different names share one atlas image.
                    region->path = text(value, "path", attachmentName);
                    region->x = number(value, "x", 0.0f) * scale;
                    region->y = number(value, "y", 0.0f) * scale;
                    region->rotation = number(value, "rotation", 0.0f);
                    region->scaleX = number(value, "scaleX", 1.0f);
                    region->scaleY = number(value, "scaleY", 1.0f);
                    region->width = number(value, "width", 32.0f) * scale;
                    region->height = number(value, "height", 32.0f) * scale;
                    region->color = parseColor(text(value, "color", "ffffffff"));
                    // Must come before updateOffset, which reads the trimming from the resolved
                    // region. A file with region attachments cannot be read without a loader.
                    if (!loader || !loader->resolve(*region)) {
                        error = "Region not found in atlas: " + region->path;
                        return nullptr;
                    }
                    region->updateOffset();
                    skin->addAttachment(slotIndex, attachmentName, std::move(region));
                }
            }
        }
        if (skinName == "default") {
            // Taken before the move below empties `skin`. The Skin object itself does not move, so
            // the pointer stays valid.
            data->defaultSkin = skin.get();
        }
        data->skins.push_back(std::move(skin));
    }

    const Json::Value& events = root["events"];
    for (const std::string& eventName : events.getMemberNames()) {
        auto event = std::make_unique<EventData>();
        event->name = eventName;
        // A value that is no whole number in int range, such as 1.5 or a string, gives 0.
        event->intValue = events[eventName]["int"].isInt() ? events[eventName]["int"].asInt() : 0;
        event->floatValue = number(events[eventName], "float", 0.0f);
        event->stringValue = text(events[eventName], "string");
        data->events.push_back(std::move(event));
    }

    const Json::Value& animations = root["animations"];
    for (const std::string& animationName : animations.getMemberNames()) {
        const Json::Value& value = animations[animationName];
        auto animation = std::make_unique<Animation>(animationName);
        // Grows to the latest time of any key or event read below.
        float duration = 0.0f;
        const Json::Value& boneMap = value["bones"];
        for (const std::string& boneName : boneMap.getMemberNames()) {
            const int bone = data->findBoneIndex(boneName);
            if (bone < 0) {
                continue;
            }
            const Json::Value& timelines = boneMap[boneName];
            // One timeline per kind. Each kind writes bone fields of its own, so their order among
            // themselves does not matter.
            for (const char* kind : {"translate", "scale", "rotate"}) {
                const Json::Value& keys = timelines[kind];
                // Skipping empty arrays is what guarantees sample() at least one key.
                if (!keys.isArray() || keys.empty()) {
                    continue;
                }
                std::vector<Vec2Key> parsed;
                const bool isScale = std::string(kind) == "scale";
                const bool isRotate = std::string(kind) == "rotate";
                for (const Json::Value& key : keys) {
                    Vec2Key k{number(key, "time", 0.0f), 0.0f, 0.0f};
                    if (isRotate) {
                        k.x = number(key, "angle", 0.0f);
                    } else {
                        // A missing axis must mean no change, which is 1 for a factor and 0 for an
                        // offset. With a reader scale of 0.5, a translate x of 10 becomes 5 while
                        // a scale x of 2 stays 2.
                        const float fallback = isScale ? 1.0f : 0.0f;
                        const float unit = isScale ? 1.0f : scale;
                        k.x = number(key, "x", fallback) * unit;
                        k.y = number(key, "y", fallback) * unit;
                    }
                    duration = std::max(duration, k.time);
                    parsed.push_back(k);
                }
                sortByTime(parsed);
                if (isRotate) {
                    auto timeline = std::make_unique<RotateTimeline>();
                    timeline->bone = bone;
                    timeline->keys = std::move(parsed);
                    animation->timelines.push_back(std::move(timeline));
                } else if (isScale) {
                    auto timeline = std::make_unique<ScaleTimeline>();
                    timeline->bone = bone;
                    timeline->keys = std::move(parsed);
                    animation->timelines.push_back(std::move(timeline));
                } else {
                    auto timeline = std::make_unique<TranslateTimeline>();
                    timeline->bone = bone;
                    timeline->keys = std::move(parsed);
                    animation->timelines.push_back(std::move(timeline));
                }
            }
        }
        const Json::Value& slotMap = value["slots"];
        for (const std::string& slotName : slotMap.getMemberNames()) {
            const int slot = data->findSlotIndex(slotName);
            if (slot < 0) {
                continue;
            }
            const Json::Value& colorKeys = slotMap[slotName]["color"];
            // As for bones, an empty array creates no timeline, so sample() can rely on a first
            // key.
            if (colorKeys.isArray() && !colorKeys.empty()) {
                auto timeline = std::make_unique<ColorTimeline>();
                timeline->slot = slot;
                for (const Json::Value& key : colorKeys) {
                    timeline->keys.push_back(
                        {number(key, "time", 0.0f), parseColor(text(key, "color", "ffffffff"))});
                    duration = std::max(duration, timeline->keys.back().time);
                }
                // Stable like sortByTime, so of keys with equal times the later in the file wins.
                std::stable_sort(timeline->keys.begin(), timeline->keys.end(),
                                 [](const ColorKey& a, const ColorKey& b) { return a.time < b.time; });
                animation->timelines.push_back(std::move(timeline));
            }
            const Json::Value& attachmentKeys = slotMap[slotName]["attachment"];
            if (attachmentKeys.isArray() && !attachmentKeys.empty()) {
                auto timeline = std::make_unique<AttachmentTimeline>();
                timeline->slot = slot;
                for (const Json::Value& key : attachmentKeys) {
                    timeline->keys.push_back({number(key, "time", 0.0f), text(key, "name")});
                    duration = std::max(duration, timeline->keys.back().time);
                }
                std::stable_sort(timeline->keys.begin(), timeline->keys.end(),
                                 [](const NameKey& a, const NameKey& b) { return a.time < b.time; });
                animation->timelines.push_back(std::move(timeline));
            }
        }
        for (const Json::Value& key : value["events"]) {
            const EventData* eventData = data->findEvent(text(key, "name"));
            // Events not declared in the skeleton's own list are skipped and do not lengthen the
            // animation.
            if (!eventData) {
                continue;
            }
            Event event;
            event.data = eventData;
            event.time = number(key, "time", 0.0f);
            // Values given at the key override the event's declared defaults, each one separately.
            event.intValue = key["int"].isInt() ? key["int"].asInt() : eventData->intValue;
            event.floatValue = number(key, "float", eventData->floatValue);
            event.stringValue = text(key, "string", eventData->stringValue);
            duration = std::max(duration, event.time);
            animation->events.push_back(event);
        }
        // collectEvents walks the list from the front, so this order makes events within a pass
        // come out by time, with ties in file order.
        std::stable_sort(animation->events.begin(), animation->events.end(),
                         [](const Event& a, const Event& b) { return a.time < b.time; });
        // A "duration" in the file wins even where it differs from the last key's time. An
        // animation with neither has duration 0, which apply and collectEvents treat as not
        // looping.
        animation->duration = number(value, "duration", duration);
        data->animations.push_back(std::move(animation));
    }
    return data;
}

} // namespace spine
