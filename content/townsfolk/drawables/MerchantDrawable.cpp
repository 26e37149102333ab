/*
 * Shows or hides a trader sprite as the merchant comes and goes. The constructor registers with
 * the merchant, createNode sets the sprite to the merchant's current state, and the two callbacks
 * then fade it in or out. Sprite visibility is the shared state that makes a repeated callback do
 * nothing. Detach ends the merchant registration; the destructor only releases the sprite, so
 * detach has to come first.
 */
#include "content/townsfolk/drawables/MerchantDrawable.h"

#include "engine/2d/Sprite.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "game/drawables/DrawableFrames.h"
#include "game/instance/GameInstance.h"
#include "game/instance/SoundComponent.h"

MerchantDrawable::MerchantDrawable(game::map::Unit* unit) : UnitDrawable(unit)
{
    m_game = unit ? unit->getGame() : nullptr;
    m_merchant = m_game ? m_game->getMerchant() : nullptr;
    if (m_merchant && !m_merchant->hasListener(this)) {
        m_merchant->addListener(this);
    }
}

MerchantDrawable::~MerchantDrawable()
{
    if (m_trader) {
        m_trader->release();
    }
}

void MerchantDrawable::detach()
{
    if (m_merchant) {
        m_merchant->removeListener(this);
        m_merchant = nullptr;
    }
    m_game = nullptr;
    // Leaves the unit's listeners, forgets the unit and the owner and stops the node tree.
    UnitDrawable::detach();
}

cocos2d::Node* MerchantDrawable::createNode()
{
    cocos2d::Node* created = cocos2d::Node::create();
    // Drops the reference held from an earlier call, so that rebuilding the node does not leak the
    // old sprite. The pointer is then overwritten even when creation fails, which prevents a
    // second release.
    if (m_trader) {
        m_trader->release();
    }
    m_trader = game::drawables::createSprite(TraderAnimation);
    if (!m_trader) {
        return created;
    }
    // This own reference keeps the pointer valid even after the node tree lets the sprite go.
    m_trader->retain();
    m_trader->setAnchorPoint(cocos2d::Vec2(0.5f, 0.0f));
    startTraderAnimation();
    // An absent merchant's figure is hidden with its animation stopped; merchantArrived starts the
    // animation again.
    if (!m_merchant || m_merchant->getState() != game::eco::Merchant::StateAvailable) {
        m_trader->setVisible(false);
        m_trader->stopAllActions();
    }
    created->addChild(m_trader);
    return created;
}

void MerchantDrawable::merchantArrived()
{
    if (!m_trader || m_trader->isVisible()) {
        return;
    }
    // Made transparent before Show runs, or the figure would flash at full opacity ahead of the
    // fade.
    m_trader->setOpacity(0);
    m_trader->stopAllActions();
    m_trader->runAction(
        cocos2d::Sequence::create(cocos2d::Show::create(), cocos2d::FadeIn::create(FadeSeconds), nullptr));
    // Needed again because stopAllActions above also ended any frame animation on the sprite.
    startTraderAnimation();
    showCloud();
    playInterfaceSound(ArrivingSound);
}

void MerchantDrawable::merchantLeft()
{
    if (!m_trader || !m_trader->isVisible()) {
        return;
    }
    // Starts the fade from full opacity even if an arrival fade was cut short.
    m_trader->setOpacity(255);
    m_trader->stopAllActions();
    // Hide runs after the 0.5 s fade, so until then the sprite still counts as visible.
    m_trader->runAction(
        cocos2d::Sequence::create(cocos2d::FadeOut::create(FadeSeconds), cocos2d::Hide::create(), nullptr));
    showCloud();
    playInterfaceSound(DepartingSound);
}

void MerchantDrawable::startTraderAnimation()
{
    if (cocos2d::Action* animation = game::drawables::createFrameAnimation(TraderAnimation, true, 0.05f)) {
        game::drawables::prepareNode(animation, m_trader, this);
    }
}

void MerchantDrawable::showCloud()
{
    // Half the width at height 0 is the middle of the trader's lower edge: a sprite 80 wide gives
    // x = 40.
    const cocos2d::Vec2 at(m_trader->getContentSize().width * 0.5f, 0.0f);
    if (cocos2d::Sprite* cloud = game::drawables::playAnimationOnce(m_trader, at, CloudAnimation, 0, 0.05f)) {
        cloud->setAnchorPoint(cocos2d::Vec2(0.5f, 0.0f));
    }
}

void MerchantDrawable::playInterfaceSound(const char* name)
{
    if (game::SoundComponent* sound = m_game ? m_game->getSoundComponent() : nullptr) {
        sound->playSound(name, nullptr);
    }
}
