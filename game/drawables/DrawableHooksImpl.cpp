/*
 * Lets the world model make and drive drawables through its DrawableHooks interface. A create call
 * that yields a drawable hands the caller one reference, which goes back through release(); in
 * between, the caller passes the same pointer to the position, update, ticket and detach calls,
 * which forward straight to the drawable. installDrawableHooks() registers the one hook object,
 * and also the two factories that turn reward parameters into lightning strikes and avalanches on
 * the map.
 */
#include "game/drawables/DrawableHooksImpl.h"

#include "game/drawables/Avalanche.h"
#include "game/drawables/BuildingDynamicDrawable.h"
#include "game/drawables/BuildingDynamicDrawableData.h"
#include "game/drawables/Bullet.h"
#include "game/drawables/LightningStrike.h"
#include "game/drawables/SpriteDrawable.h"
#include "game/drawables/SpriteUnitDrawable.h"
#include "game/drawables/UnitSkin.h"
#include "game/instance/TicketCenter.h"
#include "game/quests/DurabilityRewards.h"
#include "game/world/DrawableHooks.h"
#include "game/world/UnitAttributes.h"

namespace game::drawables {

namespace {

class Hooks : public map::DrawableHooks {
public:
    IDrawable* createSpriteDrawable(map::Building* building, const std::string& frameName) override
    {
        // Created with one reference, which the caller holds.
        return new SpriteDrawable(building, frameName);
    }

    IDrawable* createDynamicDrawable(BuildingDynamicDrawableData* data, map::Building* building) override
    {
        // Without data there is nothing to build from, so the caller has to expect null here.
        if (!data) {
            return nullptr;
        }
        BuildingDynamicDrawable* drawable = data->createDrawable(building);
        // This reference belongs to the caller, so that release() can treat the drawable like the
        // ones made with new.
        drawable->retain();
        return drawable;
    }

    BuildingDynamicDrawableData* getDynamicDrawableData(const qvutil::FilePath& file) override
    {
        return BuildingDynamicDrawableData::get(file);
    }

    IDrawable* createUnitDrawable(map::Unit* unit) override
    {
        // Created with one reference, which the caller holds.
        return new SpriteUnitDrawable(unit);
    }

    IDrawable* createBulletDrawable(map::Bullet* bullet) override { return new BulletDrawable(bullet); }

    void setMapPosition(IDrawable* drawable, float x, float y) override { drawable->setMapPosition(x, y); }
    void update(IDrawable* drawable, float dt) override { drawable->update(dt); }
    void onTicketPosted(IDrawable* drawable, GameInstance* game, const TicketEntry& entry) override
    {
        drawable->onTicketPosted(entry);
    }
    void onTicketRemoved(IDrawable* drawable, GameInstance* game, const TicketEntry& entry) override
    {
        drawable->onTicketRemoved(entry);
    }
    void detach(IDrawable* drawable) override { drawable->detach(); }
    void release(IDrawable* drawable) override { drawable->release(); }
    std::string createAppearanceKey(const UnitSkin* skin, const map::UnitAttributes& attributes) override
    {
        // Without a skin the key is the empty string; otherwise it comes from the appearance the
        // skin builds for these attributes.
        return skin ? skin->createAppearance(attributes).toString() : std::string();
    }
    map::UnitAttributes getSkinDefaults(const UnitSkin* skin) override
    {
        map::UnitAttributes defaults;
        if (skin) {
            // The first default value of a layer counts: a layer with the values red and blue sets
            // red under its name. A layer without values sets nothing, and a null skin leaves the
            // attributes as constructed.
            for (const UnitSkinLayer& layer : skin->layers) {
                if (!layer.defaultValues.empty()) {
                    defaults.set(layer.name, layer.defaultValues.front());
                }
            }
        }
        return defaults;
    }
};

} // namespace

void installDrawableHooks()
{
    // The model is given a plain pointer, so the object must live as long as the program; the
    // comparison avoids installing it twice.
    static Hooks hooks;
    if (map::getDrawableHooks() != &hooks) {
        map::setDrawableHooks(&hooks);
    }
    // The lightning reward's strikes are shown over their buildings and apply their change when
    // the first flash shows.
    varnholt::RewardLightningStrike::setStrikeFactory(
        [](int tileX, int tileY, float delay, const varnholt::DurabilityChange& change) -> map::MapObject* {
            auto* strike = new map::LightningStrike(tileX, tileY);
            strike->setDelay(delay);
            strike->setChange(change);
            return strike;
        });
    // The avalanche reward's snow slides down over its area and strikes the buildings there as it
    // arrives.
    varnholt::RewardAvalanche::setAvalancheFactory(
        [](const varnholt::AvalancheParameters& parameters) -> map::MapObject* {
            map::AvalancheConfig config;
            // The two structs name things differently: the size becomes the column count, the
            // start point the tile, and the direction the start offset.
            config.area = cocos2d::Rect(parameters.x, parameters.y, parameters.width, parameters.height);
            config.columns = parameters.size;
            config.tileX = parameters.startX;
            config.tileY = parameters.startY;
            config.startOffset = cocos2d::Vec2(parameters.directionX, parameters.directionY);
            config.minChange = parameters.minChange;
            config.maxChange = parameters.maxChange;
            config.destroyOnNoDurability = parameters.destroyOnNoDurability;
            return new map::Avalanche(config);
        });
}

} // namespace game::drawables
