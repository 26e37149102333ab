// The controller of the town's pets ("animal") and the base of the wild animals' controller: it
// idles or walks about, is neither inhabitant nor worker, and never needs care. A pet made by a
// residence has kind 1; wild animals and controllers made by the loader start with kind 0.
#pragma once

#include "game/world/UnitController.h"

#include <cstdint>

namespace game::map {
class Unit;
}

namespace varnholt {

class AnimalController : public game::map::UnitController {
public:
    static constexpr const char* TypeName = "animal";
    static constexpr const char* SkinFile = "data/units/skins/pet.json";
    static constexpr std::uint8_t KindWild = 0;
    static constexpr std::uint8_t KindPet = 1;

    // For the loader: "animal", kind 0.
    AnimalController();
    AnimalController(std::string serialTypeName, std::uint8_t kind);

    // Whether the unit is driven by an animal controller (pets and wild animals).
    static bool isAnimal(const game::map::Unit* unit);

    bool isInhabitant() override { return false; }
    bool canWork() override { return false; }
    void update(game::map::Unit* unit, float dt) override {}
    // A walk of up to four steps on a fair coin, else an idle pause of 4 to 8 s.
    game::map::UnitTask* chooseTask(game::map::Unit* unit) override;
    // The base attributes, then the kind byte.
    void write(game::map::Unit* unit, game::DataChunk& chunk,
               game::map::TileMapSerializingContext& context) override;
    void read(game::map::Unit* unit, game::DataChunk& chunk,
              game::map::TileMapDeSerializingContext& context) override;

    std::uint8_t getKind() const { return m_kind; }
    void setKind(std::uint8_t kind) { m_kind = kind; }

private:
    std::uint8_t m_kind = KindWild;
};

} // namespace varnholt
