// A unit walking on the map: a townie, an animal, a bandit, the merchant. Units are map objects
// of footprint 1 x 1 named "unit"; the tile map keeps them in its unit list. A unit carries one
// numbered state that its listeners may veto, walks the paths the path finder delivers, runs one
// task at a time from its queue, holds at most one job with a workplace, a home, at most one
// visitor slot and one transport reservation, and carries one amount of goods. Its controller
// says what kind of unit it is and chooses tasks when the queue is empty.
//
// Everything here runs on the game thread. The path request handle is only touched there; the
// path-finder worker reads the remembered path under the map mutex.
#pragma once

#include "framework/core/ListenerSupport.h"
#include "game/eco/ResourceList.h"
#include "game/instance/TicketCenter.h"
#include "game/world/MapObject.h"
#include "game/world/Path.h"
#include "game/world/PathFinderQueue.h"
#include "game/world/UnitAttributes.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace game::map {

class Building;
class PathFinderCallback;
class TransportReservation;
class Unit;
class UnitClass;
class UnitController;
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

// Posted by a unit that found no path; withdrawn when it takes a path over.
class UnitNoPathTicket : public TicketInfo {
public:
    UnitNoPathTicket();
    static std::shared_ptr<TicketInfo> getInstance();
    const void* getSubject() const override { return nullptr; }
    std::string getKey() const override { return "unit_no_path"; }
    std::string getTitle() const override;
};

// Posted by the game while some unit of the map has no home.
class UnitHomelessTicket : public TicketInfo {
public:
    UnitHomelessTicket();
    static std::shared_ptr<TicketInfo> getInstance();
    const void* getSubject() const override { return nullptr; }
    std::string getKey() const override { return "unit_no_home"; }
    std::string getTitle() const override;
};

class Unit : public MapObject, public glimmerix::ListenerSupport<UnitListener> {
public:
    // The state numbers are stored in saves and used by the behaviour code; they are fixed.
    enum State {
        StateRelocated = 0,
        StateRelocate = 1,
        StateIdle = 2,
        StateJobChange = 3,
        StateVisibleWait = 4,
        StateHiddenWait = 5,
        StateWalking = 6,
        StateQueued = 7,
        StateVisibleWork = 8,
        StateHiddenWork = 9,
        StateHiddenAction = 10,
        StateGoodsHandling = 11,
        StatePause = 12,
        StateNoPath = 13,
        StateComplaining = 14,
        StateComplainingOther = 15,
        StateFrozen = 16,
        StateKnockedOut = 17,
        StateWaitingForPath = 18,
    };

    // Off the map at (-1000, -1000), idle, facing 4, with a state timer of 1 s.
    Unit();
    // Gives up the job, the goods, the reservation, the workplace, every task, the path request
    // and the controller, in that order.
    ~Unit() override;

    // ---- State ----
    // True when the state is newState afterwards. Listeners are asked first to last; the first
    // refusal keeps the state. Leaving 18 cancels the path request.
    bool setState(int newState);
    // setState, then the timer whatever the answer; entering 13 posts the no-path ticket.
    void changeState(int newState, float seconds);
    // A timed work state: 10 when hidden, else 8.
    void startAction(float seconds, bool hidden);
    int getState() const { return m_state; }
    float getStateTimer() const { return m_stateTimer; }
    void setStateTimer(float seconds) { m_stateTimer = seconds; }
    const std::string& getActionName() const { return m_actionName; }
    void setActionName(std::string name) { m_actionName = std::move(name); }
    int getDirection() const { return m_direction; }
    void setDirection(int direction);

    // ---- Properties ----
    // The slot the unit queues at or occupies. Changing it leaves the old slot and queues at
    // the new one, at the front when the current task works there.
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
    // Releases and deletes the reservation, when there is one.
    void releaseReservation();
    // Listeners hear a change of resource or amount.
    void setCarried(const eco::ResourceAmount& carried);
    const eco::ResourceAmount& getCarried() const { return m_carried; }
    void setHome(Building* home);
    Building* getHome() const { return m_home; }
    Building* getWorkplace() const { return m_workplace; }
    // The unit owns the controller; a previous one is deleted.
    void setController(UnitController* controller);
    UnitController* getController() const { return m_controller; }
    UnitAttributes& getAttributes() { return m_attributes; }
    const std::string& getAppearance() const { return m_appearance; }
    void setAppearance(const std::string& appearance);
    // Rebuilds the appearance key from the controller's skin; true when it changed.
    bool updateAppearance();
    // False when the attributes hold the set already; else merges it and rebuilds the look.
    bool addAttributes(const UnitAttributes& attributes);
    // The controller's extra path flags.
    int getPathFlags() const;
    void notifyNeedSatisfied(const std::string& need, float value);
    float getBaseSpeed() const { return m_baseSpeed; }
    void setBaseSpeed(float speed) { m_baseSpeed = speed; }
    float getSpeed() const { return m_speed; }
    void setSpeed(float speed) { m_speed = speed; }

    // ---- Job ----
    UnitClass* getJob() const { return m_job; }
    // Only the job: the old one is removed, goods and reservation go, the new one is applied.
    void setUnitClass(UnitClass* job);
    // The full job change with the workplace, the worker lists and the game's notices.
    void setJob(UnitClass* job, Building* workplace);
    // Queues an assignment unless the pending one (or the current job) already matches.
    void assignTo(UnitClass* job, Building* workplace);
    // The job of the pending assignment, else the current job.
    UnitClass* getPendingJob() const;
    // Replaces the job reference without the job-change protocol (the workplace's class was
    // replaced and the job with it).
    void replaceJob(UnitClass* job) { m_job = job; }

    // ---- Tasks ----
    // Appends a task; the unit owns it.
    void addTask(UnitTask* task);
    // Puts a task at the front of the queue: the next one taken.
    void addTaskFront(UnitTask* task);
    bool startNextTask();
    void finishTask(UnitTask* task, int result);
    void clearTasks();
    void removeAssignTasks();
    UnitTask* getCurrentTask() const { return m_currentTask; }
    const std::vector<UnitTask*>& getTaskQueue() const { return m_taskQueue; }

    // ---- Movement ----
    // True when the unit stands at the building (or there is none); else a path is requested.
    bool goToBuilding(Building* building, UnitTask* task, int* outResult = nullptr);
    bool goToVisitorSlot(VisitorSlot* slot, UnitTask* task, int* outResult = nullptr);
    PathFinderRequestHandle requestPath(const std::shared_ptr<PathFinderCallback>& goal);
    PathFinderRequestHandle requestPath(const std::shared_ptr<PathFinderCallback>& goal,
                                        PathFinderCompletion callback);
    void onPathResult(PathFinderResult result, const Path* path);
    void onPathFailed(PathFinderResult result);
    void followPath(const Path& path);
    const Path& getPath() const { return m_path; }
    int getPathNode() const { return m_pathNode; }
    float getLegLength() const { return m_legLength; }
    float getLegProgress() const { return m_legProgress; }
    float getWalkedDistance() const { return m_walkedDistance; }
    PathFinderRequestHandle& getPathRequest() { return m_pathRequest; }
    // The last path to a goods source a pick-up task took. The path finder tries it first for
    // this unit's searches and the map empties it whenever its paths may have become invalid.
    // Read and changed only under the map mutex.
    Path& getRememberedPath() { return m_rememberedPath; }

    // ---- Map object ----
    int getUpdateCategory() override;
    drawables::IDrawable* createDrawable() override;
    void onGameStarted() override;
    void onGameResumed() override;
    void onAddedToMap(TileMap* map) override;
    void onRemovedFromMap(TileMap* map) override;
    void attachGame(GameInstance* game) override;
    int getHearing() const override { return HearsReleased; }
    void onObjectReleased(MapObject* other) override;
    void onTileChanged(int oldTileX, int oldTileY, int newTileX, int newTileY) override;
    void update(float dt) override;
    // The unit's save chunk with its controller and tasks.
    DataChunk* save(TileMapSerializingContext& context) override;
    // Restores what save wrote, for chunk versions 0 to 7. Home, workplace and job are stored
    // directly, without notices. False when the chunk is damaged (short, a stored NaN, a task no
    // creator knows): what was read before the damage stays, and the map loader drops the unit.
    bool load(DataChunk& chunk, TileMapDeSerializingContext& context) override;

    static constexpr std::uint16_t ChunkTag = 6;
    static constexpr std::uint8_t ChunkVersion = 7;

private:
    template <typename Call> void tellListeners(Call call)
    {
        const std::vector<UnitListener*> listeners = m_listeners;
        for (UnitListener* listener : listeners) {
            call(listener);
        }
    }
    // Counts the timer down; true when it ran out.
    bool countDown(float dt);
    void endOfWait();
    void completeReservation();
    void updateIdleEntry();
    void walkStep(float dt);
    void queueStep();
    void relocate();
    void leaveVisitorSlot();
    Building* buildingAt(float x, float y) const;

    UnitAttributes m_attributes;
    std::string m_appearance;
    UnitController* m_controller = nullptr;
    UnitClass* m_job = nullptr;
    int m_state = StateIdle;
    int m_direction = 4;
    float m_stateTimer = 1.0f;
    std::string m_actionName;
    Building* m_home = nullptr;
    Building* m_workplace = nullptr;
    Path m_path;
    int m_pathNode = 0;
    float m_legStartX = 0.0f;
    float m_legStartY = 0.0f;
    float m_baseSpeed = 1.5f;
    float m_speed = 1.5f;
    float m_legProgress = 0.0f;
    float m_legLength = 0.0f;
    float m_walkedDistance = 0.0f;
    Path m_rememberedPath;
    PathFinderRequestHandle m_pathRequest;
    VisitorSlot* m_visitorSlot = nullptr;
    TransportReservation* m_reservation = nullptr;
    eco::ResourceAmount m_carried;
    std::vector<UnitTask*> m_taskQueue;
    UnitTask* m_currentTask = nullptr;
    // Set while a task that ended in its first update is being finished.
    bool m_endedAtStart = false;
};

} // namespace game::map
