/*
 * Draws a farm, several workshops, forests and a fisher hut. The farm and the hut react to state
 * and worker events by calling the base class first and then onBuildingChanged, which compares the
 * building with the sprites on display and adds or removes what differs. Both show smoke while the
 * building has workers, and stop their animations in a preview. Their base sprites are made once
 * and retained, so they must be released in the destructors. The workshops pass a constant look to
 * their base class and add a selection outline.
 */
#include "content/buildings/drawables/GathererDrawables.h"

#include "content/townsfolk/FireAction.h"
#include "engine/2d/Sprite.h"
#include "game/drawables/BuildingSlots.h"
#include "game/drawables/DrawableFrames.h"
#include "game/drawables/SelectionShape.h"
#include "game/instance/Theme.h"
#include "game/world/Building.h"
#include "game/world/BuildingClass.h"
#include "game/world/ResourceSlot.h"

namespace game::drawables {

using cocos2d::Sprite;
using cocos2d::Vec2;

namespace {

bool isGathererPreview(const map::Building* building)
{
    // A missing building counts as a preview, which lets the hops farm ask without a null test of
    // its own.
    return !building || building->getState() == map::Building::StatePreview;
}

} // namespace

// ---- Farm ----

FarmDrawable::FarmDrawable(map::Building* building) : AbstractBuildingDrawable(building) {}

FarmDrawable::~FarmDrawable()
{
    // Balances the retain in createNode; the base stays null if no node was made or its frame gave
    // no sprite.
    if (m_base) {
        m_base->release();
    }
}

// Builds a node with just the base picture. The yard animation is left to onBuildingChanged, which
// needs the node member to be set.
cocos2d::Node* FarmDrawable::createNode()
{
    cocos2d::Node* created = cocos2d::Node::create();
    if (building && !m_base) {
        // The frame is named after the class: a base id of "farm" would give "farm_00.0.png".
        m_base = createSpriteOfFrame(building->getBuildingClass()->getBaseId() + "_00.0.png");
        if (m_base) {
            m_base->retain();
            m_base->setAnchorPoint(Vec2(0.5f, 0.0f));
        }
    }
    if (m_base) {
        created->addChild(m_base);
    }
    return created;
}

// Brings the yard animation and the smoke in line with the building. It can be called at any time,
// because it looks at what is already there before it changes anything.
void FarmDrawable::onBuildingChanged()
{
    if (!node || !building) {
        return;
    }
    const bool burning = varnholt::FireAction::findActive(building) != nullptr;
    cocos2d::Node* yard = node->getChildByTag(YardTag);
    // Two cases need no work: a yard without a fire stays, and a missing yard during a fire stays
    // away. After the fire, the next call puts the animation back.
    if (!yard && !burning) {
        if (Sprite* animation = createSpriteOfFrame("ani_farm_00.0.png")) {
            animation->setAnchorPoint(Vec2(0.5f, 0.0f));
            prepareNode(createFrameAnimation("ani_farm_00", true, 0.05f), animation, this);
            node->addChild(animation, 200, YardTag);
            yard = animation;
        }
    } else if (yard && burning) {
        yard->removeFromParentAndCleanup(true);
        // Removal can free the sprite, so the pointer is cleared before the preview branch below
        // tests it.
        yard = nullptr;
    }
    // A preview returns before the smoke is considered, so none is started for it here.
    if (isGathererPreview(building)) {
        if (yard) {
            yard->stopAllActions();
        }
        if (m_base) {
            m_base->stopAllActions();
        }
        return;
    }
    // The smoke's place is a share of the base picture's size, so a base of 200 by 100 has it at
    // 134, 90.
    if (!building->getWorkers().empty() && m_base) {
        const cocos2d::Size size = m_base->getContentSize();
        startSmoke(m_base, size.width * 0.67f, size.height * 0.9f, 0.8f);
    } else if (Sprite* smoke = getSmokeSprite()) {
        // Reached when no one works here or the base is missing; without a smoke sprite there is
        // nothing to remove.
        smoke->removeFromParent();
    }
}

cocos2d::Node* FarmDrawable::getBaseSprite()
{
    return m_base;
}

void FarmDrawable::onStateChanged(int newState, int oldState)
{
    AbstractBuildingDrawable::onStateChanged(newState, oldState);
    onBuildingChanged();
}

void FarmDrawable::onResourceSlotChanged(map::ResourceSlot* slot, float oldAmount, float newAmount)
{
    AbstractBuildingDrawable::onResourceSlotChanged(slot, oldAmount, newAmount);
    // Only a gain in an output-only slot refreshes the picture: a change from 2 to 3 does, one
    // from 3 to 2 does not.
    if (slot && slot->getDefinition()->isOutputOnly() && newAmount > oldAmount) {
        onBuildingChanged();
    }
}

void FarmDrawable::onWorkerAdded()
{
    AbstractBuildingDrawable::onWorkerAdded();
    onBuildingChanged();
}

void FarmDrawable::onWorkerRemoved()
{
    AbstractBuildingDrawable::onWorkerRemoved();
    onBuildingChanged();
}

SelectionShape* FarmDrawable::getSelectionShape()
{
    // Static because the caller receives a pointer; one outline serves all farms and lives until
    // the program ends.
    static PolygonShape shape(
        {{13, 42},        {-23, 38},      {-43.5f, 37.5f}, {-59.5f, 46.5f},  {-62.5f, 58},    {-62, 73.5f},
         {-41, 81.5f},    {-43, 90.5f},   {-37, 97.5f},    {-31.5f, 100.5f}, {11.5f, 120.5f}, {23, 111.5f},
         {26.5f, 113.5f}, {30.5f, 112},   {30.5f, 105.5f}, {40.5f, 98},      {40.5f, 94},     {36.5f, 93.5f},
         {36, 85},        {64.5f, 74.5f}, {60.5f, 58},     {51.5f, 49}});
    return &shape;
}

// ---- Lumberjack, hunter's cabin, hops farm ----

namespace {

// The values are matched to the members of Look by position, so their order must follow its
// declaration. This look and the hunter's differ only in the fourth and fifth values.
const WorkshopDrawable::Look LumberjackLook = {"_00.0.png", nullptr, 0,  0.6f, 1.0f,
                                               1.0f,        false,   {}, 0,    false};
const WorkshopDrawable::Look HuntersHomeLook = {"_00.0.png", nullptr, 0,  0.7109375f, 0.85393256f,
                                                1.0f,        false,   {}, 0,          false};
const WorkshopDrawable::Look HopsfarmLook = {"_00.0.png", nullptr, 0, 0.0f, 0.0f, 0.0f, false, {}, 0, false};

} // namespace

LumberjackDrawable::LumberjackDrawable(map::Building* building) : WorkshopDrawable(building, LumberjackLook)
{
    // The outline is static since selectionShape holds just its address, which must stay valid as
    // long as any lumberjack drawable exists.
    static PolygonShape shape({{5, 32.5f},     {1, 34.5f},     {-5, 31},     {-16.5f, 38}, {-19.5f, 38.5f},
                               {-15, 44},      {-22, 47},      {-23, 52.5f}, {-27, 56},    {-13, 79.5f},
                               {-4.5f, 72.5f}, {4, 69.5f},     {5, 77},      {9, 79},      {14, 77},
                               {14, 66},       {16.5f, 65.5f}, {25, 52.5f},  {22.5f, 50},  {22.5f, 41.5f}});
    selectionShape = &shape;
}

HuntersHomeDrawable::HuntersHomeDrawable(map::Building* building)
    : WorkshopDrawable(building, HuntersHomeLook)
{
    static PolygonShape shape({{13.5f, 31},
                               {-22, 48},
                               {-20.5f, 63.5f},
                               {-24, 63.5f},
                               {-8, 76.5f},
                               {5, 80.5f},
                               {16, 88},
                               {23, 75.5f},
                               {26.5f, 76.5f},
                               {30.5f, 73.5f},
                               {31.5f, 59.5f},
                               {36.5f, 48.5f},
                               {36, 41.5f}});
    selectionShape = &shape;
}

HopsfarmDrawable::HopsfarmDrawable(map::Building* building) : WorkshopDrawable(building, HopsfarmLook)
{
    static PolygonShape shape({{33.5f, 35.5f},
                               {11.5f, 29.5f},
                               {-20, 33},
                               {-60.5f, 43},
                               {-64, 56.5f},
                               {-40.5f, 68},
                               {-37, 83},
                               {-21, 87},
                               {-7, 92},
                               {-8, 99},
                               {-6, 106.5f},
                               {10.5f, 119.5f},
                               {28, 104.5f},
                               {27, 98.5f},
                               {30, 76.5f},
                               {64, 61},
                               {64.5f, 51}});
    selectionShape = &shape;
}

// Does not call the WorkshopDrawable handler, so whatever that one would update is left alone for
// this building.
void HopsfarmDrawable::onBuildingChanged()
{
    // No overlay and no smoke: the preview only stands still.
    if (isGathererPreview(building) && getBase()) {
        getBase()->stopAllActions();
    }
}

// ---- Forest ----

ForestDrawable::ForestDrawable(map::Building* building) : ResourceObjectDrawable(building)
{
    // The outline follows the footprint: 1 by 1 takes the small one, 2 by 2 the big one. Any other
    // size, including the 0 by 0 used without a building, keeps what the base class has set.
    const int width = building ? building->getWidth() : 0;
    const int height = building ? building->getHeight() : 0;
    if (width == 1 && height == 1) {
        static PolygonShape small({{8.5f, 59.5f}, {8, 17}, {-12, 17}, {-11.5f, 59.5f}});
        selectionShape = &small;
    } else if (width == 2 && height == 2) {
        static PolygonShape big({{-17.5f, 61}, {20.5f, 61}, {20.5f, 25}, {-17.5f, 25}});
        selectionShape = &big;
    }
}

// ---- Fisher hut ----

FisherHutDrawable::FisherHutDrawable(map::Building* building) : AbstractBuildingDrawable(building)
{
    static PolygonShape shape({{-1, 15.5f},
                               {-33, 32},
                               {-20.5f, 47.5f},
                               {-10.5f, 62},
                               {11.5f, 71},
                               {24, 49.5f},
                               {23.5f, 37.5f},
                               {31.5f, 33}});
    selectionShape = &shape;
}

// Releases both retained sprites. The stilts are replaced during the drawable's life, so this
// covers only the last set.
FisherHutDrawable::~FisherHutDrawable()
{
    if (m_stilts) {
        m_stilts->release();
    }
    if (m_base) {
        m_base->release();
    }
}

// Turns an orientation into the nine-letter part of the stilts' frame names. Orientations 1, 3 and
// 5 have their own pattern and all other values share the last one. The plain and the snowy stilts
// both use it, so both sets need a picture for each of the four patterns.
std::string FisherHutDrawable::stiltsPattern(int orientation)
{
    switch (orientation) {
    case 1:
        return "wwwwwwggg";
    case 3:
        return "wwgwwgwwg";
    case 5:
        return "gggwwwwww";
    default:
        return "gwwgwwgww";
    }
}

// Assembles base, stilts and water, then lets onBuildingChanged fit them to the building. Without
// a base it returns an empty node, since the water and the final stilts hang on the base.
cocos2d::Node* FisherHutDrawable::createNode()
{
    cocos2d::Node* created = cocos2d::Node::create();
    if (building && !m_base) {
        const std::string name = building->getBuildingClass()->getBaseId() + "_00";
        // The name without a frame number serves for both the sprite and its looping animation.
        m_base = createSprite(name);
        if (m_base) {
            m_base->retain();
            m_base->setAnchorPoint(Vec2(0.5f, 0.0f));
            prepareNode(createFrameAnimation(name, true, 0.05f), m_base, this);
        }
    }
    if (!m_base) {
        return created;
    }
    created->addChild(m_base);
    if (!m_stilts) {
        // An interim set on the new node: for an existing building, the onBuildingChanged call
        // below removes it and hangs the set for the orientation on the base instead.
        m_stilts = createSpriteOfFrame("stilts_fishing_lodge_gwwgwwgww.png");
        if (m_stilts) {
            m_stilts->retain();
            m_stilts->setAnchorPoint(Vec2(0.5f, 0.0f));
            created->addChild(m_stilts, -1);
        }
    }
    // The water is a child of the base, which is kept between calls, so the tag test prevents a
    // second copy.
    if (!m_base->getChildByTag(WaterTag)) {
        if (Sprite* water = createSprite("ani_fishing_lodge_00")) {
            water->setAnchorPoint(Vec2(0.0f, 0.0f));
            prepareNode(createFrameAnimation("ani_fishing_lodge_00", true, 0.2f), water, this);
            m_base->addChild(water, 200, WaterTag);
        }
    }
    // Comes last because it needs the base, and because a preview must also stop the water added
    // just above.
    onBuildingChanged();
    return created;
}

// Renews the stilts and theme nodes for the current orientation, then sets the animations and
// smoke. It depends on the base, not on node, so createNode can call it before returning.
void FisherHutDrawable::onBuildingChanged()
{
    if (!m_base || !building) {
        return;
    }
    // The old set is detached and its reference given back before the pointer is overwritten;
    // otherwise that sprite would leak and stay visible under the new one.
    if (m_stilts) {
        m_stilts->removeFromParentAndCleanup(true);
        m_stilts->release();
    }
    m_stilts =
        createSpriteOfFrame("stilts_fishing_lodge_" + stiltsPattern(building->getOrientation()) + ".png");
    if (m_stilts) {
        m_stilts->retain();
        prepareNode(nullptr, m_stilts, this);
        // A child's position is measured from its parent's lower left corner, so this anchor lines
        // the stilts up with the base picture. The order of -1 draws them behind it.
        m_stilts->setAnchorPoint(Vec2(0.0f, 0.0f));
        m_base->addChild(m_stilts, -1);
    }
    // The snow on the stilts depends on the orientation too, so the theme nodes are rebuilt. The
    // old ones are cleared first to avoid doubles. A building that is not on a map skips this.
    if (building->getMap()) {
        clearThemeNodes();
        applyTheme(getTheme());
    }
    // A preview stands still: base and water stop, and the return keeps smoke from being started.
    if (isGathererPreview(building)) {
        m_base->stopAllActions();
        if (cocos2d::Node* water = m_base->getChildByTag(WaterTag)) {
            water->stopAllActions();
        }
        return;
    }
    if (!building->getWorkers().empty()) {
        // The smoke is placed by shares of the base's size, so a base of 100 by 50 has it at 60,
        // 46.
        const cocos2d::Size size = m_base->getContentSize();
        startSmoke(m_base, size.width * 0.6f, size.height * 0.92f, 0.55f);
    } else if (Sprite* smoke = getSmokeSprite()) {
        smoke->removeFromParent();
    }
}

cocos2d::Node* FisherHutDrawable::getBaseSprite()
{
    return m_base;
}

void FisherHutDrawable::onStateChanged(int newState, int oldState)
{
    AbstractBuildingDrawable::onStateChanged(newState, oldState);
    onBuildingChanged();
}

// Shows the fishing animation while the "fishing" slot has status 3 and removes it at any other
// status. The unit is not used, so its own drawable is left as it is.
void FisherHutDrawable::onVisitorSlotChanged(map::VisitorSlot* slot, int status, map::Unit* unit)
{
    if (!node || !building || BuildingSlots::get().getVisitorSlotName(slot) != "fishing") {
        return;
    }
    cocos2d::Node* fisher = node->getChildByTag(FisherTag);
    if (status != 3) {
        if (fisher) {
            fisher->removeFromParentAndCleanup(true);
        }
        return;
    }
    // A repeated status 3 leaves the running animation alone instead of starting it over.
    if (fisher) {
        return;
    }
    const int orientation = building->getOrientation();
    // Orientations 3 and 5 use the "l" pictures and the rest use "r". Orientation 5 gives
    // "ani_fishing_lodge_l_00", whose first frame is "ani_fishing_lodge_l_00.0.png".
    const std::string name =
        std::string("ani_fishing_lodge_") + (orientation == 3 || orientation == 5 ? "l" : "r") + "_00";
    if (Sprite* animation = createSpriteOfFrame(name + ".0.png")) {
        animation->setAnchorPoint(Vec2(0.5f, 0.0f));
        animation->setPosition(Vec2(0.0f, 0.0f));
        prepareNode(createFrameAnimation(name, true, 0.05f), animation, this);
        node->addChild(animation, getEffectZOrder() + 50, FisherTag);
    }
}

void FisherHutDrawable::onWorkerAdded()
{
    AbstractBuildingDrawable::onWorkerAdded();
    // The smoke depends on whether there are any workers, so it is checked again after the base
    // class has handled the arrival.
    onBuildingChanged();
}

void FisherHutDrawable::onWorkerRemoved()
{
    AbstractBuildingDrawable::onWorkerRemoved();
    // When the last worker has left the building's list, this check removes the smoke.
    onBuildingChanged();
}

// Keeps the nodes the base class supplies and adds snowy stilts for the winter theme.
// onBuildingChanged has the theme applied again after a turn, so the pattern follows the
// orientation.
void FisherHutDrawable::createThemeNodes(std::vector<std::pair<cocos2d::Node*, int>>& out, const Theme* theme)
{
    AbstractBuildingDrawable::createThemeNodes(out, theme);
    if (!building || !theme || theme->getId() != "winter") {
        return;
    }
    // Orientation 1, for example, gives "stilts_fishing_lodge_snow_wwwwwwggg".
    const std::string name = "stilts_fishing_lodge_snow_" + stiltsPattern(building->getOrientation());
    if (Sprite* snow = createAnimatedSprite(name, true, 0.05f)) {
        snow->setAnchorPoint(Vec2(0.5f, 0.0f));
        snow->setPosition(Vec2(0.0f, 0.0f));
        // No action is passed because createAnimatedSprite was already given the loop and its
        // delay.
        prepareNode(nullptr, snow, this);
        out.emplace_back(snow, getEffectZOrder() + 15);
    }
}

} // namespace game::drawables
