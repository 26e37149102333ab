/*
 * Builds a flock of animated sprites on one layer and flies it across the map a single time, with
 * random size, spacing and path. init makes those draws, places the geese and starts a move that
 * ends with the layer removing itself. From then on update tries each frame to sound the call
 * until it has played once. The map view is borrowed and must outlive the flock.
 */
#include "game/drawables/DecoGoose.h"

#include "engine/2d/Animation.h"
#include "engine/2d/Sprite.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "game/drawables/DrawableFrames.h"
#include "platform/util/Random.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace game {

namespace {

// A draw of the game's generator scaled to [0, 1].
double draw()
{
    return static_cast<double>(qvutil::globalRandom.nextUInt32()) / 4294967295.0;
}

// Gives 0 to n - 1, except that a draw of exactly 1 gives n itself; a draw of 0.5 with n = 3 gives
// 1.
int drawBelow(int n)
{
    return static_cast<int>(std::floor(draw() * n));
}

} // namespace

DecoGoose* DecoGoose::create(GooseMapView* view)
{
    auto* goose = new DecoGoose(view);
    // The view is tested before init, which reads it at once. A failed init, winter included,
    // deletes the layer here; a successful one leaves it to the autorelease pool, so the caller
    // must add or retain it.
    if (!view || !goose->init()) {
        delete goose;
        return nullptr;
    }
    goose->autorelease();
    return goose;
}

bool DecoGoose::init()
{
    if (!cocos2d::Layer::init()) {
        return false;
    }
    calledOut = false;
    if (m_view->getThemeId() == "winter") {
        return false;
    }
    rowCount = 1 + drawBelow(3);
    // Mostly -10 to 15; a negative spacing slants both arms the other way.
    m_spacing = drawBelow(26) - 10;

    std::vector<cocos2d::SpriteFrame*> frames;
    drawables::getAnimationFrames("birds_2", frames);
    if (!frames.empty()) {
        const int n = static_cast<int>(frames.size());
        const float tileWidth = m_view->getTileWidth();
        const float tileHeight = m_view->getTileHeight();
        for (int i = 0; i < rowCount; ++i) {
            for (int j = 0; j < 2; ++j) {
                if (i == 0 && j == 1) {
                    continue; // the first row has one leading goose
                }
                // The rotations add up, so each goose beats its wings out of step.
                const int k = drawBelow(n - 1);
                std::rotate(frames.begin(), frames.begin() + (k % n), frames.end());
                cocos2d::Sprite* goose = cocos2d::Sprite::createWithSpriteFrame(frames.front());
                if (!goose) {
                    continue;
                }
                goose->setAnchorPoint(cocos2d::Vec2(0.5f, 0.5f));
                // One arm runs sideways by half a tile width per row, the other down by a full
                // tile height, and the spacing shifts each across its own line. Row 2 with spacing
                // 4 lands at (tileWidth, 8) and (-8, -2 * tileHeight).
                if (j == 0) {
                    goose->setPosition(tileWidth * static_cast<float>(i) * 0.5f,
                                       static_cast<float>(i * m_spacing));
                } else {
                    goose->setPosition(-static_cast<float>(i * m_spacing),
                                       -(tileHeight * static_cast<float>(i)));
                }
                goose->runAction(cocos2d::RepeatForever::create(
                    cocos2d::Animate::create(drawables::createAnimation(frames, FrameDelay))));
                addChild(goose);
            }
        }
    }

    const int w = m_view->getMapWidth();
    const int h = m_view->getMapHeight();
    const float middleY = m_view->getTilePosition(0, h / 2).y;
    // The same offset is added at the start and at the target, so it moves the whole path without
    // changing its slope.
    const float offset = static_cast<float>(drawBelow(static_cast<int>(std::floor(middleY))));
    setPosition(m_view->getTilePosition(w - 1, 0).x, offset);
    const cocos2d::Vec2 target(0.0f, m_view->getTilePosition(0, h - 1).y + offset);
    // The flight time depends on the map width alone: 40 tiles take 20 seconds.
    runAction(cocos2d::Sequence::createWithTwoActions(
        cocos2d::MoveTo::create(static_cast<float>(w) * SecondsPerTile, target),
        cocos2d::RemoveSelf::create(true)));
    scheduleUpdate();
    return true;
}

void DecoGoose::update(float dt)
{
    if (calledOut) {
        return;
    }
    // Drawn before the view test, so each frame uses up one number of the shared generator until
    // the call has sounded.
    if (drawBelow(101) <= 95) {
        return;
    }
    const cocos2d::Rect visible = m_view->getVisibleRect();
    // The layer's own position, where the leading goose sits, stands for the whole flock.
    const cocos2d::Vec2& p = getPosition();
    if (p.x >= visible.getMinX() && p.x <= visible.getMaxX() && p.y >= visible.getMinY() &&
        p.y <= visible.getMaxY()) {
        m_view->playEnvironmentSound(rowCount == 1 ? "sfx_global_goose" : "sfx_global_goose_multiple");
        calledOut = true;
    }
}

void DecoGoose::onExit()
{
    unscheduleUpdate();
    cocos2d::Layer::onExit();
}

} // namespace game
