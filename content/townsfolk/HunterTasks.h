// The hunt. A hunter looks for a deer or bunny, walks towards it in legs of 8 tiles, freezes it
// (the animal runs a rendezvous task) once it is fewer than 10 path tiles away, shoots an arrow
// from within 5 tiles in the clear, turns the animal into a corpse holding the kill's meat and
// carries the meat home, where it makes as many skins. Without prey the hunter goes home, waits
// and the cabin shows the "hunter_no_prey" notice.
#pragma once

#include "game/world/BuildingTickets.h"
#include "game/world/Bullet.h"
#include "game/world/PathFinderCallback.h"
#include "game/world/PickUpTask.h"
#include "game/world/TileMapListener.h"
#include "game/world/UnitTask.h"

#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace glimmerix {
class Mutex;
}

// The goal of the hunters' search: a tile where one of the given animals stands, reached as soon
// as the hunter could shoot (within 5 tiles and in the clear). The animals are entered on the
// game thread; an animal leaving the map is pruned inside the map's removal, under the map mutex
// that the worker holds while it evaluates.
class FindPrey : public game::map::PathFinderCallback, public game::map::TileMapListener {
public:
    static constexpr int ShotRangeSquared = 25;

    FindPrey(game::map::TileMap* map, const std::vector<game::map::Unit*>& animals, int pathFlags);
    // Leaves the map's listeners under the map mutex: the last reference may go on the worker.
    ~FindPrey() override;

    int evaluate(const game::map::Tile* tile, game::map::pathfinding::GoalArea* area) override;
    bool isGoalReached(const game::map::pathfinding::GoalArea& area,
                       const game::map::Coordinate& c) const override;
    std::string getDebugText() const override { return "FindPrey"; }
    void onObjectRemoved(game::map::MapObject* object) override;

    const std::map<std::pair<int, int>, game::map::Unit*>& getAnimals() const { return m_animals; }

private:
    game::map::TileMap* m_map;
    std::shared_ptr<glimmerix::Mutex> m_mutex;
    std::map<std::pair<int, int>, game::map::Unit*> m_animals;
};

// The cabin's notice that its hunters found nothing to hunt.
class HunterNoPreyTicket : public game::map::BuildingTicket {
public:
    HunterNoPreyTicket();
    static std::shared_ptr<game::TicketInfo> getInstance();
};

namespace varnholt {

class HunterTask : public game::map::UnitTask, public game::map::BulletListener {
public:
    static constexpr const char* TypeName = "hunting";
    static constexpr const char* ArrowSprite = "hunter_arrow";
    static constexpr float AimTime = 0.9f;
    static constexpr float Wait = 5.0f;
    static constexpr int FreezeDistance = 10;
    static constexpr int Leg = 8;
    static constexpr int MaxRetries = 3;
    enum Phase { Searching = 0, Aiming = 1, ArrowFlying = 2, Hit = 3, Finished = 4 };

    // For loading.
    HunterTask();
    explicit HunterTask(game::map::Unit* hunter);
    // Stops listening to an arrow still in flight.
    ~HunterTask() override;

    int update(float dt) override;
    bool canAbort() const override { return m_phase == Searching; }
    // Both release the frozen animal.
    void onFinished() override;
    void abort() override;
    int onObjectRemoved(game::map::MapObject* object) override;
    int onPathNotFound(game::map::PathFinderResult result) override { return Failed; }
    // Aiming and flying arrows are saved as hits: a loaded hunter kills at once.
    void write(game::DataChunk& chunk, game::map::TileMapSerializingContext& context) override;
    void read(game::DataChunk& chunk, game::map::TileMapDeSerializingContext& context) override;
    void onBulletHit(game::map::Bullet* bullet) override;

    // The units a hunter may chase: the prey alone when set; else every deer and bunny that no
    // other hunter has frozen.
    std::vector<game::map::Unit*> findCandidates() const;
    // The search's result, on the game thread.
    void onSearchResult(game::map::PathFinderResult result, const game::map::Path* path,
                        game::map::Unit* found);

    int getPhase() const { return m_phase; }
    game::map::Unit* getPrey() const { return m_prey; }
    game::map::Bullet* getArrow() const { return m_arrow; }
    int getRetries() const { return m_retries; }
    float getTimer() const { return m_timer; }

private:
    void search();
    void shoot();
    void kill();
    void releasePrey();
    void forgetArrow();

    game::map::Unit* m_prey = nullptr;
    game::map::Bullet* m_arrow = nullptr;
    float m_timer = 0.0f;
    std::int32_t m_retries = 0;
    std::int32_t m_phase = Searching;
};

// The hunted animal stands still until its hunter is gone.
class DeerRendezvousTask : public game::map::UnitTask {
public:
    static constexpr const char* TypeName = "deer_rendezvous";

    DeerRendezvousTask();
    DeerRendezvousTask(game::map::Unit* animal, game::map::Unit* hunter);

    int update(float dt) override { return m_hunter ? Running : Failed; }
    int onObjectRemoved(game::map::MapObject* object) override;
    void write(game::DataChunk& chunk, game::map::TileMapSerializingContext& context) override;
    void read(game::DataChunk& chunk, game::map::TileMapDeSerializingContext& context) override;

    game::map::Unit* getHunter() const { return m_hunter; }

private:
    game::map::Unit* m_hunter = nullptr;
};

// Carries the corpse's meat into the cabin, then makes as many skins there.
class HunterDeliveryTask : public game::map::PickUpTask {
public:
    static constexpr const char* TypeName = "hunter_delivery";
    static constexpr float Request = 10.0f;

    // For loading.
    HunterDeliveryTask();
    HunterDeliveryTask(game::map::Unit* hunter, game::map::ResourceSlot* source,
                       game::map::ResourceSlot* target);

    // Notes the meat delivered for the skins.
    void onDelivering(game::map::ResourceSlot* target) override;
    // Puts the skins' production at the front of the hunter's tasks.
    void onFinished() override;

    const game::eco::ResourceAmount& getFollowUp() const { return m_followUp; }

private:
    game::eco::ResourceAmount m_followUp;
};

} // namespace varnholt
