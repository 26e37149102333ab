// Skeleton data of the skeletal-animation layer, read from the project's JSON form:
//
//   { "skeleton": { "width": 128, "height": 96 },
//     "bones": [ { "name": "root" },
//                { "name": "arm", "parent": "root", "x": 0, "y": 10, "rotation": 0,
//                  "scaleX": 1, "scaleY": 1 } ],
//     "slots": [ { "name": "arm", "bone": "arm", "color": "ffffffff", "attachment": "arm" } ],
//     "skins": { "default": { "arm": {
//                   "arm": { "type": "region", "path": "arm", "x": 0, "y": 0, "rotation": 0,
//                            "scaleX": 1, "scaleY": 1, "width": 32, "height": 32 },
//                   "hitbox": { "type": "boundingbox", "vertices": [ -16, -16, 16, -16, 16, 16 ] } } },
//                "win": { ... } },
//     "events": { "hit": { "int": 0, "float": 0, "string": "" } },
//     "animations": { "idle": {
//         "bones": { "arm": { "translate": [ { "time": 0, "x": 0, "y": 0 } ],
//                             "rotate": [ { "time": 0, "angle": 0 }, { "time": 1, "angle": 90 } ],
//                             "scale": [ { "time": 0, "x": 1, "y": 1 } ] } },
//         "slots": { "arm": { "color": [ { "time": 0, "color": "ffffff80" } ],
//                             "attachment": [ { "time": 0.5, "name": null } ] } },
//         "events": [ { "time": 0.5, "name": "hit" } ] } } }
//
// Bones are listed parents first; angles are in degrees, counter-clockwise; y points up. Region
// attachments name an atlas region by "path" (the attachment name when absent). Keys between
// two keyframes are interpolated linearly; attachment keys switch at their time. An animation
// lasts until its last key unless "duration" says otherwise.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Json {
class Value;
}

namespace spine {

class Atlas;
struct AtlasRegion;
class Skeleton;

struct Color {
    float r = 1.0f;
    float g = 1.0f;
    float b = 1.0f;
    float a = 1.0f;
};

struct BoneData {
    int index = 0;
    std::string name;
    int parent = -1;
    float x = 0.0f;
    float y = 0.0f;
    float rotation = 0.0f;
    float scaleX = 1.0f;
    float scaleY = 1.0f;
};

struct SlotData {
    int index = 0;
    std::string name;
    int bone = 0;
    Color color;
    std::string attachmentName;
};

enum AttachmentType { ATTACHMENT_REGION, ATTACHMENT_BOUNDING_BOX };

struct Attachment {
    virtual ~Attachment() = default;
    AttachmentType type = ATTACHMENT_REGION;
    std::string name;
};

struct RegionAttachment : Attachment {
    std::string path;
    float x = 0.0f;
    float y = 0.0f;
    float rotation = 0.0f;
    float scaleX = 1.0f;
    float scaleY = 1.0f;
    float width = 0.0f;
    float height = 0.0f;
    Color color;
    const AtlasRegion* region = nullptr;
    // The four corners in the bone's space: bottom-left, top-left, top-right, bottom-right.
    float offset[8] = {};

    void updateOffset();
    // The corners in world space for the bone's transform.
    void computeWorldVertices(float a, float b, float c, float d, float worldX, float worldY,
                              float* out) const;
};

struct BoundingBoxAttachment : Attachment {
    std::vector<float> vertices;
};

class Skin {
public:
    explicit Skin(const std::string& name) : name(name) {}
    void addAttachment(int slotIndex, const std::string& name, std::unique_ptr<Attachment> attachment);
    Attachment* getAttachment(int slotIndex, const std::string& name) const;
    const std::string& getName() const { return name; }

private:
    std::string name;
    std::map<std::pair<int, std::string>, std::unique_ptr<Attachment>> attachments;
};

struct EventData {
    std::string name;
    int intValue = 0;
    float floatValue = 0.0f;
    std::string stringValue;
};

struct Event {
    const EventData* data = nullptr;
    float time = 0.0f;
    int intValue = 0;
    float floatValue = 0.0f;
    std::string stringValue;
};

class Timeline {
public:
    virtual ~Timeline() = default;
    // Sets the pose for `time` (seconds into the animation).
    virtual void apply(Skeleton& skeleton, float time) const = 0;
};

class Animation {
public:
    Animation(const std::string& name) : name(name) {}
    const std::string& getName() const { return name; }
    float getDuration() const { return duration; }

    // Poses the skeleton at `time`; a looping animation wraps around its duration.
    void apply(Skeleton& skeleton, float time, bool loop) const;
    // Appends the events whose time lies in [from, to) (animation time, unwrapped).
    // At most kMaxEventsPerUpdate events, from at most kMaxPassesPerUpdate whole loops.
    void collectEvents(float from, float to, bool loop, std::vector<Event>& out) const;

    static constexpr std::size_t kMaxEventsPerUpdate = 256;
    static constexpr int kMaxPassesPerUpdate = 16;

    std::string name;
    float duration = 0.0f;
    std::vector<std::unique_ptr<Timeline>> timelines;
    std::vector<Event> events; // sorted by time
};

class SkeletonData {
public:
    SkeletonData() = default;
    SkeletonData(const SkeletonData&) = delete;
    SkeletonData& operator=(const SkeletonData&) = delete;

    int findBoneIndex(const std::string& name) const;
    int findSlotIndex(const std::string& name) const;
    Skin* findSkin(const std::string& name) const;
    const Animation* findAnimation(const std::string& name) const;
    const EventData* findEvent(const std::string& name) const;

    float width = 0.0f;
    float height = 0.0f;
    std::vector<BoneData> bones;
    std::vector<SlotData> slots;
    std::vector<std::unique_ptr<Skin>> skins;
    Skin* defaultSkin = nullptr;
    std::vector<std::unique_ptr<EventData>> events;
    std::vector<std::unique_ptr<Animation>> animations;
};

// Resolves region attachments against one atlas while skeleton data is read.
class AtlasAttachmentLoader {
public:
    explicit AtlasAttachmentLoader(const Atlas* atlas) : atlas(atlas) {}
    // False when the atlas has no region of that path.
    bool resolve(RegionAttachment& attachment) const;

private:
    const Atlas* atlas;
};

class SkeletonJson {
public:
    explicit SkeletonJson(const AtlasAttachmentLoader* loader) : loader(loader) {}

    // The data of a JSON text; null with `getError` set when the text is not a skeleton.
    std::unique_ptr<SkeletonData> readSkeletonData(const std::string& json);
    // Reads the file through the host's file hook.
    std::unique_ptr<SkeletonData> readSkeletonDataFile(const std::string& path);
    const std::string& getError() const { return error; }

    float scale = 1.0f;

private:
    // The reading itself; it may throw when a value has the wrong JSON type.
    std::unique_ptr<SkeletonData> readParsed(const Json::Value& root);

    const AtlasAttachmentLoader* loader;
    std::string error;
};

} // namespace spine
