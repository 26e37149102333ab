// Frame-animation scripts (".animation"). The engine objects a script makes are autoreleased; the
// pool is drained after each input as at the end of a frame.
#include "engine/base/AutoreleasePool.h"
#include "framework/animation/AnimationScript.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    {
        util::AnimationScript script("fuzz");
        script.parse(std::string(reinterpret_cast<const char*>(data), size));
    }
    cocos2d::PoolManager::getInstance()->getCurrentPool()->clear();
    return 0;
}
