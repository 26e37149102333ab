/*
 * Draws the working mine, the ore vein it can be built on, the pile left by a ruin and the ruined
 * mine. Image names are put together from the building's id or object name, the side of the cliff
 * it faces and an animation number, so a change of orientation or staffing means a change of name.
 * The mine and the ruined mine remember the running name and restart the animation only when it
 * differs. Sprites kept in members are retained and go through dropSprite(), while snow and icons
 * are handed on. Veins and ruined mines also show a deposit marker while a mine is being placed.
 */
#include "content/buildings/drawables/MineDrawables.h"

#include "content/buildings/Mine.h"
#include "content/buildings/SpecialConstructionSites.h"
#include "engine/2d/Sprite.h"
#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "game/drawables/BuildingSlots.h"
#include "game/drawables/DrawableFrames.h"
#include "game/drawables/SelectionShape.h"
#include "game/eco/Resource.h"
#include "game/eco/Stock.h"
#include "game/instance/Theme.h"
#include "game/world/Building.h"
#include "game/world/BuildingClass.h"
#include "game/world/RandomSource.h"
#include "game/world/ResourceSlot.h"

namespace varnholt {

using cocos2d::Sprite;
using cocos2d::Vec2;
using game::drawables::createAnimatedSprite;
using game::drawables::createFrameAnimation;
using game::drawables::createSpriteOfFrame;
using game::drawables::prepareNode;
using game::map::Building;
using game::map::ResourceSlot;
using game::map::ResourceSlotInfo;

namespace {

// Key under which the marker is shown, looked up and removed; all users must share it, or the icon
// would stay behind.
constexpr const char* PlacementIcon = "Placement";
constexpr const char* Glitter = "ani_metal_veins_00";

// Counterpart of the retain() calls below. It accepts an empty pointer and leaves the member null,
// so the sprite can be created anew.
void dropSprite(Sprite*& sprite)
{
    if (sprite) {
        sprite->removeFromParentAndCleanup(true);
        sprite->release();
        sprite = nullptr;
    }
}

bool isWinter(const game::Theme* theme)
{
    return theme && theme->getId() == "winter";
}

// The first harvest slot whose resource is not the cliff's stone.
const ResourceSlot* findDeposit(const Building* building)
{
    for (const ResourceSlot* slot : building->getResourceSlots()) {
        const ResourceSlotInfo* definition = slot->getDefinition();
        // Slots without a resource are passed over, so callers may use the resource of the
        // returned slot without a check.
        if (definition->hasFlag(ResourceSlotInfo::Harvest) && definition->resource &&
            definition->resource != &game::eco::Resources::stone) {
            return slot;
        }
    }
    return nullptr;
}

// The mine's snow overlay and the ruined mine's, anchored at the bottom middle.
void addSnow(varnholt::VarnholtBuildingDrawable* drawable, const std::string& name,
             std::vector<std::pair<cocos2d::Node*, int>>& out)
{
    if (Sprite* snow = createAnimatedSprite(name, true, 0.05f)) {
        snow->setAnchorPoint(Vec2(0.5f, 0.0f));
        prepareNode(nullptr, snow, drawable);
        // The sprite is handed over without a retain(); whoever takes the list attaches it, 15
        // above the drawable's effect order.
        out.emplace_back(snow, drawable->getEffectZOrder() + 15);
    }
}

// True for a mine and for its construction site. A null class gives false, because dynamic_cast of
// null yields null; matchesBuildingClass() needs that to recognise the end of placement.
bool isMineClass(const game::map::BuildingClass* buildingClass)
{
    return dynamic_cast<const Mine*>(buildingClass) ||
           dynamic_cast<const ConstructionSiteMine*>(buildingClass);
}

} // namespace

// Orientation 7 means the left-hand images; any other orientation, or no building at all, falls
// back to the right-hand ones.
std::string cliffSide(const Building* building)
{
    return building && building->getOrientation() == 7 ? "_l" : "_r";
}

// Shows the icon of the first harvest slot whose resource has an icon frame, and returns whether
// one was shown. Unlike findDeposit(), it does not leave out stone.
bool showDepositMarker(game::drawables::IDrawable* drawable, Building* building)
{
    if (!building) {
        return false;
    }
    for (const ResourceSlot* slot : building->getResourceSlots()) {
        const ResourceSlotInfo* definition = slot->getDefinition();
        if (!definition->hasFlag(ResourceSlotInfo::Harvest) || !definition->resource) {
            continue;
        }
        Sprite* icon = createSpriteOfFrame(definition->resource->getIconFile());
        if (!icon) {
            continue;
        }
        if (Sprite* marker = createSpriteOfFrame("deposit_marker.png")) {
            marker->setAnchorPoint(Vec2(0.5f, 0.5f));
            // Centres the marker on the icon's bottom edge: for an icon 40 wide it sits at (20,
            // 0). As a child of the icon it moves and disappears together with it.
            marker->setPosition(Vec2(icon->getContentSize().width * 0.5f, 0.0f));
            icon->addChild(marker);
        }
        drawable->showIcon(PlacementIcon, -10, icon, 0);
        return true;
    }
    return false;
}

// ---- Mine ----

MineDrawable::MineDrawable(Building* building) : AbstractBuildingDrawable(building)
{
    static game::drawables::PolygonShape shape(
        {{-24.0f, 0.0f}, {24.0f, 0.0f}, {24.0f, 48.0f}, {-24.0f, 48.0f}});
    selectionShape = &shape;
}

MineDrawable::~MineDrawable()
{
    dropSprite(m_main);
    dropSprite(m_worker);
    dropSprite(m_vein);
    dropSprite(m_glitter);
}

// Builds the layers from back to front: vein at 1, glitter at 2, the mine itself at 10 and the
// miner at 200. A preview gets just the mine. Sprites whose frame is missing are left out, so the
// other methods check each member for null.
cocos2d::Node* MineDrawable::createNode()
{
    cocos2d::Node* created = cocos2d::Node::create();
    if (!building) {
        return created;
    }
    const bool preview = building->getState() == Building::StatePreview;
    const ResourceSlot* deposit = findDeposit(building);
    if (!preview && deposit && !m_vein) {
        // The vein's picture follows the resource, so one mine class can show different ores.
        m_vein = createSpriteOfFrame(deposit->getDefinition()->resource->getId() + "_vein_00.0.png");
        if (m_vein) {
            m_vein->retain();
            m_vein->setAnchorPoint(Vec2(0.5f, 0.0f));
            created->addChild(m_vein, 1);
        }
        m_glitter = createAnimatedSprite(Glitter, true, 0.05f);
        if (m_glitter) {
            m_glitter->retain();
            m_glitter->setAnchorPoint(Vec2(0.5f, 0.0f));
            created->addChild(m_glitter, 2);
        }
    }
    if (!preview && !m_worker) {
        m_worker = createSpriteOfFrame("ani_mine_r_01.29.png");
        if (m_worker) {
            m_worker->retain();
            m_worker->setAnchorPoint(Vec2(0.5f, 0.0f));
            // Hidden until onVisitorSlotChanged() reports a miner at work.
            m_worker->setVisible(false);
            created->addChild(m_worker, 200);
        }
    }
    if (!m_main) {
        // With a base id of "mine" and orientation 7 this would ask for "mine_l_00.0.png".
        m_main = createSpriteOfFrame(building->getBuildingClass()->getBaseId() + cliffSide(building) +
                                     "_00.0.png");
        if (m_main) {
            m_main->retain();
            m_main->setAnchorPoint(Vec2(0.5f, 0.0f));
            prepareNode(nullptr, m_main, this);
            created->addChild(m_main, 10);
        }
    }
    // Forgetting the remembered name makes the following onBuildingChanged() see a difference and
    // start the animation on the new sprite. That call has to come after the sprites exist.
    m_animation.clear();
    onBuildingChanged();
    return created;
}

void MineDrawable::onBuildingChanged()
{
    if (!building) {
        return;
    }
    // Vein and glitter have one set of images, used as it is for orientation 7 and mirrored
    // otherwise. The mine itself has separate left and right images and is not flipped.
    const bool mirrored = building->getOrientation() != 7;
    for (Sprite* sprite : {m_vein, m_glitter}) {
        if (sprite) {
            sprite->setFlippedX(mirrored);
        }
    }
    // Ends in "_00" for an empty mine and "_01" as soon as there is at least one worker.
    const std::string animation = building->getBuildingClass()->getBaseId() + cliffSide(building) + "_0" +
                                  (building->getWorkers().empty() ? "0" : "1");
    // The snow's name depends on the cliff side, so theme nodes are rebuilt on each change.
    // Clearing first keeps them from piling up.
    if (building->getGame()) {
        clearThemeNodes();
        applyTheme(getTheme());
    }
    // Without the comparison every notice, even one that changes nothing visible, would throw the
    // loop back to its first frame.
    if (m_main && animation != m_animation) {
        m_animation = animation;
        // The old loop must stop first, or two animations would set frames on the same sprite.
        m_main->stopAllActions();
        prepareNode(createFrameAnimation(animation, true, 0.05f), m_main, this);
    }
}

cocos2d::Node* MineDrawable::getBaseSprite()
{
    return m_main;
}

void MineDrawable::onVisitorSlotChanged(game::map::VisitorSlot* slot, int status, game::map::Unit* unit)
{
    if (!m_worker || !slot || game::drawables::BuildingSlots::get().getVisitorSlotName(slot) != "miner") {
        return;
    }
    // Stopped for every status, so a hidden miner runs no animation and a returning one starts
    // afresh.
    m_worker->stopAllActions();
    // Status 3 is the one that shows the miner; all others hide him.
    if (status == 3) {
        m_worker->setVisible(true);
        const char* name = building && building->getOrientation() == 7 ? "ani_mine_l_00" : "ani_mine_r_00";
        prepareNode(createFrameAnimation(name, true, 0.5f), m_worker, this);
    } else {
        m_worker->setVisible(false);
    }
}

void MineDrawable::onWorkerAdded()
{
    AbstractBuildingDrawable::onWorkerAdded();
    // The number of workers chooses between the idle and the busy animation, so the name has to be
    // worked out again after the base class has dealt with the change.
    onBuildingChanged();
}

void MineDrawable::onWorkerRemoved()
{
    AbstractBuildingDrawable::onWorkerRemoved();
    onBuildingChanged();
}

Sprite* MineDrawable::getDecaySprite(int level)
{
    // Only levels 0 and 2 have a picture here: level 2 uses "_decay_00" and level 0 "_decay_01".
    // Others return null.
    if (!building || (level != 0 && level != 2)) {
        return nullptr;
    }
    return createSpriteOfFrame(building->getBuildingClass()->getBaseId() + cliffSide(building) +
                               (level == 2 ? "_decay_00" : "_decay_01") + ".0.png");
}

void MineDrawable::createThemeNodes(std::vector<std::pair<cocos2d::Node*, int>>& out,
                                    const game::Theme* theme)
{
    if (building && isWinter(theme)) {
        addSnow(this, building->getBuildingClass()->getBaseId() + cliffSide(building) + "_snow", out);
    }
}

// ---- Ore vein ----

OreVeinDrawable::OreVeinDrawable(Building* building) : VarnholtBuildingDrawable(building)
{
    static game::drawables::RectangleShape shape(-20.0f, 20.0f, 40.0f, 40.0f);
    selectionShape = &shape;
}

OreVeinDrawable::~OreVeinDrawable()
{
    dropSprites();
}

// Fills in whichever of the two sprites is missing, so it can be called again at any time. It does
// nothing until createNode() has set the node.
void OreVeinDrawable::addSprites()
{
    if (!building || !node) {
        return;
    }
    // The pairs hold the addresses of the members, so the assignment in the loop reaches m_vein
    // and m_glitter themselves.
    for (auto [sprite, name] : {std::pair<Sprite**, std::string>{&m_vein, building->getObjectName()},
                                std::pair<Sprite**, std::string>{&m_glitter, Glitter}}) {
        if (*sprite) {
            continue;
        }
        *sprite = createAnimatedSprite(name, true, 0.05f);
        if (*sprite) {
            (*sprite)->retain();
            (*sprite)->setAnchorPoint(Vec2(0.5f, 0.0f));
            prepareNode(nullptr, *sprite, this);
            node->addChild(*sprite);
        }
    }
    // New sprites are unmirrored, so the orientation has to be applied to them here.
    onBuildingChanged();
}

void OreVeinDrawable::dropSprites()
{
    dropSprite(m_vein);
    dropSprite(m_glitter);
}

cocos2d::Node* OreVeinDrawable::createNode()
{
    // Stored in the member before addSprites(), which attaches to node and would otherwise return
    // at once.
    node = cocos2d::Node::create();
    addSprites();
    return node;
}

void OreVeinDrawable::onBuildingChanged()
{
    const bool mirrored = building && building->getOrientation() != 7;
    for (Sprite* sprite : {m_vein, m_glitter}) {
        if (sprite) {
            sprite->setFlippedX(mirrored);
        }
    }
}

void OreVeinDrawable::onThemeUnloading(const game::Theme* theme)
{
    VarnholtBuildingDrawable::onThemeUnloading(theme);
    // Emptying the members here is what lets onThemeLoaded() create both sprites again;
    // addSprites() skips any that still exist.
    dropSprites();
}

void OreVeinDrawable::onThemeLoaded(const game::Theme* theme)
{
    VarnholtBuildingDrawable::onThemeLoaded(theme);
    addSprites();
}

// Used for its side effect; the answer is always false. A mine class puts up the marker once, a
// null class takes it down, and any other class leaves the icon as it is.
bool OreVeinDrawable::matchesBuildingClass(const game::map::BuildingClass* buildingClass)
{
    if (isMineClass(buildingClass)) {
        if (!hasIcon(PlacementIcon)) {
            showDepositMarker(this, building);
        }
    } else if (!buildingClass && hasIcon(PlacementIcon)) {
        removeIcon(PlacementIcon);
    }
    return false;
}

// ---- Ruin pile ----

RuinDrawable::RuinDrawable(Building* building) : BuildingDrawable(building)
{
    static game::drawables::RectangleShape shape(-12.5f, 20.0f, 25.0f, 20.0f);
    selectionShape = &shape;
}

cocos2d::Node* RuinDrawable::createNode()
{
    cocos2d::Node* created = cocos2d::Node::create();
    if (!building) {
        return created;
    }
    if (Sprite* pile = createSpriteOfFrame(building->getObjectName() + ".0.png")) {
        pile->setAnchorPoint(Vec2(0.5f, 0.0f));
        prepareNode(nullptr, pile, this);
        created->addChild(pile);
    }
    const ResourceSlot* shown = nullptr;
    for (const ResourceSlot* slot : building->getResourceSlots()) {
        if (slot->getStock()->getAmount() > 0.0f) {
            // There is no break, so when several slots hold stock the last of them provides the
            // icon. If all are empty, no icon pops up.
            shown = slot;
        }
    }
    const game::eco::Resource* resource = shown ? shown->getDefinition()->resource : nullptr;
    Sprite* icon = resource ? createSpriteOfFrame(resource->getIconFile()) : nullptr;
    if (icon) {
        icon->setAnchorPoint(Vec2(0.5f, 0.5f));
        // Starts at nothing so that the ScaleTo below can make it spring up to full size.
        icon->setScale(0.0f);
        showIcon(PopupIcon, 0, icon, 0);
        // Scales the 32-bit number to the range 0 to 1, which turns the first delay into 0.2 to
        // 0.7 seconds, so that piles created together do not pop in step.
        const float r = static_cast<float>(game::map::nextRandomUInt32()) * (1.0f / 4294967296.0f);
        const float height = icon->getContentSize().height;
        // After the delay the icon grows for 1 second, rests for 0.5, then rises by its own height
        // while fading for 0.75. It is removed after 2.45 to 2.95 seconds in all.
        icon->runAction(cocos2d::Sequence::create(
            cocos2d::DelayTime::create(0.2f + 0.5f * r),
            cocos2d::EaseElasticOut::create(cocos2d::ScaleTo::create(1.0f, 1.0f), 0.3f),
            cocos2d::DelayTime::create(0.5f),
            cocos2d::Spawn::create(cocos2d::MoveBy::create(0.75f, Vec2(0.0f, height)),
                                   cocos2d::FadeOut::create(0.75f), nullptr),
            cocos2d::CallFunc::create([this] { removeIcon(PopupIcon); }), nullptr));
    }
    onBuildingChanged();
    return created;
}

// ---- Ruined mine ----

RuinMineDrawable::RuinMineDrawable(Building* building) : VarnholtBuildingDrawable(building)
{
    static game::drawables::PolygonShape shape({{3.5f, 25},
                                                {-4.5f, 25},
                                                {-9.5f, 34.5f},
                                                {-9.5f, 42.5f},
                                                {-3, 47.5f},
                                                {7, 47.5f},
                                                {11.5f, 37},
                                                {9.5f, 43},
                                                {10.5f, 33.5f}});
    selectionShape = &shape;
}

RuinMineDrawable::~RuinMineDrawable()
{
    dropSprite(m_sprite);
}

cocos2d::Node* RuinMineDrawable::createNode()
{
    cocos2d::Node* created = cocos2d::Node::create();
    if (building && !m_sprite) {
        // Remembered at creation, so the onBuildingChanged() call below finds the same name and
        // does not restart the loop.
        m_animation = building->getObjectName() + cliffSide(building) + "_00";
        m_sprite = createAnimatedSprite(m_animation, true, 0.05f);
        if (m_sprite) {
            m_sprite->retain();
            m_sprite->setAnchorPoint(Vec2(0.5f, 0.0f));
            prepareNode(nullptr, m_sprite, this);
            created->addChild(m_sprite);
        }
    }
    onBuildingChanged();
    return created;
}

void RuinMineDrawable::onBuildingChanged()
{
    if (!building || !m_sprite) {
        return;
    }
    const std::string animation = building->getObjectName() + cliffSide(building) + "_00";
    // Differs when the cliff side or the object name has changed since the sprite was set up; only
    // then are the frames exchanged.
    if (animation != m_animation) {
        m_animation = animation;
        m_sprite->stopAllActions();
        prepareNode(createFrameAnimation(animation, true, 0.05f), m_sprite, this);
    }
}

void RuinMineDrawable::createThemeNodes(std::vector<std::pair<cocos2d::Node*, int>>& out,
                                        const game::Theme* theme)
{
    if (building && isWinter(theme)) {
        // The name starts with the construction site's type id, not with the object name used for
        // the ruin's own animation.
        addSnow(this, std::string(ConstructionSiteMine::TypeId) + cliffSide(building) + "_snow", out);
    }
}

bool RuinMineDrawable::matchesBuildingClass(const game::map::BuildingClass* buildingClass)
{
    // Same rule as for the ore vein: the marker comes with a mine class and goes with a null one,
    // and the ruin itself never counts as a match.
    if (isMineClass(buildingClass)) {
        if (!hasIcon(PlacementIcon)) {
            showDepositMarker(this, building);
        }
    } else if (!buildingClass && hasIcon(PlacementIcon)) {
        removeIcon(PlacementIcon);
    }
    return false;
}

} // namespace varnholt
