// Sprites and frame animations built from sprite-frame names, and the node-tree walks that every
// drawable uses. A missing frame is never an error: the functions give null or no frames and the
// callers skip what is missing.
#pragma once

#include "engine/math/Vec2.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace cocos2d {
class Action;
class Animation;
class Node;
class Sprite;
class SpriteFrame;
} // namespace cocos2d

namespace game::drawables {

class IDrawable;

// The frame name + ".00.png", ".0.png" or ".png", the first that exists; null when none does.
cocos2d::Sprite* createSprite(const std::string& name);
// The frame named exactly so; null when it does not exist.
cocos2d::Sprite* createSpriteOfFrame(const std::string& frameName);
// Frames name + "." + n + ".png", else name + ".0" + n + ".png", for n = 0, 1, ... up to the
// first n without either.
void getAnimationFrames(const std::string& name, std::vector<cocos2d::SpriteFrame*>& frames);
cocos2d::Animation* createAnimation(const std::vector<cocos2d::SpriteFrame*>& frames, float delay);
cocos2d::Sprite* createLoopingSprite(const std::vector<cocos2d::SpriteFrame*>& frames, float delay);
// The animation script of that name when there is one, else the frames; null without frames.
cocos2d::Action* createFrameAnimation(const std::string& name, bool repeatForever, float delay);
cocos2d::Sprite* createAnimatedSprite(const std::string& name, bool repeatForever, float delay);
// Plays the frames once at the position and removes the sprite; null when there are no frames.
cocos2d::Sprite* playAnimationOnce(cocos2d::Node* parent, const cocos2d::Vec2& position,
                                   const std::string& name, int zOrder, float delay);
void stopAllActionsRecursively(cocos2d::Node* node);
void stopTrackedActionsRecursively(cocos2d::Node* node, std::map<cocos2d::Node*, cocos2d::Action*>* actions);
void tintRecursively(cocos2d::Node* node, IDrawable* drawable, std::uint8_t r, std::uint8_t g, std::uint8_t b,
                     float duration);
// Applies the drawable's shader to the node and runs the action (bound to the drawable's owner).
void prepareNode(cocos2d::Action* action, cocos2d::Node* node, IDrawable* drawable);
cocos2d::Action* bindActionToOwner(IDrawable* drawable, cocos2d::Action* action, std::uint32_t seed);

} // namespace game::drawables
