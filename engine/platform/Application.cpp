#include "engine/platform/Application.h"

#include "engine/base/AutoreleasePool.h"

namespace cocos2d {

Application* Application::s_sharedApplication = nullptr;

Application::Application()
{
    s_sharedApplication = this;
}

Application::~Application()
{
    PoolManager::destroyInstance();
    if (s_sharedApplication == this) {
        s_sharedApplication = nullptr;
    }
}

Application* Application::getInstance()
{
    return s_sharedApplication;
}

} // namespace cocos2d
