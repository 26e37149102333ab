// What kind of unit a unit is and how it behaves: its skin and kind-specific attributes, its
// drawable, how often it is updated and how fast it walks, the task it takes when its queue is
// empty, its notices (released objects, workplace and home changes) and its context icons. Each
// unit owns one controller; the concrete controllers are made by serial type name through the
// controller registry.
#pragma once

#include "game/world/TypeFactory.h"
#include "game/world/UnitAttributes.h"

#include <functional>
#include <map>
#include <string>

namespace game::drawables {
class IDrawable;
class UnitSkin;
} // namespace game::drawables

namespace game {
class DataChunk;
struct TicketEntry;
} // namespace game

namespace game::map {

class Building;
class MapObject;
class TileMapDeSerializingContext;
class TileMapSerializingContext;
class Unit;
class UnitClass;
class UnitTask;

class UnitController : public SerializableTypeFactory<std::string, UnitController> {
public:
    explicit UnitController(std::string serialTypeName);
    ~UnitController() override = default;
    UnitController(const UnitController&) = delete;
    UnitController& operator=(const UnitController&) = delete;

    virtual std::string getDefaultName() { return {}; }
    virtual const drawables::UnitSkin* getSkin() { return m_skin; }
    virtual UnitAttributes getAttributes() { return m_attributes; }
    virtual bool isInhabitant() = 0;
    virtual bool canWork() = 0;
    // The unit may not be offered a job now.
    virtual bool isUnavailable(Unit* unit) { return false; }
    virtual bool handlesTicket(const TicketEntry& entry, Unit* unit) { return false; }
    virtual int getPathFlags() { return 0; }
    virtual float getSpeedFactor(Unit* unit) { return 1.0f; }
    // The lower, the earlier a jobless unit is offered a job.
    virtual float getRankingValue() { return 0.0f; }
    // Made through the presentation's hooks; none without them.
    virtual drawables::IDrawable* createDrawable(Unit* unit);
    virtual int getUpdateCategory() { return 1; }
    virtual void onGameStarted(Unit* unit) {}
    virtual void onBuildingHook(Unit* unit) {}
    virtual void onGameResumed(Unit* unit) {}
    // Merges the controller's attributes into the unit's unless it wears them already.
    virtual void applyAttributes(Unit* unit);
    virtual void onObjectReleased(Unit* unit, MapObject* object) {}
    virtual void onWorkplaceChanged(Unit* unit, Building* newWorkplace, Building* oldWorkplace) {}
    virtual void onHomeChanged(Unit* unit, Building* newHome, Building* oldHome) {}
    virtual void onRaidHook(Unit* unit) {}
    virtual UnitTask* chooseTask(Unit* unit) = 0;
    // "context_" + job name + ".png" for the job the unit is heading for; "context_townie.png"
    // without one.
    virtual std::string getContextIcon(Unit* unit);
    // "context_ill.png" without a job or for the townie job; else "context_" + job + "_ill.png".
    virtual std::string getIllContextIcon(Unit* unit);
    virtual void update(Unit* unit, float dt) = 0;
    // The save form: the serial type name and the attributes.
    virtual void write(Unit* unit, DataChunk& chunk, TileMapSerializingContext& context);
    // The attributes, from unit chunks of version 5 on; older chunks keep the constructed ones.
    virtual void read(Unit* unit, DataChunk& chunk, TileMapDeSerializingContext& context);
    // Reads a serial name and the controller of that name. An empty name gives none; an
    // unknown one gives none too, and its attribute block is read and dropped so that the rest
    // of the unit's chunk stays in step.
    static UnitController* loadController(Unit* unit, DataChunk& chunk, TileMapDeSerializingContext& context);

    // The skin's default attributes become the controller's.
    void setSkin(const drawables::UnitSkin* skin);
    void setSkinAndAttributes(const drawables::UnitSkin* skin, UnitAttributes attributes);

    // The controller registry: serial type name to creator (the factory's one container), filled
    // once per process by the type-name table.
    static Creators& getFactoryRegistry() { return getCreators(); }
    static UnitController* create(const std::string& serialTypeName);

protected:
    // The job the unit is heading for: the pending assignment's job when it carries one, else
    // the current job.
    static UnitClass* contextJob(Unit* unit);

    const drawables::UnitSkin* m_skin = nullptr;
    UnitAttributes m_attributes;
};

} // namespace game::map
