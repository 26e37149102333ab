/*
 * Makes the short-lived effects over buildings and units: floating value bubbles, and cloud
 * animations, some with a sound. The show functions choose an icon name and have the bubble built
 * without a parent, then hand it to the drawable's icon queue. Clouds go straight into the parent
 * of the building's node instead, so they appear only when that node is already in the tree. A
 * missing drawable ends either path quietly.
 */
#include "game/drawables/BuildingEffects.h"

#include "audio/AudioController.h"
#include "engine/2d/Sprite.h"
#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionInterval.h"
#include "engine/core/Director.h"
#include "engine/textures/TextureCache.h"
#include "framework/sprites/BitmapFont.h"
#include "framework/sprites/SpriteSheet.h"
#include "game/drawables/DrawableFrames.h"
#include "game/drawables/IDrawable.h"
#include "game/drawables/ViewNodes.h"
#include "game/eco/Resource.h"
#include "game/eco/ResourceList.h"
#include "game/world/Building.h"
#include "game/world/BuildingClass.h"
#include "game/world/Unit.h"
#include "platform/files/FilePath.h"
#include "platform/util/CCActionSuicide.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace util {

namespace {

constexpr int BubbleZOrder = 1000;
constexpr float CloudFrameDelay = 0.1f;

// The HUD's bitmap font, read once and kept for the run; null when it cannot be read.
glimmerix::BitmapFont* hudFont()
{
    // The initialiser runs once, so a failure is remembered as well and makeLabel then gives null
    // for the rest of the run. The retain keeps the font alive for this static pointer after the
    // autorelease pool lets go of it.
    static glimmerix::BitmapFont* font = [] {
        const qvutil::FilePath sheet("images/hud/fonts", qvutil::Resources);
        cocos2d::Texture2D* texture = cocos2d::Director::getInstance()->getTextureCache()->addImage(
            qvutil::engineFileName(qvutil::FilePath("images/hud/fonts.png", qvutil::Resources)));
        glimmerix::BitmapFont* loaded = texture ? glimmerix::BitmapFont::create(sheet, texture) : nullptr;
        if (loaded) {
            loaded->retain();
        }
        return loaded;
    }();
    return font;
}

cocos2d::Node* makeLabel(const std::string& text)
{
    glimmerix::BitmapFont* font = hudFont();
    return font ? glimmerix::BitmapLabel::create(font, text, "hud") : nullptr;
}

void playCloud(game::map::Building* building, const std::string& name)
{
    game::drawables::IDrawable* drawable = building ? building->getDrawable() : nullptr;
    if (!drawable) {
        return;
    }
    cocos2d::Node* node = drawable->getWrapperNode() ? drawable->getWrapperNode() : drawable->getNode();
    if (!node || !node->getParent()) {
        return;
    }
    const game::map::BuildingClass* type = building->getBuildingClass();
    const float w = type ? static_cast<float>(type->getWidth()) : 1.0f;
    const float h = type ? static_cast<float>(type->getHeight()) : 1.0f;
    // The lift grows with the footprint: a 3 by 2 building puts the cloud 16 + 5 * 8 = 56 above
    // its node.
    const cocos2d::Vec2 position(node->getPositionX(), node->getPositionY() + 16.0f + (w + h) * 8.0f);
    // One above the building's draw order, so the cloud covers the building it belongs to.
    cocos2d::Sprite* sprite = game::drawables::playAnimationOnce(
        node->getParent(), position, name, drawable->getDrawOrder() + 1, CloudFrameDelay);
    if (!sprite) {
        return;
    }
    sprite->setTag(CloudTag);
    // The longer side counts: 3 by 2 gives scale 1.5.
    sprite->setScale(std::max(w, h) * 0.5f);
    const float height = sprite->getContentSize().height;
    // Puts the anchor 32 units above the lower edge of the frame whatever its height, for example
    // 0.25 for a height of 128. A zero height is caught to avoid the division.
    sprite->setAnchorPoint(cocos2d::Vec2(0.5f, height > 0.0f ? 32.0f / height : 0.0f));
}

} // namespace

// Lays out icon, sign and characters as separate glyphs in one row, each with its own animation.
// `amount` decides only the sign; the digits shown come from `text`, which therefore should carry
// no sign itself.
cocos2d::Node* buildValueBubble(const std::string& iconFrame, const std::string& text, float amount,
                                cocos2d::Node* parent, const cocos2d::Vec2& position, float anchorX,
                                float duration)
{
    const float d = duration;
    std::vector<cocos2d::Node*> glyphs;
    if (!iconFrame.empty()) {
        if (cocos2d::Sprite* icon = game::drawables::createSpriteOfFrame(iconFrame)) {
            glyphs.push_back(icon);
        }
    }
    cocos2d::Node* sign = makeLabel(amount >= 0.0f ? "+" : "-");
    if (sign) {
        glyphs.push_back(sign);
    }
    // Splits by char, so `text` has to consist of single-byte characters. One without a label is
    // left out of the row.
    for (char c : text) {
        if (cocos2d::Node* label = makeLabel(std::string(1, c))) {
            glyphs.push_back(label);
        }
    }
    float totalWidth = 0.0f;
    for (cocos2d::Node* glyph : glyphs) {
        glyph->setAnchorPoint(cocos2d::Vec2(0.5f, 0.5f));
        totalWidth += glyph->getContentSize().width;
    }
    // The sign sets the height of the row: 20 high gives 25. Without the font there is no sign and
    // the height is 0.
    const float rowHeight = sign ? 1.25f * sign->getContentSize().height : 0.0f;

    cocos2d::Node* container = cocos2d::Node::create();
    float x = 0.0f;
    for (cocos2d::Node* glyph : glyphs) {
        const cocos2d::Size size = glyph->getContentSize();
        // Only glyphs taller than the row are shrunk. In a row of 25, an icon 40 wide and 50 high
        // gets scale 0.5 and takes up 20; a glyph of 20 keeps scale 1.
        const float scale = size.height > rowHeight && size.height > 0.0f ? rowHeight / size.height : 1.0f;
        const float width = size.width * scale;
        glyph->setScale(0.0f);
        // x is the left edge of the glyph's cell; half the width is added because the anchor is
        // the centre.
        glyph->setPosition(x + width * 0.5f, 0.0f);
        // With duration 1 the glyph grows for 0.2 s, rises one row height in 0.75 s, then rises
        // another while fading for 0.75 s. It starts at scale 0, so it is not seen before the
        // growth begins.
        glyph->runAction(cocos2d::Sequence::create(
            cocos2d::EaseSineIn::create(cocos2d::ScaleTo::create(0.2f * d, scale)),
            cocos2d::MoveBy::create(0.75f * d, cocos2d::Vec2(0.0f, rowHeight)),
            cocos2d::Spawn::create(cocos2d::MoveBy::create(0.75f * d, cocos2d::Vec2(0.0f, rowHeight)),
                                   cocos2d::FadeOut::create(0.75f * d), nullptr),
            nullptr));
        x += width;
        container->addChild(glyph);
    }
    container->setAnchorPoint(cocos2d::Vec2(0.0f, 0.0f));
    container->setPosition(0.0f, 0.0f);

    game::RenderSwitchNode* bubble = game::RenderSwitchNode::create(container);
    bubble->setRenderMask(1);
    bubble->setAnchorPoint(cocos2d::Vec2(anchorX, 0.5f));
    bubble->setPosition(position);
    bubble->setContentSize(cocos2d::Size(totalWidth, rowHeight));
    // 1.7 is the sum of the glyph steps, 0.2 + 0.75 + 0.75, and the extra 0.1 s lets them finish
    // first: duration 2 waits 3.5 s. Whoever changes a step has to change this sum too.
    bubble->runAction(cocos2d::Sequence::create(cocos2d::DelayTime::create(1.7f * d + 0.1f),
                                                qvutil::CCActionSuicide<>::create(), nullptr));
    // Without a parent the caller has to place the bubble, as showOver does through
    // queueVolatileIcon.
    if (parent) {
        parent->addChild(bubble, BubbleZOrder);
    }
    return bubble;
}

cocos2d::Node* makeValueBubble(const std::string& iconFrame, float amount, cocos2d::Node* parent,
                               const cocos2d::Vec2& position, float anchorX, float duration)
{
    // The fraction is cut toward zero and the sign dropped: -3.7 gives "3", and the minus comes
    // back as its own glyph from `amount`.
    const std::string text = std::to_string(std::abs(static_cast<long long>(amount)));
    return buildValueBubble(iconFrame, text, amount, parent, position, anchorX, duration);
}

namespace {

// Parent and position stay empty because the drawable's queue takes the bubble over. A null
// drawable gives null, which lets the callers pass on a missing building or unit.
cocos2d::Node* showOver(game::drawables::IDrawable* drawable, const std::string& iconFrame, float amount,
                        float duration)
{
    if (!drawable) {
        return nullptr;
    }
    cocos2d::Node* bubble =
        makeValueBubble(iconFrame, amount, nullptr, cocos2d::Vec2(0.0f, 0.0f), 0.5f, duration);
    drawable->queueVolatileIcon(bubble);
    return bubble;
}

} // namespace

cocos2d::Node* showBubble(const std::string& iconFrame, float amount, game::map::Building* building,
                          float duration)
{
    return showOver(building ? building->getDrawable() : nullptr, iconFrame, amount, duration);
}

cocos2d::Node* showResourceBubble(const game::eco::ResourceAmount& amount, game::map::Building* building,
                                  float duration)
{
    // A resource with the id "wood" gives "res_wood.png". Without a resource the name is empty and
    // the bubble is built without an icon.
    const std::string icon = amount.resource ? "res_" + amount.resource->getId() + ".png" : std::string();
    return showBubble(icon, amount.amount, building, duration);
}

cocos2d::Node* showWishBubble(const std::string& need, float amount, game::map::Unit* unit, float duration)
{
    return showOver(unit ? unit->getDrawable() : nullptr, "wish_" + need + ".png", amount, duration);
}

void playBuildCloudEffect(game::map::Building* building)
{
    playCloud(building, "build_cloud_0");
    // The sound does not depend on the cloud; it is played even when playCloud found no node to
    // draw in.
    if (building) {
        audio::AudioController::getInstance().playEventSoundAt("sfx_ui_building_finished", building);
    }
}

void playDestructionCloudEffect(game::map::Building* building)
{
    playCloud(building, "destruction_cloud_0");
    if (building) {
        // Adding 0.5 before the cast rounds a non-negative coordinate to the nearest tile: 4.4
        // gives 4 and 4.5 gives 5.
        audio::AudioController::getInstance().playEventSoundAtTile("sfx_ui_building_collapse",
                                                                   static_cast<int>(building->getX() + 0.5f),
                                                                   static_cast<int>(building->getY() + 0.5f));
    }
}

void playRepairEffect(game::map::Building* building)
{
    playCloud(building, "repair_fx_0");
}

} // namespace util
