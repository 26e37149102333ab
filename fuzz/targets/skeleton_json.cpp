// Skeleton JSON: the data is read, then every animation plays for a few frames, looping and not.
#include "framework/skeleton/AnimationState.h"
#include "framework/skeleton/Skeleton.h"
#include "framework/skeleton/SkeletonData.h"

#include <cstddef>
#include <cstdint>
#include <string>

// One skeleton and one animation state serve the whole run, so each later animation starts from
// the pose and tracks its predecessor left behind.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    spine::SkeletonJson json(nullptr);
    auto skeletonData = json.readSkeletonData(std::string(reinterpret_cast<const char*>(data), size));
    if (!skeletonData) {
        return 0;
    }
    spine::Skeleton skeleton(skeletonData.get());
    spine::AnimationState state;
    bool loop = false;
    for (const auto& animation : skeletonData->animations) {
        state.setAnimation(0, animation.get(), loop);
        // Track 1 takes the opposite loop flag, so a single pass covers both modes.
        state.addAnimation(1, animation.get(), !loop, 0.0f);
        for (int frame = 0; frame < 4; ++frame) {
            // Three steps of 1/30 s and a jump of 2.5 s make 2.6 s, enough to carry short
            // animations past their end.
            state.update(frame == 3 ? 2.5f : 1.0f / 30.0f);
            state.apply(skeleton);
            skeleton.updateWorldTransform();
        }
        loop = !loop;
    }
    skeleton.setToSetupPose();
    return 0;
}
