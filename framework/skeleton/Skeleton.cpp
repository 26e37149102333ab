/*
 * Builds a posed skeleton from shared skeleton data and computes the world transforms that drawing
 * and hit tests read. Bones and slots mirror the data's lists index for index, so an index found
 * in the data also addresses the instance. Posing changes only local values, and
 * updateWorldTransform must follow before the world matrices are current again. Attachments are
 * found by name, first in the active skin and then in the default one. The bounds class turns the
 * current bounding-box attachments into world polygons and one enclosing box.
 */
#include "framework/skeleton/Skeleton.h"

#include <algorithm>
#include <cmath>

namespace spine {

namespace {
const float kDegToRad = 3.14159265358979323846f / 180.0f;
}

// Restores the local values only; the world matrix keeps its old contents until the next
// updateWorldTransform.
void Bone::setToSetupPose()
{
    x = data->x;
    y = data->y;
    rotation = data->rotation;
    scaleX = data->scaleX;
    scaleY = data->scaleY;
}

Skeleton::Skeleton(const SkeletonData* data) : data(data)
{
    // Sized once, before any pointers are taken: parents and slots point straight into this
    // vector, so resizing it later would leave them dangling.
    bones.resize(data->bones.size());
    for (size_t i = 0; i < bones.size(); ++i) {
        bones[i].data = &data->bones[i];
        const int parent = data->bones[i].parent;
        // A negative parent index marks a root bone.
        bones[i].parent = parent >= 0 ? &bones[size_t(parent)] : nullptr;
    }
    slots.resize(data->slots.size());
    for (size_t i = 0; i < slots.size(); ++i) {
        slots[i].data = &data->slots[i];
        slots[i].bone = &bones[size_t(data->slots[i].bone)];
    }
    setToSetupPose();
    updateWorldTransform();
}

void Skeleton::updateWorldTransform()
{
    // Parents must come before their children in the list, because a child reads its parent's
    // finished world matrix in the same pass.
    for (Bone& bone : bones) {
        const float r = bone.rotation * kDegToRad;
        const float cosR = std::cos(r);
        const float sinR = std::sin(r);
        // The local matrix scales first and then rotates, so the bone's scale acts along its own
        // axes.
        const float la = cosR * bone.scaleX;
        const float lb = -sinR * bone.scaleY;
        const float lc = sinR * bone.scaleX;
        const float ld = cosR * bone.scaleY;
        if (!bone.parent) {
            bone.a = la;
            bone.b = lb;
            bone.c = lc;
            bone.d = ld;
            bone.worldX = bone.x;
            bone.worldY = bone.y;
            continue;
        }
        const Bone& p = *bone.parent;
        // For example, a parent at (10, 0) turned by 90 degrees has a = 0, b = -1, c = 1, d = 0. A
        // child at local (5, 0) then lands at (10, 5).
        bone.worldX = p.a * bone.x + p.b * bone.y + p.worldX;
        bone.worldY = p.c * bone.x + p.d * bone.y + p.worldY;
        bone.a = p.a * la + p.b * lc;
        bone.b = p.a * lb + p.b * ld;
        bone.c = p.c * la + p.d * lc;
        bone.d = p.c * lb + p.d * ld;
    }
}

void Skeleton::setToSetupPose()
{
    setBonesToSetupPose();
    setSlotsToSetupPose();
}

void Skeleton::setBonesToSetupPose()
{
    for (Bone& bone : bones) {
        bone.setToSetupPose();
    }
}

void Skeleton::setSlotsToSetupPose()
{
    for (size_t i = 0; i < slots.size(); ++i) {
        slots[i].color = slots[i].data->color;
        // Goes through the skin lookup, so the setup pose shows the active skin's version. An
        // empty name clears the slot.
        setAttachment(int(i), slots[i].data->attachmentName);
    }
}

Bone* Skeleton::findBone(const std::string& name)
{
    const int index = data->findBoneIndex(name);
    return index < 0 ? nullptr : &bones[size_t(index)];
}

Slot* Skeleton::findSlot(const std::string& name)
{
    const int index = data->findSlotIndex(name);
    return index < 0 ? nullptr : &slots[size_t(index)];
}

bool Skeleton::setSkinByName(const std::string& name)
{
    if (name.empty()) {
        return false;
    }
    // An unknown name returns before anything is touched, so the current skin and attachments
    // stay.
    Skin* found = data->findSkin(name);
    if (!found) {
        return false;
    }
    setSkin(found);
    return true;
}

void Skeleton::setSkin(Skin* newSkin)
{
    skin = newSkin;
    // Slots show the new skin's attachment of the same name where it has one.
    for (size_t i = 0; i < slots.size(); ++i) {
        // What the slot shows now takes precedence over its setup attachment, so a swap made by an
        // animation survives a change of skin. The name is copied because setAttachment replaces
        // the pointer it is read from.
        const std::string name =
            slots[i].attachment ? slots[i].attachment->name : slots[i].data->attachmentName;
        if (!name.empty()) {
            setAttachment(int(i), name);
        }
    }
}

Attachment* Skeleton::getAttachment(int slotIndex, const std::string& name) const
{
    if (name.empty()) {
        return nullptr;
    }
    // A skin need only hold what differs from the default skin, which supplies the rest.
    if (skin) {
        if (Attachment* attachment = skin->getAttachment(slotIndex, name)) {
            return attachment;
        }
    }
    return data->defaultSkin ? data->defaultSkin->getAttachment(slotIndex, name) : nullptr;
}

void Skeleton::setAttachment(int slotIndex, const std::string& name)
{
    if (slotIndex < 0 || size_t(slotIndex) >= slots.size()) {
        return;
    }
    // A name found in neither skin empties the slot instead of keeping the old attachment.
    slots[size_t(slotIndex)].attachment = getAttachment(slotIndex, name);
}

void SkeletonBounds::update(const Skeleton& skeleton, bool updateAabb)
{
    polygons.clear();
    // The box is reset even when updateAabb is false, so it does not keep the extent of an earlier
    // pose.
    minX = minY = maxX = maxY = 0.0f;
    bool first = true;
    for (const Slot& slot : skeleton.getSlots()) {
        if (!slot.attachment || slot.attachment->type != ATTACHMENT_BOUNDING_BOX) {
            continue;
        }
        const auto* box = static_cast<const BoundingBoxAttachment*>(slot.attachment);
        const Bone& bone = *slot.bone;
        std::vector<float> world(box->vertices.size());
        for (size_t i = 0; i + 1 < box->vertices.size(); i += 2) {
            const float x = box->vertices[i];
            const float y = box->vertices[i + 1];
            world[i] = bone.a * x + bone.b * y + bone.worldX;
            world[i + 1] = bone.c * x + bone.d * y + bone.worldY;
            if (updateAabb) {
                // The first vertex starts the box. Growing it from the zeros above would wrongly
                // draw the origin into it.
                if (first) {
                    minX = maxX = world[i];
                    minY = maxY = world[i + 1];
                    first = false;
                } else {
                    minX = std::min(minX, world[i]);
                    maxX = std::max(maxX, world[i]);
                    minY = std::min(minY, world[i + 1]);
                    maxY = std::max(maxY, world[i + 1]);
                }
            }
        }
        polygons.push_back(std::move(world));
    }
}

bool SkeletonBounds::aabbContainsPoint(float x, float y) const
{
    // Edges count as inside. The check for polygons matters because an empty skeleton's box is all
    // zeros and would otherwise contain the point (0, 0).
    return !polygons.empty() && x >= minX && x <= maxX && y >= minY && y <= maxY;
}

} // namespace spine
