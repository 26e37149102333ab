#include "platform/app/LaunchScene.h"

#include "engine/2d/LayerColor.h"
#include "engine/2d/Sprite.h"
#include "engine/core/Director.h"
#include "framework/format/NumberFormatter.h"
#include "framework/l10n/LanguageList.h"
#include "framework/l10n/LanguageParser.h"
#include "framework/l10n/Localization.h"

#include <new>

namespace varnholt {

LaunchScene* LaunchScene::create()
{
    auto* scene = new (std::nothrow) LaunchScene();
    if (scene && scene->init()) {
        scene->autorelease();
        return scene;
    }
    delete scene;
    return nullptr;
}

bool LaunchScene::init()
{
    if (!cocos2d::Scene::init()) {
        return false;
    }
    const cocos2d::Size size = cocos2d::Director::getInstance()->getWinSize();

    if (auto* sky = cocos2d::LayerColor::create(cocos2d::Color4B(120, 171, 219, 255), size.width, size.height)) {
        addChild(sky, 0);
    }
    if (auto* grass = cocos2d::LayerColor::create(cocos2d::Color4B(89, 150, 69, 255), size.width, size.height / 3.0f)) {
        addChild(grass, 1);
    }
    if (auto* emblem = cocos2d::Sprite::create("images/hud/window_icon.png")) {
        emblem->setPosition(cocos2d::Vec2(size.width / 2.0f, size.height * 0.6f));
        emblem->setScale(2.0f);
        addChild(emblem, 2);
    }
    return true;
}

void loadLocalisedTexts()
{
    qvutil::LanguageParserOSXStrings parser;
    qvutil::Localization::load(parser, game::LanguageFolder, game::getSelectedLocale());
    glimmerix::NumberFormatter::getInstance()->loadSeparators();
}

cocos2d::Scene* createFirstScene()
{
    loadLocalisedTexts();
    return LaunchScene::create();
}

} // namespace varnholt
