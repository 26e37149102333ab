#include "scenes/mainmenu/MainMenuScene.h"

namespace varnholt {

namespace {

MainMenuScene::Factory& installedFactory()
{
    static MainMenuScene::Factory factory;
    return factory;
}

} // namespace

void MainMenuScene::setFactory(Factory factory)
{
    installedFactory() = std::move(factory);
}

cocos2d::Scene* MainMenuScene::create(int flag)
{
    const Factory& factory = installedFactory();
    return factory ? factory(flag) : nullptr;
}

} // namespace varnholt
