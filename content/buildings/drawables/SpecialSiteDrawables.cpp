/*
 * Builds the construction site pictures of fisher hut and mine, each with one builder sprite that
 * starts hidden and a snow cover in winter. Both classes hold their own reference to the site
 * picture and to the stilts or vein, and give it up in the destructor. The hut's stilts are
 * replaced on each building or resource change, as children of the site picture. The mine drops
 * its sprites when a theme unloads and lets addSiteSprites make them again after the next has
 * loaded.
 */
#include "content/buildings/drawables/SpecialSiteDrawables.h"

#include "audio/AudioController.h"
#include "audio/AudioList.h"
#include "content/buildings/drawables/GathererDrawables.h"
#include "engine/2d/Sprite.h"
#include "game/drawables/DrawableFrames.h"
#include "game/drawables/SelectionShape.h"
#include "game/instance/Theme.h"
#include "game/world/Building.h"
#include "game/world/BuildingClass.h"
#include "game/world/ResourceSlot.h"

namespace varnholt {

using cocos2d::Sprite;
using cocos2d::Vec2;
using game::drawables::createAnimatedSprite;
using game::drawables::prepareNode;

namespace {

bool isPreview(const game::map::Building* building)
{
    return !building || building->getState() == game::map::Building::StatePreview;
}

// Takes the pointer by reference to null it, so a second call does nothing. The member's own
// reference is released last, which keeps the sprite alive during its removal.
void dropSiteSprite(Sprite*& sprite)
{
    if (sprite) {
        sprite->removeFromParentAndCleanup(true);
        sprite->release();
        sprite = nullptr;
    }
}

} // namespace

// ---- Fisher hut site ----

ConstructionSiteFisherHutDrawable::ConstructionSiteFisherHutDrawable(game::map::Building* site)
    : ConstructionSiteDrawable(site)
{
    static game::drawables::DiamondShape shape(-16.0f, 0.0f, 32.0f, 64.0f);
    selectionShape = &shape;
}

ConstructionSiteFisherHutDrawable::~ConstructionSiteFisherHutDrawable()
{
    dropSiteSprite(m_stilts);
    dropSiteSprite(m_site);
}

cocos2d::Node* ConstructionSiteFisherHutDrawable::createNode()
{
    cocos2d::Node* created = cocos2d::Node::create();
    if (building && !m_site) {
        m_site = createAnimatedSprite(building->getBuildingClass()->getId() + "_00", true, 0.05f);
        if (m_site) {
            m_site->retain();
            m_site->setAnchorPoint(Vec2(0.5f, 0.0f));
            created->addChild(m_site);
        }
    }
    if (!m_stilts) {
        // Provisional stilts with a fixed pattern, hung on the created node. When m_site exists,
        // onBuildingChanged swaps them for the oriented picture at the end of this method;
        // otherwise they stay.
        m_stilts = game::drawables::createSpriteOfFrame("stilts_fishing_lodge_gwwgwwgww.png");
        if (m_stilts) {
            m_stilts->retain();
            m_stilts->setAnchorPoint(Vec2(0.5f, 0.0f));
            prepareNode(nullptr, m_stilts, this);
            created->addChild(m_stilts, -1);
        }
    }
    if (Sprite* builder = createAnimatedSprite("build_04", true, 0.1f)) {
        builder->setAnchorPoint(Vec2(0.5f, 0.0f));
        builder->setPosition(Vec2(0.0f, 12.0f));
        // Hidden from the start and then registered with addBuilderSpot; nothing in this class
        // shows it.
        builder->setVisible(false);
        prepareNode(nullptr, builder, this);
        created->addChild(builder, 200);
        addBuilderSpot(builder);
    }
    onBuildingChanged();
    return created;
}

void ConstructionSiteFisherHutDrawable::onBuildingChanged()
{
    if (!building || !m_site) {
        return;
    }
    // The old stilts go each time, since the orientation may have changed. After the release the
    // pointer is stale until the assignment below, which overwrites it even when no sprite could
    // be made.
    if (m_stilts) {
        m_stilts->removeFromParentAndCleanup(true);
        m_stilts->release();
    }
    m_stilts = game::drawables::createSpriteOfFrame(
        "stilts_fishing_lodge_" +
        game::drawables::FisherHutDrawable::stiltsPattern(building->getOrientation()) + ".png");
    if (m_stilts) {
        m_stilts->retain();
        // A child's position counts from its parent's lower-left corner, so this anchor lays both
        // pictures corner on corner; the negative z order draws the stilts behind the site.
        m_stilts->setAnchorPoint(Vec2(0.0f, 0.0f));
        m_site->addChild(m_stilts, -1);
    }
}

void ConstructionSiteFisherHutDrawable::onResourceSlotChanged(game::map::ResourceSlot* slot, float oldAmount,
                                                              float newAmount)
{
    ConstructionSiteDrawable::onResourceSlotChanged(slot, oldAmount, newAmount);
    onBuildingChanged();
}

void ConstructionSiteFisherHutDrawable::createThemeNodes(std::vector<std::pair<cocos2d::Node*, int>>& out,
                                                         const game::Theme* theme)
{
    if (!theme || theme->getId() != "winter") {
        return;
    }
    if (Sprite* snow = createAnimatedSprite("const_fishing_lodge_00_snow", true, 0.05f)) {
        snow->setAnchorPoint(Vec2(0.5f, 0.0f));
        snow->setPosition(Vec2(0.0f, 0.0f));
        prepareNode(nullptr, snow, this);
        // The z order travels with the node, since the snow is handed to the caller here and not
        // attached.
        out.emplace_back(snow, getEffectZOrder() + 15);
    }
}

void ConstructionSiteFisherHutDrawable::playWorkSound()
{
    static const std::vector<std::string> sounds = {"sfx_building_construction_site_1",
                                                    "sfx_building_construction_site_2",
                                                    "sfx_building_construction_site_3"};
    audio::AudioController::getInstance().playObjectSoundAt(audio::pickRandomSound(sounds), building);
}

// ---- Mine site ----

ConstructionSiteMineDrawable::ConstructionSiteMineDrawable(game::map::Building* site)
    : ConstructionSiteDrawable(site)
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

ConstructionSiteMineDrawable::~ConstructionSiteMineDrawable()
{
    forgetSiteSprites();
}

std::string ConstructionSiteMineDrawable::side() const
{
    // A missing building also yields "_r", so callers get a usable suffix either way.
    return building && building->getOrientation() == 7 ? "_l" : "_r";
}

void ConstructionSiteMineDrawable::addSiteSprites(cocos2d::Node* parent)
{
    if (!building || !parent) {
        return;
    }
    // One slot with the Harvest flag is enough; a building without slots leaves this false and
    // gets no vein.
    bool deposit = false;
    for (const game::map::ResourceSlot* slot : building->getResourceSlots()) {
        deposit = deposit || slot->getDefinition()->hasFlag(game::map::ResourceSlotInfo::Harvest);
    }
    if (!isPreview(building) && deposit && !m_vein) {
        m_vein = createAnimatedSprite("ani_metal_veins_00", true, 0.05f);
        if (m_vein) {
            m_vein->retain();
            m_vein->setAnchorPoint(Vec2(0.5f, 0.0f));
            parent->addChild(m_vein);
        }
    }
    if (!m_site) {
        // Facing 7, the name is the class id followed by "_l_00". With z order 5 the picture
        // covers the vein, which sits at 0.
        m_site = createAnimatedSprite(building->getBuildingClass()->getId() + side() + "_00", true, 0.05f);
        if (m_site) {
            m_site->retain();
            m_site->setAnchorPoint(Vec2(0.5f, 0.0f));
            prepareNode(nullptr, m_site, this);
            parent->addChild(m_site, 5);
        }
    }
    onBuildingChanged();
}

// Leaves both members null, the condition under which addSiteSprites builds them again.
void ConstructionSiteMineDrawable::forgetSiteSprites()
{
    dropSiteSprite(m_site);
    dropSiteSprite(m_vein);
}

cocos2d::Node* ConstructionSiteMineDrawable::createNode()
{
    cocos2d::Node* created = cocos2d::Node::create();
    addSiteSprites(created);
    // Not retained, unlike m_site and m_vein: the created node holds the builder, and the
    // destructor leaves it alone.
    m_builder = createAnimatedSprite("build_01", true, 0.1f);
    if (m_builder) {
        m_builder->setFlippedX(side() != "_l");
        m_builder->setAnchorPoint(Vec2(0.5f, 0.0f));
        m_builder->setPosition(Vec2(0.0f, 16.0f));
        m_builder->setVisible(false);
        prepareNode(nullptr, m_builder, this);
        created->addChild(m_builder, 200);
        addBuilderSpot(m_builder);
    }
    return created;
}

void ConstructionSiteMineDrawable::onThemeUnloading(const game::Theme* theme)
{
    ConstructionSiteDrawable::onThemeUnloading(theme);
    forgetSiteSprites();
}

void ConstructionSiteMineDrawable::onThemeLoaded(const game::Theme* theme)
{
    ConstructionSiteDrawable::onThemeLoaded(theme);
    // With no node yet, addSiteSprites returns at once and the sprites wait for createNode.
    addSiteSprites(getNode());
}

void ConstructionSiteMineDrawable::createThemeNodes(std::vector<std::pair<cocos2d::Node*, int>>& out,
                                                    const game::Theme* theme)
{
    // The building is needed here, unlike in the hut's version, because the snow picture's name is
    // made from its class id and side.
    if (!building || !theme || theme->getId() != "winter") {
        return;
    }
    if (Sprite* snow =
            createAnimatedSprite(building->getBuildingClass()->getId() + side() + "_snow", true, 0.05f)) {
        snow->setAnchorPoint(Vec2(0.5f, 0.0f));
        snow->setPosition(Vec2(0.0f, 0.0f));
        prepareNode(nullptr, snow, this);
        out.emplace_back(snow, getEffectZOrder() + 15);
    }
}

} // namespace varnholt
