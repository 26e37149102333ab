/*
 * Runs a lightning strike as two action sequences on flash nodes, and the same sequences carry its
 * game effects: the first applies the strike's durability change, the second takes the object off
 * its map. Both start in createNode, so there is no damage and no removal until the drawable's
 * node has been made.
 */
#include "game/drawables/LightningStrike.h"

#include "audio/AudioController.h"
#include "audio/AudioList.h"
#include "engine/2d/Sprite.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "game/drawables/DrawableFrames.h"
#include "game/world/TileMap.h"
#include "platform/util/Random.h"

#include <string>
#include <vector>

namespace game::map {

LightningStrike::LightningStrike(int tileX, int tileY)
    : MapObject("lightningstrike"), tileX(tileX), tileY(tileY)
{
    // Set on the initial change only; setChange replaces the whole value, so its caller must set
    // this flag again if it is wanted.
    change.destroyOnNoDurability = true;
    setPosition(static_cast<float>(tileX), static_cast<float>(tileY));
}

drawables::IDrawable* LightningStrike::createDrawable()
{
    return new drawables::LightningStrikeDrawable(this);
}

} // namespace game::map

namespace game::drawables {

namespace {

const std::vector<std::string>& thunderSounds()
{
    static const std::vector<std::string> sounds = {
        "sfx_weather_lightning_1", "sfx_weather_lightning_2", "sfx_weather_lightning_3",
        "sfx_weather_lightning_4", "sfx_weather_lightning_5", "sfx_weather_lightning_6",
        "sfx_weather_lightning_7", "sfx_weather_lightning_8",
    };
    return sounds;
}

// One of the three flash frames; a plain node when the frame is missing, so the timing (and the
// damage and removal riding on it) still runs.
cocos2d::Node* makeFlash()
{
    const int n = qvutil::randomUInt16() % 3 + 1;
    if (cocos2d::Sprite* sprite = createSpriteOfFrame("thunder_0" + std::to_string(n) + ".png")) {
        return sprite;
    }
    return cocos2d::Node::create();
}

} // namespace

// The delay is copied here, so setDelay has no effect on the strike once the drawable exists.
LightningStrikeDrawable::LightningStrikeDrawable(map::LightningStrike* strike)
    : IDrawable(strike), strike(strike), delay(strike->getDelay())
{
}

LightningStrikeDrawable::~LightningStrikeDrawable()
{
    // The running sequences hold a raw pointer to the strike; stopping them keeps a callback from
    // firing later on a node that outlives this drawable.
    stopAllActionsRecursively(node);
}

cocos2d::Node* LightningStrikeDrawable::createNode()
{
    cocos2d::Node* root = cocos2d::Node::create();
    cocos2d::Node* first = makeFlash();
    cocos2d::Node* second = makeFlash();
    // Sprites are anchored at their centre, so half the height plus 15 puts the lower edge 15
    // above the origin: a height of 200 gives 115. The second flash shares the first one's value.
    const float y = first->getContentSize().height * 0.5f + 15.0f;
    for (cocos2d::Node* flash : {first, second}) {
        flash->setPositionY(y);
        flash->setVisible(false);
        root->addChild(flash);
    }
    qvutil::Random& random = qvutil::globalRandom;
    const float firstFlash = 0.1f + 0.2f * random.nextFloat();
    const float gap = 0.3f * random.nextFloat();
    const float secondFlash = 0.2f + 0.3f * random.nextFloat();
    const float d = delay;

    audio::AudioController::getInstance().playWeatherSound(audio::pickRandomSound(thunderSounds()));

    map::LightningStrike* target = strike;
    first->runAction(cocos2d::Sequence::create(
        cocos2d::DelayTime::create(d), cocos2d::CallFunc::create([target]() { target->getChange().apply(); }),
        cocos2d::Show::create(), cocos2d::DelayTime::create(firstFlash), cocos2d::Hide::create(), nullptr));
    // secondFlash counts twice, as part of the wait and as the time shown. With a delay of 1 and
    // every random draw 0.5, the first flash shows from 1.0 to 1.2, the second from 1.5 to 1.85,
    // and removal follows the fade at 2.55.
    second->runAction(
        cocos2d::Sequence::create(cocos2d::DelayTime::create(secondFlash + d + gap), cocos2d::Show::create(),
                                  cocos2d::DelayTime::create(secondFlash), cocos2d::FadeOut::create(0.7f),
                                  cocos2d::CallFunc::create([target]() {
                                      // The strike may already have left its map. The release is
                                      // deferred because this callback runs inside an action
                                      // belonging to the strike's own drawable.
                                      if (map::TileMap* map = target->getMap()) {
                                          map->removeObject(target);
                                          map->releaseLater(target);
                                      }
                                  }),
                                  nullptr));
    return root;
}

} // namespace game::drawables
