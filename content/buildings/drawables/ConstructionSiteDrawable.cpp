/*
 * Shows a construction site at work: bare earth with builders on it, dust and shovel sounds, and a
 * progress bar. createGroundNode lays the earth through layGroundPatch and records hidden builder
 * animations in m_spots, which onVisitorSlotChanged then shows and hides as visitor slots start
 * and stop working. onNodeCreated builds the bar as an icon; updateProgress sizes and colours it
 * from the delivered materials whenever stock or slots change and while someone works. m_spots
 * points into the ground patch without owning it, so the two must go together, while the bar's
 * sprites stay retained until the destructor.
 */
#include "content/buildings/drawables/ConstructionSiteDrawable.h"

#include "audio/AudioController.h"
#include "audio/AudioList.h"
#include "content/buildings/BuildingHelpers.h"
#include "content/buildings/ConstructionSite.h"
#include "engine/2d/Sprite.h"
#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionInterval.h"
#include "game/drawables/DrawableFrames.h"
#include "game/drawables/tiles/TileFrameList.h"
#include "game/eco/Resource.h"
#include "game/eco/Stock.h"
#include "game/world/Building.h"
#include "game/world/GroundType.h"
#include "game/world/ResourceSlot.h"
#include "game/world/TileMap.h"
#include "game/world/TileMapGround.h"
#include "game/world/Unit.h"
#include "game/world/VisitorSlot.h"

#include <map>

#include <algorithm>
#include <cmath>

namespace varnholt {

using cocos2d::Vec2;
using game::map::ResourceSlotInfo;

ConstructionSiteDrawable::ConstructionSiteDrawable(game::map::Building* site) : SiteGroundDrawable(site) {}

ConstructionSiteDrawable::~ConstructionSiteDrawable()
{
    // These releases match the retains in onNodeCreated, which may have made neither sprite.
    if (m_bar) {
        m_bar->release();
    }
    if (m_background) {
        m_background->release();
    }
}

cocos2d::Sprite* ConstructionSiteDrawable::getBuilderAnimation(const std::string& frameName)
{
    static const std::map<std::string, std::string> animations = {
        {"tile_1x1_cccc_1_0_00", "build_00"}, {"tile_1x1_cccc_1_0_02", "build_02"},
        {"tile_1x1_cccc_1_0_03", "build_03"}, {"tile_1x1_cccc_1_0_04", "build_00"},
        {"tile_1x1_cccc_1_0_05", "build_01"}, {"tile_1x1_gggc_1_0_00", "build_05"},
        {"tile_1x1_gcgc_1_0_01", "build_02"}, {"tile_1x1_gcgc_1_0_00", "build_00"},
        {"tile_1x1_ggcc_1_0_01", "build_01"},
    };
    // The key is the piece name that layGroundPatch hands to its callback. A name outside the
    // table is an ordinary case and gives a piece without a builder spot.
    auto it = animations.find(frameName);
    if (it == animations.end()) {
        return nullptr;
    }
    return game::drawables::createAnimatedSprite(it->second, true, 0.1f);
}

cocos2d::Node* ConstructionSiteDrawable::layGroundPatch(
    game::drawables::IDrawable* owner, const game::map::GroundType* inner,
    const std::function<void(cocos2d::Sprite*, const std::string&)>& onTile)
{
    game::map::MapObject* object = owner ? owner->getOwner() : nullptr;
    if (!object) {
        return nullptr;
    }
    cocos2d::Node* ground = cocos2d::Node::create();
    const int w = object->getWidth();
    const int h = object->getHeight();
    const game::drawables::ThemeMetrics m =
        owner->getThemeMetrics().value_or(game::drawables::ThemeMetrics{64.0f, 32.0f, 32.0f, 16.0f});
    const int tw = static_cast<int>(m.sx);
    const int th = static_cast<int>(m.sy);
    game::map::TileMap patch(w, h, nullptr);
    patch.setCornerHeights(w, h, 0.0f);
    patch.resetGroundArea(w, h);
    // A w by h footprint has (w - 1) * (h - 1) inner corners, so a 3x3 site gets four of the inner
    // ground. A footprint one tile wide has none and is left as resetGroundArea made it.
    if (w > 1 && h > 1) {
        patch.getGround().setVertexGround(1, 1, w - 1, h - 1, inner, 1);
    }
    // The drawable's node stands on the footprint's lowest corner, at the lowest ground of the
    // footprint; a tile whose ground lies higher lifts its piece by the difference.
    const game::map::TileMap* map = object->getMap();
    // Adding a half before the cast rounds to the nearest tile, so a stored 11.9996 gives 12 and
    // not 11.
    const int originX = static_cast<int>(object->getX() + 0.5f);
    const int originY = static_cast<int>(object->getY() + 0.5f);
    const float base = map ? map->getMinEffectiveHeight(originX, originY, w, h) : 0.0f;
    using game::scenes::mapscene::TileFrameList;
    using game::scenes::mapscene::TileLayoutEntry;
    for (const TileLayoutEntry& placement : TileFrameList::getSiteInstance().createTileLayout(patch, true)) {
        cocos2d::SpriteFrame* frame = placement.frame->getFrame(0);
        cocos2d::Sprite* tile = frame ? cocos2d::Sprite::createWithSpriteFrame(frame) : nullptr;
        if (!tile) {
            continue;
        }
        // A larger piece stands on the last tile of its footprint.
        const int tx = placement.x + placement.frame->width - 1;
        // A 2x2 piece laid at (0, 0) gets tx = ty = 1, and its position, lift and draw order all
        // follow from that tile.
        const int ty = placement.y + placement.frame->height - 1;
        float lift = 0.0f;
        if (map) {
            // The lift is relative to the lowest ground of the footprint, so on level ground it is
            // 0 and the patch lies flat.
            lift = (map->getMinEffectiveHeight(originX + tx, originY + ty, 1, 1) - base) * m.sz * 0.5f;
        }
        game::drawables::prepareNode(nullptr, tile, owner);
        // With the anchor at the bottom centre, the position below is that of the tile's lower
        // corner. For a 3x3 site with tw = 64 and th = 32, tile (2, 2) lands at (0, 0), tile (2,
        // 0) at (32, 16) and tile (0, 0) at (0, 32), before any lift. Subtracting w - h keeps the
        // last tile at x = 0 on footprints that are not square.
        tile->setAnchorPoint(Vec2(0.5f, 0.0f));
        // The node stands on the bottom corner of the footprint's last tile (w - 1, h - 1).
        tile->setPosition(Vec2(static_cast<float>((tx - ty - (w - h)) * tw / 4),
                               static_cast<float>((w + h - 2) * th / 4 - (tx + ty) * th / 4) + lift));
        if (onTile) {
            onTile(tile, placement.frame->name);
        }
        // Tiles with a larger tx + ty lie lower on the screen, so they must draw over the ones
        // behind them.
        ground->addChild(tile, tx + ty);
    }
    return ground;
}

cocos2d::Node* ConstructionSiteDrawable::createGroundNode()
{
    if (!building) {
        return nullptr;
    }
    // A registered ground type for 'c' takes precedence; the built-in one steps in only when none
    // is found.
    const game::map::GroundType* bare = game::map::GroundType::find('c');
    if (!bare) {
        bare = game::map::GroundType::getBuiltIn('c');
    }
    // The callback runs while the patch is being laid, so m_spots is complete when layGroundPatch
    // returns.
    return layGroundPatch(this, bare, [this](cocos2d::Sprite* tile, const std::string& frameName) {
        if (cocos2d::Sprite* spot = getBuilderAnimation(frameName)) {
            game::drawables::prepareNode(nullptr, spot, this);
            spot->setAnchorPoint(Vec2(0.5f, 0.0f));
            spot->setPosition(Vec2(tile->getContentSize().width * 0.5f, 0.0f));
            // A spot starts hidden and paused, the same state onVisitorSlotChanged returns it to
            // when its last builder leaves.
            spot->setVisible(false);
            spot->pause();
            // The tile owns the animation from here on; m_spots keeps a plain pointer with no
            // retain.
            tile->addChild(spot);
            m_spots.push_back({spot, {}});
        }
    });
}

void ConstructionSiteDrawable::onVisitorSlotChanged(game::map::VisitorSlot* slot, int status,
                                                    game::map::Unit* unit)
{
    const std::string name = slot && slot->getDefinition() ? slot->getDefinition()->name : std::string();
    if (status == game::map::VisitorSlot::StatusWorking) {
        // A slot that already has a spot keeps it, so a repeated working status does not put the
        // same builder in two places.
        for (const BuilderSpot& spot : m_spots) {
            if (spot.slots.count(name) != 0) {
                return;
            }
        }
        std::vector<BuilderSpot*> candidates;
        for (BuilderSpot& spot : m_spots) {
            if (spot.slots.empty()) {
                candidates.push_back(&spot);
            }
        }
        // With every spot taken, builders share. With two spots and three working slots, the third
        // joins one of the two at random, and that spot stays visible until both of its slots are
        // done.
        if (candidates.empty()) {
            for (BuilderSpot& spot : m_spots) {
                candidates.push_back(&spot);
            }
        }
        if (candidates.empty()) {
            return;
        }
        BuilderSpot* chosen = candidates[randomIndex(candidates.size())];
        const bool wasEmpty = chosen->slots.empty();
        chosen->slots.insert(name);
        // Only the first slot has to start the animation; for later ones it is already running.
        if (wasEmpty) {
            chosen->sprite->resume();
            chosen->sprite->setVisible(true);
        }
        return;
    }
    // Every status other than working ends up here. A spot that did not hold this slot erases
    // nothing and is left untouched.
    for (BuilderSpot& spot : m_spots) {
        if (spot.slots.erase(name) != 0 && spot.slots.empty()) {
            spot.sprite->pause();
            spot.sprite->setVisible(false);
        }
    }
    updateProgress();
}

void ConstructionSiteDrawable::onThemeUnloading(const game::Theme* theme)
{
    // The builder spots are sprites of the ground patch, which goes with the theme.
    if (getGroundNode()) {
        // The pointers are dropped before the base class handles the unloading, so that none
        // outlives its sprite. A later createGroundNode fills the list again.
        m_spots.clear();
    }
    SiteGroundDrawable::onThemeUnloading(theme);
}

void ConstructionSiteDrawable::update(float dt)
{
    if (!building) {
        return;
    }
    bool working = false;
    for (const game::map::VisitorSlot* slot : building->getVisitorSlots()) {
        const game::map::Unit* visitor = slot->getVisitor();
        const int state = visitor ? visitor->getState() : 0;
        if (state >= game::map::Unit::StateVisibleWork && state <= game::map::Unit::StateHiddenAction) {
            working = true;
            break;
        }
    }
    // While nobody works the shovel timer stands still too, and resumes from where it stopped.
    if (!working) {
        return;
    }
    updateProgress();
    // The chance of a cloud grows with the frame time, which keeps the rate steady at different
    // frame rates. If randomUnit is even over 0 to 1, a frame of 0.02 s has a chance of 0.04, or
    // about two clouds a second.
    if (static_cast<double>(dt) > randomUnit() * 0.5) {
        playDust();
    }
    m_shovelTimer -= dt;
    // The timer starts at 0, so the first working update plays a sound at once.
    if (m_shovelTimer <= 0.0f) {
        m_shovelTimer = 1.5f;
        playWorkSound();
    }
}

void ConstructionSiteDrawable::playWorkSound()
{
    static const std::vector<std::string> shovels = {
        "sfx_building_construction_site_shovel_001", "sfx_building_construction_site_shovel_002",
        "sfx_building_construction_site_shovel_003", "sfx_building_construction_site_shovel_004",
        "sfx_building_construction_site_shovel_005", "sfx_building_construction_site_shovel_006",
        "sfx_building_construction_site_shovel_007", "sfx_building_construction_site_shovel_008"};
    audio::AudioController::getInstance().playObjectSoundAt(audio::pickRandomSound(shovels), building);
}

void ConstructionSiteDrawable::playDust()
{
    const int w = building->getWidth();
    const int h = building->getHeight();
    const game::drawables::ThemeMetrics m =
        getThemeMetrics().value_or(game::drawables::ThemeMetrics{64.0f, 32.0f, 32.0f, 16.0f});
    // This is the middle of the footprint's diamond, used for small sites. With w = h = 2 and m.sy
    // = 32 the diamond is 32 high and the offset is 16.
    Vec2 offset(0.0f, static_cast<float>(w + h) * m.sy * 0.125f);
    // Larger sites pick a random tile off the border: for w = 4, tx is 1 or 2. The test also keeps
    // the argument of randomIndex at 1 or more.
    if (w > 2 && h > 2) {
        const float tx = 1.0f + static_cast<float>(randomIndex(static_cast<std::size_t>(w - 2)));
        const float ty = 1.0f + static_cast<float>(randomIndex(static_cast<std::size_t>(h - 2)));
        offset = Vec2((tx - ty) * m.sx * 0.25f,
                      static_cast<float>(w + h - 2) * m.sy * 0.25f - (tx + ty) * m.sy * 0.25f);
    }
    cocos2d::Node* main = getNode();
    // The cloud is added beside the building's node and not inside it, so it needs the parent, and
    // the node's own position goes into its coordinates.
    if (!main->getParent()) {
        return;
    }
    const float u1 = static_cast<float>(randomUnit());
    const float u2 = static_cast<float>(randomUnit());
    // The random shift is at most a quarter of m.sx sideways and a quarter of m.sy up or down.
    const Vec2 at(offset.x + main->getPositionX() + (u1 - 0.5f) * m.sx * 0.5f,
                  offset.y + main->getPositionY() + (u2 - 0.5f) * m.sy * 0.5f + 32.0f);
    game::drawables::playAnimationOnce(main->getParent(), at, "build_fx_01", getDrawOrder() + 1, 0.1f);
}

void ConstructionSiteDrawable::onNodeCreated(cocos2d::Node* created)
{
    VarnholtBuildingDrawable::onNodeCreated(created);
    m_background = game::drawables::createSpriteOfFrame("construction_site_bg.png");
    // Without a background no bar is made either; m_bar stays null and updateProgress does
    // nothing.
    if (!m_background) {
        return;
    }
    m_background->retain();
    m_bar = game::drawables::createSpriteOfFrame("construction_site_bar.png");
    if (m_bar) {
        m_bar->retain();
        // The left anchor is what makes setScaleX in updateProgress stretch the bar to the right
        // only.
        m_bar->setAnchorPoint(Vec2(0.0f, 0.0f));
        m_bar->setPosition(Vec2(0.0f, 0.0f));
        m_background->addChild(m_bar, 1);
    }
    m_background->setScale(0.01f);
    m_background->runAction(cocos2d::EaseSineOut::create(cocos2d::ScaleTo::create(0.3f, 1.0f)));
    const cocos2d::Size size = m_background->getContentSize();
    cocos2d::Node* holder = cocos2d::Node::create();
    // The holder is half as high as the picture, which is centred on it. An 80x20 background gets
    // an 80x10 holder with its centre at (40, 5), so it stands out by 5 above and below.
    holder->setContentSize(cocos2d::Size(size.width, size.height * 0.5f));
    m_background->setAnchorPoint(Vec2(0.5f, 0.5f));
    m_background->setPosition(Vec2(size.width * 0.5f, size.height * 0.25f));
    holder->addChild(m_background);
    showIcon(ProgressIcon, -5, holder, 0);
    // A fresh bar has full width, so it must be set once before any delivery changes it.
    updateProgress();
}

void ConstructionSiteDrawable::onResourceSlotChanged(game::map::ResourceSlot* slot, float oldAmount,
                                                     float newAmount)
{
    // The total is taken afresh from all slots, so the reported amounts are not needed.
    updateProgress();
}

float ConstructionSiteDrawable::getProgressValue(const game::eco::ResourceList& amounts,
                                                 const game::eco::ResourceList& costs)
{
    // Sums a list into weighted coins and other goods, passing over entries without a resource.
    // Coins are recognised by the address of the shared Resources::coins object.
    auto weigh = [](const game::eco::ResourceList& list, float& coins, float& others) {
        coins = 0.0f;
        others = 0.0f;
        for (const game::eco::ResourceAmount& entry : list) {
            if (!entry.resource) {
                continue;
            }
            if (entry.resource == &game::eco::Resources::coins) {
                coins += 0.1f * entry.amount;
            } else {
                others += entry.amount;
            }
        }
    };
    float c = 0.0f;
    float o = 0.0f;
    float tc = 0.0f;
    float to = 0.0f;
    weigh(amounts, c, o);
    weigh(costs, tc, to);
    // For costs of 100 coins and 20 wood, tc is 10 and to is 20, giving 3 + 14 = 17. With 50 coins
    // and 10 wood delivered the sum is 1.5 + 7 = 8.5, so the progress is 0.5. The result is not
    // capped here.
    const float denominator = 0.3f * tc + 0.7f * to;
    return denominator > 0.0f ? (0.3f * c + 0.7f * o) / denominator : 0.0f;
}

cocos2d::Color3B ConstructionSiteDrawable::getBarColour(float b)
{
    // Expects b from 0 to 1, since the casts need values that fit a byte. 0.25 gives red 255 and
    // green 127, 0.5 gives 255 for both, and 0.75 gives red 127 and green 255.
    const auto red =
        static_cast<std::uint8_t>(b < 0.5f ? 255.0f : std::trunc((1.0f - (b - 0.5f) * 2.0f) * 255.0f));
    const auto green = static_cast<std::uint8_t>(b > 0.5f ? 255.0f : std::trunc(2.0f * b * 255.0f));
    return cocos2d::Color3B(red, green, 0);
}

void ConstructionSiteDrawable::updateProgress()
{
    if (!building || !m_bar) {
        return;
    }
    game::eco::ResourceList delivered;
    for (const game::map::ResourceSlot* slot : building->getResourceSlots()) {
        // Other stocks the site may hold do not count as progress.
        if (slot->getDefinition()->hasFlag(ResourceSlotInfo::ConstructionMaterial)) {
            delivered.add(slot->getDefinition()->resource, slot->getStock()->getAmount());
        }
    }
    // Without a target class the costs stay empty, and getProgressValue then returns 0.
    const game::map::BuildingClass* target = ConstructionSite::getTargetClass(building);
    // Off the map (a preview) there is no game to scale the costs.
    game::GameInstance* game = building->getGame();
    const game::eco::ResourceList costs = !target ? game::eco::ResourceList()
                                          : game  ? target->getConstructionCosts(game)
                                                  : target->getBaseConstructionCosts();
    // Deliveries beyond the costs would give more than 1, stretching the bar past its full width
    // and leaving the range getBarColour expects.
    const float b = std::clamp(getProgressValue(delivered, costs), 0.0f, 1.0f);
    // The bar fills from its left edge.
    m_bar->setScaleX(b);
    m_bar->setColor(getBarColour(b));
}

} // namespace varnholt
