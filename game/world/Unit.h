// A unit walking on the map: a townie, an animal, a bandit, the merchant. Units are map objects
// of footprint 1 x 1 named "unit"; the tile map keeps them in its unit list. A unit carries one
// numbered state that its listeners may veto, queues at or occupies at most one visitor slot,
// holds at most one transport reservation and carries one amount of goods.
#pragma once

#include "framework/core/ListenerSupport.h"
#include "game/eco/ResourceList.h"
#include "game/world/MapObject.h"
#include "game/world/Path.h"

#include <string>

namespace game::map {

class TransportReservation;
class Unit;
class UnitClass;
class UnitTask;
class VisitorSlot;

// Listener of one unit; every operation defaults to doing nothing (canChangeState to true).
class UnitListener {
public:
    virtual ~UnitListener() = default;
    // Any listener may refuse a state change.
    virtual bool canChangeState(Unit* unit, int oldState, int newState) { return true; }
    virtual void onStateChanged(Unit* unit, int newState, int oldState) {}
    virtual void onJobChanged(Unit* unit, UnitClass* oldJob, UnitClass* newJob) {}
    virtual void onDirectionChanged(Unit* unit, int oldDirection, int newDirection) {}
    virtual void onAppearanceChanged(Unit* unit, const std::string& oldAppearance,
                                     const std::string& newAppearance)
    {
    }
    virtual void onCarriedChanged(Unit* unit, const eco::ResourceAmount& oldCarried,
                                  const eco::ResourceAmount& newCarried)
    {
    }
    virtual void onTaskStarted(Unit* unit, UnitTask* task) {}
    virtual void onTaskFinished(Unit* unit, UnitTask* task) {}
    virtual void onNeedSatisfied(Unit* unit, const std::string& need, float value) {}
};

class Unit : public MapObject, public glimmerix::ListenerSupport<UnitListener> {
public:
    enum State {
        StateIdle = 2,
        StateVisibleWork = 8,
        StateHiddenWork = 9,
        StateHiddenAction = 10,
        StateGoodsHandling = 11,
        StateWaitingForPath = 18,
    };

    Unit();
    // Releases and deletes the reservation and leaves the visitor slot.
    ~Unit() override;

    // True when the state is newState afterwards. Listeners are asked first to last; the first
    // refusal keeps the state.
    bool setState(int newState);
    int getState() const { return m_state; }

    // The slot the unit queues at or occupies. Changing it leaves the old slot and queues at
    // the back of the new one.
    void setVisitorSlot(VisitorSlot* slot);
    VisitorSlot* getVisitorSlot() const { return m_visitorSlot; }

    // The unit owns its reservation; an older one is released through its manager and deleted.
    void setReservation(TransportReservation* reservation);
    TransportReservation* getReservation() const { return m_reservation; }
    // Forgets the reservation without releasing it (the manager released it).
    void dropReservation(TransportReservation* reservation)
    {
        if (m_reservation == reservation) {
            m_reservation = nullptr;
        }
    }

    // Listeners hear a change of resource or amount.
    void setCarried(const eco::ResourceAmount& carried);
    const eco::ResourceAmount& getCarried() const { return m_carried; }

    // The current job; null for a jobless unit.
    UnitClass* getJob() const { return m_job; }
    void setJob(UnitClass* job) { m_job = job; }
    // The last path to a goods source a pick-up task took. The path finder tries it first for
    // this unit's searches and the map empties it whenever its paths may have become invalid.
    // Read and changed only under the map mutex.
    Path& getRememberedPath() { return m_rememberedPath; }

    // A released building takes the unit's reservation of its goods and its visitor slot along.
    void onObjectReleased(MapObject* other) override;

    int getUpdateCategory() override { return EveryFrame; }
    drawables::IDrawable* createDrawable() override { return nullptr; }
    void onGameStarted() override {}
    void onGameResumed() override {}
    DataChunk* save(TileMapSerializingContext& context) override { return nullptr; }
    bool load(DataChunk& chunk, TileMapDeSerializingContext& context) override { return false; }

private:
    int m_state = StateIdle;
    UnitClass* m_job = nullptr;
    VisitorSlot* m_visitorSlot = nullptr;
    TransportReservation* m_reservation = nullptr;
    eco::ResourceAmount m_carried;
    Path m_rememberedPath;
};

} // namespace game::map
