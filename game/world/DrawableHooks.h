// The model's only way to its drawables. The presentation library installs one DrawableHooks
// object at start-up; the world model makes drawables and drives them only through it, so the
// model links no GL, window or audio code. Without hooks nothing is drawn: no drawable is made
// and the other operations are never reached (an object without a drawable calls none of them).
#pragma once

#include <string>

namespace game {
class GameInstance;
struct TicketEntry;
} // namespace game

namespace qvutil {
class FilePath;
}

namespace game::drawables {
class IDrawable;
class BuildingDynamicDrawableData;
class UnitSkin;
} // namespace game::drawables

namespace game::map {

class Building;
class Bullet;
class Unit;
class UnitAttributes;

class DrawableHooks {
public:
    virtual ~DrawableHooks() = default;

    // A sprite drawable showing the frame, for the building. The caller holds one reference.
    virtual drawables::IDrawable* createSpriteDrawable(Building* building, const std::string& frameName) = 0;
    // The drawable that a dynamic building class's definition makes for the building.
    virtual drawables::IDrawable* createDynamicDrawable(drawables::BuildingDynamicDrawableData* data,
                                                        Building* building) = 0;
    // The cached dynamic drawable definition of a file (named by a building-class file); null
    // when it cannot be loaded, and without a presentation.
    virtual drawables::BuildingDynamicDrawableData* getDynamicDrawableData(const qvutil::FilePath& file)
    {
        return nullptr;
    }

    // The standard drawable of a unit, which unit controllers make unless they draw their units
    // otherwise. The caller holds one reference.
    virtual drawables::IDrawable* createUnitDrawable(Unit* unit);
    // The drawable of a flying projectile; none without a presentation. The caller holds one
    // reference.
    virtual drawables::IDrawable* createBulletDrawable(Bullet* bullet) { return nullptr; }

    virtual void setMapPosition(drawables::IDrawable* drawable, float x, float y) = 0;
    virtual void update(drawables::IDrawable* drawable, float dt) = 0;
    virtual void onTicketPosted(drawables::IDrawable* drawable, GameInstance* game,
                                const TicketEntry& entry) = 0;
    virtual void onTicketRemoved(drawables::IDrawable* drawable, GameInstance* game,
                                 const TicketEntry& entry) = 0;
    // The object is going away: the drawable leaves its view, then the object's reference is
    // dropped.
    virtual void detach(drawables::IDrawable* drawable) = 0;
    virtual void release(drawables::IDrawable* drawable) = 0;

    // Unit skins live with the drawables: the appearance key the skin builds from the
    // attributes, and the default attributes of its layers. Without a skin both are empty.
    virtual std::string createAppearanceKey(const drawables::UnitSkin* skin,
                                            const UnitAttributes& attributes);
    virtual UnitAttributes getSkinDefaults(const drawables::UnitSkin* skin);
};

// Installs the hooks (not owned); null removes them.
void setDrawableHooks(DrawableHooks* hooks);
DrawableHooks* getDrawableHooks();

} // namespace game::map
