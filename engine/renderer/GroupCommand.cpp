#include "engine/renderer/GroupCommand.h"

#include "engine/core/Director.h"
#include "engine/renderer/Renderer.h"

namespace cocos2d {

GroupCommand::GroupCommand()
{
    _type = Type::GROUP_COMMAND;
}

GroupCommand::~GroupCommand()
{
    if (_renderQueueID > 0) {
        if (Director* director = Director::peekInstance()) {
            director->getRenderer()->releaseRenderQueue(_renderQueueID);
        }
    }
}

void GroupCommand::init(float globalOrder)
{
    _globalOrder = globalOrder;
    // One queue for the command's life: re-initialising every frame reuses it.
    if (_renderQueueID < 0) {
        _renderQueueID = Director::getInstance()->getRenderer()->createRenderQueue();
    }
}

} // namespace cocos2d
