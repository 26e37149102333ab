// The medicus's treatment: at its own place in the medical centre it uses one herb, works 30 s
// and then cures one patient of the slot "infected1": the one being served there, else the first
// waiting one it can cure.
#pragma once

#include "game/world/UnitTask.h"

namespace varnholt {

class MedicusCureTheSickTask : public game::map::UnitTask {
public:
    static constexpr const char* TypeName = "medicus.cure";
    static constexpr float TreatmentTime = 30.0f;

    // For the loader.
    MedicusCureTheSickTask() : UnitTask(TypeName, nullptr, 1.0f) {}
    explicit MedicusCureTheSickTask(game::map::Unit* unit) : UnitTask(TypeName, unit, 1.0f) {}

    int update(float dt) override;
    int onPathNotFound(game::map::PathFinderResult) override { return Failed; }
    // The common record: serial type name and priority.
    void write(game::DataChunk& chunk, game::map::TileMapSerializingContext& context) override;
    void read(game::DataChunk& chunk, game::map::TileMapDeSerializingContext& context) override;

    bool isTreated() const { return m_treated; }

    // Cures one patient at the workplace's "infected1" slot; false when nobody could be cured.
    static bool treatPatient(game::map::UnitTask* task);

private:
    bool takeHerb(game::map::Building* centre);

    int m_retries = 0;
    bool m_treated = false;
};

} // namespace varnholt
