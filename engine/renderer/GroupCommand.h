// A command that stands for a whole render queue: commands added between Renderer::pushGroup and
// popGroup go to that queue and run where the group command sits (render textures use it).
#pragma once

#include "engine/renderer/RenderCommand.h"

namespace cocos2d {

class GroupCommand : public RenderCommand {
public:
    GroupCommand();
    ~GroupCommand() override;

    // Takes a queue of the director's renderer on first use; it is freed with the command.
    void init(float globalOrder);
    int getRenderQueueID() const { return _renderQueueID; }

protected:
    int _renderQueueID = -1;
};

} // namespace cocos2d
