// A posed skeleton: bones with local and world transforms, slots with colours and current
// attachments, the active skin; and the axis-aligned box of its bounding-box attachments.
#pragma once

#include "framework/skeleton/SkeletonData.h"

#include <string>
#include <vector>

namespace spine {

struct Bone {
    const BoneData* data = nullptr;
    Bone* parent = nullptr;
    float x = 0.0f;
    float y = 0.0f;
    float rotation = 0.0f;
    float scaleX = 1.0f;
    float scaleY = 1.0f;
    // World transform: worldX' = a * x + b * y + worldX, worldY' = c * x + d * y + worldY.
    float a = 1.0f;
    float b = 0.0f;
    float c = 0.0f;
    float d = 1.0f;
    float worldX = 0.0f;
    float worldY = 0.0f;

    void setToSetupPose();
};

struct Slot {
    const SlotData* data = nullptr;
    Bone* bone = nullptr;
    Color color;
    Attachment* attachment = nullptr;
};

class Skeleton {
public:
    // The data must outlive the skeleton.
    explicit Skeleton(const SkeletonData* data);
    Skeleton(const Skeleton&) = delete;
    Skeleton& operator=(const Skeleton&) = delete;

    void updateWorldTransform();
    void setToSetupPose();
    void setBonesToSetupPose();
    void setSlotsToSetupPose();

    Bone* findBone(const std::string& name);
    Slot* findSlot(const std::string& name);
    // False (nothing changes) without a skin of that name.
    bool setSkinByName(const std::string& name);
    void setSkin(Skin* skin);
    Skin* getSkin() const { return skin; }
    // The attachment of that name for the slot: in the skin, else in the default skin.
    Attachment* getAttachment(int slotIndex, const std::string& name) const;
    // Sets the slot's attachment by name (empty: none).
    void setAttachment(int slotIndex, const std::string& name);

    const SkeletonData* getData() const { return data; }
    std::vector<Bone>& getBones() { return bones; }
    std::vector<Slot>& getSlots() { return slots; }
    const std::vector<Slot>& getSlots() const { return slots; }

    Color color;
    float time = 0.0f;

private:
    const SkeletonData* data;
    std::vector<Bone> bones;
    std::vector<Slot> slots;
    Skin* skin = nullptr;
};

class SkeletonBounds {
public:
    // Collects the bounding-box polygons of the skeleton's current attachments in world space.
    void update(const Skeleton& skeleton, bool updateAabb);
    bool aabbContainsPoint(float x, float y) const;
    bool empty() const { return polygons.empty(); }

    float minX = 0.0f;
    float minY = 0.0f;
    float maxX = 0.0f;
    float maxY = 0.0f;
    std::vector<std::vector<float>> polygons;
};

} // namespace spine
