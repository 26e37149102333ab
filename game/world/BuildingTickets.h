// The notification tickets of buildings: stock full (the building's and the town's), a missing
// resource or harvest, no worker, decaying and decayed, a missing influence. Each is one shared
// object made on first use (one per resource or per required influence where it names one) and
// posted with the building as sender; the ticket centre tells senders apart.
#pragma once

#include "game/instance/TicketCenter.h"

#include <memory>
#include <string>

namespace game::eco {
class Resource;
}

namespace game::map {

struct RequiredBuildingInfo;

// A ticket with a fixed key and a title text key.
class BuildingTicket : public TicketInfo {
public:
    BuildingTicket(int category, std::string key, std::string titleKey);
    const void* getSubject() const override { return nullptr; }
    std::string getKey() const override { return m_key; }
    std::string getTitle() const override;

private:
    std::string m_key;
    std::string m_titleKey;
};

class GlobalStockFullTicket : public BuildingTicket {
public:
    GlobalStockFullTicket();
    static std::shared_ptr<TicketInfo> getInstance();
    // Opens the build menu at the warehouse.
    int onButtonPressed(IGameUi* ui) override;
    // The game whose types list names the warehouse; set by whoever posts the ticket and
    // forgotten when that game ends.
    void setGame(GameInstance* game) { m_game = game; }
    static void forgetGame(GameInstance* game);

private:
    GameInstance* m_game = nullptr;
};

class BuildingStockFullTicket : public BuildingTicket {
public:
    BuildingStockFullTicket();
    static std::shared_ptr<TicketInfo> getInstance();
};

class BuildingHasNoWorkerTicket : public BuildingTicket {
public:
    BuildingHasNoWorkerTicket();
    static std::shared_ptr<TicketInfo> getInstance();
};

class BuildingDecayTicket : public BuildingTicket {
public:
    BuildingDecayTicket();
    static std::shared_ptr<TicketInfo> getInstance();
};

class BuildingDecayDownTicket : public BuildingTicket {
public:
    BuildingDecayDownTicket();
    static std::shared_ptr<TicketInfo> getInstance();
};

// The two tickets about a resource a building waits for; the resource is their subject.
class BuildingRequiresResourceTicketBase : public TicketInfo {
public:
    explicit BuildingRequiresResourceTicketBase(const eco::Resource* resource);
    const void* getSubject() const override { return m_resource; }
    const eco::Resource* getResource() const { return m_resource; }

protected:
    const eco::Resource* m_resource;
};

class BuildingRequiresResourceTicket : public BuildingRequiresResourceTicketBase {
public:
    explicit BuildingRequiresResourceTicket(const eco::Resource* resource);
    static std::shared_ptr<TicketInfo> getInstance(const eco::Resource* resource);
    std::string getKey() const override;
    std::string getTitle() const override;
};

class BuildingRequiresResourceHarvestTicket : public BuildingRequiresResourceTicketBase {
public:
    explicit BuildingRequiresResourceHarvestTicket(const eco::Resource* resource);
    static std::shared_ptr<TicketInfo> getInstance(const eco::Resource* resource);
    std::string getKey() const override;
    std::string getTitle() const override;
};

// One per required influence of a class; the requirement is its subject.
class BuildingMissingInfluenceTicket : public TicketInfo {
public:
    explicit BuildingMissingInfluenceTicket(const RequiredBuildingInfo* influence);
    static std::shared_ptr<TicketInfo> getFor(const RequiredBuildingInfo* influence);
    const void* getSubject() const override { return m_influence; }
    std::string getKey() const override;
    std::string getTitle() const override;

private:
    const RequiredBuildingInfo* m_influence;
};

} // namespace game::map
