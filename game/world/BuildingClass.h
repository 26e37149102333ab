// The type of a building: one object per kind and upgrade level (bakery level 1, level 2, ...).
// It holds what all buildings of the kind share (footprint, flags, texts, keys, durability,
// influence, the placement rules), makes the buildings and their drawables, and receives hooks
// at the important moments of a building's life. Concrete classes override the hooks.
#pragma once

#include "framework/core/Properties.h"
#include "game/eco/ResourceList.h"
#include "game/instance/TicketCenter.h"
#include "game/world/Coordinate.h"
#include "game/world/ResourceSlot.h"
#include "game/world/Tile.h"
#include "game/world/Type.h"
#include "game/world/TypeFactory.h"

#include <array>
#include <cstdint>
#include <deque>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace game {
class DataChunk;
class GameInstance;
class IGameUi;
class TypesList;
} // namespace game

namespace game::drawables {
class IDrawable;
class BuildingDynamicDrawableData;
} // namespace game::drawables

namespace game::map {

class Building;
class BuildingClass;
class IPlacementFeedbackReceiver;
enum class PlacementRule;
class TileMap;
class TileMapSerializingContext;
class TileMapDeSerializingContext;
class Unit;
class UnitClass;
class VisitorSlotInfo;

// An influence a building needs from a building of another class within that class's range.
struct RequiredBuildingInfo {
    BuildingClass* buildingClass = nullptr;
    // The identifier text; the missing-influence ticket's key.
    std::string id;
    bool flag = true;
};

class BuildingClass : public Type, public ITicketSender {
public:
    // Class flags.
    static constexpr std::uint32_t Volatile = 0x1;
    static constexpr std::uint32_t Walkable = 0x2;
    static constexpr std::uint32_t ConnectsToStreets = 0x4;
    static constexpr std::uint32_t IsResourceObject = 0x8;
    static constexpr std::uint32_t IsDecorationObject = 0x10;
    static constexpr std::uint32_t CanInstantBuild = 0x20;
    static constexpr std::uint32_t AlwaysInstantBuild = 0x40;
    static constexpr std::uint32_t NoProductivityInfluence = 0x80;
    static constexpr std::uint32_t UserContextMenu = 0x100;
    static constexpr std::uint32_t UserDestructible = 0x200;
    static constexpr std::uint32_t UserErasable = 0x400;
    static constexpr std::uint32_t UseMultiPlacement = 0x800;
    static constexpr std::uint32_t IgnoreMinPrestigeCosts = 0x1000;
    static constexpr std::uint32_t DestructByDecay = 0x2000;
    static constexpr std::uint32_t NoRandomEvents = 0x4000;
    static constexpr std::uint32_t WalkableWithPenalty = 0x8000;
    // Set only in code: the building neither occupies its tiles nor claims borders.
    static constexpr std::uint32_t NoTileClaim = 0x10000;
    static constexpr std::uint32_t UseFieldPlacement = 0x20000;

    // Entry-mask order.
    enum EntrySide { EntryNorthEast = 0, EntrySouthEast = 1, EntrySouthWest = 2, EntryNorthWest = 3 };
    // Side-flag order.
    enum Side { SideNorthWest = 0, SideNorthEast = 1, SideSouthWest = 2, SideSouthEast = 3 };

    static constexpr const char* DefaultPlacementText = "T_GAME_CONSTRUCT_ON_DIRT";

    BuildingClass();
    BuildingClass(const std::string& typeId, std::int32_t width, std::int32_t height, std::uint32_t flags);
    BuildingClass(const std::string& baseId, std::int32_t level, std::int32_t width, std::int32_t height,
                  std::uint32_t flags);
    ~BuildingClass() override;
    BuildingClass(const BuildingClass&) = delete;
    BuildingClass& operator=(const BuildingClass&) = delete;

    // The type id of a level: the base id at level 1, else base id + "_x" + level.
    static std::string makeLevelId(const std::string& baseId, std::int32_t level);
    // The type id without the "_x<digit>" suffix of levels 2 to 9.
    std::string getBaseId() const;
    BuildingClass* getBaseLevelClass(TypesList& types) const;
    // A cost scaled by a factor: max(1, trunc(amount * factor + 0.5)).
    static float scaleCost(float amount, float factor);

    void addRequiredKey(const std::string& key) { m_requiredKeys.insert(key); }
    void addUnlockKey(const std::string& key) { m_unlockKeys.insert(key); }
    // Directions 1 north-west, 3 south-west, 5 south-east, 7 north-east store the side flag;
    // every direction sets or clears its bit of the side mask.
    void setSideFlag(int direction, std::uint8_t value);
    // Whether the class may be built now in the game.
    bool isAvailable(GameInstance* game) const;

    // A ticket posted or withdrawn with the class as sender reaches every building of the class
    // on the game's map.
    void onTicketPosted(GameInstance* owner, const TicketEntry& entry) override;
    void onTicketRemoved(GameInstance* owner, const TicketEntry& entry) override;

    virtual float getStockyardCapacity(GameInstance* game) const { return m_stockyardCapacity; }
    virtual std::uint32_t getAccommodation(GameInstance* game) const;
    virtual std::uint32_t getAccommodation(const Building* building) const;
    virtual std::uint32_t getInfluenceRange(GameInstance* game) const;
    virtual std::uint32_t getInfluenceRange(const Building* building) const;
    virtual std::int32_t getCountLimit(GameInstance* game) const { return 1000000; }
    virtual std::uint64_t getConstructionExperience(GameInstance* game) const { return 0; }
    // New buildings off the map, owned by the caller.
    virtual Building* createBuilding(GameInstance* game);
    virtual Building* createBuilding(GameInstance* game, const std::string& name);
    virtual Building* createPreviewBuilding(GameInstance* game, const std::string& name);
    virtual Building* createConstructionSite(GameInstance* game, const std::string& name) { return nullptr; }
    virtual Building* createConstructionSite2(GameInstance* game, const std::string& name) { return nullptr; }
    virtual Building* createRemains(Building* building, TileMap* map, const std::string& cause)
    {
        return nullptr;
    }
    virtual void onGameStarted(Building* building) {}
    // Bit d allows orientation d for a new building; the base allows only 7.
    virtual std::uint8_t getAllowedOrientations() const { return 0x80; }

    // Placement rules.
    virtual std::map<Coordinate, TileBorder> getPlacementBorders(Building* building, TileMap* map, int x,
                                                                 int y) const;
    virtual bool checkPlacementBorders(Building* building, TileMap* map, int x, int y,
                                       IPlacementFeedbackReceiver* feedback) const;
    virtual void applyPlacementBorders(Building* building, TileMap* map, int x, int y);
    virtual bool canPlaceAt(Building* building, TileMap* map, int x, int y,
                            IPlacementFeedbackReceiver* feedback) const;
    // The text that tells the player the rule refused a spot: the placement text for the class's
    // own rule and for the ground, texts of their own for the others.
    virtual const std::string& getRefusalTextId(PlacementRule rule) const;
    virtual bool canBeReplacedBy(Building* occupant, Building* newcomer) const;
    virtual bool canBeReplacedBy(Building* occupant, const BuildingClass* newClass) const { return false; }
    // This class, or a member class of other (recursively).
    virtual bool isA(const BuildingClass* other) const;

    // Hooks.
    virtual void onPlaced(Building* building, TileMap* map, int x, int y) {}
    virtual void onConstructed(Building* building, TileMap* map, int x, int y);
    virtual void onConstructedFrom(Building* site, Building* building, TileMap* map, int x, int y);
    virtual void onDemolished(Building* building, TileMap* map, int x, int y, const std::string& cause) {}
    virtual void onBurntDown(Building* building, TileMap* map, int tileX, int tileY) {}
    virtual bool onTapped(Building* building, IGameUi* ui) { return false; }
    // The transport manager delivered the goods the unit carried into the building.
    virtual void onDelivered(Building* building, Unit* unit, const eco::ResourceAmount& goods) {}
    virtual void onDestroyedByUser(Building* building, TileMap* map) {}
    virtual bool canRegrow(Building* building) const { return true; }
    // For construction material of a building on a map, the game's construction-cost factor of
    // the resource; otherwise 1.
    virtual float getCapacityFactor(const ResourceSlotInfo* definition, const Building* building) const;
    virtual void update(Building* building, float dt) {}
    virtual void tick(Building* building, float interval) {}
    virtual drawables::IDrawable* createDrawable(Building* building);
    virtual const std::vector<std::string>& getTypeList(Building* building) { return m_sounds; }
    virtual std::int32_t getUpdateCategory(Building* building) const;
    virtual void save(Building* building, DataChunk& chunk, TileMapSerializingContext& context) {}
    virtual void load(Building* building, DataChunk& chunk, TileMapDeSerializingContext& context) {}

    // Fields.
    std::int32_t getLevel() const { return m_level; }
    std::int32_t getWidth() const { return m_width; }
    std::int32_t getHeight() const { return m_height; }
    void setSize(std::int32_t width, std::int32_t height)
    {
        m_width = width;
        m_height = height;
    }
    std::uint32_t getFlags() const { return m_flags; }
    bool hasFlag(std::uint32_t flag) const { return (m_flags & flag) != 0; }
    void setFlags(std::uint32_t flags) { m_flags = flags; }
    const std::string& getNameTextId() const { return m_nameTextId; }
    void setNameTextId(std::string id) { m_nameTextId = std::move(id); }
    const std::string& getInfoTextId() const { return m_infoTextId; }
    void setInfoTextId(std::string id) { m_infoTextId = std::move(id); }
    const std::string& getAnalyticsKey() const { return m_analyticsKey; }
    void setAnalyticsKey(std::string key) { m_analyticsKey = std::move(key); }
    const std::string& getPlacementTextId() const { return m_placementTextId; }
    void setPlacementTextId(std::string id) { m_placementTextId = std::move(id); }
    const std::string& getOutputIcon() const { return m_outputIcon; }
    void setOutputIcon(std::string icon) { m_outputIcon = std::move(icon); }
    glimmerix::Properties& getProperties() { return m_properties; }
    const glimmerix::Properties& getProperties() const { return m_properties; }
    std::set<std::string>& getTags() { return m_tags; }
    std::uint16_t getEntryMask(EntrySide side) const { return m_entryMasks[side]; }
    void setEntryMask(EntrySide side, std::uint16_t mask) { m_entryMasks[side] = mask; }
    std::uint8_t getSideFlag(Side side) const { return m_sideFlags[side]; }
    std::uint8_t getSideMask() const { return m_sideMask; }
    std::int32_t getMaxWorkers() const { return m_maxWorkers; }
    void setMaxWorkers(std::int32_t count) { m_maxWorkers = count; }
    // The jobs of the class's buildings; the class owns them.
    const std::vector<UnitClass*>& getJobs() const { return m_jobs; }
    // Takes the job over, makes this class its owner and raises maxWorkers from 0 to 1.
    void addJob(UnitClass* job);
    std::int32_t getDecoration() const { return m_decoration; }
    void setDecoration(std::int32_t value) { m_decoration = value; }
    void setAccommodation(std::int32_t value) { m_accommodation = value; }
    std::uint32_t getBaseInfluenceRange() const { return m_influenceRange; }
    void setInfluenceRange(std::uint32_t range) { m_influenceRange = range; }
    std::int32_t getVisitorAssignment() const { return m_visitorAssignment; }
    void setVisitorAssignment(std::int32_t mode) { m_visitorAssignment = mode; }
    const std::set<std::string>& getRequiredKeys() const { return m_requiredKeys; }
    std::set<std::string>& getRequiredKeys() { return m_requiredKeys; }
    const std::set<std::string>& getUnlockKeys() const { return m_unlockKeys; }
    std::set<std::string>& getUnlockKeys() { return m_unlockKeys; }
    void setStockyardCapacity(float capacity) { m_stockyardCapacity = capacity; }
    const std::vector<float>& getDurabilityLevels() const { return m_durabilityLevels; }
    void setDurabilityLevels(std::vector<float> levels) { m_durabilityLevels = std::move(levels); }
    float getDecayRate() const { return m_decayRate; }
    void setDecayRate(float rate) { m_decayRate = rate; }
    std::vector<BuildingClass*>& getMemberClasses() { return m_memberClasses; }
    std::vector<std::string>& getSounds() { return m_sounds; }
    const std::vector<std::string>& getSounds() const { return m_sounds; }
    std::vector<std::string>& getSounds2() { return m_sounds2; }
    std::vector<std::string>& getSounds3() { return m_sounds3; }

    // Costs. Each amount is scaled by the game's factor for its resource:
    // max(1, trunc(amount * factor + 0.5)).
    eco::ResourceList getConstructionCosts(GameInstance* game) const;
    eco::ResourceList getRepairCosts(GameInstance* game) const;
    const eco::ResourceList& getBaseConstructionCosts() const { return m_constructionCosts; }
    const eco::ResourceList& getBaseRepairCosts() const { return m_repairCosts; }
    // Adds to the costs and appends a construction slot definition (flags 5) for the amount.
    void addConstructionCost(const eco::Resource* resource, float amount);
    void addRepairCost(const eco::Resource* resource, float amount) { m_repairCosts.add(resource, amount); }
    void setRepairCosts(eco::ResourceList costs) { m_repairCosts = std::move(costs); }
    const std::deque<ResourceSlotInfo>& getConstructionSlots() const { return m_constructionSlots; }

    // Resource-slot definitions; the class owns them and their addresses stay valid.
    void addResourceSlot(const ResourceSlotInfo& definition);
    const std::deque<ResourceSlotInfo>& getResourceSlots() const { return m_resourceSlots; }
    // The output icon of the first slot definition that is output and nothing else.
    void updateOutputIcon();
    const ResourceSlotInfo* findResourceSlotInfo(const std::string& name) const;
    const ResourceSlotInfo* findOutputSlotInfo(const eco::Resource* resource) const;

    // Visitor-slot definitions; the class takes ownership.
    void addVisitorSlot(VisitorSlotInfo* definition);
    const std::vector<VisitorSlotInfo*>& getVisitorSlots() const { return m_visitorSlots; }
    VisitorSlotInfo* findVisitorSlotInfo(const std::string& name) const;

    // Required influences.
    const RequiredBuildingInfo* findRequiredInfluence(const BuildingClass* providerClass) const;
    void addRequiredInfluence(BuildingClass* providerClass, const std::string& text);
    const std::deque<RequiredBuildingInfo>& getRequiredInfluences() const { return m_requiredInfluences; }

protected:
    void initDefaults();

    std::int32_t m_level = 1;
    std::string m_nameTextId;
    std::string m_infoTextId;
    std::string m_analyticsKey;
    std::string m_placementTextId;
    std::string m_outputIcon;
    std::int32_t m_width = 0;
    std::int32_t m_height = 0;
    std::uint32_t m_flags = 0;
    glimmerix::Properties m_properties;
    std::set<std::string> m_tags;
    std::array<std::uint16_t, 4> m_entryMasks{};
    std::array<std::uint8_t, 4> m_sideFlags{};
    std::uint8_t m_sideMask = 0;
    std::int32_t m_maxWorkers = 0;
    std::vector<UnitClass*> m_jobs;
    std::int32_t m_decoration = 0;
    std::int32_t m_accommodation = 0;
    std::uint32_t m_influenceRange = 0;
    std::int32_t m_visitorAssignment = 1;
    std::set<std::string> m_requiredKeys;
    std::set<std::string> m_unlockKeys;
    float m_stockyardCapacity = 0.0f;
    std::vector<float> m_durabilityLevels;
    float m_decayRate = 0.0f;
    std::vector<BuildingClass*> m_memberClasses;
    std::vector<std::string> m_sounds;
    std::vector<std::string> m_sounds2;
    std::vector<std::string> m_sounds3;
    std::vector<VisitorSlotInfo*> m_visitorSlots;
    std::deque<ResourceSlotInfo> m_resourceSlots;
    eco::ResourceList m_constructionCosts;
    std::deque<ResourceSlotInfo> m_constructionSlots;
    eco::ResourceList m_repairCosts;
    std::deque<RequiredBuildingInfo> m_requiredInfluences;
};

// A building class whose buildings are drawn from a dynamic drawable definition. Made by name
// through its factory ("DecoBuildingClass", ...) when a class file names it.
class DynamicBuildingClass : public BuildingClass, public TypeFactory<std::string, DynamicBuildingClass> {
public:
    DynamicBuildingClass() = default;
    DynamicBuildingClass(const std::string& typeId, std::int32_t width, std::int32_t height,
                         std::uint32_t flags)
        : BuildingClass(typeId, width, height, flags)
    {
    }
    DynamicBuildingClass(const std::string& baseId, std::int32_t level, std::int32_t width,
                         std::int32_t height, std::uint32_t flags)
        : BuildingClass(baseId, level, width, height, flags)
    {
    }

    // The definition's drawable; the sprite of the base id while the class has no definition.
    drawables::IDrawable* createDrawable(Building* building) override;
    drawables::BuildingDynamicDrawableData* getDrawableData() const { return m_drawableData; }
    void setDrawableData(drawables::BuildingDynamicDrawableData* data) { m_drawableData = data; }

private:
    drawables::BuildingDynamicDrawableData* m_drawableData = nullptr;
};

} // namespace game::map
