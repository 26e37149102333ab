// The engine nodes of the skeletal-animation layer: SkeletonRenderer draws a posed skeleton's
// region attachments as textured triangles (one command per run of attachments on the same
// page); SkeletonAnimation adds the animation state, advanced by the node's per-frame update.
#pragma once

#include "engine/core/Node.h"
#include "engine/renderer/TrianglesCommand.h"
#include "framework/skeleton/AnimationState.h"
#include "framework/skeleton/RegionCoverage.h"
#include "framework/skeleton/Skeleton.h"

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace spine {

class Atlas;
struct AtlasRegion;

class SkeletonRenderer : public cocos2d::Node, public cocos2d::BlendProtocol {
public:
    Skeleton* getSkeleton() const { return skeleton.get(); }
    const SkeletonData* getSkeletonData() const { return skeletonData; }

    Bone* findBone(const std::string& name) const;
    Slot* findSlot(const std::string& name) const;
    bool setSkin(const std::string& name);
    void setToSetupPose();

    // With an atlas, the regions of its pages (unturned and untrimmed ones) are measured once, the
    // pages read back from the GL (see RegionCoverage), and drawn in pieces: their transparent rows
    // are left out, and their single-colour parts are filled with that colour without sampling
    // the texture, which a software rasteriser does in a fraction of the time. The picture is the
    // same. Null: whole quads.
    void setFlatInteriors(const Atlas* atlas);
    // The region's measured pieces, or null.
    const RegionCoverage* getCoverage(const AtlasRegion* region) const;

    void setTimeScale(float scale) { timeScale = scale; }
    float getTimeScale() const { return timeScale; }

    void draw(cocos2d::Renderer* renderer, const cocos2d::Mat4& transform, uint32_t flags) override;
    void setBlendFunc(const cocos2d::BlendFunc& blendFunc) override { this->blendFunc = blendFunc; }
    const cocos2d::BlendFunc& getBlendFunc() const override { return blendFunc; }

protected:
    SkeletonRenderer() = default;
    ~SkeletonRenderer() override;

    // Creates the skeleton on `data` (not owned) and sets the program and content size.
    bool initWithData(const SkeletonData* data);

    const SkeletonData* skeletonData = nullptr;
    std::unique_ptr<Skeleton> skeleton;
    float timeScale = 1.0f;
    cocos2d::BlendFunc blendFunc = cocos2d::BlendFunc::ALPHA_PREMULTIPLIED;

private:
    // Columns per piece: narrow enough that a wavy edge leaves little for the texture to draw.
    static constexpr int FlatStripWidth = 32;

    std::unordered_map<const AtlasRegion*, RegionCoverage> coverage;
    std::vector<cocos2d::V3F_C4B_T2F> vertices;
    std::vector<unsigned short> indices;
    std::vector<std::unique_ptr<cocos2d::TrianglesCommand>> commands;
};

class SkeletonAnimation : public SkeletonRenderer {
public:
    using TrackListener = std::function<void(TrackEntry* entry)>;
    using EventListener = std::function<void(TrackEntry* entry, const Event* event)>;

    // Null (nothing changes) without an animation of that name.
    TrackEntry* setAnimation(int trackIndex, const std::string& name, bool loop);
    TrackEntry* addAnimation(int trackIndex, const std::string& name, bool loop, float delay = 0.0f);
    TrackEntry* getCurrent(int trackIndex = 0) const;
    void clearTrack(int trackIndex = 0);
    void clearTracks();
    AnimationState* getState() const { return state.get(); }

    void setStartListener(TrackListener listener) { startListener = std::move(listener); }
    void setEndListener(TrackListener listener) { endListener = std::move(listener); }
    void setCompleteListener(TrackListener listener) { completeListener = std::move(listener); }
    void setEventListener(EventListener listener) { eventListener = std::move(listener); }

    void onEnter() override;
    void onExit() override;
    // Advances the state by delta times the time scale, poses the skeleton and updates it.
    void update(float delta) override;

protected:
    SkeletonAnimation() = default;
    ~SkeletonAnimation() override;
    bool initWithData(const SkeletonData* data);

private:
    void onStateEvent(EventType type, TrackEntry* entry, const Event* event);

    std::unique_ptr<AnimationState> state;
    TrackListener startListener;
    TrackListener endListener;
    TrackListener completeListener;
    EventListener eventListener;
};

} // namespace spine
