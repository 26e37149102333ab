// Frame-animation scripts (".animation"), with the commands the game registers at start-up (the
// ambient sound's "play_ambient" lines) known to the parser. The engine objects a script makes are
// autoreleased; the pool is drained after each input as at the end of a frame.
#include "audio/PlayAmbientCommand.h"
#include "engine/base/AutoreleasePool.h"
#include "framework/animation/AnimationScript.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool registered = [] {
        game::audio::PlayAmbientCommand::registerCommands();
        return true;
    }();
    (void)registered;
    {
        util::AnimationScript script("fuzz");
        script.parse(std::string(reinterpret_cast<const char*>(data), size));
    }
    cocos2d::PoolManager::getInstance()->getCurrentPool()->clear();
    return 0;
}
